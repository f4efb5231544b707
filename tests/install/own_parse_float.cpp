// A program's own parseFloat, under the name and with the signature that the model library's
// number parser has inside: the program links with the static archives, and the library reads
// its numbers with its own parser (the example's output shows it).
#include <string_view>

float parseFloat(std::string_view field);

float parseFloat(std::string_view field) { return static_cast<float>(field.size()) + 100.0f; }
