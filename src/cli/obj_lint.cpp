// Line-by-line checks of an OBJ text for camview-obj check.
#include "cli/obj_lint.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <utility>

#include "camview/model/obj_model.h"

namespace {

bool isFieldSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f'; }

// The words of a line.
std::vector<std::string_view> wordsOf(std::string_view line) {
    std::vector<std::string_view> words;
    std::size_t at = 0;
    while (at < line.size()) {
        while (at < line.size() && isFieldSpace(line[at])) {
            ++at;
        }
        const std::size_t start = at;
        while (at < line.size() && !isFieldSpace(line[at])) {
            ++at;
        }
        if (at > start) {
            words.push_back(line.substr(start, at - start));
        }
    }
    return words;
}

// A control byte other than the white space of a text line.
bool holdsNonText(std::string_view line) {
    for (const char c : line) {
        const auto byte = static_cast<unsigned char>(c);
        if ((byte < 0x20 && !isFieldSpace(c)) || byte == 0x7F) {
            return true;
        }
    }
    return false;
}

// The line from the word on, without the white space at its end: a name may hold spaces.
std::string restFrom(std::string_view line, std::string_view word) {
    std::string_view rest = line.substr(static_cast<std::size_t>(word.data() - line.data()));
    while (!rest.empty() && isFieldSpace(rest.back())) {
        rest.remove_suffix(1);
    }
    return std::string(rest);
}

// The lines of an OBJ text as the reader takes them: a line whose last byte is a backslash goes
// on with the next, the backslash and the line break a space, and keeps the number of the line
// where it starts.
class ObjTextLines {
  public:
    explicit ObjTextLines(std::string_view objText) : text(objText) {}

    // The next line and its number, counted from 1; false after the last.
    bool next(std::string_view& line, std::size_t& number) {
        if (start >= text.size()) {
            return false;
        }
        number = nextNumber;
        joined.clear();
        for (bool continued = false;; continued = true) {
            const std::size_t end = std::min(text.find('\n', start), text.size());
            const std::string_view piece = text.substr(start, end - start);
            start = end + 1;
            ++nextNumber;
            const std::size_t body = end < text.size() && !piece.empty() && piece.back() == '\r'
                                         ? piece.size() - 1
                                         : piece.size();
            const bool continues = body > 0 && piece[body - 1] == '\\';
            if (!continues && !continued) {
                line = piece;
                return true;
            }
            joined.append(continues ? piece.substr(0, body - 1) : piece);
            if (continues) {
                joined.push_back(' ');
            }
            if (!continues || start >= text.size()) {
                line = joined;
                return true;
            }
        }
    }

