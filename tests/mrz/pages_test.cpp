// Whole pages through mrz_read: documents of every format printed in
// OCR-B on a patterned document lying anywhere on the glass, scanned at
// 200, 300 and 600 dpi, turned, blurred, noisy and compressed; a page
// without a zone; a zone with one line damaged.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "fixtures/documents.h"
#include "fixtures/zone_page.h"
#include "mrz.h"

namespace {

using mrz_fixtures::Document;
using mrz_fixtures::PageStyle;

const mrz_fixtures::ZonePrinter& printer() {
    static const mrz_fixtures::ZonePrinter p(SCANTK_OCRB_FONT);
    return p;
}

MrzResult read_page(const Document& d, const PageStyle& style, int depth, int* status,
                    mrz_fixtures::ZonePlace* place = nullptr) {
    const fixtures::GreyPage page = printer().page(d, style, place);
    MrzResult r;
    *status = mrz_read(fixtures::to_dib(page, depth).get(), &r);
    return r;
}

TEST(Pages, EveryFormatReadExactly) {
    ASSERT_TRUE(printer().ok()) << SCANTK_OCRB_FONT;
    struct Case {
        const char* what;
        Document document;
        PageStyle style;
        int depth;
    };
    const auto style = [](int dpi, double angle, int turns, double blur, double noise, int jpeg) {
        PageStyle s;
        s.dpi = dpi;
        s.seed = static_cast<std::uint32_t>(dpi * 7 + turns * 13 + static_cast<int>(angle * 10));
        s.angle_deg = angle;
        s.quarter_turns = turns;
        s.blur_px = blur;
        s.noise = noise;
        s.jpeg_quality = jpeg;
        return s;
    };
    const Case cases[] = {
        {"TD3 specimen, 300 dpi upright", mrz_fixtures::specimen(MRZ_TD3), style(300, 0, 0, 0.8, 3, 0), 8},
        {"TD1 specimen, 300 dpi, upside down", mrz_fixtures::specimen(MRZ_TD1), style(300, 4, 2, 1.0, 4, 85), 24},
        {"TD2, 200 dpi, quarter turn", mrz_fixtures::random_document(MRZ_TD2, 3), style(200, -6, 1, 0.6, 3, 0), 8},
        {"MRV-A, 300 dpi, 10 degrees", mrz_fixtures::random_document(MRZ_MRVA, 4), style(300, 10, 0, 1.2, 5, 75), 32},
        {"MRV-B, 600 dpi, three quarters", mrz_fixtures::random_document(MRZ_MRVB, 5), style(600, -9, 3, 1.5, 4, 0), 8},
        {"TD1 random, 200 dpi, JPEG 60", mrz_fixtures::random_document(MRZ_TD1, 6), style(200, 2, 0, 0.7, 6, 60), 8},
        {"TD3 random, 300 dpi, -10 degrees", mrz_fixtures::random_document(MRZ_TD3, 7), style(300, -10, 0, 1.0, 4, 80),
         24},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        int status = 0;
        mrz_fixtures::ZonePlace place;
        const MrzResult r = read_page(c.document, c.style, c.depth, &status, &place);
        ASSERT_EQ(status, MRZ_OK);
        EXPECT_EQ(mrz_fixtures::difference(r, c.document), "");
        EXPECT_EQ(r.valid, 1);
        // The region covers the printed zone, give or take a character.
        const int slack = c.style.dpi / 10;
        EXPECT_NEAR(r.region.x, place.x, slack);
        EXPECT_NEAR(r.region.y, place.y, slack);
        EXPECT_NEAR(r.region.width, place.width, 2 * slack);
        EXPECT_NEAR(r.region.height, place.height, 2 * slack);
    }
}

// A document whose zone is not printed: its text above and its
// background give no zone.
TEST(Pages, NoZoneOnTheDocument) {
    PageStyle style;
    style.zone = false;
    int status = 0;
    for (int format : {MRZ_TD1, MRZ_TD3}) {
        read_page(mrz_fixtures::random_document(format, 11), style, 8, &status);
        EXPECT_EQ(status, MRZ_NOT_FOUND) << format;
    }
}

// A run of characters wiped out of one line: the zone is still found and
// read, the wiped cells stay unread, their checks fail and the zone is
// not valid; the other line reads as printed.
TEST(Pages, OneLineDamaged) {
    const Document d = mrz_fixtures::specimen(MRZ_TD3);
    PageStyle style;
    style.blur_px = 0.8;
    style.noise = 3;
    style.damaged_line = 1;
    style.damaged_first = 13;
    style.damaged_count = 8;  // the birth date, its check digit and the sex
    int status = 0;
    const MrzResult r = read_page(d, style, 8, &status);
    ASSERT_EQ(status, MRZ_OK);
    EXPECT_EQ(r.format, MRZ_TD3);
    EXPECT_EQ(r.valid, 0);
    const auto lines = mrz_fixtures::compose_zone(d);
    EXPECT_EQ(std::string(r.lines[0].text), lines[0]);
    for (int i = 0; i < 44; ++i) {
        const char got = r.lines[1].text[i];
        if (i >= 13 && i < 21) EXPECT_EQ(got, '?') << i;
        else EXPECT_EQ(got, lines[1][static_cast<std::size_t>(i)]) << i;
    }
    EXPECT_FALSE(r.checks[MRZ_CHECK_BIRTH_DATE].passed);
    EXPECT_FALSE(r.checks[MRZ_CHECK_COMPOSITE].passed);
    EXPECT_TRUE(r.checks[MRZ_CHECK_DOCUMENT_NUMBER].passed);
    EXPECT_STREQ(r.fields.birth_date, "");
}

}  // namespace

namespace {

// Eight threads reading pages at once give what one thread gives.
TEST(Threads, EightThreadsReadAsOne) {
    std::vector<common::DibPtr> pages;
    for (int format : {MRZ_TD1, MRZ_TD3, MRZ_MRVB}) {
        PageStyle style;
        style.dpi = 200;
        style.seed = static_cast<std::uint32_t>(format);
        style.angle_deg = 3.0 * format - 8;
        style.quarter_turns = format;
        style.blur_px = 0.9;
        style.noise = 4;
        pages.push_back(
            fixtures::to_dib(printer().page(mrz_fixtures::random_document(format, 40u + format), style), 8));
    }
    std::vector<MrzResult> alone(pages.size());
    for (std::size_t i = 0; i < pages.size(); ++i) ASSERT_EQ(mrz_read(pages[i].get(), &alone[i]), MRZ_OK);
    std::vector<std::vector<MrzResult>> together(8, std::vector<MrzResult>(pages.size()));
    std::vector<std::thread> threads;
    for (std::size_t t = 0; t < together.size(); ++t)
        threads.emplace_back([&, t] {
            for (std::size_t k = 0; k < pages.size(); ++k) {
                const std::size_t i = (k + t) % pages.size();
                mrz_read(pages[i].get(), &together[t][i]);
            }
        });
    for (std::thread& t : threads) t.join();
    for (const auto& results : together)
        for (std::size_t i = 0; i < pages.size(); ++i)
            EXPECT_EQ(std::memcmp(&results[i], &alone[i], sizeof(MrzResult)), 0) << i;
}

}  // namespace
