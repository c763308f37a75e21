// Zone text read elsewhere, as mrz_parse takes it, into the lines of a
// result.
#pragma once

#include "mrz.h"

namespace mrz {

// Splits the text into lines and fills result.lines (read = value, with
// confidence 1 and no alternatives; characters outside the set '?');
// false when there are not 2 or 3 lines of one length of at most
// MRZ_MAX_LINE_LENGTH.
bool lines_of_text(const char* text, MrzResult& result);

}  // namespace mrz