  private:
    std::string_view text;
    std::size_t start = 0;
    std::size_t nextNumber = 1;
    std::string joined;
};

bool isNumber(std::string_view word) {
    const std::string text(word);
    char* end = nullptr;
    std::strtod(text.c_str(), &end);
    return end != text.c_str() && *end == '\0';
}

// The word's value as the reader takes it: 0 for a word that is not a number.
double numberOf(std::string_view word) { return std::strtod(std::string(word).c_str(), nullptr); }

// Why the library that an "mtllib" argument names cannot be opened, or empty. Opened without
// waiting, so that a FIFO without a writer does not hold the check.
std::string libraryFailure(const std::string& objPath, std::string_view argument) {
    const std::size_t objSeparator = objPath.find_last_of('/');
    const std::string folder =
        objSeparator == std::string::npos ? std::string() : objPath.substr(0, objSeparator + 1);
    const std::size_t separator = argument.find_last_of("/\\");
    const std::string library =
        folder + std::string(separator == std::string_view::npos ? argument
                                                                 : argument.substr(separator + 1));
    const int descriptor = open(library.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (descriptor < 0) {
        return "cannot read the material library " + library + ": " + std::strerror(errno);
    }
    close(descriptor);
    return {};
}

// What is wrong with one line of words, or empty.
std::string lineFinding(const std::string& path, std::string_view line,
                        const std::vector<std::string_view>& words, const ObjModel& model) {
    if (words[0] == "v" || words[0] == "vn" || words[0] == "vt") {
        for (std::size_t w = 1; w < words.size(); ++w) {
            if (!isNumber(words[w])) {
                std::string finding = "'";
                finding += words[w];
                finding += "' is not a number";
                return finding;
            }
        }
        return {};
    }
    if (words.size() < 2) {
        return {};
    }
    if (words[0] == "mtllib") {
        return libraryFailure(path, restFrom(line, words[1]));
    }
    if (words[0] == "usemtl") {
        const std::string name = restFrom(line, words[1]);
        if (model.getMaterialIndex(name) < 0) {
            std::string finding = "no material library defines the material '";
            finding += name;
            finding += "'";
            return finding;
        }
    }
    return {};
}

// "FILE:LINE: ", before a finding on that line.
std::string lineLocation(const std::string& path, std::size_t lineNumber) {
    return path + ":" + std::to_string(lineNumber) + ": ";
}

// The parts of a text's lines that the model does not keep.
struct DroppedParts {
    std::size_t polylines = 0;
    std::size_t points = 0;
    bool colours = false;
    bool weights = false;
    bool depths = false;
    bool smoothing = false;

    void note(const std::vector<std::string_view>& words) {
        polylines += words[0] == "l" ? 1 : 0;
        points += words[0] == "p" ? 1 : 0;
        // "v x y z r g b": the colour that some programs add to a position.
        colours = colours || (words[0] == "v" && words.size() >= 7);
        // "v x y z w" and "vt u v w": a weight other than 1, a third texture coordinate other
        // than 0, which the model has no room for.
        weights = weights || (words[0] == "v" && words.size() == 5 && numberOf(words[4]) != 1.0);
        depths = depths || (words[0] == "vt" && words.size() >= 4 && numberOf(words[3]) != 0.0);
        smoothing = smoothing ||
                    (words[0] == "s" && words.size() > 1 && words[1] != "off" && words[1] != "0");
    }

    void addWarnings(const std::string& path, std::vector<std::string>& warnings) const {
        if (polylines > 0) {
            warnings.push_back(path + ": " + std::to_string(polylines) +
                               " \"l\" lines (polylines) are not kept");
        }
        if (points > 0) {
            warnings.push_back(path + ": " + std::to_string(points) +
                               " \"p\" lines (points) are not kept");
        }
        const std::pair<bool, const char*> parts[] = {
            {colours, "the vertex colours of \"v\" lines"},
            {weights, "the weights (w) of \"v\" lines"},
            {depths, "the third coordinates (w) of \"vt\" lines"},
            {smoothing, "the smoothing groups of \"s\" lines"},
        };
        for (const auto& [dropped, what] : parts) {
            if (dropped) {
                warnings.push_back(path + ": " + what + " are not kept");
            }
        }
    }
};

}  // namespace

std::vector<std::string> lintObjText(const std::string& path, std::string_view text,
                                     const ObjModel& model) {
    std::vector<std::string> findings;
    if (text.empty()) {
        findings.push_back(path + ":1: the file is empty");
        return findings;
    }
    bool nonTextSeen = false;
    ObjTextLines lines(text);
    std::string_view line;
    std::size_t lineNumber = 0;
    while (lines.next(line, lineNumber)) {
        const std::string at = lineLocation(path, lineNumber);
        // One finding for the first line of bytes that are not text: a binary file has many.
        if (!nonTextSeen && holdsNonText(line)) {
            nonTextSeen = true;
            findings.push_back(at + "bytes that are not text");
            continue;
        }
        const std::vector<std::string_view> words = wordsOf(line);
        if (words.empty() || words[0][0] == '#') {
            continue;
        }
        if (std::string finding = lineFinding(path, line, words, model); !finding.empty()) {
            findings.push_back(at + finding);
        }
    }
    return findings;
}

std::vector<std::string> droppedByModel(const std::string& path, std::string_view text,
                                        const ObjModel& model) {
    DroppedParts dropped;
    std::vector<std::string> warnings;
    ObjTextLines lines(text);
    std::string_view line;
    std::size_t lineNumber = 0;
    while (lines.next(line, lineNumber)) {
        const std::vector<std::string_view> words = wordsOf(line);
        if (words.empty()) {
            continue;
        }
        dropped.note(words);
        if ((words[0] == "mtllib" || words[0] == "usemtl") && words.size() > 1) {
            if (std::string finding = lineFinding(path, line, words, model); !finding.empty()) {
                warnings.push_back(lineLocation(path, lineNumber) + finding);
            }
        }
    }
    dropped.addWarnings(path, warnings);
    return warnings;
}
