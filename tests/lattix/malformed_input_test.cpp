// Malformed pages through every entry: each header fault gets its
// documented code and leaves the caller's text, length and correction
// count as they were. The page under the faulty header holds a readable
// symbol, so that a fault the checks let through would show as a read.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "e2e_pages.h"
#include "lattix.h"
#include "support/licence_scan.h"

namespace {

struct Page {
    std::vector<std::uint8_t> block;  // header, table and rows of a real page
    BITMAPINFOHEADER* header() { return reinterpret_cast<BITMAPINFOHEADER*>(block.data()); }
};

// A 200 dpi licence back the export reads, as an 8-bit block.
const Page& readable_page() {
    static const Page page = [] {
        fixtures::LicenceScan s;
        s.module_mm = 0.33;
        s.blur_sigma = 0.5;
        s.data_columns = 6;
        s.bytes = 150;
        const fixtures::ScannedLicence scan = fixtures::scan_licence(s);
        Page p;
        const auto* bytes = reinterpret_cast<const std::uint8_t*>(scan.dib.get());
        p.block.assign(bytes, bytes + common::dib_block_bytes(8, scan.page.width, scan.page.height).value_or(0));
        return p;
    }();
    return page;
}

struct MalformedCase {
    std::string name;
    std::function<void(BITMAPINFOHEADER&)> spoil;
    int expected;
};

// Not a code: any failure will do (the rows are read, as something else).
constexpr int kAnyFailure = 1;

std::vector<MalformedCase> cases() {
    std::vector<MalformedCase> out;
    for (int depth = 0; depth <= 64; ++depth) {
        if (depth == 8) continue;
        // 4 and 24 bits are readable depths, but these rows are 8-bit ones:
        // a 4-bit reading of them fits the block and finds no symbol; the
        // block's biSizeImage is short of 24-bit rows.
        const int expected = depth == 4 ? kAnyFailure : depth == 24 ? LATTIX_BAD_SIZE : LATTIX_BAD_DEPTH;
        out.push_back({"depth " + std::to_string(depth),
                       [depth](BITMAPINFOHEADER& h) { h.biBitCount = static_cast<std::uint16_t>(depth); }, expected});
    }
    const auto size = [](std::int32_t w, std::int32_t h) {
        return [w, h](BITMAPINFOHEADER& header) {
            header.biWidth = w;
            header.biHeight = h;
        };
    };
    out.push_back({"width 0", size(0, 425), LATTIX_BAD_SIZE});
    out.push_back({"height 0", size(674, 0), LATTIX_BAD_SIZE});
    out.push_back({"width -674", size(-674, 425), LATTIX_BAD_SIZE});
    out.push_back({"height -425 (top-down)", size(674, -425), LATTIX_BAD_SIZE});
    out.push_back({"width and height -1", size(-1, -1), LATTIX_BAD_SIZE});
    out.push_back({"width 2^31 - 1", size(0x7fffffff, 425), LATTIX_BAD_SIZE});
    // Fewer than 2^31 pixels whose 4-bit rows fit 32-bit sizes, but whose
    // 8-bit grey copy would not.
    out.push_back({"4 bits, 46341 x 46340",
                   [](BITMAPINFOHEADER& h) {
                       h.biBitCount = 4;
                       h.biWidth = 46341;
                       h.biHeight = 46340;
                       h.biSizeImage = 0;
                   },
                   LATTIX_BAD_SIZE});
    out.push_back(
        {"biSizeImage one byte short", [](BITMAPINFOHEADER& h) { h.biSizeImage = 676u * 425u - 1u; }, LATTIX_BAD_SIZE});
    out.push_back({"biSizeImage 1", [](BITMAPINFOHEADER& h) { h.biSizeImage = 1; }, LATTIX_BAD_SIZE});
    for (std::uint32_t compression : {1u, 2u, 3u, 4u, 5u, 0xffffffffu})
        out.push_back({"biCompression " + std::to_string(compression),
                       [compression](BITMAPINFOHEADER& h) { h.biCompression = compression; }, LATTIX_BAD_DEPTH});
    const auto resolution = [](std::int32_t ppm) {
        return [ppm](BITMAPINFOHEADER& h) { h.biXPelsPerMeter = h.biYPelsPerMeter = ppm; };
    };
    out.push_back({"resolution 0", resolution(0), LATTIX_NO_CANDIDATE});
    out.push_back({"resolution -7874", resolution(-7874), LATTIX_NO_CANDIDATE});
    out.push_back({"resolution 2^31 - 1", resolution(0x7fffffff), LATTIX_NO_CANDIDATE});
    return out;
}

TEST(MalformedInput, EveryEntryGivesTheDocumentedCodeAndTouchesNothing) {
    Page page = readable_page();
    ASSERT_GT(page.block.size(), 1064u);
    // The page itself reads, so the faults below are what fails.
    ASSERT_EQ(lattix_test::run_export(page.header()).status, 0);
    for (const MalformedCase& c : cases()) {
        for (auto entry : {lattix_test::Entry::Decorated, lattix_test::Entry::Plain, lattix_test::Entry::Strict}) {
            Page spoiled = readable_page();
            c.spoil(*spoiled.header());
            const lattix_test::ExportResult r = lattix_test::run_export(spoiled.header(), entry);
            if (c.expected == kAnyFailure) {
                EXPECT_LT(r.status, 0) << c.name;
            } else {
                EXPECT_EQ(r.status, c.expected) << c.name;
            }
            EXPECT_TRUE(r.text_untouched) << c.name;
            EXPECT_EQ(r.text_length, -123) << c.name;
            EXPECT_EQ(r.corrected, -123) << c.name;
        }
    }
}

TEST(MalformedInput, ALargerBiSizeImageThanTheRowsIsHarmless) {
    // Sizes come from width, height and stride; a biSizeImage claiming more
    // is never used to read.
    Page page = readable_page();
    page.header()->biSizeImage = 0xffffffffu;
    EXPECT_EQ(lattix_test::run_export(page.header()).status, 0);
}

}  // namespace
