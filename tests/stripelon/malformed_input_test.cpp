// Malformed pages and arguments through every entry point: each case gets
// its documented code and leaves the caller's outputs as they were.
#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "scenes.h"

namespace {

using fixtures::Linear;

// An EAN-13 label at 200 dpi as an 8-bit page.
fixtures::DibPtr label_page() {
    auto page = fixtures::blank_page(fixtures::PageSize::Label, 200);
    stripelon_test::place(page, fixtures::encode_linear(Linear::Ean13, "400638133393"), 3, 50, 39);
    return fixtures::to_dib(page, 8);
}

std::size_t block_bytes(const BITMAPINFOHEADER* dib) {
    return sizeof(BITMAPINFOHEADER) + common::colour_table_bytes(dib->biBitCount) +
           static_cast<std::size_t>(common::row_stride(dib->biBitCount, dib->biWidth)) *
               static_cast<std::size_t>(dib->biHeight);
}

// A page block of exactly `bytes` bytes (its own allocation, so that the
// address sanitizer sees any read past it), copied from `from` as far as
// it reaches.
struct Block {
    std::vector<std::uint8_t> bytes;
    BITMAPINFOHEADER* header() { return reinterpret_cast<BITMAPINFOHEADER*>(bytes.data()); }
};
Block copy_of(const BITMAPINFOHEADER* from, std::size_t bytes) {
    Block b;
    b.bytes.resize(std::max(bytes, sizeof(BITMAPINFOHEADER)));
    std::memcpy(b.bytes.data(), from, std::min(b.bytes.size(), block_bytes(from)));
    return b;
}

struct Case {
    std::string name;
    std::function<void(BITMAPINFOHEADER&)> change;
    bool refused;  // -4 and no list; otherwise the page is read as usual
};

std::vector<Case> header_cases() {
    std::vector<Case> cases;
    for (int depth = 0; depth <= 64; ++depth) {
        const bool known = depth == 1 || depth == 4 || depth == 8 || depth == 24 || depth == 32;
        if (known) continue;
        cases.push_back({"depth " + std::to_string(depth),
                         [depth](BITMAPINFOHEADER& h) { h.biBitCount = static_cast<std::uint16_t>(depth); }, true});
    }
    for (int v : {0, -1, -787, INT_MIN}) {
        cases.push_back({"width " + std::to_string(v), [v](BITMAPINFOHEADER& h) { h.biWidth = v; }, true});
        cases.push_back({"height " + std::to_string(v), [v](BITMAPINFOHEADER& h) { h.biHeight = v; }, true});
    }
    cases.push_back({"width beyond 32-bit sizes", [](BITMAPINFOHEADER& h) { h.biWidth = INT_MAX; }, true});
    for (std::uint32_t c : {1u, 2u, 3u, 4u, 0xFFFFFFFFu})
        cases.push_back({"compression " + std::to_string(c), [c](BITMAPINFOHEADER& h) { h.biCompression = c; }, true});
    for (int r : {0, 1, 3936, 7875, 39370, INT_MAX, -7874}) {
        cases.push_back({"resolution " + std::to_string(r),
                         [r](BITMAPINFOHEADER& h) {
                             h.biXPelsPerMeter = r;
                             h.biYPelsPerMeter = r;
                         },
                         true});
    }
    cases.push_back({"resolutions differ", [](BITMAPINFOHEADER& h) { h.biYPelsPerMeter = 11811; }, true});
    cases.push_back(
        {"biSizeImage larger than the rows", [](BITMAPINFOHEADER& h) { h.biSizeImage = 0xFFFFFFF0u; }, false});
    cases.push_back({"biSizeImage 0", [](BITMAPINFOHEADER& h) { h.biSizeImage = 0; }, false});
    return cases;
}

constexpr char kUntouched = '#';

// Calls every entry point on the page and checks the outcome.
void expect_outcome(BITMAPINFOHEADER* page, bool refused, const std::string& name) {
    char codeline[512];
    std::memset(codeline, kUntouched, sizeof codeline);
    int direction = 77;
    BarRegion* regions = reinterpret_cast<BarRegion*>(&direction);  // must become null or a list
    const int ex = STP_DecodeImageEx(page, 0, 0, 0, 0, 0, STP_EAN13, 512, codeline, &regions, &direction);
    if (refused) {
        EXPECT_EQ(ex, STP_REFUSED) << name;
        EXPECT_EQ(regions, nullptr) << name;
        EXPECT_EQ(direction, 77) << name;
        for (char c : codeline) ASSERT_EQ(c, kUntouched) << name;
    } else {
        EXPECT_EQ(ex, STP_OK) << name;
        EXPECT_STREQ(codeline, "4006381333931") << name;
    }
    if (regions != nullptr && ex != STP_REFUSED) STP_FreeRegion(regions);

    std::memset(codeline, kUntouched, sizeof codeline);
    direction = 77;
    const int plain = STP_DecodeImage(page, 0, -1, -1, -1, -1, STP_EAN13, 512, codeline, &direction);
    const int file = STP_DecodeFileBmp(page, 1, 1, 0, 2, 1, STP_EAN13, codeline);
    BarRegion* file_regions = nullptr;
    const int file_ex = STP_DecodeFileBmpEx(page, 0, 0, 0, 0, 0, STP_EAN13, codeline, &file_regions);
    BarRegion* located = STP_LocalizeRegionEx(page, STP_EAN13);
    BarRegion* located_any = STP_LocalizeRegion(page);
    if (refused) {
        EXPECT_EQ(plain, STP_REFUSED) << name;
        EXPECT_EQ(file, STP_REFUSED) << name;
        EXPECT_EQ(file_ex, STP_REFUSED) << name;
        EXPECT_EQ(file_regions, nullptr) << name;
        EXPECT_EQ(located, nullptr) << name;
        EXPECT_EQ(located_any, nullptr) << name;
        EXPECT_EQ(direction, 77) << name;
        for (char c : codeline) ASSERT_EQ(c, kUntouched) << name;
    }
    if (file_regions != nullptr) STP_FreeRegion(file_regions);
    if (located != nullptr) STP_FreeRegion(located);
    if (located_any != nullptr) STP_FreeRegion(located_any);
}

TEST(MalformedInput, HeaderFieldsGetTheirDocumentedCode) {
    auto good = label_page();
    for (const Case& c : header_cases()) {
        Block block = copy_of(good.get(), block_bytes(good.get()));
        c.change(*block.header());
        expect_outcome(block.header(), c.refused, c.name);
    }
    EXPECT_EQ(STP_DecodeImage(nullptr, 0, 0, 0, 0, 0, STP_EAN13, 64, nullptr, nullptr), STP_REFUSED);
    EXPECT_EQ(STP_LocalizeRegion(nullptr), nullptr);
}

// A biSizeImage below the rows the header declares, with the block really
// that short: refused before any row is read (the address sanitizer build
// catches a read past the block).
TEST(MalformedInput, ShortBlockIsRefused) {
    auto good = label_page();
    const std::size_t rows = block_bytes(good.get()) - sizeof(BITMAPINFOHEADER) - common::colour_table_bytes(8);
    for (const std::size_t missing : {std::size_t{1}, std::size_t{788}, rows - 1}) {
        Block block = copy_of(good.get(), block_bytes(good.get()) - missing);
        block.header()->biSizeImage = static_cast<std::uint32_t>(rows - missing);
        expect_outcome(block.header(), true, "short by " + std::to_string(missing));
    }
}

// Region arguments at the ends of their range: offsets outside the page
// are refused, sizes are cut at the page, negative values stand for the
// margin or the whole page.
TEST(MalformedInput, HugeRegionArguments) {
    auto page = label_page();
    const struct {
        int unit, pos_x, pos_y, size_w, size_h;
        int result;
    } cases[] = {
        {0, INT_MAX, 0, 10, 10, STP_REFUSED},
        {0, 0, INT_MAX, 10, 10, STP_REFUSED},
        {1, 2000000, 0, 1, 1, STP_REFUSED},
        {0, INT_MIN, INT_MIN, INT_MIN, INT_MIN, STP_OK},  // margins and the whole page
        {0, 0, 0, INT_MAX, INT_MAX, STP_OK},
        {0x10001, 0, 0, INT_MAX, INT_MAX, STP_OK},   // inches through the low 16 bits
        {0, 0, 0, 0, INT_MAX, STP_NOTHING_DECODED},  // 40 columns wide
    };
    for (const auto& k : cases) {
        char codeline[64];
        std::memset(codeline, kUntouched, sizeof codeline);
        int direction = 77;
        const int got = STP_DecodeImage(page.get(), k.unit, k.pos_x, k.pos_y, k.size_w, k.size_h, STP_EAN13, 64,
                                        codeline, &direction);
        EXPECT_EQ(got, k.result) << k.pos_x << " " << k.pos_y << " " << k.size_w << " " << k.size_h;
        if (got == STP_REFUSED) {
            EXPECT_EQ(direction, 77);
            for (char c : codeline) ASSERT_EQ(c, kUntouched);
        }
    }
}

}  // namespace
