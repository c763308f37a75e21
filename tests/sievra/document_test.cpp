// Accepting scan pairs, the reference pattern search, straightening and
// the document numbering.
#include <gtest/gtest.h>

#include <cmath>

#include "core/frame_rows.h"
#include "core/library_state.h"
#include "document/input_check.h"
#include "document/pattern_search.h"
#include "document/straighten.h"
#include "sievra.h"
#include "sievra_test_support.h"

namespace {

using sievra::PatternRecord;
using sievra_test::DibPtr;
using sievra_test::make_scan;

// 15-row bands: fine at both resolutions.
std::vector<int> good_bands(int n, int length = 15) { return std::vector<int>(static_cast<std::size_t>(n), length); }

DibPtr banded_scan(int depth, int dpi, std::vector<int> bands, int width = 40) {
    int height = 0;
    for (int b : bands) height += b;
    const int dark = depth == 4 ? 2 : 30;
    const int light = depth == 4 ? 13 : 220;
    return make_scan(width, height + 10, depth, dpi, sievra_test::banded(bands, true, dark, light));
}

DibPtr plain_scan(int depth, int dpi, int level, int width = 40, int height = 60) {
    return make_scan(width, height, depth, dpi, [=](int, int) { return level; });
}

TEST(PairCheck, RefusesWhatDoesNotFit) {
    struct Case {
        const char* name;
        int front_depth, back_depth, front_dpi, back_dpi;
        void (*tweak)(BITMAPINFOHEADER* front, BITMAPINFOHEADER* back);
        bool ok;
    };
    // clang-format off
    const Case cases[] = {
        {"8-bit pair", 8, 8, 300, 300, nullptr, true},
        {"4-bit pair at 200 dpi", 4, 4, 200, 200, nullptr, true},
        {"24-bit pair", 24, 24, 300, 300, nullptr, true},
        {"32-bit pair", 32, 32, 200, 200, nullptr, true},
        {"300 dpi front, 200 dpi back", 8, 8, 300, 200, nullptr, false},
        {"100 dpi", 8, 8, 100, 100, nullptr, false},
        {"1-bit images", 1, 1, 300, 300, nullptr, false},
        {"depths differ", 8, 24, 300, 300, nullptr, false},
        {"front X and Y differ", 8, 8, 300, 300, [](BITMAPINFOHEADER* f, BITMAPINFOHEADER*) { f->biYPelsPerMeter = 7874; }, false},
        {"back X and Y differ", 8, 8, 300, 300, [](BITMAPINFOHEADER*, BITMAPINFOHEADER* b) { b->biXPelsPerMeter = 7874; }, false},
        {"top-down front", 8, 8, 300, 300, [](BITMAPINFOHEADER* f, BITMAPINFOHEADER*) { f->biHeight = -f->biHeight; }, false},
        {"top-down back", 8, 8, 300, 300, [](BITMAPINFOHEADER*, BITMAPINFOHEADER* b) { b->biHeight = -b->biHeight; }, false},
        {"zero width", 8, 8, 300, 300, [](BITMAPINFOHEADER* f, BITMAPINFOHEADER*) { f->biWidth = 0; }, false},
        {"unknown depth", 8, 8, 300, 300, [](BITMAPINFOHEADER* f, BITMAPINFOHEADER* b) { f->biBitCount = b->biBitCount = 16; }, false},
        {"sizes beyond 32 bits", 8, 8, 300, 300, [](BITMAPINFOHEADER* f, BITMAPINFOHEADER*) { f->biWidth = f->biHeight = 0x7FFFFFF0; }, false},
        {"sizes of the sides may differ", 8, 8, 300, 300, [](BITMAPINFOHEADER*, BITMAPINFOHEADER* b) { b->biWidth = 10; }, true},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DibPtr front = plain_scan(c.front_depth, c.front_dpi, 1);
        DibPtr back = plain_scan(c.back_depth, c.back_dpi, 1);
        if (c.tweak) c.tweak(front.get(), back.get());
        EXPECT_EQ(sievra::pair_acceptable(front.get(), back.get()), c.ok);
    }
    DibPtr one = plain_scan(8, 300, 1);
    EXPECT_FALSE(sievra::pair_acceptable(nullptr, one.get()));
    EXPECT_FALSE(sievra::pair_acceptable(one.get(), nullptr));
}

TEST(PatternThreshold, RoundsAndClampsByDepth) {
    // clang-format off
    const std::tuple<double, double, int, int> cases[] = {
        {100, 10, 8, 98},   {100, 12.5, 8, 98},  // 97.5 rounds away from zero
        {20, 0, 8, 32},     {250, 0, 24, 190},   {250, 0, 32, 190},
        {8, 2.5, 4, 8},     {1, 0, 4, 2},        {15, 0, 4, 11},
    };
    // clang-format on
    for (const auto& [mean, sd, depth, t] : cases)
        EXPECT_EQ(sievra::strip_threshold(mean, sd, depth), t) << mean << " " << sd << " " << depth;
}

TEST(PatternBands, SplitFromRowZeroAndCappedAt100) {
    // Sums of 5 pixels; threshold 100: a row is light when sum >= 500.
    const std::vector<std::int32_t> sums = {0, 0, 500, 499, 499, 600, 600, 600};
    PatternRecord r{};
    sievra::split_bands(sums.data(), static_cast<int>(sums.size()), 100, r);
    EXPECT_EQ(r.threshold, 100);
    ASSERT_EQ(r.dark_count, 2);
    ASSERT_EQ(r.light_count, 2);
    EXPECT_EQ(r.dark[0].first, 0);
    EXPECT_EQ(r.dark[0].last, 1);
    EXPECT_EQ(r.light[0].first, 2);
    EXPECT_EQ(r.light[0].last, 2);
    EXPECT_EQ(r.dark[1].first, 3);
    EXPECT_EQ(r.light[1].last, 7);

    std::vector<std::int32_t> many;
    for (int band = 0; band < 250; ++band)
        for (int i = 0; i < 3; ++i) many.push_back(band % 2 ? 1000 : 0);
    sievra::split_bands(many.data(), static_cast<int>(many.size()), 100, r);
    EXPECT_EQ(r.dark_count, 100);
    EXPECT_EQ(r.light_count, 100);
    EXPECT_EQ(r.dark[99].first, 198 * 3);
    EXPECT_EQ(r.light[99].last, 199 * 3 + 2);
}

TEST(PatternBands, LengthLimitsAtBothResolutions) {
    EXPECT_EQ(sievra::band_limits(7874).shortest, 11);
    EXPECT_EQ(sievra::band_limits(7874).longest, 19);
    EXPECT_EQ(sievra::band_limits(11811).shortest, 17);
    EXPECT_EQ(sievra::band_limits(11811).longest, 28);
    // Three dark bands and two light ones: one bad band among the three
    // judged (the inner dark and both light ones) is over 30 %.
    struct Case {
        int resolution, length;
        bool in_range;
    };
    const Case cases[] = {{7874, 10, false},  {7874, 11, true},  {7874, 19, true},  {7874, 20, false},
                          {11811, 16, false}, {11811, 17, true}, {11811, 28, true}, {11811, 29, false}};
    for (const Case& c : cases) {
        for (bool in_dark : {true, false}) {
            SCOPED_TRACE(testing::Message()
                         << c.resolution << " length " << c.length << (in_dark ? " dark" : " light"));
            const int fine = c.resolution == 7874 ? 15 : 22;
            PatternRecord r{};
            r.dark_count = 3;
            r.light_count = 2;
            int row = 0;
            auto put = [&](sievra::Band& b, int length) {
                b = {row, row + length - 1};
                row += length;
            };
            put(r.dark[0], 3);  // first and last dark bands are never judged
            put(r.light[0], in_dark ? fine : c.length);
            put(r.dark[1], in_dark ? c.length : fine);
            put(r.light[1], fine);
            put(r.dark[2], 200);
            EXPECT_EQ(sievra::bands_accepted(r, c.resolution), c.in_range);
        }
    }
}

TEST(PatternBands, AcceptanceRatioAndCounts) {
    auto record = [](int dark, int light, int bad_inner_dark, int bad_light) {
        PatternRecord r{};
        r.dark_count = dark;
        r.light_count = light;
        for (int i = 0; i < dark; ++i) r.dark[i] = {0, (i >= 1 && i <= bad_inner_dark) ? 0 : 14};
        for (int i = 0; i < light; ++i) r.light[i] = {0, i < bad_light ? 40 : 14};
        return r;
    };
    // Judged bands: dark - 2 + light.
    EXPECT_TRUE(sievra::bands_accepted(record(6, 6, 3, 0), 7874));   // 3 / 10
    EXPECT_FALSE(sievra::bands_accepted(record(6, 6, 2, 2), 7874));  // 4 / 10
    EXPECT_TRUE(sievra::bands_accepted(record(3, 1, 0, 0), 7874));
    EXPECT_FALSE(sievra::bands_accepted(record(2, 5, 0, 0), 7874)) << "two dark bands only";
    EXPECT_FALSE(sievra::bands_accepted(record(5, 0, 0, 0), 7874)) << "no light band";
    // Only recorded bands count: 100 good ones judged whatever follows.
    EXPECT_TRUE(sievra::bands_accepted(record(100, 100, 0, 0), 7874));
}

TEST(PatternSearch, OnScans) {
    struct Case {
        const char* name;
        int depth, dpi;
        std::vector<int> bands;  // empty: a plain light scan
        int width;
        bool found;
    };
    std::vector<int> over_100 = good_bands(230);  // 115 dark and 115 light bands
    // clang-format off
    const Case cases[] = {
        {"8-bit 200 dpi bands", 8, 200, good_bands(9), 40, true},
        {"4-bit 300 dpi bands", 4, 300, good_bands(9, 22), 40, true},
        {"24-bit bands", 24, 300, good_bands(9, 22), 40, true},
        {"32-bit bands", 32, 200, good_bands(9), 40, true},
        {"bands too long for 200 dpi", 8, 200, good_bands(9, 25), 40, false},
        {"all light", 8, 300, {}, 40, false},
        {"two dark bands", 8, 200, {15, 15, 15, 15}, 40, false},
        {"narrower than the strip", 8, 200, good_bands(9), 4, false},
        {"more than 100 bands", 8, 200, over_100, 40, true},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DibPtr scan = c.bands.empty() ? plain_scan(c.depth, c.dpi, c.depth == 4 ? 14 : 230)
                                      : banded_scan(c.depth, c.dpi, c.bands, c.width);
        PatternRecord r{};
        const auto outcome = sievra::search_reference_pattern(scan.get(), r);
        EXPECT_EQ(outcome == sievra::PatternOutcome::kFound, c.found);
        if (!c.found) {
            EXPECT_EQ(r.dark_count, 0);
            EXPECT_EQ(r.threshold, 0) << "the record is all zero";
            continue;
        }
        EXPECT_EQ(r.dark[0].first, 0);
        EXPECT_EQ(r.dark[0].last, c.bands[0] - 1);
        EXPECT_EQ(r.light[0].first, c.bands[0]);
        EXPECT_LE(r.dark_count, 100);
        EXPECT_LE(r.light_count, 100);
    }
    PatternRecord all_dark{};
    EXPECT_EQ(sievra::search_reference_pattern(plain_scan(8, 200, 10).get(), all_dark),
              sievra::PatternOutcome::kNotFound);
}

TEST(Straightening, ParametersAndFrame) {
    std::uint8_t work[512];
    SkewParams p;
    sievra::fill_skew_params(p, 7874, 11811, work);
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(&p);
    EXPECT_EQ(bytes[4], '2');
    EXPECT_EQ(bytes[5], 'F');
    EXPECT_EQ(p.work, work);
    EXPECT_EQ(p.x_resolution_code, 1);
    EXPECT_EQ(p.y_resolution_code, 11);
    EXPECT_EQ(p.bit_count, 8);
    EXPECT_EQ(p.origin_selector, 0);

    p.angle1 = 0.1f;
    p.angle2 = 0.1f + static_cast<float>(M_PI / 2);
    p.origin1_x = 3;
    p.origin1_y = 4;
    p.origin2_x = 30;
    p.origin2_y = 40;
    sievra::SystemFrame f = sievra::frame_from(p);
    EXPECT_EQ(f.origin_flag, 0);
    EXPECT_EQ(f.o.x, 3.0f);
    EXPECT_FLOAT_EQ(f.u1.x, std::cos(0.1f));
    EXPECT_FLOAT_EQ(f.u2.y, std::cos(0.1f));
    p.origin_selector = 1;
    f = sievra::frame_from(p);
    EXPECT_EQ(f.origin_flag, 1);
    EXPECT_EQ(f.o.y, 40.0f);
}

TEST(Straightening, MappingBackToTheInputRow) {
    const sievra::SystemFrame identity{{1, 0}, {std::cos(static_cast<float>(M_PI / 2)), 1}, {0, 0}, 0};
    EXPECT_EQ(sievra::input_row(identity, 100, 37, 12), 12);
    // A frame turned by a small angle: row = sin(a) X + cos(a) Y + o.y.
    const float a = 0.05f;
    const sievra::SystemFrame turned{{std::cos(a), std::sin(a)}, {-std::sin(a), std::cos(a)}, {0, 7}, 0};
    EXPECT_EQ(sievra::input_row(turned, 100, 40, 10),
              static_cast<int>(std::lround(std::sin(a) * 40 + std::cos(a) * 10 + 7)));
    // The second origin counts X from the right edge.
    sievra::SystemFrame flipped = turned;
    flipped.origin_flag = 1;
    EXPECT_EQ(sievra::input_row(flipped, 100, 99, 10), sievra::input_row(turned, 100, 0, 10));
    // Halves round away from zero: 0.5 -> 1, -0.5 -> -1.
    const sievra::SystemFrame half{{1, 0}, {0, 1}, {0, 0.5f}, 0};
    EXPECT_EQ(sievra::input_row(half, 10, 0, 0), 1);
    const sievra::SystemFrame minus{{1, 0}, {0, 1}, {0, -1.5f}, 0};
    EXPECT_EQ(sievra::input_row(minus, 10, 0, 1), -1);
}

class DocumentCreation : public testing::Test {
protected:
    sievra_test::StraightenerOverride identity{sievra_test::identity_straightener()};
    void SetUp() override { sievra_test::reset_straightener_calls(); }
};

TEST_F(DocumentCreation, PatternSidesAndDepths) {
    struct Case {
        const char* name;
        int depth;
        bool front_bands, back_bands;
        int rc, pattern_side, default_method, straightened_depth;
    };
    // clang-format off
    const Case cases[] = {
        {"pattern on the front", 8, true, true, 0, 0, 0, 8},
        {"pattern on the back only", 8, false, true, 0, 1, 0, 8},
        {"no pattern", 8, false, false, -5, 0, 2, 8},
        {"4-bit document stays 4-bit", 4, true, false, 0, 0, 0, 4},
        {"24-bit document becomes 8-bit", 24, true, false, 0, 0, 0, 8},
        {"32-bit document becomes 8-bit", 32, false, false, -5, 0, 2, 8},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DibPtr front = c.front_bands ? banded_scan(c.depth, 200, good_bands(9))
                                     : plain_scan(c.depth, 200, c.depth == 4 ? 14 : 230);
        DibPtr back = c.back_bands ? banded_scan(c.depth, 200, good_bands(11))
                                   : plain_scan(c.depth, 200, c.depth == 4 ? 14 : 230);
        int rc = 99;
        DocProcInstance* proc = SV_CreateDocProcInstance(front.get(), back.get(), &rc);
        ASSERT_NE(proc, nullptr);
        EXPECT_EQ(rc, c.rc);
        EXPECT_EQ(proc->pattern_side, c.pattern_side);
        EXPECT_EQ(proc->default_method, c.default_method);
        EXPECT_EQ(proc->pattern_present, c.rc == 0 ? 1 : 0);
        EXPECT_EQ(proc->bit_count, c.depth);
        EXPECT_EQ(proc->mode, 0);
        EXPECT_EQ(SV_GetDocFront(proc)->biBitCount, c.straightened_depth);
        EXPECT_EQ(SV_GetDocBack(proc)->biBitCount, c.straightened_depth);
        EXPECT_EQ(SV_GetDocFront(proc)->biWidth, front->biWidth);
        EXPECT_EQ(proc->front_work->read(0, 0),
                  proc->front_work->max_level == 15 ? (c.front_bands ? 2 : 14) : (c.front_bands ? 30 : 230));
        if (c.rc == -5) {
            EXPECT_EQ(proc->pattern.dark_count, 0);
        }
        SV_CloseDocProcInstance(proc);
    }
    EXPECT_EQ(sievra_test::released_buffers(), 12) << "every straightened buffer is given back";
}

TEST_F(DocumentCreation, StraightenerFailures) {
    DibPtr front = banded_scan(8, 300, good_bands(9, 22));
    DibPtr back = plain_scan(8, 300, 200);
    for (int fail_at : {0, 1}) {
        SCOPED_TRACE(fail_at == 0 ? "front fails" : "back fails after the front");
        sievra_test::StraightenerOverride failing(sievra_test::failing_straightener(fail_at));
        sievra_test::reset_straightener_calls();
        int rc = 0;
        EXPECT_EQ(SV_CreateDocProcInstance(front.get(), back.get(), &rc), nullptr);
        EXPECT_EQ(rc, -6);
        EXPECT_EQ(sievra_test::released_buffers(), fail_at);
    }
}

TEST_F(DocumentCreation, NumbersAreTakenEvenByFailingCalls) {
    DibPtr front = banded_scan(8, 200, good_bands(9));
    DibPtr wrong = plain_scan(8, 300, 200);
    int rc = 0;
    DocProcInstance* first = SV_CreateDocProcInstance(front.get(), front.get(), &rc);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(SV_CreateDocProcInstance(front.get(), wrong.get(), &rc), nullptr);
    EXPECT_EQ(rc, -2);
    EXPECT_EQ(SV_CreateDocProcInstance(nullptr, front.get(), &rc), nullptr);
    EXPECT_EQ(rc, -2);
    DocProcInstance* fourth = SV_CreateDocProcInstance(front.get(), front.get(), &rc);
    ASSERT_NE(fourth, nullptr);
    EXPECT_EQ(fourth->proc_number, first->proc_number + 3);
    EXPECT_EQ(fourth->read_counter, 0);
    SV_CloseDocProcInstance(first);
    SV_CloseDocProcInstance(fourth);
}

TEST_F(DocumentCreation, GlobalLockFailureGivesMinus4) {
    DibPtr front = banded_scan(8, 200, good_bands(9));
    platform::Semaphore* lock = sievra::library().lock;
    sievra::library().lock = nullptr;  // every wait on it now fails
    int rc = 0;
    EXPECT_EQ(SV_CreateDocProcInstance(front.get(), front.get(), &rc), nullptr);
    const int enable = SV_EnableTracing();
    const int disable = SV_DisableTracing();
    sievra::library().lock = lock;
    EXPECT_EQ(rc, -4);
    EXPECT_EQ(enable, -4);
    EXPECT_EQ(disable, -4);
}

TEST_F(DocumentCreation, UnloadedLibraryRefusesSafely) {
    DibPtr front = banded_scan(8, 200, good_bands(9));
    sievra::library().loaded = false;  // as after a failed load
    int rc = 0;
    DocProcInstance* proc = SV_CreateDocProcInstance(front.get(), front.get(), &rc);
    const int enable = SV_EnableTracing();
    sievra::library().loaded = true;
    EXPECT_EQ(proc, nullptr);
    EXPECT_EQ(rc, -4);
    EXPECT_EQ(enable, -4);
}

}  // namespace
