// Cuts a text into tokens separated by runs of delimiter characters, one token at a time.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "camview/text/export.h"

// Space, horizontal tab, vertical tab, newline, carriage return, form feed.
inline constexpr char DEFAULT_DELIMITERS[] = " \t\v\n\r\f";

// Holds its own copy of the text and a cursor into it. Characters are compared as bytes; a
// character is a delimiter exactly when it occurs in the delimiter string (an empty string means
// none is). Runs of delimiters never yield empty tokens.
class CAMVIEW_TEXT_EXPORT Tokenizer {
  public:
    Tokenizer();
    Tokenizer(const std::string& text, const std::string& delimiters);

    // Each of these restarts at the first character of the text.
    void set(const std::string& text, const std::string& delimiters);
    void setString(const std::string& text);
    void setDelimiter(const std::string& delimiters);

    // The next token, or an empty string when no token remains.
    std::string next();
    // Everything from the next non-delimiter character to the end of the text, inner and
    // trailing delimiters included; empty when only delimiters remain.
    std::string rest();
    // Every token next() would still produce, in order; leaves the cursor at the end.
    std::vector<std::string> split();

    void skipDelimiters();
    bool isDelimiter(char c) const;

  private:
    std::string buffer;
    std::string token;
    std::string delimiter;
    // An index rather than an iterator, so that copies and moves keep a valid cursor.
    std::size_t cursor = 0;
};
