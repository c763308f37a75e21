// Straightening of turned card scans: the angle found, straight features
// after straightening, and the mapping of straightened positions back to
// the rows of the scan.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <numbers>
#include <vector>

#include "skewfix.h"
#include "support/perforated_document.h"
#include "support/seeded_random.h"

namespace {

constexpr double kDeg = std::numbers::pi / 180;

struct Straightened {
    SkewParams params{};
    std::vector<std::uint8_t> rows;  // padded rows, bottom-up
    int width = 0;
    int height = 0;
    std::size_t stride = 0;
    bool ok = false;
    // Grey level at column x of top-first row y.
    int at_top(int x, int y) const { return rows[static_cast<std::size_t>(height - 1 - y) * stride + x]; }
};

SkewParams fresh_params(int dpi) {
    SkewParams p{};
    p.tag[0] = '2';
    p.tag[1] = 'F';
    p.x_resolution_code = dpi == 200 ? SKEWFIX_RESOLUTION_200DPI : SKEWFIX_RESOLUTION_300DPI;
    p.y_resolution_code = p.x_resolution_code;
    p.bit_count = 8;
    return p;
}

Straightened straighten(const fixtures::GreyPage& page) {
    Straightened s;
    const auto dib = fixtures::to_dib(page, 8);
    s.params = fresh_params(page.dpi);
    std::uint8_t* out = skewfix_straighten(common::pixel_rows(dib.get()), page.width, page.height, 0, &s.params);
    if (out == nullptr) return s;
    s.width = s.params.width;
    s.height = s.params.height;
    s.stride = (static_cast<std::size_t>(s.width) + 3) & ~std::size_t{3};
    s.rows.assign(out, out + s.stride * static_cast<std::size_t>(s.height));
    skewfix_release(out);
    s.ok = true;
    return s;
}

// Row (top-first, sub-pixel) where column x crosses the strongest step
// near row `guess`: where the profile passes the middle of the grey levels
// on both sides of the step.
double edge_row(const Straightened& s, int x, double guess, int reach) {
    const int y0 = std::max(2, static_cast<int>(guess) - reach);
    const int y1 = std::min(s.height - 3, static_cast<int>(guess) + reach);
    auto level = [&](int y) {  // five columns against noise
        double v = 0;
        for (int dx = -2; dx <= 2; ++dx) v += s.at_top(x + dx, y);
        return v / 5;
    };
    int step = y0;
    double best = -1;
    for (int y = y0; y < y1; ++y) {
        const double d = std::abs(level(y + 1) - level(y));
        if (d > best) {
            best = d;
            step = y;
        }
    }
    const double a = level(step - 2), b = level(step + 3), mid = (a + b) / 2;
    for (int y = step - 2; y < step + 3; ++y) {
        const double v0 = level(y), v1 = level(y + 1);
        if ((v0 - mid) * (v1 - mid) <= 0 && v0 != v1) return y + 0.5 + (mid - v0) / (v1 - v0);
    }
    return step + 1.0;
}

double edge_angle_deg(const Straightened& s, double x_a, double x_b, double guess_row, int reach) {
    const double ya = edge_row(s, static_cast<int>(x_a), guess_row, reach);
    const double yb = edge_row(s, static_cast<int>(x_b), guess_row, reach);
    return std::atan2(yb - ya, x_b - x_a) / kDeg;
}

struct TurnCase {
    int dpi;
    double skew_deg;
    bool back = false;    // the back scan (the card turned the other way)
    double extra_mm = 0;  // room right of and below the card: the card off the page centre
};

void PrintTo(const TurnCase& c, std::ostream* os) {
    *os << c.dpi << " dpi, turned " << c.skew_deg << " degrees" << (c.back ? ", back" : "")
        << (c.extra_mm > 0 ? ", off centre" : "");
}

class TurnedCard : public ::testing::TestWithParam<TurnCase> {};

TEST_P(TurnedCard, StraightensWithinAFifthOfADegreeAndMapsRowsBack) {
    const TurnCase tc = GetParam();
    fixtures::PerforatedCardSpec spec;
    spec.dpi = tc.dpi;
    spec.skew_deg = tc.back ? -tc.skew_deg : tc.skew_deg;
    spec.back_skew_deg = tc.back ? tc.skew_deg : -tc.skew_deg;
    spec.page_extra_right_mm = spec.page_extra_bottom_mm = tc.extra_mm;
    spec.lines = {"AB123456", "HX7"};
    spec.seed = 7;
    const fixtures::PerforatedCard card = fixtures::make_perforated_card(spec);
    const fixtures::ScannedSide& side = tc.back ? card.back : card.front;
    const fixtures::GreyPage& page = side.page;
    const Straightened s = straighten(page);
    ASSERT_TRUE(s.ok);
    EXPECT_EQ(s.width, page.width);
    EXPECT_EQ(s.height, page.height);
    EXPECT_NEAR(s.params.angle1 / kDeg, tc.skew_deg, 0.2);
    EXPECT_NEAR(s.params.angle2 - s.params.angle1, std::numbers::pi / 2, 1e-5);
    EXPECT_EQ(s.params.origin_selector, 0);

    // On the front, the header band's lower edge and a text line's upper
    // edge, measured in the straightened image at two columns far apart.
    if (!tc.back) {
        const double ppmm = tc.dpi / 25.4;
        const double card_x = side.pivot_x / ppmm - fixtures::kCardWidthMm / 2;
        const double card_y = side.pivot_y / ppmm - fixtures::kCardHeightMm / 2;
        const int reach = static_cast<int>(ppmm);
        EXPECT_NEAR(edge_angle_deg(s, (card_x + 15) * ppmm, (card_x + 70) * ppmm, (card_y + 6) * ppmm, reach), 0, 0.2)
            << "header band";
        EXPECT_NEAR(edge_angle_deg(s, (card_x + 42) * ppmm, (card_x + 72) * ppmm, (card_y + 11) * ppmm, reach), 0, 0.2)
            << "text line";
    }

    // Every hole, found in the straightened image near where it was drawn,
    // maps back to the scan row it was drawn on.
    const double u1y = std::sin(static_cast<double>(s.params.angle1));
    const double u2y = std::sin(static_cast<double>(s.params.angle2));
    const int r = static_cast<int>(card.pitch_px / 2);
    int checked = 0;
    for (const fixtures::DrawnHole& hole : side.holes) {
        const int cx = static_cast<int>(hole.x), cy = static_cast<int>(hole.y);
        double sw = 0, sx = 0, sy = 0;
        for (int y = cy - r - 1; y <= cy + r + 1; ++y)
            for (int x = cx - r - 1; x <= cx + r + 1; ++x) {
                const double w = std::max(0, 180 - s.at_top(x, y));
                sw += w;
                sx += w * x;
                sy += w * y;
            }
        ASSERT_GT(sw, 0) << "hole not found near " << hole.x << "," << hole.y;
        const double X = sx / sw;
        const double Y = s.height - 1 - sy / sw;  // storage row
        const long mapped = std::lround(u1y * X + u2y * Y + s.params.origin1_y);
        const long drawn = std::lround(page.height - 1 - (hole.scan_y - 0.5));
        EXPECT_LE(std::abs(mapped - drawn), 1) << "hole drawn at scan row " << drawn;
        ++checked;
    }
    EXPECT_GT(checked, 100);
}

INSTANTIATE_TEST_SUITE_P(Angles, TurnedCard,
                         ::testing::Values(TurnCase{300, 0}, TurnCase{300, 2}, TurnCase{300, -2}, TurnCase{300, 5},
                                           TurnCase{300, -5}, TurnCase{300, 10}, TurnCase{300, -10}, TurnCase{200, 3.5},
                                           TurnCase{200, -7.25}, TurnCase{300, 0.6}, TurnCase{300, 4, true},
                                           TurnCase{300, 6, false, 40}, TurnCase{200, -4, true, 30}),
                         [](const auto& info) {
                             const double d = info.param.skew_deg;
                             std::string name = std::to_string(info.param.dpi) + "dpi_" + (d < 0 ? "minus" : "plus") +
                                                std::to_string(static_cast<int>(std::lround(std::abs(d) * 100)));
                             if (info.param.back) name += "_back";
                             if (info.param.extra_mm > 0) name += "_off_centre";
                             return name;
                         });

TEST(UnturnedPage, ComesBackUnchangedWithTheIdentityFrame) {
    struct Case {
        const char* name;
        fixtures::GreyPage page;
    };
    fixtures::PerforatedCardSpec spec;
    spec.dpi = 200;
    std::vector<Case> cases;
    cases.push_back({"upright card", fixtures::make_perforated_card(spec).front.page});
    spec.dpi = 300;
    for (const std::uint32_t seed : {1u, 21u}) {
        spec.seed = seed;
        const fixtures::PerforatedCard card = fixtures::make_perforated_card(spec);
        cases.push_back({"upright card, 300 dpi, front", card.front.page});
        cases.push_back({"upright card, 300 dpi, back", card.back.page});
    }
    fixtures::GreyPage flat = fixtures::blank_page(fixtures::PageSize::Card, 300, 200);
    cases.push_back({"flat page", flat});
    fixtures::GreyPage tiny;
    tiny.width = 3;
    tiny.height = 2;
    tiny.pixels = {1, 2, 3, 4, 5, 6};
    cases.push_back({"3 x 2 page", tiny});
    fixtures::GreyPage noise = fixtures::blank_page(fixtures::PageSize::Card, 300);
    fixtures::SeededRandom random(5);
    for (auto& v : noise.pixels) v = static_cast<std::uint8_t>(random.below(256));
    cases.push_back({"pure noise", noise});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto dib = fixtures::to_dib(c.page, 8);
        SkewParams params = fresh_params(c.page.dpi);
        const std::uint8_t* in = common::pixel_rows(dib.get());
        std::uint8_t* out = skewfix_straighten(in, c.page.width, c.page.height, 0, &params);
        ASSERT_NE(out, nullptr);
        const std::size_t bytes = static_cast<std::size_t>(common::row_stride(8, c.page.width)) * c.page.height;
        EXPECT_EQ(std::memcmp(in, out, bytes), 0);
        skewfix_release(out);
        EXPECT_EQ(params.angle1, 0.0f);
        EXPECT_EQ(params.angle2, static_cast<float>(std::numbers::pi / 2));
        EXPECT_EQ(params.origin_selector, 0);
        EXPECT_EQ(params.origin1_x, 0);
        EXPECT_EQ(params.origin1_y, 0);
        EXPECT_EQ(params.width, c.page.width);
        EXPECT_EQ(params.height, c.page.height);
    }
}

