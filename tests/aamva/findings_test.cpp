// Faulty payloads: each kind of fault is read past and reported.
#include <gtest/gtest.h>

#include "payloads.h"
#include "support/fixtures.h"
#include "support/seeded_random.h"

namespace {

using aamva::FindingKind;
using aamva_test::count;
using aamva_test::parse_fixed;
using aamva_test::payload;
using aamva_test::us_licence_elements;

std::string replace_once(std::string s, const std::string& from, const std::string& to) {
    const std::size_t at = s.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    if (at != std::string::npos) s.replace(at, from.size(), to);
    return s;
}

std::vector<std::string> without(const std::vector<std::string>& elements, const std::string& id) {
    std::vector<std::string> out;
    for (const std::string& e : elements)
        if (e.compare(0, 3, id) != 0) out.push_back(e);
    return out;
}

TEST(Findings, UnknownElementIsKeptAndReported) {
    auto elements = us_licence_elements();
    elements.push_back("DXQ42");
    elements.push_back("DAA OLD NAME");  // version 1 only
    const aamva::Licence l = parse_fixed(payload(9, "636000", {{"DL", elements}}));
    EXPECT_EQ(count(l, FindingKind::UnknownElement, "DXQ"), 1);
    EXPECT_EQ(count(l, FindingKind::UnknownElement, "DAA"), 1);
    EXPECT_EQ(l.findings.size(), 2u);
    EXPECT_EQ(l.subfiles.at(0).elements.size(), elements.size());
    EXPECT_EQ(l.fields.licence_number, "T64235789");
}

TEST(Findings, MissingMandatoryElementsOfTheVersion) {
    const auto elements = without(without(us_licence_elements(), "DAQ"), "DDE");
    aamva::Licence l = parse_fixed(payload(9, "636000", {{"DL", elements}}));
    EXPECT_EQ(count(l, FindingKind::MissingElement, "DAQ"), 1);
    EXPECT_EQ(count(l, FindingKind::MissingElement, "DDE"), 1);
    EXPECT_EQ(count(l, FindingKind::MissingElement), 2);
    EXPECT_FALSE(l.fields.licence_number.has_value());
    // Truncation flags came in with version 4; an ID card needs no vehicle class.
    l = parse_fixed(
        payload(3, "636000", {{"ID", without(without(without(us_licence_elements(), "DDE"), "DCA"), "DAC")}}));
    EXPECT_EQ(count(l, FindingKind::MissingElement, "DDE"), 0);
    EXPECT_EQ(count(l, FindingKind::MissingElement, "DCA"), 0);
    EXPECT_EQ(count(l, FindingKind::MissingElement, "DCT"), 1);
}

TEST(Findings, WrongSubfileOffsetsAreFoundAndReported) {
    const std::string good = payload(9, "636000", {{"DL", us_licence_elements()}, {"ZV", {"ZVAX"}}});
    // DL declared 3 bytes late, ZV 10 bytes early.
    std::string bad = replace_once(good, "DL0041", "DL0044");
    const std::size_t zv = bad.find("ZV", 21);
    const int zv_offset = std::stoi(bad.substr(zv + 2, 4));
    char declared[16];
    std::snprintf(declared, sizeof declared, "%04d", zv_offset - 10);
    bad.replace(zv + 2, 4, declared);
    const aamva::Licence l = parse_fixed(bad);
    EXPECT_EQ(count(l, FindingKind::BadOffset, "DL"), 1);
    EXPECT_EQ(count(l, FindingKind::BadOffset, "ZV"), 1);
    EXPECT_EQ(l.subfiles.at(0).found_at, 41);
    EXPECT_EQ(l.subfiles.at(1).found_at, zv_offset);
    EXPECT_EQ(l.fields.family_name, "DOE");
    EXPECT_EQ(l.subfiles[1].elements.at(0).value, "X");
    EXPECT_EQ(count(l, FindingKind::MissingElement), 0);

    // A subfile that is nowhere, and one that runs past the end.
    const aamva::Licence gone =
        parse_fixed(replace_once(good, "ZVAX", "QQAX").replace(good.find("ZV", 21 + 10 + 10 + 30), 2, "QQ"));
    EXPECT_EQ(count(gone, FindingKind::BadOffset, "ZV"), 1);
    EXPECT_EQ(gone.subfiles.at(1).found_at, -1);
    const aamva::Licence cut = parse_fixed(good.substr(0, good.size() - 20));
    EXPECT_EQ(count(cut, FindingKind::BadOffset, "ZV"), 1);
}

TEST(Findings, BadDatesAndCodes) {
    auto elements = us_licence_elements();
    for (std::string& e : elements) {
        if (e.compare(0, 3, "DBB") == 0) e = "DBB13452020";  // no such month or day
        if (e.compare(0, 3, "DBA") == 0) e = "DBA20300731";  // year first on a US card
        if (e.compare(0, 3, "DBC") == 0) e = "DBC7";
        if (e.compare(0, 3, "DAY") == 0) e = "DAYPUR";
    }
    const aamva::Licence l = parse_fixed(payload(9, "636000", {{"DL", elements}}));
    EXPECT_EQ(count(l, FindingKind::BadDate, "DBB"), 1);
    EXPECT_EQ(count(l, FindingKind::BadDate, "DBA"), 1);
    EXPECT_EQ(count(l, FindingKind::BadValue, "DBC"), 1);
    EXPECT_EQ(count(l, FindingKind::BadValue, "DAY"), 1);
    EXPECT_FALSE(l.fields.date_of_birth.has_value());
    EXPECT_EQ(l.fields.expiry_date, "2030-07-31");  // read in the other order
    EXPECT_FALSE(l.fields.sex.has_value());
}

TEST(Findings, MissingSeparatorsCrLfAndTrailingSpaces) {
    const std::string good = payload(9, "636000", {{"DL", us_licence_elements()}});
    // The record separator dropped from the header: every offset is one byte late.
    const aamva::Licence no_rs = parse_fixed(replace_once(good, "@\n\x1e\r", "@\n\r"));
    EXPECT_EQ(count(no_rs, FindingKind::BadHeader), 1);
    EXPECT_EQ(count(no_rs, FindingKind::BadOffset, "DL"), 1);
    EXPECT_EQ(no_rs.fields.licence_number, "T64235789");
    EXPECT_EQ(count(no_rs, FindingKind::MissingElement), 0);

    // CR-LF line ends and padded values.
    std::string crlf;
    for (char c : good) crlf += c == '\n' && &c != good.data() + 1 ? std::string("\r\n") : std::string(1, c);
    crlf = replace_once(crlf, "DCSDOE", "DCSDOE    ");
    const aamva::Licence l = parse_fixed(crlf);
    EXPECT_EQ(count(l, FindingKind::UnknownElement), 0);
    EXPECT_EQ(count(l, FindingKind::MissingElement), 0);
    EXPECT_EQ(l.fields.family_name, "DOE");
    EXPECT_EQ(l.fields.date_of_birth, "1984-02-29");

    // No '@' and no designators at all: the DL subfile is still found.
    const aamva::Licence bare = parse_fixed("ANSI 636000090000DLDAQ77\nDCSROE\r");
    EXPECT_TRUE(bare.is_aamva);
    EXPECT_GE(count(bare, FindingKind::BadHeader), 2);
    EXPECT_EQ(bare.fields.licence_number, "77");
    EXPECT_EQ(bare.fields.family_name, "ROE");
}

TEST(Findings, TruncatedHeadersNeverReadPastTheEnd) {
    const std::string good = payload(9, "636000", {{"DL", us_licence_elements()}});
    for (std::size_t n = 0; n < 60; ++n) {
        const aamva::Licence l = parse_fixed(std::string_view(good).substr(0, n));
        EXPECT_EQ(l.raw.size(), n);
    }
}

TEST(Findings, DamagedFixturePayloadsAreReadWithoutFailing) {
    // Bytes changed, dropped and doubled at random places: whatever comes
    // out, the parser stays inside the payload and keeps it whole.
    fixtures::SeededRandom rng(7);
    for (int trial = 0; trial < 3000; ++trial) {
        std::string text = fixtures::licence_data(80 + static_cast<int>(rng.below(400)), trial);
        for (std::uint32_t k = rng.below(6) + 1; k > 0; --k) {
            const std::size_t at = rng.below(static_cast<std::uint32_t>(text.size()));
            switch (rng.below(3)) {
                case 0: text[at] = static_cast<char>(rng.below(256)); break;
                case 1: text.erase(at, 1 + rng.below(8)); break;
                default: text.insert(at, text.substr(at, 1 + rng.below(8))); break;
            }
        }
        const aamva::Licence l = parse_fixed(text);
        ASSERT_EQ(l.raw, text);
        for (const aamva::Subfile& s : l.subfiles) ASSERT_LT(s.found_at, static_cast<int>(text.size()));
    }
}

}  // namespace
