// Header reading. The fixed layout is "@", the data element separator, the
// record separator, the segment terminator, the file type, six digits of
// issuer number, two of version, (from version 2) two of jurisdiction
// version, two of entry count, then ten bytes per subfile designator.
// Cards that drop a separator or pad the header are read where the parts
// can still be told apart.
#include "header.h"

#include <string>

#include "findings.h"

namespace aamva {

namespace {

// How far into the payload the file type may stand: "@" and the three
// separators, with room for a few stray bytes.
constexpr std::size_t kFileTypeSearch = 12;

bool digits_at(std::string_view s, std::size_t pos, std::size_t n) {
    if (pos > s.size() || s.size() - pos < n) return false;
    for (std::size_t i = pos; i < pos + n; ++i)
        if (s[i] < '0' || s[i] > '9') return false;
    return true;
}

int number_at(std::string_view s, std::size_t pos, std::size_t n) {
    int v = 0;
    for (std::size_t i = pos; i < pos + n; ++i) v = v * 10 + (s[i] - '0');
    return v;
}

bool upper_alnum(char c) { return (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'); }

std::size_t find_file_type(std::string_view payload, std::string& type) {
    const std::string_view head = payload.substr(0, kFileTypeSearch + 5);
    for (const char* candidate : {"ANSI ", "AAMVA"}) {
        const std::size_t at = head.find(candidate);
        if (at != std::string_view::npos) {
            type = candidate;
            return at;
        }
    }
    return std::string_view::npos;
}

void add(std::vector<Finding>& findings, FindingKind kind, std::string message) {
    findings.push_back(finding(kind, "", std::move(message)));
}

// The separators between "@" and the file type. Three bytes are taken in
// their fixed order; with fewer, each byte is placed by its value and the
// others keep their usual value.
void read_separators(std::string_view between, Header& h, std::vector<Finding>& findings) {
    if (between.size() == 3) {
        h.element_separator = between[0];
        h.record_separator = between[1];
        h.segment_terminator = between[2];
        return;
    }
    add(findings, FindingKind::BadHeader,
        "the header has " + std::to_string(between.size()) + " separators instead of 3");
    for (char c : between) {
        if (c == '\x1e' || c == '\x1c' || c == '\x1d') h.record_separator = c;
        else if (c == '\r') h.segment_terminator = c;
        else if (c == '\n') h.element_separator = c;
    }
}

// True when n digits stand at pos. Otherwise the header ends there: the
// body is read from pos on, and the finding says which number is missing.
bool digits_or_end(std::string_view payload, std::size_t pos, std::size_t n, const char* missing, HeaderReading& r) {
    if (digits_at(payload, pos, n)) return true;
    add(r.findings, FindingKind::BadHeader, missing);
    r.body_start = pos;
    return false;
}

}  // namespace

HeaderReading read_header(std::string_view payload) {
    HeaderReading r;
    Header& h = r.header;
    const std::size_t type_at = find_file_type(payload, h.file_type);
    if (type_at == std::string_view::npos) return r;
    r.is_aamva = true;

    const std::size_t at_sign = payload.substr(0, type_at).find('@');
    if (at_sign == std::string_view::npos) {
        add(r.findings, FindingKind::BadHeader, "the compliance indicator '@' is missing");
        read_separators(payload.substr(0, type_at), h, r.findings);
    } else {
        read_separators(payload.substr(at_sign + 1, type_at - at_sign - 1), h, r.findings);
    }

    std::size_t pos = type_at + 5;
    if (!digits_or_end(payload, pos, 8, "the issuer number and version are not digits", r)) return r;
    h.issuer = std::string(payload.substr(pos, 6));
    h.version = number_at(payload, pos + 6, 2);
    pos += 8;
    if (h.version < 1 || h.version > 11)
        add(r.findings, FindingKind::BadHeader,
            "AAMVA version " + std::to_string(h.version) + " is not one of 1 to 11");
    if (h.version != 1) {
        if (!digits_or_end(payload, pos, 2, "the jurisdiction version is not two digits", r)) return r;
        h.jurisdiction_version = number_at(payload, pos, 2);
        pos += 2;
    }
    if (!digits_or_end(payload, pos, 2, "the number of entries is not two digits", r)) return r;
    h.entries = number_at(payload, pos, 2);
    pos += 2;
    if (h.entries == 0) add(r.findings, FindingKind::BadHeader, "the header lists no subfile");

    for (int i = 0; i < h.entries; ++i) {
        const bool well_formed = pos + 10 <= payload.size() && upper_alnum(payload[pos]) &&
                                 upper_alnum(payload[pos + 1]) && digits_at(payload, pos + 2, 8);
        if (!well_formed) {
            add(r.findings, FindingKind::BadHeader,
                "subfile designator " + std::to_string(i + 1) + " of " + std::to_string(h.entries) +
                    " is malformed or missing");
            break;
        }
        Subfile s;
        s.type = std::string(payload.substr(pos, 2));
        s.offset = number_at(payload, pos + 2, 4);
        s.length = number_at(payload, pos + 6, 4);
        r.subfiles.push_back(std::move(s));
        pos += 10;
    }
    r.body_start = pos;
    return r;
}

}  // namespace aamva
