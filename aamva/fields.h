// The holder's fields from the elements of one DL or ID subfile.
#pragma once

#include <vector>

#include "aamva.h"
#include "values.h"

namespace aamva {

// Date order of a payload: CCYYMMDD in version 1 and on Canadian cards
// (country element "CAN", else a Canadian issuer number), MMDDCCYY on the
// others.
DateOrder date_order(const Header& header, const Subfile& subfile);

// Types the elements of `subfile` into fields; each date or coded value
// that cannot be read adds a finding.
Fields read_fields(const Header& header, const Subfile& subfile, std::vector<Finding>& findings);

}  // namespace aamva
