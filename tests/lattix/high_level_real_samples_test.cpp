// What real samples (images nobody here made) say about their data: the
// reader-initialisation sample is flagged and its two data bytes are the
// whole text; the others carry no Macro block, ECI or flag; the info entry
// gives the plain entry's text.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "imageio/image_file.h"
#include "lattix.h"
#include "lattix/real_samples.h"

namespace {

TEST(HighLevelRealSamples, ReaderInitialisationAndNoOtherInformation) {
    const std::string dir = lattix_samples::real_samples_dir();
    const std::vector<lattix_samples::RealSample> samples = lattix_samples::pdf417_samples(dir);
    if (samples.empty()) GTEST_SKIP() << "no real samples beside the checkout";
    const char* const files[] = {"pdf417-1/13-readerinit.png", "pdf417-1/01.png", "pdf417-1/06.png", "pdf417-3/07.png"};
    int read = 0;
    for (const char* file : files) {
        SCOPED_TRACE(file);
        std::string expected;
        for (const lattix_samples::RealSample& s : samples)
            if (s.file == file) expected = s.expected;
        const imageio::LoadedImage image = imageio::load_image(dir + "/" + file);
        if (!image || expected.empty()) continue;
        std::vector<char> text(2700), plain(2700);
        short length = 0, plain_length = 0, corrected = 0;
        LattixSymbolInfo info;
        // Whether it reads at all is the reading's business (the black-box
        // test of the samples); here only what a reading gives.
        if (lattix_read_licence_info(image.dib.get(), text.data(), &length, &corrected, &info) != 0) continue;
        ++read;
        EXPECT_EQ(std::string(text.data(), static_cast<std::size_t>(length)), expected);
        EXPECT_EQ(info.reader_init, std::string(file) == files[0] ? 1 : 0);
        EXPECT_EQ(info.macro, 0);
        EXPECT_EQ(info.eci_count, 0);
        ASSERT_EQ(lattix_read_licence(image.dib.get(), plain.data(), &plain_length, &corrected), 0);
        EXPECT_EQ(std::string(plain.data(), static_cast<std::size_t>(plain_length)), expected);
    }
    if (read == 0) GTEST_SKIP() << "none of the samples read";
}

}  // namespace
