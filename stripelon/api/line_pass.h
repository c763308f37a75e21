// The default entries' reading along scan lines (lines/line_reader.h) for
// a call whose regions gave no text.
#pragma once

#include "lines/line_reader.h"
#include "stripelon.h"

namespace stripelon {

// Reads barcode_type along lines across `area` of the page (the whole page
// for automatic and whole-page calls, the caller's region widened to hold
// its quiet zones otherwise). On success writes the text and the closing
// NULs at the codeline, replaces `list` (a global-heap region list, the
// one the call hands back) by one holding the region round the read line,
// sets *direction and returns STP_OK; otherwise leaves all of them alone
// and returns STP_NOTHING_DECODED.
int read_lines_of_page(BITMAPINFOHEADER* page, const BarRegion& area, int barcode_type, const LineOptions& options,
                       char* codeline, int max_buffer_size, BarRegion*& list, int* direction);

// Whether reading a whole page along lines (and its located regions
// widened) can find anything: pages of a million pixels or more must show
// a patch of bars (locate/bar_patch.h), where the look costs a tenth of
// the lines; smaller pages (tight crops, whose bars may be cut shorter
// than a patch needs) always can.
bool page_shows_bars(const BITMAPINFOHEADER* page);

// The area a caller's region is read along lines in: the region widened
// by an eighth of its width on each side (a region cut close to the bars
// then holds their quiet zones), within the page.
BarRegion widened_area(const BarRegion& region, int cols, int rows);

}  // namespace stripelon
