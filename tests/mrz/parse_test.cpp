// The zone's text to fields: check digits, formats, fields, dates and
// their centuries, country codes, findings and `valid`, on the standard's
// specimens and on lines made by hand.
#include <gtest/gtest.h>

#include <string>

#include "entry/parse_text.h"
#include "fixtures/documents.h"
#include "mrz.h"
#include "parse/check_digit.h"
#include "parse/parse_zone.h"

namespace {

using mrz_fixtures::specimen;
using mrz_fixtures::zone_text;

MrzResult parsed(const std::string& text) {
    MrzResult r;
    EXPECT_EQ(mrz_parse(text.c_str(), &r), MRZ_OK) << text;
    return r;
}

const MrzFinding* finding(const MrzResult& r, int kind) {
    for (int i = 0; i < r.finding_count; ++i)
        if (r.findings[i].kind == kind) return &r.findings[i];
    return nullptr;
}

TEST(CheckDigit, SpecimenFields) {
    struct Case {
        const char* characters;
        int digit;
    };
    const Case cases[] = {
        {"L898902C3", 6},
        {"740812", 2},
        {"120415", 9},
        {"ZE184226B<<<<<", 1},
        {"D23145890", 7},
        {"<<<<<<<<<", 0},
        {"L898902C3674081221204159ZE184226B<<<<<1", 0},
    };
    for (const Case& c : cases) EXPECT_EQ(mrz::check_digit(c.characters), c.digit) << c.characters;
    EXPECT_FALSE(mrz::check_digit("AB?1"));
    EXPECT_FALSE(mrz::check_digit("ab"));
}

// The specimens exactly as the standard prints them, and composed from
// their fields by the fixtures: the same lines, every check passing.
TEST(ParseZone, SpecimensOfEveryFormat) {
    struct Case {
        int format;
        const char* text;
    };
    const Case cases[] = {
        {MRZ_TD1, "I<UTOD231458907<<<<<<<<<<<<<<<\n7408122F1204159UTO<<<<<<<<<<<6\nERIKSSON<<ANNA<MARIA<<<<<<<<<<"},
        {MRZ_TD2, "I<UTOERIKSSON<<ANNA<MARIA<<<<<<<<<<<\nD231458907UTO7408122F1204159<<<<<<<6"},
        {MRZ_TD3, "P<UTOERIKSSON<<ANNA<MARIA<<<<<<<<<<<<<<<<<<<\nL898902C36UTO7408122F1204159ZE184226B<<<<<10"},
        {MRZ_MRVA, "V<UTOERIKSSON<<ANNA<MARIA<<<<<<<<<<<<<<<<<<<\nL8988901C4XXX4009078F96121096ZE184226B<<<<<<"},
        {MRZ_MRVB, "V<UTOERIKSSON<<ANNA<MARIA<<<<<<<<<<<\nL8988901C4XXX4009078F9612109<<<<<<<<"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(mrz_format_name(c.format));
        EXPECT_EQ(zone_text(specimen(c.format)), std::string(c.text) + "\n");
        const MrzResult r = parsed(c.text);
        EXPECT_EQ(r.format, c.format);
        EXPECT_EQ(r.valid, 1);
        EXPECT_EQ(r.finding_count, 0);
        EXPECT_STREQ(r.fields.issuing_state, "UTO");
        EXPECT_STREQ(r.fields.primary_identifier, "ERIKSSON");
        EXPECT_STREQ(r.fields.secondary_identifier, "ANNA MARIA");
        EXPECT_STREQ(r.fields.sex, "F");
        for (const MrzCheck& check : r.checks)
            if (check.present) {
                EXPECT_TRUE(check.passed && !check.repaired);
            }
    }
    const MrzResult td3 = parsed(cases[2].text);
    EXPECT_STREQ(td3.fields.document_code, "P");
    EXPECT_STREQ(td3.fields.document_number, "L898902C3");
    EXPECT_STREQ(td3.fields.nationality, "UTO");
    EXPECT_STREQ(td3.fields.birth_date, "1974-08-12");
    EXPECT_STREQ(td3.fields.expiry_date, "2012-04-15");
    EXPECT_STREQ(td3.fields.optional_data, "ZE184226B");
    EXPECT_TRUE(td3.checks[MRZ_CHECK_OPTIONAL_DATA].present && td3.checks[MRZ_CHECK_COMPOSITE].present);
    const MrzResult visa = parsed(cases[3].text);
    EXPECT_STREQ(visa.fields.nationality, "XXX");
    EXPECT_STREQ(visa.fields.birth_date, "1940-09-07");
    EXPECT_STREQ(visa.fields.expiry_date, "1996-12-10");
    EXPECT_STREQ(visa.fields.optional_data, "6ZE184226B");
    EXPECT_FALSE(visa.checks[MRZ_CHECK_COMPOSITE].present);
}

// TD1 and TD2 numbers of more than nine characters: a filler in the check
// place, the rest of the number, its check digit and a filler in the
// optional data.
TEST(ParseZone, LongDocumentNumbers) {
    for (int format : {MRZ_TD1, MRZ_TD2}) {
        mrz_fixtures::Document d = specimen(format);
        d.number = "D23145890123";
        d.optional = format == MRZ_TD1 ? "AB12" : "";
        const std::string text = zone_text(d);
        const MrzResult r = parsed(text);
        SCOPED_TRACE(text);
        EXPECT_EQ(r.valid, 1);
        EXPECT_STREQ(r.fields.document_number, "D23145890123");
        EXPECT_STREQ(r.fields.optional_data, d.optional.c_str());
        // The number's own check digit is wrong once the run is cut short.
        std::string broken = text;
        const std::size_t start = format == MRZ_TD1 ? 15 : 37 + 28;
        broken[start + 3] = broken[start + 3] == '1' ? '2' : '1';
        MrzResult bad;
        ASSERT_EQ(mrz_parse(broken.c_str(), &bad), MRZ_OK);
        EXPECT_EQ(bad.valid, 0);
        EXPECT_FALSE(bad.checks[MRZ_CHECK_DOCUMENT_NUMBER].passed);
    }
}

// Centuries: born in the past, expiring at most 20 years from the day of
// reading; a birth after the expiry goes back a century.
TEST(ParseZone, DateCenturies) {
    struct Case {
        const char* birth;
        const char* expiry;
        const char* birth_iso;
        const char* expiry_iso;
    };
    const Case cases[] = {
        {"740812", "120415", "1974-08-12", "2012-04-15"}, {"260101", "360101", "2026-01-01", "2036-01-01"},
        {"270301", "350101", "1927-03-01", "2035-01-01"}, {"300101", "470101", "1930-01-01", "2047-01-01"},
        {"050505", "480101", "1905-05-05", "1948-01-01"}, {"000229", "100228", "2000-02-29", "2010-02-28"},
    };
    for (const Case& c : cases) {
        MrzResult r;
        r.line_count = 0;
        mrz_fixtures::Document d = specimen(MRZ_TD3);
        d.birth = c.birth;
        d.expiry = c.expiry;
        ASSERT_TRUE(mrz::lines_of_text(zone_text(d).c_str(), r));
        ASSERT_TRUE(mrz::parse_zone(r, {2027, 1, 3}));
        EXPECT_STREQ(r.fields.birth_date, c.birth_iso) << c.birth;
        EXPECT_STREQ(r.fields.expiry_date, c.expiry_iso) << c.expiry;
    }
}

// What is wrong is said, and `valid` follows the check digits alone.
TEST(ParseZone, FindingsAndValidity) {
    const std::string good = zone_text(specimen(MRZ_TD3));
    struct Case {
        const char* what;
        std::string text;
        int finding;
        const char* field;
        int valid;
    };
    mrz_fixtures::Document unknown = specimen(MRZ_TD3);
    unknown.state = "ZZZ";
    mrz_fixtures::Document impossible = specimen(MRZ_TD3);
    impossible.birth = "741332";
    mrz_fixtures::Document sex = specimen(MRZ_TD3);
    sex.sex = "Q";
    std::string wrong_digit = good;
    wrong_digit[45 + 19] = '3';  // birth date check digit 2 -> 3
    std::string unread = good;
    unread[45 + 3] = '?';  // one character of the document number
    const Case cases[] = {
        {"unknown country", zone_text(unknown), MRZ_FINDING_UNKNOWN_COUNTRY, "issuing_state", 1},
        {"impossible date", zone_text(impossible), MRZ_FINDING_BAD_DATE, "birth_date", 1},
        {"bad sex", zone_text(sex), MRZ_FINDING_BAD_VALUE, "sex", 1},
        {"wrong check digit", wrong_digit, MRZ_FINDING_CHECK_FAILED, "birth_date", 0},
        {"unread character", unread, MRZ_FINDING_UNREADABLE, "", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const MrzResult r = parsed(c.text);
        const MrzFinding* f = finding(r, c.finding);
        ASSERT_NE(f, nullptr);
        EXPECT_STREQ(f->field, c.field);
        EXPECT_EQ(r.valid, c.valid);
    }
    const MrzResult bad_date = parsed(zone_text(impossible));
    EXPECT_STREQ(bad_date.fields.birth_date, "");
    const MrzResult wrong = parsed(wrong_digit);
    EXPECT_FALSE(wrong.checks[MRZ_CHECK_BIRTH_DATE].passed);
    EXPECT_FALSE(wrong.checks[MRZ_CHECK_COMPOSITE].passed);
    EXPECT_EQ(wrong.checks[MRZ_CHECK_BIRTH_DATE].computed, '2');
    const MrzResult missing = parsed(unread);
    EXPECT_EQ(missing.lines[1].text[3], '?');
    EXPECT_FALSE(missing.checks[MRZ_CHECK_DOCUMENT_NUMBER].passed);
    EXPECT_EQ(missing.checks[MRZ_CHECK_DOCUMENT_NUMBER].computed, '?');
}

// Random valid documents of every format read back field for field.
TEST(ParseZone, RandomDocumentsOfEveryFormat) {
    for (int format = MRZ_TD1; format <= MRZ_MRVB; ++format)
        for (std::uint32_t seed = 1; seed <= 200; ++seed) {
            const mrz_fixtures::Document d = mrz_fixtures::random_document(format, seed);
            MrzResult r{};
            ASSERT_TRUE(mrz::lines_of_text(zone_text(d).c_str(), r));
            ASSERT_TRUE(mrz::parse_zone(r, {2027, 1, 3}));
            EXPECT_EQ(mrz_fixtures::difference(r, d), "") << zone_text(d);
            EXPECT_EQ(r.valid, 1) << zone_text(d);
        }
}

// Text as other readers give it: CR LF line ends, lower case, spaces for
// fillers, a final newline; characters outside the set stay unread.
TEST(ParseZone, TextAsOtherReadersGiveIt) {
    const std::string names = "p utoeriksson  anna maria" + std::string(19, ' ');
    const MrzResult r = parsed(names + "\r\nL898902C36UTO7408122F1204159ZE184226B<<<<<10\r\n");
    EXPECT_EQ(r.valid, 1);
    EXPECT_STREQ(r.lines[0].text, "P<UTOERIKSSON<<ANNA<MARIA<<<<<<<<<<<<<<<<<<<");
    const MrzResult odd =
        parsed("P<UTOERIKSSON<<ANNA<MARIA<<<<<<<<<<<<<<<<<<<\nL898902C36UTO7408122F1204159ZE18#226B<<<<<10");
    EXPECT_EQ(odd.lines[1].text[32], '?');
    EXPECT_EQ(odd.valid, 0);
}

TEST(ParseZone, TextThatMakesNoZone) {
    MrzResult r;
    for (const char* text :
         {"", "P<UTO\nL898", "ABC\nDEF\nGHI\nJKL", "one line only, no second one",
          "12345678901234567890123456789012345678901234\n1234567890123456789012345678901234567890123"}) {
        EXPECT_EQ(mrz_parse(text, &r), MRZ_NOT_FOUND) << text;
        EXPECT_EQ(r.format, 0);
    }
    EXPECT_EQ(mrz_parse(nullptr, &r), MRZ_BAD_ARGUMENT);
    EXPECT_EQ(mrz_parse("x", nullptr), MRZ_BAD_ARGUMENT);
}

}  // namespace
