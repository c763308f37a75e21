// The characters of one line: each cell matched against every template
// around its place in the grid, by correlation, which the print's
// darkness and contrast do not change.
#pragma once

#include "mrz.h"
#include "read/strip.h"

namespace mrz {

// Fills out[0 .. strip.length - 1]: read (or '?' for a cell that is blank,
// wholly dark or like no character), confidence and alternatives.
// Returns the sum of the best correlations, the line's score.
double read_line(const Strip& strip, MrzCharacter* out);

// How well a share of the line's cells match their best templates: more
// for a line the right way up than for the same line upside down.
double upright_score(const Strip& strip);

}  // namespace mrz
