#include "separators.h"

#include <cstdio>

#include "findings.h"

namespace aamva {

namespace {

bool value_character(char c) {
    return c == ' ' || (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

std::string shown(char c) {
    switch (c) {
        case '\n': return "LF";
        case '\r': return "CR";
        case '\x1e': return "RS";
        case '\x1d': return "GS";
        case '\x1c': return "FS";
        case ' ': return "space";
        default: break;
    }
    const auto byte = static_cast<unsigned char>(c);
    if (byte > 0x20 && byte < 0x7f) return std::string("'") + c + "'";
    char hex[8];
    std::snprintf(hex, sizeof hex, "0x%02X", byte);
    return hex;
}

std::string shown(const SeparatorSet& s) { return shown(s.element) + ", " + shown(s.record) + ", " + shown(s.segment); }

}  // namespace

SeparatorSet separators_of(const Header& h) { return {h.element_separator, h.record_separator, h.segment_terminator}; }

void set_separators(Header& h, const SeparatorSet& set) {
    h.element_separator = set.element;
    h.record_separator = set.record;
    h.segment_terminator = set.segment;
}

SeparatorSet usable(const SeparatorSet& declared) {
    const SeparatorSet usual;
    return {value_character(declared.element) ? usual.element : declared.element,
            value_character(declared.record) ? usual.record : declared.record,
            value_character(declared.segment) ? usual.segment : declared.segment};
}

bool is_separator(char c, const SeparatorSet& s) {
    return c == s.element || c == s.record || c == s.segment || c == '\n' || c == '\r';
}

Finding separators_finding(const SeparatorSet& declared, const SeparatorSet& used) {
    return finding(FindingKind::Separators, "",
                   "the header declares the separators " + shown(declared) + "; the data is read with " + shown(used));
}

}  // namespace aamva
