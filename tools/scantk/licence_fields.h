// The licence fields of a PDF417 payload as the tool shows them: a
// labelled table (`pdf417 --fields`, `aamva`) and JSON keys.
#pragma once

#include <string>
#include <vector>

#include "aamva.h"
#include "json_writer.h"

namespace scantk_cli {

// "Family name             WILSON" lines, then one line per finding
// ("finding: missing_element: DAY (Eye colour) is mandatory ... (error)",
// the verifier's checks among them: "finding: expired: ..."); for a
// payload that is not AAMVA, a single line saying so.
std::vector<std::string> field_table(const aamva::Licence& licence);

// "fields" ("valid" first; dates ISO 8601; height and weight as {"value",
// "unit"} and in both units as numbers), "failure" ("" when fields were
// read) and "findings" (kind, severity, category "payload" or "check",
// element, message); nothing for a payload that is not AAMVA.
void add_field_keys(const aamva::Licence& licence, JsonWriter& json);

// "aamva" (true or false), "text" (the payload), "header" (with the
// separators the data was read with) and "subfiles" with their elements
// (id, name, raw, value), then the keys of add_field_keys.
void add_payload_keys(const aamva::Licence& licence, JsonWriter& json);

}  // namespace scantk_cli
