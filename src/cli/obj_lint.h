// check's findings in an OBJ text that the reader reads past: an empty file, bytes that are not
// text, non-numbers where numbers belong, material libraries that cannot be read and materials
// that no library defines.
#pragma once

#include <string>
#include <string_view>
#include <vector>

class ObjModel;

// The findings as "FILE:LINE: message", in line order; model is the text as read.
std::vector<std::string> lintObjText(const std::string& path, std::string_view text,
                                     const ObjModel& model);
// What a conversion of the text drops, one warning per matter: "l" and "p" lines, vertex colours,
// smoothing groups, material libraries that cannot be opened, materials that no library defines.
std::vector<std::string> droppedByModel(const std::string& path, std::string_view text,
                                        const ObjModel& model);
