// The real barcode images of the shared data folder (EAN-13, ITF, Code 39
// and Code 128 as people captured them) through the image loader and the
// default entry with automatic localization (Code 39 with the full-ASCII
// option, as the expected texts are written): every file of the table reads
// its expected text, and no file reads any other text. And the EAN-13
// photos along a few rows and columns through the grey-profile reader:
// those of its table read, no line reads another text. Skips when the
// folder is not beside the checkout.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "common/grey_conversion.h"
#include "common/grey_image.h"
#include "decoders/ean13_profile.h"
#include "imageio/image_file.h"
#include "lines/scan_line.h"
#include "stripelon.h"

namespace {

// The files that read today; one that stops reading fails the test.
const std::set<std::string> kReads = {
    "code128-1/1.png",   "code128-1/3.webp",  "code128-1/5.png",       "code128-2/#444.webp", "code128-2/02.webp",
    "code128-2/10.webp", "code128-2/14.webp", "code128-2/22.webp",     "code128-2/28.webp",   "code128-2/32.webp",
    "code128-3/1.png",   "code39-1/3.png",    "code39-1/code32-1.png", "ean13-2/23.webp",     "code39-2/wide.png",
    "code39-3/01.webp",  "code39-3/07.webp",  "code39-3/15.webp",      "ean13-1/14.webp",     "ean13-1/20.webp",
    "ean13-1/29.webp",   "ean13-1/31.webp",   "ean13-1/6.webp",        "ean13-2/03.webp",     "ean13-2/05.webp",
    "ean13-2/17.webp",   "ean13-2/21.webp",   "ean13-2/26.webp",       "ean13-3/03.webp",     "ean13-3/30.webp",
    "ean13-3/36.webp",   "ean13-3/45.webp",   "ean13-4/01.webp",       "ean13-4/03.webp",     "ean13-4/07.webp",
    "ean13-4/09.webp",   "ean13-4/11.webp",   "itf-1/#220.png",        "itf-1/13.webp",       "itf-1/2.webp",
    "itf-1/5.webp",      "itf-1/7.webp",      "itf-1/9.webp",          "itf-2/01.webp",       "itf-2/06.webp",
    "itf-2/08.webp",
};

// Files whose expected text is not what their bars carry, with the text
// they do carry: Code 32 (Italian pharmacy) is base-32 digits written as
// Code 39, an interpretation the reader does not make; and a photo whose
// expected text belongs to another book of its folder, while its bars and
// the digits printed under them say 9784872348880.
const std::map<std::string, std::string> kRawTexts = {{"code39-1/code32-1.png", "3PRM8N"},
                                                      {"ean13-2/23.webp", "9784872348880"}};

// The EAN-13 photos the grey-profile reader reads along twelve rows and
// twelve columns today (blurred phone photos of modules of 1.5 to 2 pixels
// among them, which the entry's readers do not read).
const std::set<std::string> kProfileReads = {
    "ean13-1/#526.webp", "ean13-1/20.webp", "ean13-1/31.webp", "ean13-1/35.webp", "ean13-1/37.webp",
    "ean13-2/03.webp",   "ean13-2/05.webp", "ean13-2/12.webp", "ean13-3/03.webp", "ean13-3/30.webp",
    "ean13-3/36.webp",   "ean13-3/45.webp", "ean13-4/01.webp", "ean13-4/05.webp", "ean13-4/07.webp",
    "ean13-4/09.webp",   "ean13-4/11.webp", "ean13-4/13.webp", "ean13-4/15.webp",
};
constexpr int kLinesPerAxis = 12;

int type_of(const std::string& name) {
    if (name == "ean13") return STP_EAN13;
    if (name == "itf") return STP_ITF;
    if (name == "code39") return STP_CODE39;
    if (name == "code128") return STP_CODE128;
    return 0;
}

std::string from_hex(const std::string& hex) {
    std::string out;
    for (std::size_t i = 0; i + 1 < hex.size(); i += 2)
        out.push_back(static_cast<char>(std::strtol(hex.substr(i, 2).c_str(), nullptr, 16)));
    return out;
}

TEST(RealSamples, TheTableReadsAndNothingReadsWrong) {
    const std::string root = std::string(SCANTK_SHARED_DATA_DIR) + "/real_samples";
    std::ifstream manifest(root + "/manifest.tsv");
    if (!manifest) {
        GTEST_SKIP() << "no real samples beside the checkout";
    }
    std::string line;
    std::getline(manifest, line);  // the column names
    int read = 0;
    while (std::getline(manifest, line)) {
        std::stringstream fields(line);
        std::string file, symbology, hex;
        std::getline(fields, file, '\t');
        std::getline(fields, symbology, '\t');
        std::getline(fields, hex);
        const int type = type_of(symbology);
        if (type == 0) continue;
        imageio::LoadedImage image = imageio::load_image(root + "/" + file, 300);
        ASSERT_TRUE(image) << file << ": " << image.error;
        BITMAPINFOHEADER* dib = image.dib.get();
        // Files that record no usable resolution are read as 300 dpi.
        const int ppm = dib->biXPelsPerMeter;
        if (ppm != dib->biYPelsPerMeter || (ppm != 3937 && ppm != 7874 && ppm != 11811))
            dib->biXPelsPerMeter = dib->biYPelsPerMeter = 11811;
        char codeline[512];
        int direction = 0;
        const STP_Options options{type == STP_CODE39 ? static_cast<unsigned>(STP_OPT_CODE39_FULL_ASCII) : 0u, 0};
        const int rc =
            STP_DecodeImageOpt(dib, 0, 0, 0, 0, 0, type, &options, sizeof codeline, codeline, nullptr, &direction);
        const auto raw = kRawTexts.find(file);
        const std::string expected = raw != kRawTexts.end() ? raw->second : from_hex(hex);
        if (rc == STP_OK) {
            EXPECT_EQ(std::string(codeline), expected) << file << " read wrong";
            ++read;
        }
        if (kReads.count(file) != 0) {
            EXPECT_EQ(rc, STP_OK) << file << " no longer reads";
        }
    }
    EXPECT_GE(read, static_cast<int>(kReads.size()));
}

TEST(RealSamples, GreyProfileReaderReadsTheBlurredPhotos) {
    const std::string root = std::string(SCANTK_SHARED_DATA_DIR) + "/real_samples";
    std::ifstream manifest(root + "/manifest.tsv");
    if (!manifest) {
        GTEST_SKIP() << "no real samples beside the checkout";
    }
    std::string line;
    std::getline(manifest, line);  // the column names
    while (std::getline(manifest, line)) {
        std::stringstream fields(line);
        std::string file, symbology, hex;
        std::getline(fields, file, '\t');
        std::getline(fields, symbology, '\t');
        std::getline(fields, hex);
        if (type_of(symbology) != STP_EAN13) continue;
        imageio::LoadedImage image = imageio::load_image(root + "/" + file, 300);
        ASSERT_TRUE(image) << file << ": " << image.error;
        const common::GreyImagePtr grey(common::new_grey_image_of(image.dib.get(), common::kGrey8Step17));
        ASSERT_TRUE(grey);
        const common::GreyView view = grey->view();
        const auto raw = kRawTexts.find(file);
        const std::string expected = raw != kRawTexts.end() ? raw->second : from_hex(hex);
        int right = 0;
        std::vector<float> profile;
        for (int axis = 0; axis < 2; ++axis) {
            const int lines = axis == 0 ? view.height : view.width;
            const int step = std::max(1, lines / kLinesPerAxis);
            for (int i = step / 2; i < lines; i += step) {
                const auto at = static_cast<float>(i);
                if (axis == 0) stripelon::sample_line(view, 0.0f, at, static_cast<float>(view.width - 1), at, profile);
                else stripelon::sample_line(view, at, 0.0f, at, static_cast<float>(view.height - 1), profile);
                stripelon::Ean13ProfileReading reading;
                if (!stripelon::read_ean13_profile(profile, reading)) continue;
                EXPECT_EQ(std::string(reading.text), expected) << file << " line " << axis << "/" << i << " read wrong";
                right += std::string(reading.text) == expected;
            }
        }
        if (kProfileReads.count(file) != 0) {
            EXPECT_GT(right, 0) << file << " no longer reads along lines";
        }
    }
}

}  // namespace
