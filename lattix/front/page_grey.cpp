#include "front/page_grey.h"

#include <algorithm>
#include <limits>

#include "common/dib_check.h"
#include "common/grey_conversion.h"
#include "lattix.h"

namespace lattix {
namespace {

constexpr int kPageDepths[] = {4, 8, 24};

// The grey page is one block of fewer than 2^31 pixels, so it must fit
// 32-bit sizes too.
constexpr common::DibRules kPageRules{.depths = kPageDepths,
                                      .resolutions = kAcceptedResolutions,
                                      .max_pixels = std::numeric_limits<std::int32_t>::max(),
                                      .grey_copy_must_fit = true};

}  // namespace

int check_page_header(const BITMAPINFOHEADER& header) {
    switch (common::check_dib(&header, kPageRules)) {
        case common::DibFault::none: return 0;
        // Compressed rows (run-length, bit fields, JPEG, PNG) are no pixels
        // to read as they stand: the pixel format is wrong, not its size.
        case common::DibFault::depth:
        case common::DibFault::compression: return LATTIX_BAD_DEPTH;
        default: return LATTIX_BAD_SIZE;
    }
}

// A 4-bit value n becomes 16 n (not 17 n: this entry's own scale).
common::GreyImagePtr grey_page(const BITMAPINFOHEADER* page) {
    return common::GreyImagePtr(common::new_grey_image_of(page, common::kGrey8Step16));
}

double mean_grey(const common::GreyImage& image) {
    const std::size_t count = static_cast<std::size_t>(image.height) * static_cast<std::size_t>(image.width);
    // Sums of 2^16 pixels stay within 32 bits, which the loop adds in
    // lanes four times as many as 64-bit sums.
    constexpr std::size_t kRun = std::size_t{1} << 16;
    std::uint64_t total = 0;
    for (std::size_t from = 0; from < count; from += kRun) {
        const std::size_t to = std::min(count, from + kRun);
        std::uint32_t run = 0;
        for (std::size_t i = from; i < to; ++i) run += image.pixels[i];
        total += run;
    }
    return static_cast<double>(total) / static_cast<double>(count);
}

}  // namespace lattix
