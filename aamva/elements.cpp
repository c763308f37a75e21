// Element splitting. Every separator byte ends an element; empty pieces
// (between CR and LF, or runs of separators) vanish.
#include "elements.h"

#include <string>

#include "element_table.h"
#include "findings.h"
#include "values.h"

namespace aamva {

namespace {

bool id_char(char c) { return (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'); }

bool blank(std::string_view piece) { return piece.find_first_not_of(' ') == std::string_view::npos; }

template <class F>
void for_each_piece(std::string_view data, const SeparatorSet& set, F&& f) {
    std::size_t i = 0;
    while (i < data.size()) {
        std::size_t j = i;
        while (j < data.size() && !is_separator(data[j], set)) ++j;
        const std::string_view piece = data.substr(i, j - i);
        if (!blank(piece)) f(piece);
        i = j + 1;
    }
}

bool id_shaped(std::string_view piece) {
    return piece.size() >= 3 && id_char(piece[0]) && id_char(piece[1]) && id_char(piece[2]);
}

}  // namespace

bool standard_element_at(std::string_view text, std::size_t pos) {
    if (pos > text.size() || text.size() - pos < 3) return false;
    const std::string_view id = text.substr(pos, 3);
    return id_shaped(id) && find_element(id, 1).spec != nullptr;
}

SplitScore score_split(std::string_view data, const SeparatorSet& set) {
    SplitScore score;
    for_each_piece(data, set, [&](std::string_view piece) {
        if (standard_element_at(piece, 0)) ++score.elements;
        else ++score.strays;
    });
    return score;
}

void split_elements(std::string_view data, const SeparatorSet& set, int version, Subfile& s,
                    std::vector<Finding>& findings) {
    const bool standard = s.type == "DL" || s.type == "ID";
    for_each_piece(data, set, [&](std::string_view piece) {
        if (!id_shaped(piece)) {
            std::string message = "'";
            message.append(piece.substr(0, 16)).append("' in subfile ").append(s.type);
            findings.push_back(finding(FindingKind::UnknownElement, s.type, message.append(" is not a data element")));
            return;
        }
        Element e;
        e.id = std::string(piece.substr(0, 3));
        e.raw = std::string(piece.substr(3));
        e.value = trimmed(e.raw);
        if (standard) {
            const ElementLookup found = find_element(e.id, version);
            if (found.spec != nullptr) e.name = found.spec->name;
            if (!found.defined)
                findings.push_back(finding(FindingKind::UnknownElement, e.id,
                                           e.id + " is not an element of AAMVA version " + std::to_string(version)));
        }
        s.elements.push_back(std::move(e));
    });
}

}  // namespace aamva
