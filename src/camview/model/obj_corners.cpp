// Reading a face corner's text by the general rules, and numbering the distinct corner texts.
#include "camview/model/obj_corners.h"

#include <cstring>

#include "camview/model/number_parser.h"

namespace camview::detail {

namespace obj {

namespace {

// The parts of a corner text between its "/" characters, empty parts dropped.
struct CornerParts {
    std::string_view part[3];
    int count = 0;  // counts every non-empty part, also beyond the third
};

CornerParts splitCorner(std::string_view text) {
    CornerParts parts;
    std::size_t start = 0;
    while (start <= text.size()) {
        std::size_t slash = text.find('/', start);
        if (slash == std::string_view::npos) {
            slash = text.size();
        }
        if (slash > start) {
            if (parts.count < 3) {
                parts.part[parts.count] = text.substr(start, slash - start);
            }
            ++parts.count;
        }
        start = slash + 1;
    }
    return parts;
}

CornerForm formOf(const CornerParts& parts, std::string_view text) {
    switch (parts.count) {
        case 0:
            return CornerForm::BAD;
        case 1:
            return CornerForm::POSITION;
        case 2:
            return text.find("//") != std::string_view::npos ? CornerForm::POSITION_NORMAL
                                                             : CornerForm::POSITION_TEX_COORD;
        case 3:
            return CornerForm::ALL_THREE;
        default:
            return CornerForm::POSITION_ONLY_OF_MANY;
    }
}

// Reads one index into entry; false when it is 0 or cannot be read.
bool readIndex(std::string_view part, std::size_t linesAbove, std::uint32_t& entry,
               bool& countsBack) {
    int index = 0;
    if (!parseIndex(part, index) || index == 0) {
        return false;
    }
    countsBack = index < 0;
    const std::int64_t value =
        index > 0 ? std::int64_t{index} - 1 : static_cast<std::int64_t>(linesAbove) + index;
    entry = static_cast<std::uint32_t>(value);
    return true;
}

}  // namespace

CornerSpelling readCorner(std::string_view text, const std::size_t linesAbove[KINDS],
                          std::uint32_t entries[KINDS]) {
    entries[0] = entries[1] = entries[2] = 0;
    const CornerParts parts = splitCorner(text);
    CornerSpelling spelling;
    spelling.form = formOf(parts, text);
    // The kind each part names, by the form.
    std::size_t kinds[3] = {0, 1, 2};
    int named = 1;
    if (spelling.form == CornerForm::BAD) {
        return spelling;
    }
    if (spelling.form == CornerForm::POSITION_TEX_COORD) {
        named = 2;
    } else if (spelling.form == CornerForm::POSITION_NORMAL) {
        kinds[1] = 2;
        named = 2;
    } else if (spelling.form == CornerForm::ALL_THREE) {
        named = 3;
    }
    for (int i = 0; i < named; ++i) {
        const std::size_t kind = kinds[i];
        bool countsBack = false;
        if (!readIndex(parts.part[i], linesAbove[kind], entries[kind], countsBack)) {
            entries[0] = entries[1] = entries[2] = 0;
            return {CornerForm::BAD, 0};
        }
        spelling.countsBack =
            static_cast<std::uint8_t>(spelling.countsBack | (countsBack ? 1U << kind : 0U));
    }
    return spelling;
}

bool isCountedBackKey(std::string_view key) {
    return key.size() == COUNTED_BACK_KEY_SIZE && key[0] == ' ';
}

std::string_view countedBackKey(const CountedBackCorner& corner,
                                char (&room)[COUNTED_BACK_KEY_SIZE]) {
    room[0] = ' ';
    room[1] = static_cast<char>(corner.spelling.form);
    room[2] = static_cast<char>(corner.spelling.countsBack);
    std::memcpy(room + 3, corner.linesAbove, sizeof corner.linesAbove);
    return {room, COUNTED_BACK_KEY_SIZE};
}

CountedBackCorner readCountedBackKey(std::string_view key) {
    CountedBackCorner corner;
    corner.spelling.form = static_cast<CornerForm>(key[1]);
    corner.spelling.countsBack = static_cast<std::uint8_t>(key[2]);
    std::memcpy(corner.linesAbove, key.data() + 3, sizeof corner.linesAbove);
    return corner;
}

std::string countedBackText(std::string_view key, const std::uint32_t entries[KINDS]) {
    const CountedBackCorner corner = readCountedBackKey(key);
    const auto index = [&](std::size_t kind) {
        if ((corner.spelling.countsBack & (1U << kind)) == 0) {
            return std::to_string(std::uint64_t{entries[kind]} + 1);
        }
        const std::int64_t back = std::int64_t{corner.linesAbove[kind]} -
                                  std::int64_t{static_cast<std::int32_t>(entries[kind])};
        return "-" + std::to_string(back);
    };
    const CornerForm form = corner.spelling.form;
    std::string text = index(0);
    if (hasTexCoord(form)) {
        text += "/" + index(1);
    }
    if (hasNormal(form)) {
        text += (hasTexCoord(form) ? "/" : "//") + index(2);
    }
    return text;
}

std::uint32_t CornerSpellings::numberOf(std::string_view text, CornerSpelling spelling) {
    const std::uint64_t hash = CornerTable::hash(text);
    const int known = texts.find(text, hash);
    if (known >= 0) {
        return static_cast<std::uint32_t>(known);
    }
    spellings.push_back(spelling);
    return static_cast<std::uint32_t>(texts.insert(text, hash));
}

void CornerSpellings::clear() {
    texts.clear();
    spellings.clear();
}

}  // namespace obj

}  // namespace camview::detail
