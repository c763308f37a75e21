// Typed fields: names, dates by country, coded values, measures.
#include <gtest/gtest.h>

#include "payloads.h"
#include "values.h"

namespace {

using aamva::FindingKind;
using aamva_test::count;
using aamva_test::parse_fixed;
using aamva_test::payload;
using aamva_test::us_licence_elements;

std::vector<std::string> with(std::vector<std::string> elements, const std::string& replacement) {
    for (std::string& e : elements)
        if (e.compare(0, 3, replacement, 0, 3) == 0) {
            e = replacement;
            return elements;
        }
    elements.push_back(replacement);
    return elements;
}

TEST(Fields, UsLicenceOfVersionTenIsTypedThroughout) {
    const aamva::Licence l = parse_fixed(payload(10, "636000", {{"DL", us_licence_elements()}}));
    EXPECT_TRUE(l.findings.empty()) << l.findings.at(0).message;
    const aamva::Fields& f = l.fields;
    EXPECT_EQ(f.family_name, "DOE");
    EXPECT_EQ(f.given_name, "JANE");
    EXPECT_EQ(f.middle_name, "QUINN");
    EXPECT_EQ(f.date_of_birth, "1984-02-29");
    EXPECT_EQ(f.expiry_date, "2030-07-31");
    EXPECT_EQ(f.issue_date, "2022-07-31");
    EXPECT_EQ(f.sex, "female");
    EXPECT_EQ(f.eye_colour, "blue");
    ASSERT_TRUE(f.height.has_value());
    EXPECT_EQ(f.height->value, 65);
    EXPECT_EQ(f.height->unit, "in");
    EXPECT_EQ(f.street, "12 MAIN ST");
    EXPECT_EQ(f.city, "RICHMOND");
    EXPECT_EQ(f.jurisdiction, "VA");
    EXPECT_EQ(f.postal_code, "23219");
    EXPECT_EQ(f.country, "USA");
    EXPECT_EQ(f.licence_number, "T64235789");
    EXPECT_EQ(f.document_discriminator, "2424244747474786102204");
    // Trailing padding stays in the raw value only.
    EXPECT_EQ(l.subfiles.at(0).elements.at(15).raw, "232190000  ");
    const auto rows = aamva::field_rows(f);
    ASSERT_FALSE(rows.empty());
    EXPECT_STREQ(rows.front().key, "family_name");
    EXPECT_STREQ(rows.front().label, "Family name");
}

TEST(Fields, CanadianDatesAreYearFirstByCountryElementOrIssuer) {
    // Country element says Canada (issuer is a US one): CCYYMMDD.
    auto elements = with(with(with(us_licence_elements(), "DCGCAN"), "DBB19840229"), "DBA20300731");
    elements = with(with(elements, "DBD20220731"), "DAKK1A0B1    ");
    aamva::Licence l = parse_fixed(payload(8, "636000", {{"DL", elements}}));
    EXPECT_EQ(count(l, FindingKind::BadDate), 0);
    EXPECT_EQ(l.fields.date_of_birth, "1984-02-29");
    EXPECT_EQ(l.fields.expiry_date, "2030-07-31");
    EXPECT_EQ(l.fields.postal_code, "K1A 0B1");
    EXPECT_EQ(l.fields.country, "CAN");

    // No country element: the Ontario issuer number decides.
    std::vector<std::string> no_country;
    for (const std::string& e : elements)
        if (e.compare(0, 3, "DCG") != 0) no_country.push_back(e);
    l = parse_fixed(payload(8, "636012", {{"DL", no_country}}));
    EXPECT_EQ(l.fields.date_of_birth, "1984-02-29");
    EXPECT_EQ(l.fields.country, "CAN");
    EXPECT_EQ(count(l, FindingKind::MissingElement, "DCG"), 1);
}

TEST(Fields, VersionOneNameHeightAndDates) {
    const aamva::Licence l =
        parse_fixed(payload(1, "636000",
                            {{"DL",
                              {"DAADOE,JOHN,PAUL,JR", "DAQ123", "DAG1 ELM ST", "DAIMADISON", "DAJVA", "DAK53703",
                               "DBA20300101", "DBB19700228", "DBD20200101", "DBCM", "DAU509", "DAW180"}}}));
    EXPECT_TRUE(l.findings.empty()) << l.findings.at(0).message;
    EXPECT_EQ(l.fields.full_name, "DOE,JOHN,PAUL,JR");
    EXPECT_EQ(l.fields.family_name, "DOE");
    EXPECT_EQ(l.fields.given_name, "JOHN");
    EXPECT_EQ(l.fields.middle_name, "PAUL");
    EXPECT_EQ(l.fields.name_suffix, "JR");
    EXPECT_EQ(l.fields.date_of_birth, "1970-02-28");
    EXPECT_EQ(l.fields.sex, "male");
    ASSERT_TRUE(l.fields.height && l.fields.weight);
    EXPECT_EQ(l.fields.height->value, 69);
    EXPECT_EQ(l.fields.weight->value, 180);
    EXPECT_EQ(l.fields.weight->unit, "lb");
    EXPECT_EQ(l.fields.country, "USA");  // from the issuer number
}

TEST(Fields, VersionThreeGivenNamesElementIsSplit) {
    const aamva::Licence l = parse_fixed(payload(3, "636014", {{"DL", {"DCSROE", "DCTRICHARD,MILES", "DAQ9"}}}));
    EXPECT_EQ(l.fields.given_name, "RICHARD");
    EXPECT_EQ(l.fields.middle_name, "MILES");
    EXPECT_EQ(count(l, FindingKind::UnknownElement), 0);
}

TEST(Fields, JurisdictionSubfileKeepsItsElementsUnnamed) {
    const aamva::Licence l =
        parse_fixed(payload(9, "636000", {{"DL", us_licence_elements()}, {"ZV", {"ZVAFIRST", "ZVB 2 ", "ZVC"}}}));
    ASSERT_EQ(l.subfiles.size(), 2u);
    const aamva::Subfile& z = l.subfiles[1];
    ASSERT_EQ(z.elements.size(), 3u);
    EXPECT_EQ(z.elements[0].id, "ZVA");
    EXPECT_EQ(z.elements[0].value, "FIRST");
    EXPECT_EQ(z.elements[1].raw, " 2 ");
    EXPECT_EQ(z.elements[1].value, "2");
    EXPECT_EQ(z.elements[2].value, "");
    EXPECT_EQ(z.elements[0].name, "");
    EXPECT_TRUE(l.findings.empty());
}

struct MeasureCase {
    const char* text;
    int version;
    int value;  // -1: not readable
    const char* unit;
};

TEST(Values, HeightsInEveryForm) {
    const MeasureCase cases[] = {{"068 IN", 9, 68, "in"}, {"175 CM", 9, 175, "cm"}, {"072", 8, 72, "in"},
                                 {"509", 1, 69, "in"},    {"6-01", 1, 73, "in"},    {"5'11\"", 1, 71, "in"},
                                 {"1 FT", 9, -1, ""},     {"", 9, -1, ""},          {"ABC", 1, -1, ""}};
    for (const MeasureCase& c : cases) {
        const auto h = aamva::height(c.text, c.version);
        SCOPED_TRACE(c.text);
        ASSERT_EQ(h.has_value(), c.value >= 0);
        if (h) {
            EXPECT_EQ(h->value, c.value);
            EXPECT_EQ(h->unit, c.unit);
        }
    }
}

TEST(Values, DatesAreCalendarDatesOnly) {
    using aamva::DateOrder;
    EXPECT_EQ(aamva::iso_date("02292024", DateOrder::MonthDayYear), "2024-02-29");
    EXPECT_FALSE(aamva::iso_date("02292023", DateOrder::MonthDayYear));
    EXPECT_FALSE(aamva::iso_date("02291900", DateOrder::MonthDayYear));
    EXPECT_EQ(aamva::iso_date("20000229", DateOrder::YearMonthDay), "2000-02-29");
    EXPECT_FALSE(aamva::iso_date("13012020", DateOrder::MonthDayYear));
    EXPECT_FALSE(aamva::iso_date("0101202", DateOrder::MonthDayYear));
    EXPECT_FALSE(aamva::iso_date("00000000", DateOrder::YearMonthDay));
    EXPECT_EQ(aamva::postal_code("123456789"), "12345-6789");
    EXPECT_EQ(aamva::postal_code("12345"), "12345");
}

}  // namespace
