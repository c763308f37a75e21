// The second reader of a rectified symbol against the light and focus
// that defeat the element widths, and against warped print: a libzint
// symbol drawn at the rectified scale, then blurred across its bars,
// washed out under a highlight, half in a deep shadow, or with its rows
// bowed by two rows in the middle (a bent card), which no straight row
// line between the two indicators follows. Each must read exactly, and
// the blurred one is one the specified reader cannot read.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "decode/candidate_loop.h"
#include "second_chance/enhance.h"
#include "second_chance/grid_reader.h"
#include "support/fixtures.h"

namespace {

constexpr double kPx = 3.5;     // pixels per module
constexpr double kQuiet = 8;    // modules of margin across
constexpr double kMargin = 4;   // and along
constexpr int kRowModules = 3;  // a row's height
constexpr double kPi = 3.14159265358979323846;

enum class Light { Even, Blur, Highlight, Shadow, Bow, Shoulder };

struct Drawn {
    common::GreyImagePtr cut;
    lattix::Rectified where;
};

// The symbol drawn dark 30 on light 220 (storage order, its top row at
// the top), then the light applied.
Drawn draw(const fixtures::ModuleMatrix& symbol, Light light) {
    Drawn d;
    const int width = static_cast<int>((symbol.cols + 2 * kQuiet) * kPx);
    const int height = static_cast<int>((kRowModules * symbol.rows + 2 * kMargin) * kPx);
    d.cut.reset(common::new_grey_image(256, height, width));
    std::vector<double> grey(static_cast<std::size_t>(width) * height);
    for (int v = 0; v < height; ++v)
        for (int u = 0; u < width; ++u) {
            const double mx = (u + 0.5) / kPx - kQuiet;
            // Bowed: the rows shifted down along a half sine across the symbol.
            const double bow = light == Light::Bow ? 2 * kRowModules * std::sin(kPi * mx / symbol.cols) : 0;
            const double my = (height - v - 0.5) / kPx - kMargin - bow;
            const int c = static_cast<int>(std::floor(mx)), r = static_cast<int>(std::floor(my / kRowModules));
            const bool dark = c >= 0 && c < symbol.cols && r >= 0 && r < symbol.rows && symbol.at(r, c);
            grey[static_cast<std::size_t>(v) * width + u] = dark ? 30 : 220;
        }
    if (light == Light::Blur) {
        // A box of 2.2 modules across the bars: every narrow element
        // merges with its neighbours.
        const int reach = static_cast<int>(1.1 * kPx);
        std::vector<double> blurred(grey.size());
        for (int v = 0; v < height; ++v)
            for (int u = 0; u < width; ++u) {
                double sum = 0;
                for (int k = -reach; k <= reach; ++k)
                    sum += grey[static_cast<std::size_t>(v) * width + std::clamp(u + k, 0, width - 1)];
                blurred[static_cast<std::size_t>(v) * width + u] = sum / (2 * reach + 1);
            }
        grey = blurred;
    }
    for (int v = 0; v < height; ++v)
        for (int u = 0; u < width; ++u) {
            double g = grey[static_cast<std::size_t>(v) * width + u];
            if (light == Light::Highlight) {
                // A bright spot two fifths of the way in: its core saturates
                // ink and paper alike, its shoulder the paper only.
                const double dx = u - 0.4 * width, dy = v - 0.5 * height;
                g += 420 * std::exp(-(dx * dx + dy * dy) / (2 * std::pow(0.06 * width, 2)));
            } else if (light == Light::Shoulder) {
                // A wide highlight on the middle of the top edge: the
                // codewords around its core lie on its shoulder, lighter at
                // one end than at the other.
                const double dx = u - 0.5 * width, dy = v;
                g += 300 * std::exp(-(dx * dx + dy * dy) / (2 * std::pow(0.2 * width, 2)));
            } else if (light == Light::Shadow) {
                // The right half at a fifth of the light, softly.
                const double t = std::clamp((u - 0.55 * width) / (0.05 * width), 0.0, 1.0);
                g *= 1 - 0.8 * t;
            }
            d.cut->pixels[static_cast<std::size_t>(v) * width + u] =
                static_cast<std::uint8_t>(std::clamp(std::lround(g), 0L, 255L));
        }
    d.where.x0 = kQuiet * kPx;
    d.where.x1 = (kQuiet + symbol.cols) * kPx;
    d.where.y0 = kMargin * kPx;
    d.where.y1 = (kMargin + kRowModules * symbol.rows) * kPx;
    d.where.modules = symbol.cols;
    d.where.rows = height;
    d.where.cols = width;
    return d;
}

struct LightCase {
    const char* name;
    Light light;
    bool specified_reads;  // whether the specified reader reads it too
};

class GridReader : public testing::TestWithParam<LightCase> {};

TEST_P(GridReader, ReadsExactly) {
    const LightCase& c = GetParam();
    const std::string data = fixtures::licence_data(150, 3);
    const fixtures::ModuleMatrix symbol = fixtures::encode_pdf417({data, 5, 7});
    ASSERT_GT(symbol.rows, 0) << symbol.error;
    const Drawn d = draw(symbol, c.light);
    ASSERT_TRUE(d.cut);
    lattix::ReadingBuffers work;
    std::vector<char> text(2700);
    short length = 0, corrected = 0;
    ASSERT_EQ(lattix::read_symbol_grid(*d.cut, d.where, work, text.data(), &length, &corrected), 0);
    EXPECT_EQ(std::string(text.data(), static_cast<std::size_t>(length)), data);
    if (!c.specified_reads) {
        const int specified = lattix::read_cut_out(*d.cut, lattix::margin_threshold(*d.cut), work, text.data(), &length,
                                                   &corrected, true);
        EXPECT_NE(specified, 0);
    }
}

const LightCase kCases[] = {
    {"blurred_across", Light::Blur, false},
    {"highlight", Light::Highlight, true},
    {"deep_shadow", Light::Shadow, true},
    {"bowed_rows", Light::Bow, true},
};

INSTANTIATE_TEST_SUITE_P(Light, GridReader, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<LightCase>& info) { return std::string(info.param.name); });

