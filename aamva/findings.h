// Findings: the severity each kind carries, and a finding made with it.
#pragma once

#include <string>

#include "aamva.h"

namespace aamva {

// The severity of a finding of `kind` (see FindingKind).
Severity severity_of(FindingKind kind);

Finding finding(FindingKind kind, std::string element, std::string message);

}  // namespace aamva
