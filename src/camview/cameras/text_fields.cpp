// Lines, fields, strict numbers and field messages for the camera data's text readers.
#include "camview/cameras/text_fields.h"

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace camview::detail {

namespace {

bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\r'; }

// A field quoted in a message is cut here, so that a binary file's "line" stays readable.
constexpr std::size_t QUOTED_LENGTH = 40;

}  // namespace

bool readWholeFile(const std::string& path, std::string& content, std::string& error) {
    std::error_code failure;
    if (std::filesystem::is_directory(path, failure)) {
        error = "cannot read " + path + ": it is a folder";
        return false;
    }
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        error = "cannot read " + path + ": " + std::strerror(errno);
        return false;
    }
    // A regular file is read in one piece into a string of its size; a pipe, whose size is
    // unknown and which cannot seek, through a stream.
    const bool regular = std::filesystem::is_regular_file(path, failure);
    const std::uintmax_t size = regular ? std::filesystem::file_size(path, failure) : 0;
    if (regular && !failure) {
        std::string text(static_cast<std::size_t>(size), '\0');
        file.read(text.data(), static_cast<std::streamsize>(size));
        if (file.gcount() != static_cast<std::streamsize>(size)) {
            error = "cannot read " + path + ": " +
                    (errno != 0 ? std::strerror(errno) : "it was cut short while being read");
            return false;
        }
        content = std::move(text);
        return true;
    }
    file.clear();
    std::ostringstream text;
    text << file.rdbuf();
    content = std::move(text).str();
    return true;
}

bool TextLines::next(std::string_view& line) {
    if (rest.empty()) {
        return false;
    }
    const std::size_t end = rest.find('\n');
    line = rest.substr(0, end);
    rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
    if (!line.empty() && line.back() == '\r') {
        line.remove_suffix(1);
    }
    ++lineNumber;
    return true;
}

void Fields::skipSpaces() {
    std::size_t start = 0;
    while (start < rest.size() && isSpace(rest[start])) {
        ++start;
    }
    rest.remove_prefix(start);
}

bool Fields::next(std::string_view& field) {
    skipSpaces();
    if (rest.empty()) {
        return false;
    }
    std::size_t end = 0;
    while (end < rest.size() && !isSpace(rest[end])) {
        ++end;
    }
    field = rest.substr(0, end);
    rest.remove_prefix(end);
    return true;
}

bool Fields::atEnd() {
    skipSpaces();
    return rest.empty();
}

std::string_view Fields::remainder() {
    skipSpaces();
    std::string_view text = rest;
    while (!text.empty() && isSpace(text.back())) {
        text.remove_suffix(1);
    }
    rest = {};
    return text;
}

std::string_view trimmed(std::string_view text) {
    Fields fields(text);
    std::string_view first;
    fields.next(first);
    return first;
}

bool parseFinite(std::string_view text, double& value) {
    const char* const end = text.data() + text.size();
    const auto result = std::from_chars(text.data(), end, value);
    return result.ec == std::errc() && result.ptr == end && std::isfinite(value);
}

bool parseUnsigned(std::string_view text, std::uint64_t& value) {
    const char* const end = text.data() + text.size();
    const auto result = std::from_chars(text.data(), end, value);
    return result.ec == std::errc() && result.ptr == end;
}

bool parseSigned(std::string_view text, std::int64_t& value) {
    const char* const end = text.data() + text.size();
    const auto result = std::from_chars(text.data(), end, value);
    return result.ec == std::errc() && result.ptr == end;
}

std::string badField(std::string_view field, const std::string& file, std::size_t line,
                     std::string_view text) {
    std::string message = "Bad ";
    message.append(field).append(" in ").append(file).append(" line ");
    message.append(std::to_string(line)).append(": ");
    if (text.size() > QUOTED_LENGTH) {
        message.append(text.substr(0, QUOTED_LENGTH)).append("...");
    } else {
        message.append(text);
    }
    return message;
}

std::string missingField(std::string_view field, const std::string& file, std::size_t line) {
    std::string message = "Missing ";
    message.append(field).append(" in ").append(file).append(" line ");
    message.append(std::to_string(line));
    return message;
}

}  // namespace camview::detail
