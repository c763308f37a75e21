// The header of a payload: compliance indicator, separators, file type,
// issuer, versions and the subfile designators.
#pragma once

#include <cstddef>
#include <string_view>
#include <vector>

#include "aamva.h"

namespace aamva {

struct HeaderReading {
    bool is_aamva = false;  // a file type "ANSI " or "AAMVA" opens the payload
    Header header;
    std::vector<Subfile> subfiles;  // type, offset and length of each designator
    std::size_t body_start = 0;     // first byte after the designators
    std::vector<Finding> findings;
};

HeaderReading read_header(std::string_view payload);

}  // namespace aamva
