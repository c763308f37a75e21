// The page check against rules of each kind the libraries set: every rule
// on its own, where one rule stops the check before the next, and the
// limits of the 32-bit sizes.
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>

#include "common/dib_check.h"

namespace {

using common::DibFault;
using common::DibRules;

constexpr int kGreyOnly[] = {8};
constexpr int kFourToTwentyFour[] = {4, 8, 24};
constexpr int kAllDepths[] = {1, 4, 8, 24, 32};
constexpr std::int32_t kTwoResolutions[] = {7874, 11811};

// Refuses a block shorter than its rows (0 stands for all of them); two resolutions.
constexpr DibRules kStrict{.depths = kFourToTwentyFour, .resolutions = kTwoResolutions};
// Takes any resolution and reads a short block as far as it goes, but needs rows.
constexpr DibRules kLenient{
    .depths = kGreyOnly, .max_pixels = 121, .zero_size_image_means_all_rows = false, .short_block_refused = false};
// Every depth of the kit, no resolution rule, an 8-bit copy that must fit.
constexpr DibRules kGreyCopy{.depths = kAllDepths, .grey_copy_must_fit = true};

// 10 x 12 pixels of 8 bits: rows of 12 bytes, 144 in all, at 200 dpi.
BITMAPINFOHEADER page() {
    BITMAPINFOHEADER h{};
    h.biSize = 40;
    h.biWidth = 10;
    h.biHeight = 12;
    h.biPlanes = 1;
    h.biBitCount = 8;
    h.biSizeImage = 144;
    h.biXPelsPerMeter = 7874;
    h.biYPelsPerMeter = 7874;
    return h;
}

struct Case {
    std::string what;
    const DibRules* rules;
    void (*spoil)(BITMAPINFOHEADER&);
    DibFault fault;
};

TEST(CheckDib, EachRuleOnItsOwnAndInOrder) {
    constexpr std::int32_t kMaxInt = std::numeric_limits<std::int32_t>::max();
    // clang-format off
    const Case cases[] = {
        {"a good page", &kStrict, [](BITMAPINFOHEADER&) {}, DibFault::none},
        {"a good page, lenient", &kLenient, [](BITMAPINFOHEADER&) {}, DibFault::none},
        {"a good page, grey copy", &kGreyCopy, [](BITMAPINFOHEADER&) {}, DibFault::none},
        {"depth 0", &kStrict, [](BITMAPINFOHEADER& h) { h.biBitCount = 0; }, DibFault::depth},
        {"depth 1 not listed", &kStrict, [](BITMAPINFOHEADER& h) { h.biBitCount = 1; }, DibFault::depth},
        {"depth 24 not listed", &kLenient, [](BITMAPINFOHEADER& h) { h.biBitCount = 24; }, DibFault::depth},
        {"depth 16 unknown", &kGreyCopy, [](BITMAPINFOHEADER& h) { h.biBitCount = 16; }, DibFault::depth},
        {"depth 32 listed", &kGreyCopy, [](BITMAPINFOHEADER& h) { h.biBitCount = 32; h.biSizeImage = 0; },
         DibFault::none},
        {"run lengths", &kStrict, [](BITMAPINFOHEADER& h) { h.biCompression = 1; }, DibFault::compression},
        {"bit fields", &kLenient, [](BITMAPINFOHEADER& h) { h.biCompression = 3; }, DibFault::compression},
        {"compression all ones", &kGreyCopy, [](BITMAPINFOHEADER& h) { h.biCompression = 0xffffffffu; },
         DibFault::compression},
        {"depth before compression", &kStrict,
         [](BITMAPINFOHEADER& h) { h.biBitCount = 7; h.biCompression = 1; }, DibFault::depth},
        {"width 0", &kStrict, [](BITMAPINFOHEADER& h) { h.biWidth = 0; }, DibFault::size},
        {"height -12 (top-down)", &kStrict, [](BITMAPINFOHEADER& h) { h.biHeight = -12; }, DibFault::size},
        {"width minimum", &kLenient,
         [](BITMAPINFOHEADER& h) { h.biWidth = std::numeric_limits<std::int32_t>::min(); }, DibFault::size},
        {"compression before size", &kStrict, [](BITMAPINFOHEADER& h) { h.biCompression = 2; h.biWidth = 0; },
         DibFault::compression},
        {"one pixel over the limit", &kLenient, [](BITMAPINFOHEADER& h) { h.biWidth = 1; h.biHeight = 122; },
         DibFault::size},
        {"the limit exactly", &kLenient, [](BITMAPINFOHEADER& h) { h.biWidth = h.biHeight = 11; }, DibFault::none},
        {"24-bit rows beyond 32 bits", &kStrict,
         [](BITMAPINFOHEADER& h) { h.biBitCount = 24; h.biWidth = kMaxInt; h.biHeight = 1; }, DibFault::size},
        {"1-bit rows fit, their 8-bit copy does not", &kGreyCopy,
         [](BITMAPINFOHEADER& h) { h.biBitCount = 1; h.biWidth = 65536; h.biHeight = 40000; h.biSizeImage = 0; },
         DibFault::size},
        {"the same rows without the copy", &kStrict,
         [](BITMAPINFOHEADER& h) { h.biBitCount = 4; h.biWidth = 65536; h.biHeight = 40000; h.biSizeImage = 0; },
         DibFault::none},
        {"biSizeImage 0, rows as declared", &kStrict, [](BITMAPINFOHEADER& h) { h.biSizeImage = 0; },
         DibFault::none},
        {"biSizeImage 0, no rows", &kLenient, [](BITMAPINFOHEADER& h) { h.biSizeImage = 0; },
         DibFault::block_length},
        {"one byte short, refused", &kStrict, [](BITMAPINFOHEADER& h) { h.biSizeImage = 143; },
         DibFault::block_length},
        {"one byte, refused", &kGreyCopy, [](BITMAPINFOHEADER& h) { h.biSizeImage = 1; }, DibFault::block_length},
        {"one byte short, read as far as it goes", &kLenient, [](BITMAPINFOHEADER& h) { h.biSizeImage = 143; },
         DibFault::none},
        {"one byte, read as far as it goes", &kLenient, [](BITMAPINFOHEADER& h) { h.biSizeImage = 1; },
         DibFault::none},
        {"longer than the rows", &kStrict, [](BITMAPINFOHEADER& h) { h.biSizeImage = 0xffffffffu; },
         DibFault::none},
        {"24-bit rows one byte short", &kStrict,
         [](BITMAPINFOHEADER& h) { h.biBitCount = 24; h.biSizeImage = 12 * 32 - 1; }, DibFault::block_length},
        {"24-bit rows exactly", &kStrict, [](BITMAPINFOHEADER& h) { h.biBitCount = 24; h.biSizeImage = 12 * 32; },
         DibFault::none},
        {"size before block length", &kLenient, [](BITMAPINFOHEADER& h) { h.biHeight = 0; h.biSizeImage = 0; },
         DibFault::size},
        {"300 dpi", &kStrict, [](BITMAPINFOHEADER& h) { h.biXPelsPerMeter = h.biYPelsPerMeter = 11811; },
         DibFault::none},
        {"100 dpi not listed", &kStrict, [](BITMAPINFOHEADER& h) { h.biXPelsPerMeter = h.biYPelsPerMeter = 3937; },
         DibFault::resolution},
        {"across and down differ", &kStrict, [](BITMAPINFOHEADER& h) { h.biYPelsPerMeter = 11811; },
         DibFault::resolution},
        {"resolution 0", &kStrict, [](BITMAPINFOHEADER& h) { h.biXPelsPerMeter = h.biYPelsPerMeter = 0; },
         DibFault::resolution},
        {"no resolution rule", &kLenient, [](BITMAPINFOHEADER& h) { h.biXPelsPerMeter = -7874; h.biYPelsPerMeter = 1; },
         DibFault::none},
        {"block length before resolution", &kStrict, [](BITMAPINFOHEADER& h) { h.biSizeImage = 1; h.biYPelsPerMeter = 0; },
         DibFault::block_length},
    };
    // clang-format on
    for (const Case& c : cases) {
        BITMAPINFOHEADER h = page();
        c.spoil(h);
        EXPECT_EQ(common::check_dib(&h, *c.rules), c.fault) << c.what;
    }
}

TEST(CheckDib, NoHeaderUnderAnyRules) {
    for (const DibRules* rules : {&kStrict, &kLenient, &kGreyCopy})
        EXPECT_EQ(common::check_dib(nullptr, *rules), DibFault::no_header);
}

}  // namespace
