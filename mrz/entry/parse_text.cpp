#include "entry/parse_text.h"

#include <cstring>
#include <string>
#include <vector>

namespace mrz {

namespace {

char zone_character(char c) {
    if (c >= 'a' && c <= 'z') return static_cast<char>(c - 'a' + 'A');
    if (c == ' ') return '<';
    if ((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '<') return c;
    return '?';
}

}  // namespace

bool lines_of_text(const char* text, MrzResult& r) {
    std::vector<std::string> lines(1);
    for (const char* p = text; *p != '\0'; ++p) {
        if (*p == '\n') {
            if (lines.size() > MRZ_MAX_LINES) return false;
            lines.emplace_back();
        } else if (*p == '\r' && p[1] == '\n') {
            continue;
        } else {
            if (lines.back().size() >= MRZ_MAX_LINE_LENGTH) return false;
            lines.back().push_back(zone_character(*p));
        }
    }
    if (lines.size() > 1 && lines.back().empty()) lines.pop_back();
    if (lines.size() < 2 || lines.size() > MRZ_MAX_LINES) return false;
    for (const std::string& line : lines)
        if (line.size() != lines[0].size()) return false;
    r.line_count = static_cast<int>(lines.size());
    for (std::size_t l = 0; l < lines.size(); ++l) {
        MrzLine& line = r.lines[l];
        line.length = static_cast<int>(lines[l].size());
        for (std::size_t i = 0; i < lines[l].size(); ++i) {
            MrzCharacter& c = line.characters[i];
            c.read = c.value = lines[l][i];
            c.confidence = c.read == '?' ? 0.0f : 1.0f;
        }
        std::memcpy(line.text, lines[l].data(), lines[l].size());
        line.text[lines[l].size()] = '\0';
    }
    return true;
}

}  // namespace mrz
