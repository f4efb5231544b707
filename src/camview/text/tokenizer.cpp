// Tokenizer: delimiter skipping and token extraction over an owned copy of the text.
#include "camview/text/tokenizer.h"

#include <algorithm>
#include <utility>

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
    skipDelimiters();
    const std::size_t start = cursor;
    while (cursor < buffer.size() && !isDelimiter(buffer[cursor])) {
        ++cursor;
    }
    token.assign(buffer, start, cursor - start);
    return token;
}

std::string Tokenizer::rest() {
    if (buffer.empty()) {
        return std::string();
    }
    skipDelimiters();
    token.assign(buffer, cursor, std::string::npos);
    cursor = buffer.size();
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
    while (cursor < buffer.size() && isDelimiter(buffer[cursor])) {
        ++cursor;
    }
}

// A plain scan: the delimiter sets in use have one to six characters, too few for a library
// search to pay off on every character of a file.
bool Tokenizer::isDelimiter(char c) const {
    return std::any_of(delimiter.begin(), delimiter.end(), [c](char d) { return d == c; });
}
