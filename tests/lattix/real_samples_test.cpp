// The real PDF417 samples (images nobody here made) through the image
// loader and the whole call: the ones the reader reads must keep reading,
// no image may give a wrong text, and wherever the strict entry reads, the
// default entry gives the same text.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "imageio/image_file.h"
#include "lattix.h"
#include "lattix/real_samples.h"

namespace {

// The samples the default entry reads; one that stops reading is a fault.
const std::set<std::string> kRead = {
    "pdf417-1/01.png",       "pdf417-1/03-aliased.png", "pdf417-1/03-cut-top.png",
    "pdf417-1/03-rot90.png", "pdf417-1/04.png",         "pdf417-1/11.png",
    "pdf417-1/06.png",       "pdf417-1/09.png",         "pdf417-1/13-readerinit.png",
    "pdf417-2/01.webp",      "pdf417-2/03.webp",        "pdf417-2/07.webp",
    "pdf417-2/09.webp",      "pdf417-2/11.webp",        "pdf417-2/13.webp",
    "pdf417-2/15.webp",      "pdf417-2/17.webp",        "pdf417-2/21.webp",
    "pdf417-2/23.webp",      "pdf417-2/25.png",         "pdf417-3/01.png",
    "pdf417-3/03.webp",      "pdf417-3/05.webp",        "pdf417-3/07.png",
    "pdf417-3/09.webp",      "pdf417-3/11.png",         "pdf417-3/16.png",
    "pdf417-3/18.png",
};

struct Reading {
    bool read = false;
    std::string text;
};

Reading read(BITMAPINFOHEADER* dib, bool strict) {
    std::vector<char> text(2700);
    short length = 0, corrected = 0;
    const int status = strict ? lattix_read_licence_strict(dib, text.data(), &length, &corrected)
                              : lattix_read_licence(dib, text.data(), &length, &corrected);
    if (status != 0) return {};
    return {true, std::string(text.data(), static_cast<std::size_t>(std::max<short>(length, 0)))};
}

TEST(RealSamples, ReadExactlyAndNeverWrong) {
    const std::string dir = lattix_samples::real_samples_dir();
    const std::vector<lattix_samples::RealSample> samples = lattix_samples::pdf417_samples(dir);
    if (samples.empty()) GTEST_SKIP() << "no real samples beside the checkout";
    int loaded = 0;
    for (const lattix_samples::RealSample& s : samples) {
        SCOPED_TRACE(s.file);
        const imageio::LoadedImage image = imageio::load_image(dir + "/" + s.file);
        // An image format the loader does not read yet is not the reader's fault.
        if (!image && image.status == imageio::LoadStatus::unknown_format) continue;
        ASSERT_TRUE(image) << image.error;
        ++loaded;
        const Reading ours = read(image.dib.get(), false);
        const Reading strict = read(image.dib.get(), true);
        if (ours.read) {
            EXPECT_EQ(ours.text, s.expected) << "a wrong text";
        }
        if (strict.read) {
            EXPECT_EQ(strict.text, s.expected) << "a wrong text from the strict entry";
            EXPECT_TRUE(ours.read && ours.text == strict.text) << "the strict entry reads, the default does not alike";
        }
        if (kRead.count(s.file) != 0) {
            EXPECT_TRUE(ours.read) << "read before, not now";
        }
    }
    EXPECT_GT(loaded, 0);
}

}  // namespace
