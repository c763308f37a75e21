// Subfile location and element splitting.
//
// A subfile starts with its two-letter type, then its elements, each
// ended by the data element separator, the last one by the segment
// terminator. Offsets in the designators are often wrong by a few bytes,
// and some cards end elements with CR-LF: a subfile is therefore taken
// from where its type really stands to where the next subfile starts, and
// split at every separator byte (empty pieces between CR and LF vanish).
#include "subfiles.h"

#include <algorithm>
#include <string>

#include "element_table.h"
#include "values.h"

namespace aamva {

namespace {

bool id_char(char c) { return (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'); }

bool is_separator(char c, const Header& h) {
    return c == h.element_separator || c == h.record_separator || c == h.segment_terminator || c == '\n' || c == '\r';
}

// A subfile of `type` may start at `pos`: the type, then an element
// identifier, at the start of the body or after a separator.
bool subfile_starts_at(std::string_view p, std::size_t pos, std::string_view type, std::size_t body_start,
                       const Header& h) {
    if (pos + 5 > p.size() || p.substr(pos, 2) != type) return false;
    if (!id_char(p[pos + 2]) || !id_char(p[pos + 3]) || !id_char(p[pos + 4])) return false;
    return pos == body_start || (pos > 0 && is_separator(p[pos - 1], h));
}

std::size_t search_subfile(std::string_view p, std::string_view type, std::size_t body_start, const Header& h,
                           const std::vector<Subfile>& subfiles) {
    for (std::size_t pos = body_start; pos + 5 <= p.size(); ++pos) {
        if (!subfile_starts_at(p, pos, type, body_start, h)) continue;
        const bool taken = std::any_of(subfiles.begin(), subfiles.end(),
                                       [&](const Subfile& s) { return s.found_at == static_cast<int>(pos); });
        if (!taken) return pos;
    }
    return std::string_view::npos;
}

void locate(std::string_view p, const Header& h, std::size_t body_start, std::vector<Subfile>& subfiles,
            std::vector<Finding>& findings) {
    for (Subfile& s : subfiles) {
        const auto offset = static_cast<std::size_t>(s.offset);
        if (offset >= body_start && offset + 2 <= p.size() && p.substr(offset, 2) == s.type) {
            s.found_at = s.offset;
            continue;
        }
        const std::size_t found = search_subfile(p, s.type, body_start, h, subfiles);
        const std::string declared = "subfile " + s.type + " is declared at offset " + std::to_string(s.offset);
        if (found == std::string_view::npos) {
            findings.push_back({FindingKind::BadOffset, s.type, declared + " and was not found"});
        } else {
            s.found_at = static_cast<int>(found);
            findings.push_back({FindingKind::BadOffset, s.type, declared + " but starts at " + std::to_string(found)});
        }
    }
}

// The end of the subfile starting at `start`: the next subfile's start,
// or the declared length when that ends on a segment terminator sooner.
std::size_t subfile_end(std::string_view p, const Header& h, const Subfile& s, const std::vector<Subfile>& subfiles) {
    const auto start = static_cast<std::size_t>(s.found_at);
    std::size_t end = p.size();
    for (const Subfile& other : subfiles)
        if (other.found_at > s.found_at) end = std::min(end, static_cast<std::size_t>(other.found_at));
    const auto declared_end = start + static_cast<std::size_t>(s.length);
    if (s.length > 2 && declared_end < end && p[declared_end - 1] == h.segment_terminator) end = declared_end;
    return std::max(end, start + 2);
}

void split_elements(std::string_view body, const Header& h, Subfile& s, std::vector<Finding>& findings) {
    const bool standard = s.type == "DL" || s.type == "ID";
    std::size_t i = 0;
    while (i < body.size()) {
        std::size_t j = i;
        while (j < body.size() && !is_separator(body[j], h)) ++j;
        const std::string_view piece = body.substr(i, j - i);
        i = j + 1;
        if (piece.empty() || piece.find_first_not_of(' ') == std::string_view::npos) continue;
        if (piece.size() < 3 || !id_char(piece[0]) || !id_char(piece[1]) || !id_char(piece[2])) {
            std::string message = "'";
            message.append(piece.substr(0, 16)).append("' in subfile ").append(s.type);
            findings.push_back({FindingKind::UnknownElement, s.type, message.append(" is not a data element")});
            continue;
        }
        Element e;
        e.id = std::string(piece.substr(0, 3));
        e.raw = std::string(piece.substr(3));
        e.value = trimmed(e.raw);
        if (standard) {
            const ElementLookup found = find_element(e.id, h.version);
            if (found.spec != nullptr) e.name = found.spec->name;
            if (!found.defined)
                findings.push_back({FindingKind::UnknownElement, e.id,
                                    e.id + " is not an element of AAMVA version " + std::to_string(h.version)});
        }
        s.elements.push_back(std::move(e));
    }
}

}  // namespace

void read_subfiles(std::string_view payload, const Header& header, std::size_t body_start,
                   std::vector<Subfile>& subfiles, std::vector<Finding>& findings) {
    if (subfiles.empty()) {
        // No usable designator: look for the standard subfiles themselves.
        for (const char* type : {"DL", "ID"}) {
            Subfile s;
            s.type = type;
            const std::size_t found = search_subfile(payload, type, body_start, header, subfiles);
            if (found == std::string_view::npos) continue;
            s.found_at = static_cast<int>(found);
            subfiles.push_back(std::move(s));
        }
    } else {
        locate(payload, header, body_start, subfiles, findings);
    }
    for (Subfile& s : subfiles) {
        if (s.found_at < 0) continue;
        const auto start = static_cast<std::size_t>(s.found_at);
        if (s.length > 0 && start + static_cast<std::size_t>(s.length) > payload.size())
            findings.push_back(
                {FindingKind::BadOffset, s.type,
                 "subfile " + s.type + " of length " + std::to_string(s.length) + " runs past the end of the data"});
        const std::size_t end = subfile_end(payload, header, s, subfiles);
        split_elements(payload.substr(start + 2, end - start - 2), header, s, findings);
    }
}

}  // namespace aamva
