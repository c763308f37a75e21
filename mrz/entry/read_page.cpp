#include "entry/read_page.h"

namespace mrz {

int read_page(const BITMAPINFOHEADER&, const Date&, MrzResult&) { return MRZ_NOT_FOUND; }

}  // namespace mrz
