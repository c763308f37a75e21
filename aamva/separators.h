// The separators a payload is read with. Some issuers write the header's
// separator characters as letters, digits or spaces, which then stand
// inside values too; their data uses the usual LF, RS and CR.
#pragma once

#include <string>

#include "aamva.h"

namespace aamva {

struct SeparatorSet {
    char element = '\n';
    char record = '\x1e';
    char segment = '\r';
    bool operator==(const SeparatorSet&) const = default;
};

SeparatorSet separators_of(const Header& header);
void set_separators(Header& header, const SeparatorSet& set);

// The set with each letter, digit or space replaced by the usual separator
// at its place.
SeparatorSet usable(const SeparatorSet& declared);

// True for any byte that ends an element under `set`: its three, and LF and
// CR always (cards that end elements with CR-LF).
bool is_separator(char c, const SeparatorSet& set);

// The "separators" finding when the data was read with `used` instead of
// `declared`.
Finding separators_finding(const SeparatorSet& declared, const SeparatorSet& used);

}  // namespace aamva
