// The machine-readable zone reader behind scantk.read_mrz.
#pragma once

#include <pybind11/pybind11.h>

#include "page.h"

namespace scantk_py {

// {"format", "valid", "confidence", "lines", "characters" (per line, per
// character {"value", "read", "confidence", "alternatives": [(char,
// confidence)]}), "fields", "checks" ({"name", "passed", "digit",
// "computed", "repaired"}), "findings" ({"kind", "field", "message"}),
// "region" (x, y, width, height from the top left) and "angle"}. A
// failure code, MRZ_NOT_FOUND included, raises LibraryError ("mrz").
pybind11::dict read_mrz(const Page& page);

}  // namespace scantk_py
