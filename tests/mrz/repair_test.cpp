// The confusion repair on lines made by hand: look-alikes in places that
// take only digits or only letters, alternatives tried where a check
// digit fails, and what is never done (guessing an unread character,
// keeping a change that does not make every check pass).
#include <gtest/gtest.h>

#include <string>

#include "entry/parse_text.h"
#include "fixtures/documents.h"
#include "mrz.h"
#include "parse/parse_zone.h"

namespace {

constexpr mrz::Date kToday{2027, 1, 3};

// The specimen as read, with one character read as `read` and, where
// given, the alternative `alternative` at `confidence`.
MrzResult reading(int format, int line, int index, char read, char alternative = 0, float confidence = 0) {
    MrzResult r{};
    EXPECT_TRUE(mrz::lines_of_text(mrz_fixtures::zone_text(mrz_fixtures::specimen(format)).c_str(), r));
    for (int l = 0; l < r.line_count; ++l)
        for (int i = 0; i < r.lines[l].length; ++i) r.lines[l].characters[i].confidence = 0.9f;
    MrzCharacter& c = r.lines[line].characters[index];
    c.read = read;
    c.confidence = 0.5f;
    c.alternatives[0] = alternative;
    c.alternative_confidence[0] = confidence;
    EXPECT_TRUE(mrz::parse_zone(r, kToday));
    return r;
}

TEST(Repair, LookAlikesAndAlternatives) {
    struct Case {
        const char* what;
        int format, line, index;
        char read, alternative;
        float confidence;
        char kept;
        int valid;
    };
    const Case cases[] = {
        // Places of one kind: the look-alike, with or without alternatives.
        {"O in a birth date", MRZ_TD3, 1, 15, 'O', 0, 0, '0', 1},
        {"B in a birth date", MRZ_TD2, 1, 16, 'B', 0, 0, '8', 1},
        {"B in a check digit, no alternative", MRZ_TD2, 1, 35, 'B', 0, 0, '8', 0},
        {"S in an expiry date", MRZ_TD1, 1, 13, 'S', 0, 0, '5', 1},
        {"5 in a name", MRZ_TD3, 0, 9, '5', 0, 0, 'S', 1},
        {"0 in the issuing state", MRZ_MRVB, 0, 4, '0', 0, 0, 'O', 1},
        {"8 in a name, B by alternative", MRZ_TD1, 2, 0, '8', 'E', 0.3f, 'E', 1},
        // Places of any kind: decided by the check digit.
        {"O for 0 in a document number", MRZ_TD3, 1, 5, 'O', 0, 0, '0', 1},
        {"alternative restores the number", MRZ_TD3, 1, 1, '6', '8', 0.2f, '8', 1},
        {"alternative that does not pass", MRZ_TD3, 1, 1, '6', '7', 0.2f, '6', 0},
        {"weak alternative is no evidence", MRZ_MRVA, 1, 1, '6', '8', 0.001f, '6', 0},
        {"composite digit misread", MRZ_TD3, 1, 43, '6', '0', 0.3f, '0', 1},
        {"unread stays unread", MRZ_TD3, 1, 2, '?', 0, 0, '?', 0},
        // After the end of the names only fillers stand.
        {"worn filler after the names", MRZ_TD3, 0, 43, 'K', '<', 0.3f, '<', 1},
        {"letter after the names", MRZ_TD1, 2, 28, 'K', 'X', 0.3f, 'K', 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const MrzResult r = reading(c.format, c.line, c.index, c.read, c.alternative, c.confidence);
        const MrzCharacter& kept = r.lines[c.line].characters[c.index];
        EXPECT_EQ(kept.value, c.kept);
        EXPECT_EQ(kept.read, c.read);
        EXPECT_EQ(kept.repaired, c.kept != c.read ? 1 : 0);
        EXPECT_EQ(r.lines[c.line].text[c.index], c.kept);
        EXPECT_EQ(r.valid, c.valid);
        for (const MrzCheck& check : r.checks)
            if (check.present && !check.passed) {
                EXPECT_FALSE(check.repaired);
            }
    }
}

// A failing check whose field holds no repairable character keeps what
// was read, and the other fields' repairs stay with it.
TEST(Repair, NothingKeptWithoutEveryCheckPassing) {
    MrzResult r = reading(MRZ_TD3, 1, 1, '6', '8', 0.2f);
    EXPECT_EQ(r.valid, 1);
    EXPECT_TRUE(r.checks[MRZ_CHECK_DOCUMENT_NUMBER].repaired);
    EXPECT_TRUE(r.checks[MRZ_CHECK_COMPOSITE].repaired);
    EXPECT_FALSE(r.checks[MRZ_CHECK_BIRTH_DATE].repaired);

    // Two fields wrong, one of them beyond repair: the other is not
    // repaired either, since no choice makes the zone pass.
    MrzResult two{};
    ASSERT_TRUE(mrz::lines_of_text(mrz_fixtures::zone_text(mrz_fixtures::specimen(MRZ_TD3)).c_str(), two));
    MrzCharacter& number = two.lines[1].characters[1];
    number.read = '6';
    number.confidence = 0.5f;
    number.alternatives[0] = '8';
    number.alternative_confidence[0] = 0.3f;
    two.lines[1].characters[15].read = '3';  // birth date 740812 -> 743812, no alternatives
    ASSERT_TRUE(mrz::parse_zone(two, kToday));
    EXPECT_EQ(two.valid, 0);
    EXPECT_EQ(two.lines[1].characters[1].value, '6');
    EXPECT_FALSE(two.checks[MRZ_CHECK_DOCUMENT_NUMBER].passed);
}

// A character no check digit covers must be read surely for the zone to
// be valid; one under a check digit is vouched for by the check.
TEST(Repair, UncertainCharactersOutsideTheChecks) {
    struct Case {
        const char* what;
        int line, index;
        float confidence;
        int valid;
    };
    const Case cases[] = {
        {"name, uncertain", 0, 7, 0.3f, 0},
        {"name, sure enough", 0, 7, 0.6f, 1},
        {"nationality, uncertain", 1, 11, 0.2f, 0},
        {"document number, uncertain", 1, 1, 0.2f, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        MrzResult r{};
        ASSERT_TRUE(mrz::lines_of_text(mrz_fixtures::zone_text(mrz_fixtures::specimen(MRZ_TD3)).c_str(), r));
        r.lines[c.line].characters[c.index].confidence = c.confidence;
        ASSERT_TRUE(mrz::parse_zone(r, kToday));
        EXPECT_EQ(r.valid, c.valid);
        bool finding = false;
        for (int i = 0; i < r.finding_count; ++i) finding = finding || r.findings[i].kind == MRZ_FINDING_UNCERTAIN;
        EXPECT_EQ(finding, c.valid == 0);
    }
}

// A check digit vouches for its field only when the reading makes the
// kept characters clearly likelier than the others that agree with it:
// an S read for the 8 of the specimen's document number changes its
// weighted sum by a multiple of ten, so that digit and the composite
// agree with either.
TEST(Repair, CheckDigitsPassingByChance) {
    struct Case {
        const char* what;
        char read;
        float confidence;
        char alternative;
        float alternative_confidence;
        int valid;
    };
    const Case cases[] = {
        {"S for 8, nearly as likely", 'S', 0.50f, '8', 0.45f, 0},
        {"8 read, S nearly as likely", '8', 0.50f, 'S', 0.45f, 0},
        {"8 read surely", '8', 0.90f, 'S', 0.05f, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        MrzResult r{};
        ASSERT_TRUE(mrz::lines_of_text(mrz_fixtures::zone_text(mrz_fixtures::specimen(MRZ_TD3)).c_str(), r));
        MrzCharacter& number = r.lines[1].characters[1];  // L898902C3
        number.read = c.read;
        number.confidence = c.confidence;
        number.alternatives[0] = c.alternative;
        number.alternative_confidence[0] = c.alternative_confidence;
        ASSERT_TRUE(mrz::parse_zone(r, kToday));
        EXPECT_EQ(r.lines[1].text[1], c.read);  // never changed: the digits agree either way
        EXPECT_EQ(r.valid, c.valid);
        const MrzCheck& check = r.checks[MRZ_CHECK_DOCUMENT_NUMBER];
        EXPECT_EQ(check.digit, check.computed);
        EXPECT_EQ(check.passed, c.valid);
        bool finding = false;
        for (int i = 0; i < r.finding_count; ++i)
            finding = finding || (r.findings[i].kind == MRZ_FINDING_UNCERTAIN &&
                                  std::string(r.findings[i].field) == "document_number");
        EXPECT_EQ(finding, c.valid == 0);
    }
}

// Many characters no check digit covers, each a little uncertain (a page
// blurred past what the reader is made for): the zone is not valid.
TEST(Repair, ManyDoubtfulCharactersOutsideTheChecks) {
    struct Case {
        const char* what;
        int doubtful;
        int valid;
    };
    const Case cases[] = {
        {"four names characters at 0.7", 4, 1},
        {"five names characters at 0.7", 5, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        MrzResult r{};
        ASSERT_TRUE(mrz::lines_of_text(mrz_fixtures::zone_text(mrz_fixtures::specimen(MRZ_TD3)).c_str(), r));
        for (int i = 0; i < c.doubtful; ++i) r.lines[0].characters[5 + i].confidence = 0.7f;  // ERIKSSON
        ASSERT_TRUE(mrz::parse_zone(r, kToday));
        EXPECT_EQ(r.valid, c.valid);
        EXPECT_STREQ(r.fields.primary_identifier, "ERIKSSON");
    }
}

// Text read elsewhere has no alternatives: the look-alike that makes a
// check agree is still vouched for, and the other checks with it.
TEST(Repair, TextWithoutAlternativesKeepsItsLookAlike) {
    std::string text = mrz_fixtures::zone_text(mrz_fixtures::specimen(MRZ_TD3));
    const std::size_t zero = text.find("L898902C3") + 5;
    ASSERT_EQ(text[zero], '0');
    text[zero] = 'O';
    MrzResult r{};
    ASSERT_EQ(mrz_parse(text.c_str(), &r), MRZ_OK);
    EXPECT_EQ(r.valid, 1);
    EXPECT_STREQ(r.fields.document_number, "L898902C3");
    for (const MrzCheck& check : r.checks) {
        if (check.present) {
            EXPECT_TRUE(check.passed);
        }
    }
    EXPECT_TRUE(r.checks[MRZ_CHECK_DOCUMENT_NUMBER].repaired);
}

}  // namespace
