// One reading of a checked page: the zone found, its characters read and
// the result parsed.
#pragma once

#include "mrz.h"
#include "parse/dates.h"

namespace mrz {

// MRZ_OK with `result` filled in, or MRZ_NOT_FOUND. The page must have
// passed check_page(); `result` must be cleared.
int read_page(const BITMAPINFOHEADER& page, const Date& today, MrzResult& result);

}  // namespace mrz
