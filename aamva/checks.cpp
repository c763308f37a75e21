#include "checks.h"

#include <chrono>
#include <cstdio>
#include <string>

#include "findings.h"

namespace aamva {

namespace {

// Nobody has lived longer; an older holder is a misread or made-up date.
constexpr int kOldestAge = 120;

std::string iso(const Date& d) {
    char out[16];
    std::snprintf(out, sizeof out, "%04d-%02d-%02d", d.year % 10000, d.month % 100, d.day % 100);
    return out;
}

// Whole years from `birth` to `on`.
int age_on(const Date& birth, const Date& on) {
    int age = on.year - birth.year;
    if (on.month < birth.month || (on.month == birth.month && on.day < birth.day)) --age;
    return age;
}

// The format of ID numbers an issuer publishes, spaces and hyphens left
// out: 'A' a letter, '9' a digit; several forms where older cards keep an
// older one.
struct NumberFormat {
    const char* jurisdiction;
    const char* forms[2];
};

// clang-format off
constexpr NumberFormat kNumberFormats[] = {
    {"BC", {"9999999", nullptr}},
    {"CA", {"A9999999", nullptr}},
    {"FL", {"A999999999999", nullptr}},
    {"IL", {"A99999999999", nullptr}},
    {"MD", {"A999999999999", nullptr}},
    {"MI", {"A999999999999", nullptr}},
    {"MN", {"A999999999999", nullptr}},
    {"NJ", {"A99999999999999", nullptr}},
    {"ON", {"A99999999999999", nullptr}},
    {"PA", {"99999999", nullptr}},
    {"QC", {"A999999999999", nullptr}},
    {"TX", {"99999999", "9999999"}},
    {"WI", {"A9999999999999", nullptr}},
};
// clang-format on

bool matches(const std::string& number, const char* form) {
    const std::string_view f(form);
    if (number.size() != f.size()) return false;
    for (std::size_t i = 0; i < f.size(); ++i) {
        const char c = number[i];
        const bool letter = c >= 'A' && c <= 'Z', digit = c >= '0' && c <= '9';
        if (f[i] == 'A' ? !letter : !digit) return false;
    }
    return true;
}

void check_number(const Issuer& issuer, const std::string& number, std::vector<Finding>& findings) {
    std::string compact;
    for (char c : number)
        if (c != ' ' && c != '-') compact += c;
    for (const NumberFormat& format : kNumberFormats) {
        if (std::string_view(format.jurisdiction) != issuer.jurisdiction) continue;
        for (const char* form : format.forms)
            if (form != nullptr && matches(compact, form)) return;
        std::string message =
            "ID number '" + number + "' does not follow the format of " + issuer.name + " (" + format.forms[0];
        if (format.forms[1] != nullptr) message += std::string(" or ") + format.forms[1];
        findings.push_back(finding(FindingKind::IdNumberFormat, "DAQ", message + ", A a letter and 9 a digit)"));
        return;
    }
}

void check_dates(const Fields& f, const Date& today, std::vector<Finding>& findings) {
    const std::string now = iso(today);
    if (f.expiry_date && *f.expiry_date < now)
        findings.push_back(finding(FindingKind::Expired, "DBA",
                                   "the document expired on " + *f.expiry_date + " (checked on " + now + ")"));
    if (f.date_of_birth && f.issue_date && *f.date_of_birth > *f.issue_date)
        findings.push_back(
            finding(FindingKind::BirthAfterIssue, "DBB",
                    "the holder was born on " + *f.date_of_birth + ", after the issue date " + *f.issue_date));
    if (f.issue_date && f.expiry_date && *f.issue_date > *f.expiry_date)
        findings.push_back(
            finding(FindingKind::IssueAfterExpiry, "DBD",
                    "the document was issued on " + *f.issue_date + ", after its expiry date " + *f.expiry_date));
    if (!f.date_of_birth) return;
    const std::optional<Date> birth = parse_date(*f.date_of_birth);
    if (!birth) return;
    if (*f.date_of_birth > now)
        findings.push_back(finding(FindingKind::ImplausibleAge, "DBB",
                                   "the holder's date of birth " + *f.date_of_birth + " is after " + now));
    else if (const int age = age_on(*birth, today); age > kOldestAge)
        findings.push_back(finding(FindingKind::ImplausibleAge, "DBB",
                                   "the holder would be " + std::to_string(age) + " years old on " + now));
}

}  // namespace

Date clock_date() {
    using namespace std::chrono;
    const year_month_day ymd{floor<days>(system_clock::now())};
    return {static_cast<int>(ymd.year()), static_cast<int>(static_cast<unsigned>(ymd.month())),
            static_cast<int>(static_cast<unsigned>(ymd.day()))};
}

void check_fields(const Header& header, const Fields& f, const Date& today, std::vector<Finding>& findings) {
    check_dates(f, today, findings);
    const Issuer* issuer = find_issuer(header.issuer);
    if (issuer == nullptr) return;
    // The State Department issues to holders living anywhere.
    const bool anywhere = std::string_view(issuer->jurisdiction) == "DS";
    if (f.jurisdiction && *f.jurisdiction != issuer->jurisdiction && !anywhere)
        findings.push_back(finding(FindingKind::JurisdictionMismatch, "DAJ",
                                   "the address is in " + *f.jurisdiction + " but issuer number " + header.issuer +
                                       " is that of " + issuer->name + " (" + issuer->jurisdiction + ")"));
    // The country is the issuer's unless the card's country element says otherwise.
    if (f.country && *f.country != issuer->country && !anywhere)
        findings.push_back(finding(FindingKind::JurisdictionMismatch, "DCG",
                                   "the country element says " + *f.country + " but issuer number " + header.issuer +
                                       " is that of " + issuer->name + " (" + issuer->country + ")"));
    if (f.licence_number) check_number(*issuer, *f.licence_number, findings);
}

}  // namespace aamva
