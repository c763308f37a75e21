// Subfiles: where each one really starts and ends, and its data elements.
#pragma once

#include <cstddef>
#include <string_view>
#include <vector>

#include "aamva.h"

namespace aamva {

// Sets found_at and type_prefix of every designator and splits each
// subfile into its elements. A declared offset or length is taken only
// where the data agrees with it; otherwise the subfile is looked for by
// its type, and a DL or ID subfile without its type by its first element.
// With no designator at all, DL and ID subfiles are looked for after the
// header. The header's separators are replaced by the usual ones when
// those split the DL and ID subfiles better. Problems go to `findings`.
void read_subfiles(std::string_view payload, Header& header, std::size_t body_start, std::vector<Subfile>& subfiles,
                   std::vector<Finding>& findings);

}  // namespace aamva
