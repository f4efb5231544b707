// Tokenizer: the field scanner run over an owned copy of the text, with the delimiter set
// chosen at run time.
#include "camview/text/tokenizer.h"

#include <algorithm>
#include <utility>

#include "camview/text/field_cursor.h"

using namespace camview::detail;

namespace {

// A character is a delimiter when the tokenizer's delimiter string holds it.
struct DelimiterSet {
    const Tokenizer* tokenizer;
    bool operator()(char c) const { return tokenizer->isDelimiter(c); }
};
using Scanner = FieldScanner<DelimiterSet>;

}  // namespace

Tokenizer::Tokenizer() : delimiter(DEFAULT_DELIMITERS) {}

Tokenizer::Tokenizer(const std::string& text, const std::string& delimiters)
    : buffer(text), delimiter(delimiters) {}

void Tokenizer::set(const std::string& text, const std::string& delimiters) {
    buffer = text;
    delimiter = delimiters;
    cursor = 0;
}

void Tokenizer::setString(const std::string& text) {
    buffer = text;
    cursor = 0;
}

void Tokenizer::setDelimiter(const std::string& delimiters) {
    delimiter = delimiters;
    cursor = 0;
}

std::string Tokenizer::next() {
    if (buffer.empty()) {
        return std::string();
    }
    Scanner fields(buffer, cursor, DelimiterSet{this});
    token.assign(fields.next());
    cursor = fields.position();
    return token;
}

std::string Tokenizer::rest() {
    if (buffer.empty()) {
        return std::string();
    }
    Scanner fields(buffer, cursor, DelimiterSet{this});
    token.assign(fields.rest());
    cursor = fields.position();
    return token;
}

std::vector<std::string> Tokenizer::split() {
    std::vector<std::string> tokens;
    for (std::string field = next(); !field.empty(); field = next()) {
        tokens.push_back(std::move(field));
    }
    return tokens;
}

void Tokenizer::skipDelimiters() {
    Scanner fields(buffer, cursor, DelimiterSet{this});
    fields.skipDelimiters();
    cursor = fields.position();
}

// A plain scan: the delimiter sets in use have one to six characters, too few for a library
// search to pay off on every character of a file.
bool Tokenizer::isDelimiter(char c) const {
    return std::any_of(delimiter.begin(), delimiter.end(), [c](char d) { return d == c; });
}