// Under the shoulder of a highlight every codeword is lighter at one end
// than at the other: told less that slope, fewer cells are misread (a
// misread cell costs the correction twice what an erased one does), and
// the symbol reads exactly.
TEST(GridReaderSlopes, LevelledCellsOnAHighlightsShoulder) {
    const std::string data = fixtures::licence_data(150, 3);
    const fixtures::ModuleMatrix symbol = fixtures::encode_pdf417({data, 5, 7});
    ASSERT_GT(symbol.rows, 0) << symbol.error;
    const Drawn clean = draw(symbol, Light::Even);
    const Drawn lit = draw(symbol, Light::Shoulder);
    ASSERT_TRUE(clean.cut && lit.cut);
    const lattix::GridReading want = lattix::read_grid_cells(*clean.cut, clean.where);
    ASSERT_EQ(want.status, 0);
    const auto misread = [&](bool level_slopes) {
        const lattix::GridReading got = lattix::read_grid_cells(*lit.cut, lit.where, level_slopes);
        EXPECT_EQ(got.cells.size(), want.cells.size());
        int wrong = 0;
        for (std::size_t k = 0; k < got.cells.size() && k < want.cells.size(); ++k)
            wrong += got.cells[k].value >= 0 && got.cells[k].value != want.cells[k].value;
        return wrong;
    };
    const int plain = misread(false), levelled = misread(true);
    EXPECT_GT(plain, 5);
    EXPECT_LT(3 * levelled, 2 * plain) << plain << " misread as they are, " << levelled << " levelled";
    lattix::ReadingBuffers work;
    std::vector<char> text(2700);
    short length = 0, corrected = 0;
    ASSERT_EQ(lattix::read_symbol_grid(*lit.cut, lit.where, work, text.data(), &length, &corrected), 0);
    EXPECT_EQ(std::string(text.data(), static_cast<std::size_t>(length)), data);
}

}  // namespace
