// Where each field of each format stands: line, first character and
// length, what its characters may be, and which characters each check
// digit covers.
#pragma once

#include <array>
#include <string_view>

namespace mrz {

// A run of characters on one line of the zone.
struct Span {
    int line = 0;
    int start = 0;
    int length = 0;
};

// What one position may hold.
enum class Place : unsigned char {
    Any,     // letters, digits and fillers (document number, optional data)
    Digit,   // digits or fillers (dates, check digits)
    Letter,  // letters or fillers (codes, names)
    Sex,     // M, F, X or filler
};

// One check digit: the runs it covers, in order, and where it stands.
struct CheckLayout {
    bool present = false;
    std::array<Span, 4> covered{};
    int pieces = 0;
    Span digit{};
};

struct Layout {
    int format = 0;  // MRZ_TD1 ...
    int lines = 0;
    int length = 0;
    Span document_code, issuing_state, name, document_number, nationality, birth_date, sex, expiry_date;
    Span optional_data, optional_data_2;  // optional_data_2: TD1 line 2 only (else length 0)
    std::array<CheckLayout, 5> checks{};  // by MRZ_CHECK_*
    // TD1 and TD2: a filler in the document number's check place means
    // the number runs on into the optional data.
    bool long_number = false;
};

// The layout of a format (MRZ_TD1 ... MRZ_MRVB).
const Layout& layout_of(int format);

// The format of a zone from its line count, line length and first
// character ('V' makes a visa), or 0 when no format has that shape.
int format_of(int lines, int length, char first);

// What each position of the format may hold.
Place place_of(const Layout& layout, int line, int position);

// Whether a character may stand in a place.
bool allowed_in(Place place, char c);

}  // namespace mrz
