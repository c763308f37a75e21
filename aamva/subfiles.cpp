// Subfile location.
//
// A subfile starts with its two-letter type, then its elements, each
// ended by the data element separator, the last one by the segment
// terminator. On real cards the declared offsets are often wrong by a few
// bytes, the declared lengths too, and some subfiles lack their type: a
// subfile is therefore taken from where its data really starts to where
// the next subfile starts, and its declared place only where the data
// agrees.
#include "subfiles.h"

#include <algorithm>
#include <string>

#include "elements.h"
#include "findings.h"
#include "separators.h"

namespace aamva {

namespace {

constexpr std::size_t kNone = std::string_view::npos;

bool id_char(char c) { return (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'); }

bool standard_type(std::string_view type) { return type == "DL" || type == "ID"; }

bool at_line_start(std::string_view p, std::size_t pos, std::size_t body_start, const SeparatorSet& set) {
    return pos == body_start || (pos > body_start && is_separator(p[pos - 1], set));
}

// An element of a subfile of `type` starts at `pos`: a standard element
// in DL and ID subfiles; in a jurisdiction's subfile ("ZV") an identifier
// beginning with the subfile type's first letter, as its elements do.
bool element_of_type_at(std::string_view p, std::size_t pos, std::string_view type) {
    if (standard_type(type)) return standard_element_at(p, pos);
    if (pos > p.size() || p.size() - pos < 3) return false;
    return id_char(p[pos]) && id_char(p[pos + 1]) && id_char(p[pos + 2]) && (type.empty() || p[pos] == type[0]);
}

bool taken(const std::vector<Subfile>& subfiles, std::size_t pos) {
    return std::any_of(subfiles.begin(), subfiles.end(),
                       [&](const Subfile& s) { return s.found_at == static_cast<int>(pos); });
}

// The first place after the header where the type stands at the start of a
// line, followed by an element of its kind.
std::size_t search_prefixed(std::string_view p, std::string_view type, std::size_t from, std::size_t body_start,
                            const SeparatorSet& set, const std::vector<Subfile>& subfiles) {
    for (std::size_t pos = from; pos + 5 <= p.size(); ++pos)
        if (p.compare(pos, 2, type) == 0 && at_line_start(p, pos, body_start, set) &&
            element_of_type_at(p, pos + 2, type) && !taken(subfiles, pos))
            return pos;
    return kNone;
}

// The data of a DL or ID subfile written without its type: the first
// standard element at the start of a line before `limit` (the first
// subfile found), or at the start of a segment after it.
// The scan starts at `from`: a later search (with more subfiles found, so
// a limit no larger) cannot accept what an earlier one passed over.
std::size_t search_unprefixed(std::string_view p, std::size_t from, std::size_t body_start, std::size_t limit,
                              const SeparatorSet& set, const std::vector<Subfile>& subfiles) {
    for (std::size_t pos = from; pos < p.size(); ++pos) {
        const bool start =
            pos < limit ? at_line_start(p, pos, body_start, set) : pos > body_start && p[pos - 1] == set.segment;
        if (start && standard_element_at(p, pos) && !taken(subfiles, pos)) return pos;
    }
    return kNone;
}

std::string declared(const Subfile& s) {
    return "subfile " + s.type + " is declared at offset " + std::to_string(s.offset);
}

// First pass: each subfile at its declared offset, else where its type
// stands.
void locate_by_type(std::string_view p, std::size_t body_start, const SeparatorSet& set, std::vector<Subfile>& subfiles,
                    std::vector<Finding>& findings) {
    // Per type, where its next search goes on: what one search passed over
    // no later one takes.
    std::vector<std::pair<std::string, std::size_t>> resume;
    for (Subfile& s : subfiles) {
        const auto offset = static_cast<std::size_t>(s.offset);
        if (offset >= body_start && offset + 2 <= p.size() && p.compare(offset, 2, s.type) == 0) {
            s.found_at = s.offset;
            continue;
        }
        auto from = std::find_if(resume.begin(), resume.end(), [&](const auto& r) { return r.first == s.type; });
        if (from == resume.end()) from = resume.insert(resume.end(), {s.type, body_start});
        const std::size_t found = search_prefixed(p, s.type, from->second, body_start, set, subfiles);
        from->second = found == kNone ? p.size() : found + 1;
        if (found == kNone) continue;
        s.found_at = static_cast<int>(found);
        findings.push_back(
            finding(FindingKind::BadOffset, s.type, declared(s) + " but starts at " + std::to_string(found)));
    }
}

// Second pass: the subfiles still missing, as data without the type, at
// their declared offset, or (DL and ID) before the first subfile found.
void locate_without_type(std::string_view p, std::size_t body_start, const SeparatorSet& set,
                         std::vector<Subfile>& subfiles, std::vector<Finding>& findings) {
    std::size_t resume = body_start;  // where the next search for data without a type goes on
    for (Subfile& s : subfiles) {
        if (s.found_at >= 0) continue;
        const auto offset = static_cast<std::size_t>(s.offset);
        // A DL subfile declared as ID, or the other way round: read where declared.
        const std::string_view other = s.type == "DL" ? "ID" : "DL";
        if (standard_type(s.type) && offset >= body_start && offset + 2 <= p.size() &&
            p.compare(offset, 2, other) == 0 && standard_element_at(p, offset + 2) && !taken(subfiles, offset)) {
            s.found_at = s.offset;
            findings.push_back(finding(
                FindingKind::BadHeader, s.type,
                declared(s) + ", where a subfile of type " + std::string(other) + " starts; read as " + s.type));
            continue;
        }
        std::size_t found = kNone;
        if (offset >= body_start && offset < p.size() && at_line_start(p, offset, body_start, set) &&
            element_of_type_at(p, offset, s.type) && !taken(subfiles, offset)) {
            found = offset;
        } else if (standard_type(s.type) && resume < p.size()) {
            std::size_t limit = p.size();
            for (const Subfile& other : subfiles)
                if (other.found_at >= static_cast<int>(body_start))
                    limit = std::min(limit, static_cast<std::size_t>(other.found_at));
            found = search_unprefixed(p, resume, body_start, limit, set, subfiles);
            resume = found == kNone ? p.size() : found + 1;
            if (found != kNone)
                findings.push_back(
                    finding(FindingKind::BadOffset, s.type, declared(s) + " but starts at " + std::to_string(found)));
        }
        if (found == kNone) {
            findings.push_back(finding(FindingKind::BadOffset, s.type, declared(s) + " and was not found"));
            continue;
        }
        s.found_at = static_cast<int>(found);
        s.type_prefix = false;
        findings.push_back(finding(FindingKind::NoTypePrefix, s.type,
                                   "subfile " + s.type + " at " + std::to_string(found) +
                                       " does not start with its type; read from its first element"));
    }
}

// With no usable designator: the DL and ID subfiles themselves, else data
// without a type after the header.
void locate_undeclared(std::string_view p, std::size_t body_start, const SeparatorSet& set,
                       std::vector<Subfile>& subfiles, std::vector<Finding>& findings) {
    for (const char* type : {"DL", "ID"}) {
        const std::size_t found = search_prefixed(p, type, body_start, body_start, set, subfiles);
        if (found == kNone) continue;
        Subfile s;
        s.type = type;
        s.found_at = static_cast<int>(found);
        subfiles.push_back(std::move(s));
    }
    if (!subfiles.empty()) return;
    const std::size_t found = search_unprefixed(p, body_start, body_start, p.size(), set, subfiles);
    if (found == kNone) return;
    Subfile s;
    s.type = "DL";
    s.found_at = static_cast<int>(found);
    s.type_prefix = false;
    findings.push_back(
        finding(FindingKind::NoTypePrefix, s.type,
                "data elements start at " + std::to_string(found) + " without a subfile type; read as subfile DL"));
    subfiles.push_back(std::move(s));
}

struct Span {
    std::size_t data = 0;  // first byte after the type (or the first element)
    std::size_t end = 0;   // one past the subfile's last byte
};

bool padding(char c, const SeparatorSet& set) { return c == ' ' || c == '\0' || is_separator(c, set); }

// Where the subfile's data lies: up to the next subfile found, or the
// declared length where that ends the subfile on a segment terminator
// sooner. A declared length the data does not bear out is reported.
Span span_of(std::string_view p, const SeparatorSet& set, const Subfile& s, const std::vector<Subfile>& subfiles,
             bool declared_length, std::vector<Finding>& findings) {
    const auto start = static_cast<std::size_t>(s.found_at);
    Span span{std::min(p.size(), start + (s.type_prefix ? 2 : 0)), p.size()};
    for (const Subfile& other : subfiles)
        if (other.found_at > s.found_at) span.end = std::min(span.end, static_cast<std::size_t>(other.found_at));
    span.end = std::max(span.end, span.data);
    if (!declared_length) return span;

    const std::size_t declared_end = start + static_cast<std::size_t>(std::max(s.length, 0));
    if (declared_end > p.size()) {
        findings.push_back(
            finding(FindingKind::BadOffset, s.type,
                    "subfile " + s.type + " of length " + std::to_string(s.length) + " runs past the end of the data"));
        return span;
    }
    std::size_t content_end = span.end;
    while (content_end > span.data && padding(p[content_end - 1], set)) --content_end;
    if (declared_end >= content_end && declared_end <= span.end) return span;
    const bool ends_segment = declared_end > span.data && p[declared_end - 1] == set.segment &&
                              (declared_end == p.size() || p[declared_end] != set.element);
    if (declared_end < content_end && ends_segment) {
        span.end = declared_end;
        return span;
    }
    findings.push_back(finding(FindingKind::BadLength, s.type,
                               "subfile " + s.type + " declares a length of " + std::to_string(s.length) +
                                   " but its data takes " + std::to_string(content_end - start)));
    return span;
}

// The usual separators instead of the header's when they split the DL and
// ID subfiles into more elements, or as many with fewer stray pieces.
SeparatorSet better_separators(std::string_view p, const SeparatorSet& current, const std::vector<Subfile>& subfiles,
                               const std::vector<Span>& spans) {
    const SeparatorSet usual;
    if (current == usual) return current;
    SplitScore with_current, with_usual;
    for (std::size_t i = 0; i < subfiles.size(); ++i) {
        if (subfiles[i].found_at < 0 || !standard_type(subfiles[i].type)) continue;
        const std::string_view data = p.substr(spans[i].data, spans[i].end - spans[i].data);
        const SplitScore a = score_split(data, current), b = score_split(data, usual);
        with_current.elements += a.elements;
        with_current.strays += a.strays;
        with_usual.elements += b.elements;
        with_usual.strays += b.strays;
    }
    const bool usual_better = with_usual.elements > with_current.elements ||
                              (with_usual.elements == with_current.elements && with_usual.strays < with_current.strays);
    return usual_better ? usual : current;
}

}  // namespace

void read_subfiles(std::string_view payload, Header& header, std::size_t body_start, std::vector<Subfile>& subfiles,
                   std::vector<Finding>& findings) {
    const SeparatorSet declared = separators_of(header);
    SeparatorSet set = usable(declared);
    const bool designated = !subfiles.empty();
    if (designated) {
        locate_by_type(payload, body_start, set, subfiles, findings);
        locate_without_type(payload, body_start, set, subfiles, findings);
    } else {
        locate_undeclared(payload, body_start, set, subfiles, findings);
    }

    std::vector<Span> spans(subfiles.size());
    for (std::size_t i = 0; i < subfiles.size(); ++i)
        if (subfiles[i].found_at >= 0) spans[i] = span_of(payload, set, subfiles[i], subfiles, designated, findings);
    set = better_separators(payload, set, subfiles, spans);
    if (!(set == declared)) findings.push_back(separators_finding(declared, set));
    set_separators(header, set);

    for (std::size_t i = 0; i < subfiles.size(); ++i) {
        if (subfiles[i].found_at < 0) continue;
        const std::string_view data = payload.substr(spans[i].data, spans[i].end - spans[i].data);
        split_elements(data, set, header.version, subfiles[i], findings);
    }
}

}  // namespace aamva
