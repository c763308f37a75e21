// Parsed licence payloads as Python dicts.
#pragma once

#include <string_view>

#include <pybind11/pybind11.h>

#include "aamva.h"

namespace scantk_py {

// {"is_aamva", "raw", "header", "subfiles", "fields", "failure",
// "findings"}: the keys of the tool's JSON record; header and
// fields are None when the payload is not AAMVA.
pybind11::dict licence_dict(const aamva::Licence& licence);

// The typed fields: "valid", names, ISO dates, codes as words, height and
// weight as {"value", "unit"} and in both units as numbers; absent fields
// are left out.
pybind11::dict fields_dict(const aamva::Fields& fields);

}  // namespace scantk_py