TEST(BadInput, GivesNoImage) {
    std::vector<std::uint8_t> pixels(64 * 64, 128);
    struct Case {
        const char* name;
        const std::uint8_t* rows;
        int width;
        int height;
        bool with_params;
        int bit_count;
    };
    // clang-format off
    const Case cases[] = {
        {"null rows", nullptr, 64, 64, true, 8},   {"null parameters", pixels.data(), 64, 64, false, 8},
        {"zero width", pixels.data(), 0, 64, true, 8}, {"zero height", pixels.data(), 64, 0, true, 8},
        {"negative width", pixels.data(), -64, 64, true, 8}, {"negative height", pixels.data(), 64, -1, true, 8},
        {"huge width", pixels.data(), 1 << 20, 64, true, 8}, {"huge height", pixels.data(), 64, 1 << 30, true, 8},
        {"huge area", pixels.data(), 32768, 32768, true, 8},
        {"4-bit pixels", pixels.data(), 64, 64, true, 4},   {"no bit count", pixels.data(), 64, 64, true, 0},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SkewParams params = fresh_params(300);
        params.bit_count = c.bit_count;
        EXPECT_EQ(skewfix_straighten(c.rows, c.width, c.height, 0, c.with_params ? &params : nullptr), nullptr);
        EXPECT_EQ(params.width, 0);  // outputs untouched
    }
    skewfix_release(nullptr);  // accepted
}

}  // namespace

