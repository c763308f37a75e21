// Pages the reader refuses, as the other libraries refuse them, and the
// result it leaves then: cleared.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <utility>

#include "mrz.h"
#include "support/fixtures.h"

namespace {

TEST(MalformedPages, RefusedWithTheirCode) {
    struct Case {
        const char* what;
        std::function<void(BITMAPINFOHEADER&)> spoil;
        int status;
    };
    const Case cases[] = {
        {"16 bits per pixel", [](BITMAPINFOHEADER& h) { h.biBitCount = 16; }, MRZ_BAD_DEPTH},
        {"run-length rows", [](BITMAPINFOHEADER& h) { h.biCompression = 1; }, MRZ_BAD_DEPTH},
        {"no columns", [](BITMAPINFOHEADER& h) { h.biWidth = 0; }, MRZ_BAD_SIZE},
        {"top-down rows", [](BITMAPINFOHEADER& h) { h.biHeight = -h.biHeight; }, MRZ_BAD_SIZE},
        {"2^31 pixels", [](BITMAPINFOHEADER& h) { h.biWidth = 65536, h.biHeight = 32768; }, MRZ_BAD_SIZE},
        {"rows shorter than claimed", [](BITMAPINFOHEADER& h) { h.biSizeImage = 100; }, MRZ_BAD_SIZE},
        {"no resolution", [](BITMAPINFOHEADER& h) { h.biYPelsPerMeter = 0; }, MRZ_BAD_RESOLUTION},
        {"2400 dpi", [](BITMAPINFOHEADER& h) { h.biYPelsPerMeter = 94488; }, MRZ_BAD_RESOLUTION},
    };
    const fixtures::GreyPage blank = fixtures::blank_page(fixtures::PageSize::Card, 300);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const fixtures::DibPtr page = fixtures::to_dib(blank, 8);
        c.spoil(*page);
        MrzResult result;
        std::memset(&result, 0x5a, sizeof result);
        EXPECT_EQ(mrz_read(page.get(), &result), c.status);
        const MrzResult zero{};
        EXPECT_EQ(std::memcmp(&result, &zero, sizeof result), 0);
    }
    MrzResult result;
    EXPECT_EQ(mrz_read(nullptr, &result), MRZ_BAD_ARGUMENT);
    EXPECT_EQ(mrz_read(fixtures::to_dib(blank, 8).get(), nullptr), MRZ_BAD_ARGUMENT);
}

// Every depth of a page without a zone reads to nothing.
TEST(MalformedPages, BlankPagesOfEveryDepth) {
    const fixtures::GreyPage blank = fixtures::blank_page(fixtures::PageSize::Card, 300);
    for (int depth : {1, 4, 8, 24, 32}) {
        MrzResult result;
        EXPECT_EQ(mrz_read(fixtures::to_dib(blank, depth).get(), &result), MRZ_NOT_FOUND) << depth;
    }
}

// Pages smaller than the finder's working blocks (a few pixels at 600 dpi
// and more) are read within their pixels and give no zone.
TEST(MalformedPages, PagesSmallerThanAWorkingBlock) {
    for (const int dpi : {100, 300, 600, 1200})
        for (const auto& [width, height] : {std::pair{1, 1}, std::pair{2, 9}, std::pair{9, 2}, std::pair{5, 5}}) {
            fixtures::GreyPage tiny;
            tiny.width = width;
            tiny.height = height;
            tiny.dpi = dpi;
            tiny.pixels.assign(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), 0);
            MrzResult result;
            EXPECT_EQ(mrz_read(fixtures::to_dib(tiny, 8).get(), &result), MRZ_NOT_FOUND)
                << width << " x " << height << " at " << dpi << " dpi";
        }
}

}  // namespace
