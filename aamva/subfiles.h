// Subfiles: where each one really starts and ends, and its data elements.
#pragma once

#include <cstddef>
#include <string_view>
#include <vector>

#include "aamva.h"

namespace aamva {

// Sets found_at of every designator (searching for the subfile when it is
// not at its declared offset) and splits each subfile into its elements.
// With no designator at all, DL and ID subfiles are looked for after the
// header. Problems go to `findings`.
void read_subfiles(std::string_view payload, const Header& header, std::size_t body_start,
                   std::vector<Subfile>& subfiles, std::vector<Finding>& findings);

}  // namespace aamva
