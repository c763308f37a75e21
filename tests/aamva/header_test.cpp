// Headers of the AAMVA versions, the fixtures' payloads and text that is
// not AAMVA at all.
#include <gtest/gtest.h>

#include "header.h"
#include "payloads.h"
#include "support/fixtures.h"

namespace {

using aamva::FindingKind;
using aamva_test::count;
using aamva_test::parse_fixed;
using aamva_test::payload;

struct HeaderCase {
    int version;
    const char* file_type;
    const char* issuer;
};

class HeaderVersions : public ::testing::TestWithParam<HeaderCase> {};

TEST_P(HeaderVersions, ReadsEveryPartAndFindsEachSubfile) {
    const HeaderCase c = GetParam();
    const std::vector<std::string> name =
        c.version == 1 ? std::vector<std::string>{"DAADOE,JANE"} : std::vector<std::string>{"DCSDOE"};
    auto elements = name;
    elements.push_back("DAQX123");
    const std::string text =
        payload(c.version, c.issuer, {{"DL", elements}, {"ZX", {"ZXAONE", "ZXBTWO"}}}, c.file_type);
    const aamva::Licence l = parse_fixed(text);
    ASSERT_TRUE(l.is_aamva);
    EXPECT_EQ(l.raw, text);
    EXPECT_EQ(l.header.file_type, c.file_type);
    EXPECT_EQ(l.header.issuer, c.issuer);
    EXPECT_EQ(l.header.version, c.version);
    EXPECT_EQ(l.header.element_separator, '\n');
    EXPECT_EQ(l.header.record_separator, '\x1e');
    EXPECT_EQ(l.header.segment_terminator, '\r');
    EXPECT_EQ(l.header.entries, 2);
    ASSERT_EQ(l.subfiles.size(), 2u);
    EXPECT_EQ(l.subfiles[0].type, "DL");
    EXPECT_EQ(l.subfiles[0].found_at, l.subfiles[0].offset);
    EXPECT_EQ(l.subfiles[1].found_at, l.subfiles[1].offset);
    EXPECT_EQ(l.subfiles[0].offset, c.version == 1 ? 39 : 41);
    EXPECT_EQ(count(l, FindingKind::BadHeader), 0);
    EXPECT_EQ(count(l, FindingKind::BadOffset), 0);
    EXPECT_EQ(count(l, FindingKind::UnknownElement), 0);
    EXPECT_EQ(l.fields.licence_number, "X123");
    EXPECT_EQ(l.fields.family_name, "DOE");
}

INSTANTIATE_TEST_SUITE_P(Versions, HeaderVersions,
                         ::testing::Values(HeaderCase{1, "AAMVA", "636000"}, HeaderCase{1, "ANSI ", "636026"},
                                           HeaderCase{3, "ANSI ", "636014"}, HeaderCase{8, "ANSI ", "636020"},
                                           HeaderCase{10, "ANSI ", "636000"}));

TEST(HeaderVersions, JurisdictionVersionFollowsFromVersionTwo) {
    const aamva::Licence v1 = parse_fixed("@\n\x1e\rANSI 6360000101DL00290010DLDAQX1\r");
    EXPECT_EQ(v1.header.jurisdiction_version, 0);
    EXPECT_EQ(v1.header.entries, 1);
    const aamva::Licence v8 = parse_fixed("@\n\x1e\rANSI 636000080701DL00310010DLDAQX1\r");
    EXPECT_EQ(v8.header.jurisdiction_version, 7);
    EXPECT_EQ(v8.header.entries, 1);
    EXPECT_EQ(v8.subfiles.at(0).elements.at(0).value, "X1");
}

// A header cut short at one of its numbers ends there: one finding names
// the number, and the body is read from where it should have stood.
TEST(HeaderVersions, AHeaderCutShortEndsAtTheMissingNumber) {
    const struct {
        std::string text;
        const char* message;
        std::size_t body_start;
    } cases[] = {
        {"@\n\x1e\rANSI 6360", "the issuer number and version are not digits", 9},
        {"@\n\x1e\rANSI 636000O8", "the issuer number and version are not digits", 9},
        {"@\n\x1e\rANSI 636000080", "the jurisdiction version is not two digits", 17},
        {"@\n\x1e\rANSI 63600001X1DL", "the number of entries is not two digits", 17},
        {"@\n\x1e\rANSI 63600008071", "the number of entries is not two digits", 19},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const aamva::HeaderReading r = aamva::read_header(c.text);
        ASSERT_TRUE(r.is_aamva);
        ASSERT_EQ(r.findings.size(), 1u);
        EXPECT_EQ(r.findings[0].kind, FindingKind::BadHeader);
        EXPECT_EQ(r.findings[0].message, c.message);
        EXPECT_EQ(r.body_start, c.body_start);
        EXPECT_TRUE(r.subfiles.empty());
    }
}

TEST(FixturePayloads, EveryElementIsReadWhereTheDirectorySaysAndTyped) {
    for (int bytes : {60, 150, 300, 600, 1200}) {
        for (std::uint32_t seed : {1u, 2u, 3u}) {
            const std::string text = fixtures::licence_data(bytes, seed);
            const aamva::Licence l = parse_fixed(text);
            SCOPED_TRACE(bytes);
            ASSERT_TRUE(l.is_aamva);
            EXPECT_EQ(l.header.version, 9);
            ASSERT_EQ(l.subfiles.size(), 2u);
            EXPECT_EQ(l.subfiles[1].type, "ZV");
            for (const aamva::Subfile& s : l.subfiles) EXPECT_EQ(s.found_at, s.offset);
            EXPECT_EQ(count(l, FindingKind::BadOffset) + count(l, FindingKind::BadHeader) +
                          count(l, FindingKind::UnknownElement) + count(l, FindingKind::BadDate) +
                          count(l, FindingKind::BadValue),
                      0);
            const aamva::Subfile& dl = l.subfiles[0];
            EXPECT_EQ(dl.elements.at(0).id, "DAQ");
            EXPECT_EQ(l.fields.licence_number, dl.elements[0].value);
            EXPECT_EQ(l.fields.family_name, dl.elements.at(1).value);
            ASSERT_TRUE(l.fields.date_of_birth.has_value());
            const std::string& dbb = dl.elements.at(3).value;  // MMDDCCYY
            EXPECT_EQ(*l.fields.date_of_birth, dbb.substr(4) + "-" + dbb.substr(0, 2) + "-" + dbb.substr(2, 2));
            EXPECT_EQ(l.subfiles[1].elements.at(0).id, "ZVA");
            // Large payloads carry every mandatory element, small ones report the missing.
            if (bytes >= 300) EXPECT_EQ(count(l, FindingKind::MissingElement), 0);
            else EXPECT_GT(count(l, FindingKind::MissingElement), 0);
        }
    }
}

TEST(NotAamva, TextAndBinaryAreReportedAsSuchWithTheRawBytesKept) {
    const std::string binary("\x00\xff\x10@\x80", 5);
    for (const std::string& text :
         {std::string("HELLO WORLD 12345"), std::string(""), binary, std::string("@\n\x1e\rDLDAQX1\r")}) {
        const aamva::Licence l = parse_fixed(text);
        EXPECT_FALSE(l.is_aamva);
        EXPECT_EQ(l.raw, text);
        EXPECT_TRUE(l.subfiles.empty());
        EXPECT_TRUE(l.findings.empty());
    }
}

}  // namespace
