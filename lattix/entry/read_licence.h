// One call of the library: from a checked page to the decoded bytes, the
// candidate loop first and the second chance after it.
#pragma once

#include "lattix.h"
#include "scantk_types.h"

namespace lattix {

// Converts the page (4, 8 or 24 bits) to grey, locates up to ten candidate
// rectangles and reads them in turn. When none reads and `second_chance`
// is set, the second-chance stage tries again; if it reads nothing either,
// the call's result and *corrected are those of the candidate loop, so a
// failed second chance leaves no trace. Returns 0 with text, textLength
// and corrected written, or a LATTIX_* failure code with text and
// textLength untouched. The page header must have passed
// check_page_header; the pointers must not be null, except `info`, which
// when given receives on success what the symbol says about its data.
int read_licence(const BITMAPINFOHEADER* page, char* text, short* textLength, short* corrected, bool second_chance,
                 LattixSymbolInfo* info = nullptr);

}  // namespace lattix
