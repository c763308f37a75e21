#include "findings.h"

namespace aamva {

Severity severity_of(FindingKind kind) {
    switch (kind) {
        case FindingKind::MissingElement:
        case FindingKind::BadDate:
        case FindingKind::Expired:
        case FindingKind::BirthAfterIssue:
        case FindingKind::IssueAfterExpiry:
        case FindingKind::ImplausibleAge: return Severity::Error;
        default: return Severity::Warning;
    }
}

Category category_of(FindingKind kind) {
    switch (kind) {
        case FindingKind::Expired:
        case FindingKind::BirthAfterIssue:
        case FindingKind::IssueAfterExpiry:
        case FindingKind::ImplausibleAge:
        case FindingKind::JurisdictionMismatch:
        case FindingKind::IdNumberFormat: return Category::Check;
        default: return Category::Payload;
    }
}

Finding finding(FindingKind kind, std::string element, std::string message) {
    return {kind, std::move(element), std::move(message), severity_of(kind), category_of(kind)};
}

const char* finding_kind_name(FindingKind kind) {
    switch (kind) {
        case FindingKind::BadHeader: return "bad_header";
        case FindingKind::BadOffset: return "bad_offset";
        case FindingKind::BadLength: return "bad_length";
        case FindingKind::NoTypePrefix: return "no_type_prefix";
        case FindingKind::Separators: return "separators";
        case FindingKind::UnknownElement: return "unknown_element";
        case FindingKind::MissingElement: return "missing_element";
        case FindingKind::BadDate: return "bad_date";
        case FindingKind::BadValue: return "bad_value";
        case FindingKind::Expired: return "expired";
        case FindingKind::BirthAfterIssue: return "birth_after_issue";
        case FindingKind::IssueAfterExpiry: return "issue_after_expiry";
        case FindingKind::ImplausibleAge: return "implausible_age";
        case FindingKind::JurisdictionMismatch: return "jurisdiction_mismatch";
        case FindingKind::IdNumberFormat: return "id_number_format";
    }
    return "unknown";
}

const char* severity_name(Severity severity) { return severity == Severity::Error ? "error" : "warning"; }

const char* category_name(Category category) { return category == Category::Check ? "check" : "payload"; }

}  // namespace aamva
