// From what was read to the whole result: the format, the repaired
// characters, the fields, the check digits, the findings and `valid`.
#pragma once

#include "mrz.h"
#include "parse/dates.h"

namespace mrz {

// `result` holds line_count lines of one length, each character with its
// first choice (read), confidence and alternatives; everything else in it
// is written here. Returns false, writing nothing, when the lines make no
// format. Dates are placed in their century as of `today`.
bool parse_zone(MrzResult& result, const Date& today);

}  // namespace mrz