namespace {

// Pages made and turned by the independent fixtures (a libzint symbol,
// turned by OpenCV about the page centre, degraded): the angle is found
// from the symbol's own edges, there being no card border.
TEST(IndependentPages, AngleOfTurnedBarcodePages) {
    struct Case {
        const char* name;
        fixtures::PageSize size;
        int dpi;
        bool pdf417;
        double degrees;
        double noise;
        double blur;
    };
    // clang-format off
    const Case cases[] = {
        {"licence back, 300 dpi", fixtures::PageSize::Card, 300, true, 3, 4, 0.7},
        {"licence back, 200 dpi", fixtures::PageSize::Card, 200, true, -8.5, 3, 0.5},
        {"label with Code 128, 200 dpi", fixtures::PageSize::Label, 200, false, -6, 3, 0.6},
        {"A4 page with a symbol, 200 dpi", fixtures::PageSize::A4, 200, true, 1.5, 2, 0},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fixtures::GreyPage page = fixtures::blank_page(c.size, c.dpi);
        fixtures::Placement where;
        where.module_px = c.dpi == 300 ? 3 : 2;
        if (c.pdf417) {
            fixtures::draw_symbol(page, fixtures::encode_pdf417({fixtures::licence_data(300, 4), 3, 8}), where);
        } else {
            fixtures::draw_symbol(page, fixtures::encode_linear(fixtures::Linear::Code128, "SCANTK-0042-XY"), where);
        }
        fixtures::Degradation how;
        how.seed = 3;
        how.rotate_deg = c.degrees;
        how.noise_sigma = c.noise;
        how.blur_sigma = c.blur;
        fixtures::degrade(page, how);
        const Straightened s = straighten(page);
        ASSERT_TRUE(s.ok);
        EXPECT_NEAR(s.params.angle1 / kDeg, c.degrees, 0.2);
    }
}

}  // namespace
