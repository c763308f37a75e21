// The check digits of a zone's text: which characters each one covers
// (the document number of TD1 and TD2 may run on into the optional data)
// and whether it agrees.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "parse/layout.h"

namespace mrz {

using ZoneLines = std::array<std::string, 3>;

struct Position {
    int line = 0;
    int index = 0;
    bool operator==(const Position&) const = default;
};

// A check as it stands in the text.
struct CheckState {
    bool present = false;
    bool passed = false;
    char digit = 0;     // the character in the check place
    char computed = 0;  // '0'..'9', or '?' when a covered character is outside the set
    std::vector<Position> covered;
    Position digit_at;
};

// Where the document number stands: nine characters, or for a long
// number those and the ones that run on into the optional data, up to
// the character before the first filler there, which is its check digit.
struct NumberRun {
    std::vector<Position> characters;
    Position check;
    bool long_number = false;
};
NumberRun document_number_run(const Layout& layout, const ZoneLines& text);

// Every check digit of the layout on the text, by MRZ_CHECK_*.
std::array<CheckState, 5> zone_checks(const Layout& layout, const ZoneLines& text);

// Whether every check digit the layout has passes.
bool all_checks_pass(const std::array<CheckState, 5>& checks);

}  // namespace mrz
