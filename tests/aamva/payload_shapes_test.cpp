// Payloads in the shapes real cards have: subfiles away from their
// declared offset or without their type, wrong lengths, separators
// written as letters, the names and addresses of each version, version 11
// and issuers of each country without a country element. Each case lists
// the fields it must give and every finding it must raise.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <map>

#include "payloads.h"

namespace {

using aamva_test::parse_fixed;
using aamva_test::us_licence_elements;

struct SubfileShape {
    std::string type;
    std::vector<std::string> elements;
    bool prefix = true;          // the data starts with the type
    int offset_error = 0;        // declared offset minus the real one
    int length_error = 0;        // declared length minus the real one
    std::string data_type = "";  // without the prefix, the type the data starts with instead ("": none)
};

struct Shape {
    const char* name;
    int version;
    std::string issuer;
    std::string declared_separators;  // the three bytes after "@"
    std::string data_separator;       // what ends each element in the data
    std::vector<SubfileShape> subfiles;
    std::map<std::string, std::string> fields;  // key -> text of field_rows
    std::vector<std::string> findings;          // the kind of every finding and check, in any order
    bool fails = false;                         // no field: failure set, and `findings` lists each kind once
};

std::string digits(int value, int width) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "%0*d", width, value);
    return buf;
}

std::string assemble(const Shape& shape) {
    std::string head = "@" + shape.declared_separators + "ANSI " + shape.issuer + digits(shape.version, 2);
    if (shape.version != 1) head += "00";
    head += digits(static_cast<int>(shape.subfiles.size()), 2);
    int offset = static_cast<int>(head.size() + 10 * shape.subfiles.size());
    std::string directory, bodies;
    for (const SubfileShape& s : shape.subfiles) {
        std::string body = s.prefix ? s.type : s.data_type;
        for (std::size_t i = 0; i < s.elements.size(); ++i)
            body += s.elements[i] + (i + 1 < s.elements.size() ? shape.data_separator : "");
        body += "\r";
        const int length = static_cast<int>(body.size());
        directory += s.type + digits(offset + s.offset_error, 4) + digits(length + s.length_error, 4);
        bodies += body;
        offset += length;
    }
    return head + directory + bodies;
}

const std::string kUsual = "\n\x1e\r";

std::vector<std::string> replaced(std::vector<std::string> elements, const std::vector<std::string>& changes) {
    for (const std::string& change : changes) {
        auto it = std::find_if(elements.begin(), elements.end(),
                               [&](const std::string& e) { return e.compare(0, 3, change, 0, 3) == 0; });
        if (change.size() == 3) {
            if (it != elements.end()) elements.erase(it);  // "DCG": drop the element
        } else if (it != elements.end()) {
            *it = change;
        } else {
            elements.push_back(change);
        }
    }
    return elements;
}

// A version 1 licence of a Virginia holder, without its name.
std::vector<std::string> v1_elements(std::vector<std::string> more) {
    std::vector<std::string> e = {"DAQT64235789", "DAG12 MAIN ST", "DAIRICHMOND", "DAJVA", "DAK23219",
                                  "DBA20300731",  "DBB19840229",   "DBD20220731", "DBC2"};
    e.insert(e.begin(), more.begin(), more.end());
    return e;
}

