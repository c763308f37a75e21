// The checks a verifier makes on the fields read: dates against each other
// and against the day of the check, the address against the issuer, the ID
// number against the issuer's format.
#pragma once

#include <vector>

#include "aamva.h"

namespace aamva {

// Today's date (UTC) from the clock.
Date clock_date();

void check_fields(const Header& header, const Fields& fields, const Date& today, std::vector<Finding>& findings);

}  // namespace aamva
