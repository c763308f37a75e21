// Region conversion and clipping, the text form, box margins and mirroring,
// and the choice of judging parameters.
#include <gtest/gtest.h>

#include <cstring>

#include "reading/conversions.h"
#include "reading/criteria.h"
#include "sievra_test_support.h"

namespace {

using sievra::PixelRegion;

struct RegionCase {
    const char* name;
    float mm[4];
    int width, height, resolution;
    bool mirrored;
    bool ok;
    PixelRegion expected;
};

TEST(RegionToPixels, ConvertsRoundsMirrorsAndClips) {
    // clang-format off
    const RegionCase cases[] = {
        // 10 mm at 300 dpi = 118.11 -> 118; 5 mm = 59.055 -> 59.
        {"front inside", {10, 5, 10, 5}, 1000, 600, 11811, false, true, {118, 59, 118, 59}},
        {"back mirrored", {10, 5, 10, 5}, 1000, 600, 11811, true, true, {1000 - 118 - 118, 59, 118, 59}},
        // 200 dpi: 10 mm = 78.74 -> 79.
        {"200 dpi", {10, 10, 10, 10}, 700, 500, 7874, false, true, {79, 79, 79, 79}},
        {"past the right edge is cut", {80, 0, 20, 1}, 1000, 600, 11811, false, true, {945, 0, 55, 12}},
        {"wholly beyond the right edge: one column", {100, 0, 10, 1}, 1000, 600, 11811, false, true, {999, 0, 1, 12}},
        {"wholly beyond the right edge mirrored: column 0", {100, 0, 10, 1}, 1000, 600, 11811, true, true, {0, 0, 1, 12}},
        {"negative x is clamped", {-5, 0, 10, 1}, 1000, 600, 11811, false, true, {0, 0, 59, 12}},
        {"above the top is clipped", {0, 50, 10, 10}, 1000, 600, 11811, false, true, {0, 591, 118, 9}},
        {"y beyond the top: one row", {0, 60, 10, 10}, 1000, 600, 11811, false, true, {0, 599, 118, 1}},
        // 0.04 mm at 300 dpi is 0.47 px -> 0: empty.
        {"width below half a pixel", {10, 10, 0.04f, 5}, 1000, 600, 11811, false, false, {118, 118, 0, 59}},
        {"height below half a pixel", {10, 10, 5, 0.04f}, 1000, 600, 11811, false, false, {118, 118, 59, 0}},
        // 0.043 mm = 0.5079 px -> 1.
        {"width just above half a pixel", {10, 10, 0.043f, 5}, 1000, 600, 11811, false, true, {118, 118, 1, 59}},
        {"negative width", {10, 10, -5, 5}, 1000, 600, 11811, false, false, {118, 118, -58, 59}},
        // No width or height is empty also where clipping would leave a strip.
        {"no width at the left edge", {0, 0, 0, 10}, 1000, 600, 11811, false, false, {}},
        {"negative width at the bottom-left corner", {0, 0, -1, 10}, 1000, 600, 11811, false, false, {}},
        {"no height at the bottom edge", {10, 0, 10, 0}, 1000, 600, 11811, false, false, {}},
        {"no width beyond the right edge, mirrored", {100, 0, 0, 1}, 1000, 600, 11811, true, false, {}},
        {"no height above the top", {0, 60, 10, 0}, 1000, 600, 11811, false, false, {}},
    };
    // clang-format on
    for (const RegionCase& c : cases) {
        SCOPED_TRACE(c.name);
        PixelRegion out{};
        EXPECT_EQ(sievra::to_pixels(c.mm, c.width, c.height, c.resolution, c.mirrored, out), c.ok);
        if (c.ok) {
            EXPECT_EQ(out.x, c.expected.x);
            EXPECT_EQ(out.y, c.expected.y);
            EXPECT_EQ(out.width, c.expected.width);
            EXPECT_EQ(out.height, c.expected.height);
        }
    }
}

TEST(RegionToPixels, MillimetresRoundHalvesAwayFromZero) {
    // 2.54 mm at 200 dpi: 7874 * 2.54 / 1000 = 19.99996 -> 20; 0.0635 mm
    // at 7874: 0.49999 -> 0; negative lengths round away from zero too.
    EXPECT_EQ(sievra::mm_to_pixels(2.54f, 7874), 20);
    EXPECT_EQ(sievra::mm_to_pixels(0.0635f, 7874), 0);
    EXPECT_EQ(sievra::mm_to_pixels(-10.0f, 11811), -118);
    EXPECT_EQ(sievra::mm_to_pixels(1e30f, 11811), INT32_MAX);
}

struct TextCase {
    const char* name;
    const char* engine;
    std::vector<std::string> lines;
};

TEST(TextForm, DropsTheFirstCharacterAndSplitsAtUnderscores) {
    // clang-format off
    const TextCase cases[] = {
        {"one character becomes empty", "X", {}},
        {"empty stays empty", "", {}},
        {"underscore A underscore B", "_A_B", {"A", "B"}},
        {"plain line", "#AB123", {"AB123"}},
        {"empty middle line ends the list", "#A__B", {"A"}},
    };
    // clang-format on
    for (const TextCase& c : cases) {
        SCOPED_TRACE(c.name);
        char field[sievra::kTextBytes];
        std::memset(field, 'z', sizeof field);
        std::strcpy(field, c.engine);
        sievra::convert_text(field);
        EXPECT_EQ(sievra_test::lines_of(field), c.lines);
        const std::size_t n = std::strlen(c.engine);
        const std::size_t end = n == 0 ? 0 : n - 1;
        EXPECT_EQ(field[end], '\0');
        EXPECT_EQ(field[end + 1], '\0') << "one more NUL after the terminating one";
    }
}

TEST(TextForm, AnOverlongTextIsCutInsideTheField) {
    char field[sievra::kTextBytes];
    std::memset(field, 'A', sizeof field);  // no terminator at all
    sievra::convert_text(field);
    EXPECT_EQ(std::strlen(field), static_cast<std::size_t>(sievra::kTextCapacity - 1));
    EXPECT_EQ(field[sievra::kTextCapacity], '\0');
}

struct BoxCase {
    const char* name;
    int mode, method;
    bool front;
    sievra::CharBox in;
    sievra::CharBox out;  // y0, y1, x0, x1
};

TEST(BoxConversion, MarginsClippingAndMirroring) {
    constexpr int W = 100, H = 50;
    // clang-format off
    const BoxCase cases[] = {
        // back: only the vertical mirror (y -> H-1-y).
        {"200 dpi method 0 back", 0, 0, false, {10, 20, 30, 40, 'A', {}}, {29, 39, 30, 40, 0, {}}},
        {"200 dpi method 1 back", 0, 1, false, {10, 20, 30, 40, 'A', {}}, {28, 40, 29, 41, 0, {}}},
        {"200 dpi method 2 back", 0, 2, false, {10, 20, 30, 40, 'A', {}}, {29, 39, 30, 40, 0, {}}},
        {"300 dpi method 0 back", 1, 0, false, {10, 20, 30, 40, 'A', {}}, {28, 37, 31, 40, 0, {}}},
        {"300 dpi method 1 back", 1, 1, false, {10, 20, 30, 40, 'A', {}}, {27, 41, 28, 42, 0, {}}},
        {"300 dpi method 2 back", 1, 2, false, {10, 20, 30, 40, 'A', {}}, {29, 39, 30, 40, 0, {}}},
        // front: also mirrored horizontally (x -> W-1-x).
        {"200 dpi method 0 front", 0, 0, true, {10, 20, 30, 40, 'A', {}}, {29, 39, 59, 69, 0, {}}},
        {"300 dpi method 0 front", 1, 0, true, {10, 20, 30, 40, 'A', {}}, {28, 37, 59, 68, 0, {}}},
        {"clipped low", 1, 1, true, {0, 1, 1, 2, 'A', {}}, {46, 49, 95, 99, 0, {}}},
        {"clipped high", 1, 1, false, {48, 49, 97, 99, 'A', {}}, {0, 3, 95, 99, 0, {}}},
        {"huge values stay inside the image", 1, 1, false, {INT32_MIN, INT32_MAX, INT32_MIN, INT32_MAX, 'A', {}},
         {0, 49, 0, 99, 0, {}}},
    };
    // clang-format on
    for (const BoxCase& c : cases) {
        SCOPED_TRACE(c.name);
        sievra::CharBox b = c.in;
        sievra::convert_boxes(&b, 1, W, H, sievra::box_margins(c.mode, c.method), c.front);
        EXPECT_EQ(b.y0, c.out.y0);
        EXPECT_EQ(b.y1, c.out.y1);
        EXPECT_EQ(b.x0, c.out.x0);
        EXPECT_EQ(b.x1, c.out.x1);
        EXPECT_EQ(b.code, 'A');
    }
}

TEST(BoxConversion, ListsAreEndedWithinTheirCapacity) {
    std::vector<sievra::CharBox> boxes(sievra::kMaxBoxes);
    for (auto& b : boxes) b.code = 'A';
    EXPECT_EQ(sievra::terminate_boxes(boxes.data()), sievra::kMaxBoxes - 1);
    EXPECT_EQ(boxes.back().code, sievra::kEndMarker);
    boxes[3].code = sievra::kEndMarker;
    EXPECT_EQ(sievra::terminate_boxes(boxes.data()), 3);
}

struct CriteriaCase {
    int mode, bit_count, side, method;
    float dark_ratio;
    int min_contrast;
    float scale_tolerance, min_correlation, max_distance;
};

TEST(Criteria, SelectedByMethodModeSideAndDepth) {
    // clang-format off
    const CriteriaCase cases[] = {
        {0, 8, 0, 0, 0.55f, 16, 0.35f, -1.0f, -1.0f},
        {1, 8, 1, 0, 0.55f, 16, 0.35f, -1.0f, -1.0f},
        {0, 4, 0, 0, 0.55f, 4, 0.35f, -1.0f, -1.0f},
        {0, 8, 0, 1, 0.4f, 16, -1.0f, 0.5f, -1.0f},
        {0, 8, 1, 1, 0.5f, 16, -1.0f, 0.5f, -1.0f},
        {1, 8, 0, 1, 0.4f, 16, -1.0f, 0.6f, -1.0f},
        {1, 4, 1, 1, 0.5f, 4, -1.0f, 0.6f, -1.0f},
        {0, 8, 0, 2, -1.0f, -1, -1.0f, -1.0f, 0.6f},
        {1, 4, 1, 2, -1.0f, -1, -1.0f, -1.0f, 0.6f},  // no contrast change for method 2
        {1, 8, 0, 7, -1.0f, -1, -1.0f, -1.0f, 0.6f},  // other numbers select method 2
    };
    // clang-format on
    for (const CriteriaCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "mode " << c.mode << " bits " << c.bit_count << " side " << c.side
                                        << " method " << c.method);
        const sievra::Criteria k = sievra::select_criteria(c.mode, c.bit_count, c.side, c.method);
        EXPECT_EQ(k.mode, c.mode);
        EXPECT_EQ(k.side, c.side);
        EXPECT_EQ(k.method, c.method == 0 || c.method == 1 ? c.method : 2);
        EXPECT_EQ(k.bit_count, 8);
        EXPECT_EQ(k.score_threshold, 0.5f);
        EXPECT_EQ(k.dark_ratio, c.dark_ratio);
        EXPECT_EQ(k.min_contrast, c.min_contrast);
        EXPECT_EQ(k.scale_tolerance, c.scale_tolerance);
        EXPECT_EQ(k.min_correlation, c.min_correlation);
        EXPECT_EQ(k.max_distance_mm, c.max_distance);
        EXPECT_EQ(k.min_hole_share, c.method == 0 || c.method == 1 ? 0.7f : -1.0f);
        EXPECT_EQ(k.max_mean_diff, c.method == 1 ? 0.4f : -1.0f);
        EXPECT_EQ(k.max_sd_diff, c.method == 1 ? 0.35f : -1.0f);
    }
}

}  // namespace
