#include "parse/layout.h"

#include "mrz.h"

namespace mrz {

namespace {

CheckLayout check(Span digit, std::initializer_list<Span> covered) {
    CheckLayout c;
    c.present = true;
    c.digit = digit;
    for (const Span& s : covered) c.covered[static_cast<std::size_t>(c.pieces++)] = s;
    return c;
}

// TD3 and MRV-A share the lines of 44, TD2 and MRV-B those of 36: the
// name on the first line, the numbers on the second.
Layout two_lines(int format, int length, bool visa) {
    Layout l;
    l.format = format;
    l.lines = 2;
    l.length = length;
    l.document_code = {0, 0, 2};
    l.issuing_state = {0, 2, 3};
    l.name = {0, 5, length - 5};
    l.document_number = {1, 0, 9};
    l.nationality = {1, 10, 3};
    l.birth_date = {1, 13, 6};
    l.sex = {1, 20, 1};
    l.expiry_date = {1, 21, 6};
    l.checks[MRZ_CHECK_DOCUMENT_NUMBER] = check({1, 9, 1}, {{1, 0, 9}});
    l.checks[MRZ_CHECK_BIRTH_DATE] = check({1, 19, 1}, {{1, 13, 6}});
    l.checks[MRZ_CHECK_EXPIRY_DATE] = check({1, 27, 1}, {{1, 21, 6}});
    if (visa) {
        l.optional_data = {1, 28, length - 28};
        return l;
    }
    if (length == 44) {
        l.optional_data = {1, 28, 14};
        l.checks[MRZ_CHECK_OPTIONAL_DATA] = check({1, 42, 1}, {{1, 28, 14}});
        l.checks[MRZ_CHECK_COMPOSITE] = check({1, 43, 1}, {{1, 0, 10}, {1, 13, 7}, {1, 21, 22}});
    } else {
        l.optional_data = {1, 28, 7};
        l.checks[MRZ_CHECK_COMPOSITE] = check({1, 35, 1}, {{1, 0, 10}, {1, 13, 7}, {1, 21, 14}});
        l.long_number = true;
    }
    return l;
}

Layout td1() {
    Layout l;
    l.format = MRZ_TD1;
    l.lines = 3;
    l.length = 30;
    l.document_code = {0, 0, 2};
    l.issuing_state = {0, 2, 3};
    l.document_number = {0, 5, 9};
    l.optional_data = {0, 15, 15};
    l.birth_date = {1, 0, 6};
    l.sex = {1, 7, 1};
    l.expiry_date = {1, 8, 6};
    l.nationality = {1, 15, 3};
    l.optional_data_2 = {1, 18, 11};
    l.name = {2, 0, 30};
    l.checks[MRZ_CHECK_DOCUMENT_NUMBER] = check({0, 14, 1}, {{0, 5, 9}});
    l.checks[MRZ_CHECK_BIRTH_DATE] = check({1, 6, 1}, {{1, 0, 6}});
    l.checks[MRZ_CHECK_EXPIRY_DATE] = check({1, 14, 1}, {{1, 8, 6}});
    l.checks[MRZ_CHECK_COMPOSITE] = check({1, 29, 1}, {{0, 5, 25}, {1, 0, 7}, {1, 8, 7}, {1, 18, 11}});
    l.long_number = true;
    return l;
}

const Layout kLayouts[6] = {
    Layout{},
    td1(),
    two_lines(MRZ_TD2, 36, false),
    two_lines(MRZ_TD3, 44, false),
    two_lines(MRZ_MRVA, 44, true),
    two_lines(MRZ_MRVB, 36, true),
};

bool within(const Span& s, int line, int position) {
    return s.length > 0 && s.line == line && position >= s.start && position < s.start + s.length;
}

}  // namespace

const Layout& layout_of(int format) { return kLayouts[format >= 1 && format <= 5 ? format : 0]; }

int format_of(int lines, int length, char first) {
    if (lines == 3 && length == 30) return MRZ_TD1;
    if (lines != 2) return 0;
    if (length == 44) return first == 'V' ? MRZ_MRVA : MRZ_TD3;
    if (length == 36) return first == 'V' ? MRZ_MRVB : MRZ_TD2;
    return 0;
}

Place place_of(const Layout& l, int line, int position) {
    if (within(l.document_code, line, position) || within(l.issuing_state, line, position) ||
        within(l.nationality, line, position) || within(l.name, line, position))
        return Place::Letter;
    if (within(l.sex, line, position)) return Place::Sex;
    if (within(l.birth_date, line, position) || within(l.expiry_date, line, position)) return Place::Digit;
    for (const CheckLayout& c : l.checks)
        if (c.present && within(c.digit, line, position)) return Place::Digit;
    return Place::Any;
}

bool allowed_in(Place place, char c) {
    const bool digit = c >= '0' && c <= '9';
    const bool letter = c >= 'A' && c <= 'Z';
    switch (place) {
        case Place::Any: return digit || letter || c == '<';
        case Place::Digit: return digit || c == '<';
        case Place::Letter: return letter || c == '<';
        case Place::Sex: return c == 'M' || c == 'F' || c == 'X' || c == '<';
    }
    return false;
}

}  // namespace mrz
