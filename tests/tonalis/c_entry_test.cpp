// The plain C entry: found by its undecorated name in the shared library,
// callable from C, and the same call as DOvuridi.
#include <dlfcn.h>

#include <cstdlib>
#include <cstring>
#include <vector>

#include <gtest/gtest.h>
#include <opencv2/core.hpp>

#include "test_pages.h"
#include "tonalis.h"

extern "C" int tonalis_test_call_from_c(BITMAPINFOHEADER* input, BITMAPINFOHEADER** output);
extern "C" int tonalis_test_resolutions_from_c(const int32_t** list);

namespace {

using Entry = int (*)(BITMAPINFOHEADER*, int, double, BITMAPINFOHEADER**);

struct Library {
    void* handle = dlopen(TONALIS_SHARED_LIBRARY, RTLD_NOW | RTLD_LOCAL);
    ~Library() {
        if (handle != nullptr) dlclose(handle);
    }
};

struct Answer {
    int code = 1;
    BITMAPINFOHEADER* dib = nullptr;
    ~Answer() { std::free(dib); }
};

std::size_t dib_bytes(const BITMAPINFOHEADER* dib) { return 48 + dib->biSizeImage; }

TEST(CEntry, GivesExactlyWhatDOvuridiGivesOnPagesAndRefusals) {
    Library library;
    ASSERT_NE(library.handle, nullptr) << dlerror();
    const auto exported = reinterpret_cast<Entry>(dlsym(library.handle, "tonalis_binarize"));
    ASSERT_NE(exported, nullptr) << "no plain C name tonalis_binarize in the shared library";

    const cv::Mat text = tonalis_test::uneven_scan(tonalis_test::clean_text_page(230, 140, 300, 5), 5);
    // clang-format off
    std::vector<std::vector<std::uint8_t>> blocks = {
        tonalis_test::grey_dib(text, 11811),
        tonalis_test::grey_dib(tonalis_test::random_page(33, 21, 4), 7874),
        tonalis_test::grey_dib(cv::Mat(9, 7, CV_8UC1, cv::Scalar(2))),
    };
    // clang-format on
    std::vector<std::uint8_t> refused = tonalis_test::grey_dib(cv::Mat(4, 4, CV_8UC1, cv::Scalar(90)));
    tonalis_test::header_of(refused)->biBitCount = 24;
    blocks.push_back(refused);

    for (std::size_t i = 0; i < blocks.size(); ++i) {
        SCOPED_TRACE(i);
        BITMAPINFOHEADER* input = tonalis_test::header_of(blocks[i]);
        Answer decorated, plain, from_c;
        decorated.code = DOvuridi(input, 0, 0.0, &decorated.dib);
        plain.code = exported(input, 3, 2.5, &plain.dib);
        from_c.code = tonalis_test_call_from_c(input, &from_c.dib);
        EXPECT_EQ(plain.code, decorated.code);
        EXPECT_EQ(from_c.code, decorated.code);
        if (decorated.code != 0) {
            EXPECT_EQ(plain.dib, nullptr);
            EXPECT_EQ(from_c.dib, nullptr);
            continue;
        }
        ASSERT_NE(decorated.dib, nullptr);
        ASSERT_NE(plain.dib, nullptr);
        ASSERT_NE(from_c.dib, nullptr);
        EXPECT_EQ(std::memcmp(plain.dib, decorated.dib, dib_bytes(decorated.dib)), 0);
        EXPECT_EQ(std::memcmp(from_c.dib, decorated.dib, dib_bytes(decorated.dib)), 0);
    }
}

// Any resolution is taken (the malformed-input table binarizes pages at
// odd ones), so the list a C caller gets is empty.
TEST(CEntry, ListsNoResolutionsAsAnyIsTaken) {
    std::int32_t sentinel = 1;
    const std::int32_t* list = &sentinel;
    EXPECT_EQ(tonalis_test_resolutions_from_c(&list), 0);
    EXPECT_EQ(list, nullptr);
    EXPECT_EQ(tonalis_accepted_resolutions(nullptr), 0);
}

}  // namespace