const Shape kShapes[] = {
    {"WellFormed",
     10,
     "636000",
     kUsual,
     "\n",
     {{"DL", us_licence_elements()}},
     {{"family_name", "DOE"}, {"city", "RICHMOND"}, {"issuer", "Virginia"}},
     {}},
    {"SubfileAtAWrongOffset",
     9,
     "636000",
     kUsual,
     "\n",
     {{"DL", us_licence_elements(), true, 7}, {"ZV", {"ZVA1"}, true, -4}},
     {{"family_name", "DOE"}, {"licence_number", "T64235789"}},
     {"bad_offset", "bad_offset"}},
    {"SubfileWithoutItsType",
     9,
     "636000",
     kUsual,
     "\n",
     {{"DL", us_licence_elements(), false}},
     {{"family_name", "DOE"}, {"street", "12 MAIN ST"}},
     {"no_type_prefix"}},
    {"SubfileWithoutItsTypeAtAWrongOffset",
     8,
     "636000",
     kUsual,
     "\n",
     {{"DL", us_licence_elements(), false, 12}, {"ZV", {"ZVAX"}}},
     {{"family_name", "DOE"}, {"licence_number", "T64235789"}},
     {"bad_offset", "no_type_prefix"}},
    {"SubfileWithAWrongLength",
     9,
     "636000",
     kUsual,
     "\n",
     {{"DL", us_licence_elements(), true, 0, -30}, {"ZV", {"ZVAX"}}},
     {{"postal_code", "23219"}, {"document_discriminator", "2424244747474786102204"}},
     {"bad_length"}},
    {"SeparatorsDeclaredAsLetters",
     8,
     "636000",
     "MOS",
     "\n",
     {{"DL", replaced(us_licence_elements(), {"DAG802 WILLIAMS ST", "DAISOMETOWN", "DAK547010000", "DAQS0M0S"})}},
     {{"street", "802 WILLIAMS ST"}, {"city", "SOMETOWN"}, {"postal_code", "54701"}, {"licence_number", "S0M0S"}},
     {"separators"}},
    {"SeparatorsDeclaredAsDigitsAndSpace",
     8,
     "636000",
     "0 5",
     "\n",
     {{"DL", replaced(us_licence_elements(), {"DAK547010000", "DAG50 ELM ST"})}},
     {{"postal_code", "54701"}, {"street", "50 ELM ST"}, {"family_name", "DOE"}},
     {"separators"}},
    {"DeclaredSeparatorCutsNames",
     1,
     "636000",
     ",\x1e\r",
     "\n",
     {{"DL", v1_elements({"DAADOE,JANE,QUINN"})}},
     {{"family_name", "DOE"}, {"given_name", "JANE"}, {"middle_name", "QUINN"}},
     {"separators"}},
    {"DeclaredSeparatorsNotInTheData",
     8,
     "636000",
     "\x1c\x1d\x1f",
     "\x1e",
     {{"DL", us_licence_elements()}},
     {{"family_name", "DOE"}, {"city", "RICHMOND"}},
     {"separators"}},
    {"VersionOneNameWithCommas",
     1,
     "636000",
     kUsual,
     "\n",
     {{"DL", v1_elements({"DAASMITH,JOHN PAUL,JR,"})}},
     {{"family_name", "SMITH"},
      {"given_name", "JOHN PAUL"},
      {"name_suffix", "JR"},
      {"full_name", "SMITH,JOHN PAUL,JR"}},
     {}},
    {"VersionOneNameWithCommaAndSpaces",
     1,
     "636000",
     kUsual,
     "\n",
     {{"DL", v1_elements({"DAASMITH, JOHN PAUL JR"})}},
     {{"family_name", "SMITH"}, {"given_name", "JOHN"}, {"middle_name", "PAUL"}, {"name_suffix", "JR"}},
     {}},
    {"VersionOneNameBySpaces",
     1,
     "636000",
     kUsual,
     "\n",
     {{"DL", v1_elements({"DAAJOHN P SMITH"})}},
     {{"family_name", "SMITH"}, {"given_name", "JOHN"}, {"middle_name", "P"}, {"full_name", "JOHN P SMITH"}},
     {}},
    {"VersionOneNameBySpacesWithSuffix",
     1,
     "636000",
     kUsual,
     "\n",
     {{"DL", v1_elements({"DAAMARY ANN LEE III"})}},
     {{"family_name", "LEE"}, {"given_name", "MARY"}, {"middle_name", "ANN"}, {"name_suffix", "III"}},
     {}},
    {"VersionOneTrailingComma",
     1,
     "636000",
     kUsual,
     "\n",
     {{"DL", v1_elements({"DAATESTER,"})}},
     {{"family_name", "TESTER"}, {"full_name", "TESTER"}},
     {}},
    {"VersionOneResidenceStreet",
     1,
     "636000",
     kUsual,
     "\n",
     {{"DL", replaced(v1_elements({"DAADOE,JANE"}), {"DAG", "DAL4 OAK RD", "DAMAPT 2"})}},
     {{"street", "4 OAK RD"}, {"street_2", "APT 2"}},
     {"missing_element"}},
    {"FirstNameElementHoldingTwoNames",
     9,
     "636000",
     kUsual,
     "\n",
     {{"DL", replaced(us_licence_elements(), {"DAD", "DACMARY JONES", "DCSTESTER, ", "DCUJR."})}},
     {{"given_name", "MARY"}, {"middle_name", "JONES"}, {"family_name", "TESTER"}, {"name_suffix", "JR"}},
     {"missing_element"}},
    {"TruncationFlagsAndBadSuffix",
     10,
     "636000",
     kUsual,
     "\n",
     {{"DL", replaced(us_licence_elements(), {"DDET", "DDFU", "DDGX", "DCUESQ"})}},
     {{"family_name_truncation", "truncated"}, {"given_name_truncation", "unknown"}, {"name_suffix", "ESQ"}},
     {"bad_value", "bad_value"}},
    {"ColourSpellingsAndBothUnits",
     9,
     "636000",
     kUsual,
     "\n",
     {{"DL", replaced(us_licence_elements(), {"DAYBRN", "DAZBR", "DAU175 CM", "DAX082"})}},
     {{"eye_colour", "brown"},
      {"hair_colour", "brown"},
      {"height_cm", "175"},
      {"height_in", "69"},
      {"weight_kg", "82"},
      {"weight_lb", "181"}},
     {}},
    {"VersionEleven",
     11,
     "636000",
     kUsual,
     "\n",
     {{"DL", replaced(us_licence_elements(), {"DDM1", "DDP1"})}},
     {{"family_name", "DOE"}},
     {}},
    {"VersionElevenWithoutRace",
     11,
     "636000",
     kUsual,
     "\n",
     {{"DL", replaced(us_licence_elements(), {"DCLW"})}},
     {{"family_name", "DOE"}},
     {"unknown_element"}},
    {"NoCountryElementUsIssuer",
     9,
     "636015",
     kUsual,
     "\n",
     {{"DL", replaced(us_licence_elements(), {"DCG", "DAJTX", "DAQ12345678"})}},
     {{"country", "USA"}, {"issuer", "Texas"}, {"date_of_birth", "1984-02-29"}},
     {"missing_element"}},
    {"NoCountryElementCanadianIssuer",
     9,
     "636028",
     kUsual,
     "\n",
     {{"DL", replaced(us_licence_elements(),
                      {"DCG", "DAJBC", "DAQ1234567", "DBB19840229", "DBA20300731", "DBD20220731", "DAKV6B4Y8"})}},
     {{"country", "CAN"}, {"issuer", "British Columbia"}, {"date_of_birth", "1984-02-29"}, {"postal_code", "V6B 4Y8"}},
     {"missing_element"}},
    {"NoCountryElementMexicanIssuer",
     9,
     "636056",
     kUsual,
     "\n",
     {{"DL", replaced(us_licence_elements(), {"DCG", "DAJCU"})}},
     {{"country", "MEX"}, {"issuer", "Coahuila"}},
     {"missing_element"}},
    {"UnknownIssuerGivesNoCountry",
     9,
     "636099",
     kUsual,
     "\n",
     {{"DL", replaced(us_licence_elements(), {"DCG"})}},
     {{"family_name", "DOE"}},
     {"missing_element"}},
    {"SubfileOfTheOtherStandardType",
     9,
     "636000",
     kUsual,
     "\n",
     {{"ID", us_licence_elements(), false, 0, 0, "DL"}},
     {{"licence_number", "T64235789"}, {"family_name", "DOE"}},
     {"bad_header"}},
    {"DeclaredSubfileNowhere", 9, "636000", kUsual, "\n", {{"DL", {"QQQ1", "QQQ2"}, false}}, {}, {"bad_offset"}, true},
    {"SubfileWithoutStandardElements",
     9,
     "636000",
     kUsual,
     "\n",
     {{"DL", {"DXQ1"}}},
     {},
     {"unknown_element", "missing_element"},
     true},
};

