#include "common/text_lines.h"

namespace common {

std::vector<std::string> lines_of(const char* text) {
    std::vector<std::string> lines;
    if (text == nullptr) return lines;
    while (lines.size() < kMaxTextLines && *text != '\0') {
        lines.emplace_back(text);
        text += lines.back().size() + 1;
    }
    return lines;
}

}  // namespace common
