// The text readers' shared cutting of a file into lines and whitespace-separated fields, the
// strict number conversions they use, and the messages that name the file, line and field.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace camview::detail {

// The file's whole content; false with the system's reason in error when it cannot be read.
bool readWholeFile(const std::string& path, std::string& content, std::string& error);

// The lines of a text one at a time, with their numbers from 1; "\r\n" ends a line as "\n" does.
class TextLines {
  public:
    explicit TextLines(std::string_view text) : rest(text) {}
    // The next line without its end; false at the end of the text.
    bool next(std::string_view& line);
    std::size_t number() const { return lineNumber; }

  private:
    std::string_view rest;
    std::size_t lineNumber = 0;
};

// The fields of one line, separated by spaces and tabs, taken one at a time.
class Fields {
  public:
    explicit Fields(std::string_view line) : rest(line) {}
    // The next field; false when the line has no more.
    bool next(std::string_view& field);
    // Whether only spaces and tabs remain.
    bool atEnd();
    // Everything after the next run of spaces and tabs, trailing spaces and tabs cut (for names
    // that may hold spaces).
    std::string_view remainder();

  private:
    void skipSpaces();
    std::string_view rest;
};

// The first field after spaces and tabs, or an empty view: what a comment test looks at.
std::string_view trimmed(std::string_view text);

// Whole-field conversions: the text must be exactly the number, which must be finite.
bool parseFinite(std::string_view text, double& value);
bool parseUnsigned(std::string_view text, std::uint64_t& value);
bool parseSigned(std::string_view text, std::int64_t& value);

// "Bad <field> in <file> line <line>: <text>", the text cut to a readable length.
std::string badField(std::string_view field, const std::string& file, std::size_t line,
                     std::string_view text);
// "Missing <field> in <file> line <line>".
std::string missingField(std::string_view field, const std::string& file, std::size_t line);

// Reads the fields of one line in order, keeping the first failure's message.
class FieldReader {
  public:
    FieldReader(std::string_view line, const std::string& fileName, std::size_t lineNumber)
        : fields(line), file(fileName), number(lineNumber) {}

    // The next field converted by parse(text, value); false when it is missing or parse fails.
    template <typename Parse, typename Value>
    bool read(std::string_view name, Parse parse, Value& value) {
        std::string_view field;
        if (!fields.next(field)) {
            message = missingField(name, file, number);
            return false;
        }
        if (!parse(field, value)) {
            message = badField(name, file, number, field);
            return false;
        }
        return true;
    }
    bool readFinite(std::string_view name, double& value) { return read(name, parseFinite, value); }
    // An unsigned integer of at most largest.
    bool readUnsigned(std::string_view name, std::uint64_t& value, std::uint64_t largest) {
        return read(
            name,
            [largest](std::string_view text, std::uint64_t& parsed) {
                return parseUnsigned(text, parsed) && parsed <= largest;
            },
            value);
    }
    bool readWord(std::string_view name, std::string_view& word) {
        if (!fields.next(word)) {
            message = missingField(name, file, number);
            return false;
        }
        return true;
    }
    // Keeps the message that the field is bad and gives false.
    bool fail(std::string_view name, std::string_view text) {
        message = badField(name, file, number, text);
        return false;
    }

    Fields fields;
    const std::string& file;
    std::size_t number;
    std::string message;
};

}  // namespace camview::detail
