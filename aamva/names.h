// The holder's name from the name elements of any version.
#pragma once

#include "aamva.h"

namespace aamva {

// Family, given and middle names, suffix, prefix and the full name of
// version 1. Elements that hold one part win over parts split from a
// combined element (DAA, DCT, a DAC holding several names).
void read_names(const Subfile& subfile, int version, Fields& fields);

}  // namespace aamva
