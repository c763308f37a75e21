// Whole calls on pages with libzint symbols: every symbology at 200 and
// 300 dpi, pages of 1, 4, 8, 24 and 32 bits, regions in inches and in
// millimetres, the whole page and automatic localization, with scanner-like
// degradations.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "scenes.h"

namespace {

using fixtures::Linear;
using stripelon_test::decode;
using stripelon_test::Outcome;
using stripelon_test::place;
using stripelon_test::SymbolBox;
using stripelon_test::type_code;

// Selects the region arguments that run() passes to the decoder. name_of() uses the values as
// indexes, so its list of names must keep this order.
enum class Geometry { Inches, Millimetres, WholePage, Automatic };

// The table below fills these fields by position, so a new one belongs at the end, with a default
// that leaves the page unchanged. `data` and `expected` differ for EAN-13, where the library
// returns the check digit as well.
struct Case {
    Linear type;
    std::string data;      // what libzint encodes
    std::string expected;  // what the library must return
    int dpi;
    int depth;
    int module_px;
    Geometry geometry;
    double noise = 0;
    double blur = 0;
    bool upside_down = false;
    double rotate = 0;
    // Contrast is a factor, so 1 leaves the page as it is, whereas the other degradations are off
    // at 0.
    double contrast = 1;
    double uneven_light = 0;
    int jpeg_quality = 0;
};

std::string name_of(const Case& c) {
    const char* types[] = {"ean13", "itf", "code39", "code128"};
    const char* geometries[] = {"in", "mm", "page", "auto"};
    return std::string(types[static_cast<int>(c.type)]) + " " + std::to_string(c.dpi) + "dpi " +
           std::to_string(c.depth) + "bit " + geometries[static_cast<int>(c.geometry)] + (c.noise > 0 ? " noise" : "") +
           (c.blur > 0 ? " blur" : "") + (c.upside_down ? " turned" : "");
}

// The symbol's centre in pixels, x from the left and y in storage rows.
struct Point {
    int x, y;
};

// Draws, degrades and decodes one page. `centre`, if given, receives the place where the symbol
// ends up after a half turn, in the coordinates the library uses for its regions.
Outcome run(const Case& c, Point* centre = nullptr) {
    auto page = fixtures::blank_page(fixtures::PageSize::Label, c.dpi);
    const auto symbol = fixtures::encode_linear(c.type, c.data);
    // A fatal assertion is not possible in a function that returns a value, so a failed encoding
    // is reported here and the run goes on.
    EXPECT_EQ(symbol.rows, 1) << symbol.error;
    // 11 mm above the bottom edge: inside the lowest 256 rows of the page
    // and inside the one-inch band the inch regions use.
    const SymbolBox box = place(page, symbol, c.module_px, 49.0, stripelon_test::page_height_mm(page) - 11.0);
    fixtures::Degradation how;
    // The seed depends only on the case, so the same noise comes back in every run.
    how.seed = static_cast<std::uint32_t>(c.dpi + c.depth);
    how.noise_sigma = c.noise;
    how.blur_sigma = c.blur;
    how.turn_180 = c.upside_down;
    how.rotate_deg = c.rotate;
    how.contrast = c.contrast;
    how.uneven_light = c.uneven_light;
    how.jpeg_quality = c.jpeg_quality;
    fixtures::degrade(page, how);
    if (centre != nullptr) {
        // Millimetres become pixels through dpi / 25.4. The 11 mm above the bottom edge are about
        // 87 rows at 200 dpi and 130 at 300, both below 256 and below one inch.
        const int x = static_cast<int>(std::lround((box.left + box.right) / 2 * c.dpi / 25.4));
        // Counted from the top, while storage rows count from the bottom, so an upright page needs
        // height - 1 - top_row. A half turn mirrors x and also turns the row over once more; the
        // two reversals cancel out and top_row is already the storage row.
        const int top_row = static_cast<int>(std::lround((box.top + box.bottom) / 2 * c.dpi / 25.4));
        *centre = c.upside_down ? Point{page.width - 1 - x, top_row} : Point{x, page.height - 1 - top_row};
    }
    auto dib = fixtures::to_dib(page, c.depth);
    const int type = type_code(c.type);
    // The second argument of decode() is the unit, 1 for inches and 0 for millimetres. Four times
    // -1 means the whole page, four zeros automatic localization.
    switch (c.geometry) {
        case Geometry::Inches:
            // 1 inch from the right edge, 2 inches (and 40 pixels) wide, the
            // lowest inch of the page.
            return decode(dib.get(), 1, 1, 0, 2, 1, type);
        case Geometry::Millimetres: {
            const double w = stripelon_test::page_width_mm(page);
            const double h = stripelon_test::page_height_mm(page);
            // Positions count from the right and bottom edges, and the casts drop fractions. With
            // 20.7 mm to the right of a symbol 30.4 mm wide, the region starts at 17 and is 36
            // wide, ending at 53, beyond the symbol's far side at 51.1. The added 6 and 4 mm cover
            // the margins on both sides and what the casts lose.
            const int pos_x = static_cast<int>(w - box.right) - 3;
            const int pos_y = static_cast<int>(h - box.bottom) - 2;
            const int size_w = static_cast<int>(box.right - box.left) + 6;
            const int size_h = static_cast<int>(box.bottom - box.top) + 4;
            return decode(dib.get(), 0, pos_x, pos_y, size_w, size_h, type);
        }
        case Geometry::WholePage: return decode(dib.get(), 0, -1, -1, -1, -1, type);
        case Geometry::Automatic: return decode(dib.get(), 0, 0, 0, 0, 0, type);
    }
    return {};
}

class EndToEnd : public ::testing::TestWithParam<Case> {};

TEST_P(EndToEnd, DecodesExactlyTheEncodedText) {
    const Case& c = GetParam();
    Point centre{};
    const Outcome out = run(c, &centre);
    // The result and the number of texts are fatal checks, as texts[0] may be read only when there
    // is one.
    ASSERT_EQ(out.result, STP_OK) << name_of(c);
    ASSERT_EQ(out.texts.size(), 1u) << name_of(c);
    EXPECT_EQ(out.texts[0], c.expected) << name_of(c);
    // 1 stands for a symbol read from left to right, 2 for one read from right to left.
    EXPECT_EQ(out.direction, c.upside_down ? 2 : 1) << name_of(c);
    ASSERT_EQ(out.regions.size(), 1u) << name_of(c);
    const BarRegion& r = out.regions[0];
    // The far edges are exclusive: a region at x = 10 with width 5 covers pixels 10 to 14. The
    // test asks only that the region contains the symbol's centre, not that it fits tightly.
    EXPECT_TRUE(r.x <= centre.x && centre.x < r.x + r.width && r.y <= centre.y && centre.y < r.y + r.height)
        << name_of(c) << ": region " << r.x << "," << r.y << " " << r.width << "x" << r.height
        << " misses the symbol centre " << centre.x << "," << centre.y;
}

// clang-format off
const Case kCases[] = {
    // The four symbologies through each kind of region, 8-bit grey.
    {Linear::Ean13, "400638133393", "4006381333931", 200, 8, 3, Geometry::Inches},
    {Linear::Itf, "12345678", "12345678", 300, 8, 3, Geometry::Inches},
    {Linear::Code39, "SCAN-42", "SCAN-42", 200, 8, 3, Geometry::Millimetres},
    {Linear::Code128, "ID 7730-2", "ID 7730-2", 300, 8, 3, Geometry::Millimetres},
    {Linear::Ean13, "978020137962", "9780201379624", 300, 8, 4, Geometry::WholePage},
    {Linear::Itf, "00421907", "00421907", 200, 8, 3, Geometry::WholePage},
    {Linear::Code39, "AB12", "AB12", 300, 8, 4, Geometry::Automatic},
    {Linear::Code128, "Scan 42", "Scan 42", 200, 8, 3, Geometry::Automatic},
    // Depths.
    {Linear::Ean13, "590123412345", "5901234123457", 300, 1, 4, Geometry::Millimetres},
    {Linear::Code128, "0012345678", "0012345678", 200, 1, 3, Geometry::Automatic},
    {Linear::Itf, "123456", "123456", 200, 4, 3, Geometry::Millimetres},
    {Linear::Code39, "PO-77", "PO-77", 300, 4, 4, Geometry::WholePage},
    {Linear::Code128, "Hi", "Hi", 300, 24, 4, Geometry::Inches},
    {Linear::Ean13, "400638133393", "4006381333931", 200, 24, 3, Geometry::Automatic},
    {Linear::Code39, "K9", "K9", 200, 32, 3, Geometry::Inches},
    // Moderate noise and blur.
    {Linear::Ean13, "978020137962", "9780201379624", 300, 8, 4, Geometry::Millimetres, 10, 1.0},
    {Linear::Itf, "55443322", "55443322", 300, 8, 4, Geometry::Automatic, 8, 0.8},
    {Linear::Code39, "DOC 42", "DOC 42", 200, 8, 3, Geometry::WholePage, 10, 0},
    {Linear::Code128, "Lot 2026/12", "Lot 2026/12", 200, 8, 3, Geometry::Millimetres, 0, 0.8},
    {Linear::Code128, "A-17", "A-17", 300, 24, 4, Geometry::Automatic, 8, 1.0},
    // Upside down: read right to left.
    {Linear::Ean13, "400638133393", "4006381333931", 300, 8, 4, Geometry::Automatic, 0, 0, true},
    {Linear::Itf, "12345678", "12345678", 200, 8, 3, Geometry::Automatic, 0, 0, true},
    {Linear::Code39, "SCAN-42", "SCAN-42", 300, 1, 4, Geometry::Automatic, 0, 0, true},
    {Linear::Code128, "Scan 42", "Scan 42", 200, 8, 3, Geometry::Automatic, 6, 0.7, true},
    // Slightly skewed, and weak contrast under uneven light.
    {Linear::Code128, "PX-3000", "PX-3000", 300, 8, 4, Geometry::Automatic, 4, 0.6, false, 1.0},
    {Linear::Ean13, "590123412345", "5901234123457", 200, 8, 3, Geometry::Millimetres, 4, 0.6, false,
     0, 0.5, 0.4},
    // A JPEG round trip, and an upside-down 4-bit page.
    {Linear::Code39, "JPEG-75", "JPEG-75", 300, 24, 4, Geometry::Automatic, 3, 0.6, false, 0, 1, 0, 75},
    {Linear::Ean13, "978020137962", "9780201379624", 200, 4, 3, Geometry::Automatic, 4, 0.6, true},
};
// clang-format on

INSTANTIATE_TEST_SUITE_P(Symbols, EndToEnd, ::testing::ValuesIn(kCases));

}  // namespace
