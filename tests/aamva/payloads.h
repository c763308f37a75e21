// Payload builder for the licence field tests: a header and subfiles whose
// designators point exactly at their subfiles.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "aamva.h"

namespace aamva_test {

struct SubfileText {
    std::string type;                   // "DL", "ID", "ZV"
    std::vector<std::string> elements;  // "DAQA1234", ...
};

// "@" LF RS CR, `file_type`, issuer, version (and jurisdiction version
// from version 2), designators, then the subfiles (elements ended by LF,
// the subfile by CR).
std::string payload(int version, const std::string& issuer, const std::vector<SubfileText>& subfiles,
                    const std::string& file_type = "ANSI ");

// The elements of a complete version 4-10 licence of a US holder; tests
// change or drop single ones.
std::vector<std::string> us_licence_elements();

// The day the tests check documents on, so that no result depends on the
// clock: the fixtures' documents are valid then.
constexpr aamva::Date kCheckDay{2026, 6, 1};

// aamva::parse checked on kCheckDay.
aamva::Licence parse_fixed(std::string_view payload);

// Number of findings of `kind` concerning `element` ("" = any).
int count(const aamva::Licence& licence, aamva::FindingKind kind, const std::string& element = "");

}  // namespace aamva_test
