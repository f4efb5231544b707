// Fuzzes Tokenizer with every delimiter set the model readers use, checking each token against a
// plain scan of the same text.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "camview/text/tokenizer.h"

namespace {

// The first input byte picks one of these; the rest of the input is the text.
const std::string DELIMITER_SETS[] = {
    " ",                              // OBJ fields
    std::string(DEFAULT_DELIMITERS),  // MTL fields
    "\n\r\f",                         // MTL lines
    "/",                              // face corners
    "",                               // no delimiter at all
};
const size_t DELIMITER_SET_COUNT = sizeof(DELIMITER_SETS) / sizeof(DELIMITER_SETS[0]);

void require(bool condition) {
    if (!condition) {
        std::abort();
    }
}

bool contains(const std::string& set, char c) { return set.find(c) != std::string::npos; }

// Start and end of every maximal run of non-delimiters, found independently of Tokenizer.
struct Span {
    size_t start;
    size_t end;
};
std::vector<Span> scanTokens(const std::string& text, const std::string& delimiters) {
    std::vector<Span> spans;
    size_t i = 0;
    while (i < text.size()) {
        while (i < text.size() && contains(delimiters, text[i])) {
            ++i;
        }
        if (i == text.size()) {
            break;
        }
        size_t start = i;
        while (i < text.size() && !contains(delimiters, text[i])) {
            ++i;
        }
        spans.push_back({start, i});
    }
    return spans;
}

// next() yields exactly the scanned tokens, then the empty string for good; split() on a fresh
// tokenizer gives the same list.
void checkNextAndSplit(const std::string& text, const std::string& delimiters,
                       const std::vector<Span>& spans) {
    Tokenizer tokenizer(text, delimiters);
    for (const Span& span : spans) {
        require(tokenizer.next() == text.substr(span.start, span.end - span.start));
    }
    require(tokenizer.next().empty());
    require(tokenizer.next().empty());

    Tokenizer splitter(text, delimiters);
    std::vector<std::string> tokens = splitter.split();
    require(tokens.size() == spans.size());
    for (size_t i = 0; i < spans.size(); ++i) {
        require(tokens[i] == text.substr(spans[i].start, spans[i].end - spans[i].start));
    }
    require(splitter.next().empty());
}

// After `taken` tokens, rest() is the text from the next token's start to the end, and nothing is
// left after it.
void checkRest(const std::string& text, const std::string& delimiters,
               const std::vector<Span>& spans, size_t taken) {
    Tokenizer tokenizer(text, delimiters);
    for (size_t i = 0; i < taken && i < spans.size(); ++i) {
        tokenizer.next();
    }
    std::string expected = taken < spans.size() ? text.substr(spans[taken].start) : std::string();
    require(tokenizer.rest() == expected);
    require(tokenizer.next().empty());
    require(tokenizer.rest().empty());
}

// Changing the delimiters or the text midway starts over at the first character.
void checkRestart(const std::string& text, const std::string& delimiters,
                  const std::string& other) {
    Tokenizer tokenizer(text, delimiters);
    tokenizer.next();
    tokenizer.setDelimiter(other);
    std::vector<Span> otherSpans = scanTokens(text, other);
    std::string expected =
        otherSpans.empty()
            ? std::string()
            : text.substr(otherSpans[0].start, otherSpans[0].end - otherSpans[0].start);
    require(tokenizer.next() == expected);

    tokenizer.set(text, delimiters);
    std::vector<Span> spans = scanTokens(text, delimiters);
    std::string first =
        spans.empty() ? std::string() : text.substr(spans[0].start, spans[0].end - spans[0].start);
    require(tokenizer.next() == first);
    tokenizer.setString(text);
    require(tokenizer.next() == first);

    for (int c = 0; c < 256; ++c) {
        require(tokenizer.isDelimiter(static_cast<char>(c)) ==
                contains(delimiters, static_cast<char>(c)));
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 2) {
        return 0;
    }
    const std::string& delimiters = DELIMITER_SETS[data[0] % DELIMITER_SET_COUNT];
    const std::string& other =
        DELIMITER_SETS[(data[0] / DELIMITER_SET_COUNT) % DELIMITER_SET_COUNT];
    size_t taken = data[1];
    std::string text(reinterpret_cast<const char*>(data + 2), size - 2);

    std::vector<Span> spans = scanTokens(text, delimiters);
    checkNextAndSplit(text, delimiters, spans);
    checkRest(text, delimiters, spans, taken);
    checkRestart(text, delimiters, other);
    return 0;
}
