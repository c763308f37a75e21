// Findings: the severity and category each kind carries, and a finding
// made with them.
#pragma once

#include <string>

#include "aamva.h"

namespace aamva {

// The severity of a finding of `kind` (see FindingKind).
Severity severity_of(FindingKind kind);

// Whether `kind` is a fault of the payload or a verifier's check.
Category category_of(FindingKind kind);

Finding finding(FindingKind kind, std::string element, std::string message);

}  // namespace aamva