class PayloadShapes : public ::testing::TestWithParam<Shape> {};

TEST_P(PayloadShapes, GiveTheirFieldsAndFindings) {
    const Shape& shape = GetParam();
    const std::string text = assemble(shape);
    const aamva::Licence l = parse_fixed(text);
    ASSERT_TRUE(l.is_aamva);
    std::map<std::string, std::string> fields;
    for (const aamva::FieldRow& row : aamva::field_rows(l.fields)) {
        fields[row.key] = row.text;
        EXPECT_LE(row.text.size(), text.size());
    }
    for (const auto& [key, text_value] : shape.fields) EXPECT_EQ(fields[key], text_value) << key;
    std::vector<std::string> kinds;
    std::string all;
    for (const aamva::Finding& f : l.findings) {
        kinds.push_back(aamva::finding_kind_name(f.kind));
        all += std::string(aamva::finding_kind_name(f.kind)) + ": " + f.message + "\n";
    }
    std::vector<std::string> expected = shape.findings;
    std::sort(kinds.begin(), kinds.end());
    std::sort(expected.begin(), expected.end());
    if (shape.fails) kinds.erase(std::unique(kinds.begin(), kinds.end()), kinds.end());
    EXPECT_EQ(kinds, expected) << all;
    if (shape.fails) {
        EXPECT_FALSE(l.failure.empty());
        EXPECT_FALSE(l.fields.valid);
    } else {
        EXPECT_EQ(l.failure, "");
    }
}

INSTANTIATE_TEST_SUITE_P(Cards, PayloadShapes, ::testing::ValuesIn(kShapes),
                         [](const ::testing::TestParamInfo<Shape>& info) { return std::string(info.param.name); });

}  // namespace
