// The checks a verifier needs: each a finding with its severity, never a
// failure of the parse; fields.valid only without an "error".
#include <gtest/gtest.h>

#include <algorithm>

#include "payloads.h"

namespace {

using aamva::FindingKind;
using aamva::Severity;
using aamva_test::count;
using aamva_test::payload;
using aamva_test::us_licence_elements;

std::vector<std::string> with(std::vector<std::string> elements, const std::vector<std::string>& changes) {
    for (const std::string& change : changes) {
        auto it = std::find_if(elements.begin(), elements.end(),
                               [&](const std::string& e) { return e.compare(0, 3, change, 0, 3) == 0; });
        if (it != elements.end()) *it = change;
        else elements.push_back(change);
    }
    return elements;
}

aamva::Licence checked_on(const std::string& text, aamva::Date today) {
    aamva::ParseOptions options;
    options.today = today;
    return aamva::parse(text, options);
}

struct CheckCase {
    const char* name;
    std::string issuer;
    std::vector<std::string> changes;  // on the Virginia licence of the fixtures
    aamva::Date today;
    FindingKind kind;  // the one finding expected
    Severity severity;
};

TEST(Checks, EachFaultIsOneFindingWithItsSeverity) {
    const CheckCase cases[] = {
        {"expired", "636000", {}, {2030, 8, 1}, FindingKind::Expired, Severity::Error},
        {"birth after issue",
         "636000",
         {"DBB08012022", "DBD07312022"},
         {2026, 1, 1},
         FindingKind::BirthAfterIssue,
         Severity::Error},
        {"issue after expiry", "636000", {"DBD07312031"}, {2026, 1, 1}, FindingKind::IssueAfterExpiry, Severity::Error},
        {"older than 120", "636000", {"DBB01011890"}, {2026, 1, 1}, FindingKind::ImplausibleAge, Severity::Error},
        {"not yet born",
         "636000",
         {"DBB01012021", "DBD07312022"},
         {2020, 1, 1},
         FindingKind::ImplausibleAge,
         Severity::Error},
        {"no such day", "636000", {"DBB02301984"}, {2026, 1, 1}, FindingKind::BadDate, Severity::Error},
        {"other date order", "636000", {"DBB19840229"}, {2026, 1, 1}, FindingKind::BadDate, Severity::Warning},
        {"address outside the issuer",
         "636000",
         {"DAJMD"},
         {2026, 1, 1},
         FindingKind::JurisdictionMismatch,
         Severity::Warning},
        {"country not the issuer's",
         "636000",
         {"DCGCAN", "DBB19840229", "DBA20300731", "DBD20220731"},
         {2026, 1, 1},
         FindingKind::JurisdictionMismatch,
         Severity::Warning},
        {"Californian number",
         "636014",
         {"DAJCA", "DAQ12345678"},
         {2026, 1, 1},
         FindingKind::IdNumberFormat,
         Severity::Warning},
        {"Texan number",
         "636015",
         {"DAJTX", "DAQA1234567"},
         {2026, 1, 1},
         FindingKind::IdNumberFormat,
         Severity::Warning},
    };
    for (const CheckCase& c : cases) {
        SCOPED_TRACE(c.name);
        const aamva::Licence l =
            checked_on(payload(10, c.issuer, {{"DL", with(us_licence_elements(), c.changes)}}), c.today);
        // Faults of the payload and the verifier's results are findings of
        // one list, told apart by their category.
        const aamva::Category category =
            c.kind == FindingKind::BadDate ? aamva::Category::Payload : aamva::Category::Check;
        std::string all;
        for (const aamva::Finding& f : l.findings) all += f.message + "\n";
        ASSERT_EQ(l.findings.size(), 1u) << all;
        EXPECT_EQ(l.findings[0].kind, c.kind) << l.findings[0].message;
        EXPECT_EQ(l.findings[0].severity, c.severity);
        EXPECT_EQ(l.findings[0].category, category);
        EXPECT_EQ(l.fields.valid, c.severity != Severity::Error);
        EXPECT_EQ(l.failure, "");
        EXPECT_TRUE(l.fields.family_name.has_value());
    }
}

TEST(Checks, ValidOnlyWithoutErrorsAndNumbersInTheirFormatPass) {
    // On its expiry day the document is still valid; a day later it is not.
    const std::string text = payload(10, "636000", {{"DL", us_licence_elements()}});
    EXPECT_TRUE(checked_on(text, {2030, 7, 31}).fields.valid);
    EXPECT_FALSE(checked_on(text, {2030, 8, 1}).fields.valid);
    // A missing mandatory element is an error.
    std::vector<std::string> no_dcf;
    for (const std::string& e : us_licence_elements())
        if (e.compare(0, 3, "DCF") != 0) no_dcf.push_back(e);
    const aamva::Licence missing = checked_on(payload(10, "636000", {{"DL", no_dcf}}), {2026, 1, 1});
    EXPECT_EQ(count(missing, FindingKind::MissingElement, "DCF"), 1);
    EXPECT_FALSE(missing.fields.valid);
    // Numbers in the published forms, with the spaces and hyphens some cards print.
    for (const auto& [issuer, number] : {std::pair{"636014", "A1234567"},
                                         {"636015", "1234567"},
                                         {"636015", "12345678"},
                                         {"636012", "A1234-56789-01234"},
                                         {"636010", "D123 456 789 012"}}) {
        SCOPED_TRACE(number);
        const aamva::Issuer* found = aamva::find_issuer(issuer);
        ASSERT_NE(found, nullptr);
        const auto elements =
            with(us_licence_elements(), {std::string("DAQ") + number, std::string("DAJ") + found->jurisdiction,
                                         std::string("DCG") + found->country});
        const aamva::Licence l = checked_on(payload(10, issuer, {{"DL", elements}}), {2026, 1, 1});
        for (const aamva::Finding& f : l.findings) EXPECT_EQ(f.category, aamva::Category::Payload) << f.message;
    }
}

TEST(Checks, TheIssuerTableGivesNameJurisdictionAndCountry) {
    const struct {
        const char* number;
        const char* name;
        const char* jurisdiction;
        const char* country;
    } cases[] = {{"636000", "Virginia", "VA", "USA"},
                 {"604428", "Quebec", "QC", "CAN"},
                 {"636056", "Coahuila", "CU", "MEX"},
                 {"636062", "US Virgin Islands", "VI", "USA"},
                 {"604426", "Prince Edward Island", "PE", "CAN"}};
    for (const auto& c : cases) {
        const aamva::Issuer* issuer = aamva::find_issuer(c.number);
        ASSERT_NE(issuer, nullptr) << c.number;
        EXPECT_STREQ(issuer->name, c.name);
        EXPECT_STREQ(issuer->jurisdiction, c.jurisdiction);
        EXPECT_STREQ(issuer->country, c.country);
    }
    EXPECT_EQ(aamva::find_issuer("636099"), nullptr);
    EXPECT_EQ(aamva::find_issuer(""), nullptr);
    EXPECT_EQ(aamva::find_issuer("6360001"), nullptr);
}

}  // namespace
