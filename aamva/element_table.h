// The data elements of the DL and ID subfiles, by AAMVA version.
#pragma once

#include <string_view>
#include <vector>

namespace aamva {

// How an element's value is typed.
enum class ValueKind {
    Text,
    Date,
    Sex,
    EyeColour,
    HairColour,
    Height,
    HeightCm,
    WeightLb,
    WeightKg,
    Suffix,
    Truncation
};

struct ElementSpec {
    const char* id;
    const char* name;
    int first_version;  // first AAMVA version that defines the element
    int last_version;   // last one (11 = still defined)
    ValueKind kind;
};

// The element `id` as defined in `version`; when the id is not defined
// there, the definition of the nearest version that has it, with `defined`
// false; null when no version defines it.
struct ElementLookup {
    const ElementSpec* spec = nullptr;
    bool defined = false;
};
ElementLookup find_element(std::string_view id, int version);

// Elements every DL ("DL") or ID ("ID") subfile of `version` carries. In
// version 1 the name is DAA or DAB; it is checked apart and not listed.
std::vector<std::string_view> mandatory_elements(int version, std::string_view subfile_type);

}  // namespace aamva
