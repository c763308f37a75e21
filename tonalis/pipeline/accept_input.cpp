#include <algorithm>
#include <cstring>

#include "common/dib_check.h"
#include "pipeline/dib_io.h"
#include "tonalis.h"

namespace tonalis {
namespace {

constexpr int kInputDepths[] = {8};

// 8-bit grey pages of any resolution (it is only copied to the output). A
// biSizeImage of 0 says the page has no rows; a shorter one than the rows
// is read as far as it goes, the rest reading as level 0. Within the pixel
// limit the rows always fit the 32-bit sizes the check also asks for.
constexpr common::DibRules kInputRules{.depths = kInputDepths,
                                       .resolutions = kInputResolutions,
                                       .max_pixels = TONALIS_MAX_PIXELS,
                                       .zero_size_image_means_all_rows = false,
                                       .short_block_refused = false};

}  // namespace

std::size_t bilevel_stride(int width) {
    if (width < 1) return 0;
    return (static_cast<std::size_t>(width) + 31) / 32 * 4;
}

std::optional<InputLayout> accept_input(const BITMAPINFOHEADER* input) {
    if (common::check_dib(input, kInputRules) != common::DibFault::none) return std::nullopt;
    const std::int64_t width = input->biWidth;
    const std::int64_t height = input->biHeight;

    InputLayout layout;
    layout.width = input->biWidth;
    layout.height = input->biHeight;
    layout.stride = (static_cast<std::size_t>(width) + 3) / 4 * 4;
    const std::size_t rows_bytes = layout.stride * static_cast<std::size_t>(height);
    layout.copy_bytes = std::min<std::size_t>(input->biSizeImage, rows_bytes);
    layout.output_rows = bilevel_stride(layout.width) * static_cast<std::size_t>(height);
    // The input's pixel size plus the slack, never less than the 1-bit
    // image needs (nor more than the input's rows could claim).
    layout.output_block = std::max(layout.copy_bytes + kOutputSlack, kBilevelPixelOffset + layout.output_rows);
    return layout;
}

cv::Mat grey_rows(const BITMAPINFOHEADER* input, const InputLayout& layout) {
    const auto* rows = reinterpret_cast<const std::uint8_t*>(input) + kGreyPixelOffset;
    if (layout.copy_bytes == layout.stride * static_cast<std::size_t>(layout.height)) {
        return cv::Mat(layout.height, layout.width, CV_8UC1, const_cast<std::uint8_t*>(rows), layout.stride);
    }
    cv::Mat grey = cv::Mat::zeros(layout.height, layout.width, CV_8UC1);
    for (int y = 0; y < layout.height; ++y) {
        const std::size_t start = static_cast<std::size_t>(y) * layout.stride;
        if (start >= layout.copy_bytes) break;
        const std::size_t bytes =
            std::min<std::size_t>(static_cast<std::size_t>(layout.width), layout.copy_bytes - start);
        std::memcpy(grey.ptr<std::uint8_t>(y), rows + start, bytes);
    }
    return grey;
}

}  // namespace tonalis
