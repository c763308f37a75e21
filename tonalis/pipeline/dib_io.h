// Between packed DIBs and the pipeline's images.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

#include <opencv2/core.hpp>

#include "pipeline/pipeline.h"
#include "scantk_types.h"

namespace tonalis {

// Where an accepted 8-bit input keeps its rows and how big the answer is.
struct InputLayout {
    int width = 0;
    int height = 0;
    std::size_t stride = 0;        // bytes per stored 8-bit row
    std::size_t copy_bytes = 0;    // pixel bytes that are read: biSizeImage, at most height x stride
    std::size_t output_rows = 0;   // bytes of the 1-bit rows
    std::size_t output_block = 0;  // bytes of the output block
};

// Offset of the 8-bit pixel rows: header and 256 colour-table entries.
inline constexpr std::size_t kGreyPixelOffset = 40 + 256 * 4;
// Offset of the 1-bit pixel rows: header and 2 colour-table entries.
inline constexpr std::size_t kBilevelPixelOffset = 40 + 2 * 4;
// Zero bytes the output block carries beyond the input's pixel size.
inline constexpr std::size_t kOutputSlack = 7000;

// The resolutions an input may have: any, listed as none (the resolution
// is only copied to the output). The input check takes this, and
// tonalis_accepted_resolutions hands it to callers.
inline constexpr std::span<const std::int32_t> kInputResolutions{};

// The layout of an acceptable input, or nothing for a null header, a depth
// other than 8, compressed rows, a width or height below 1, no pixel rows
// (biSizeImage 0) or more than TONALIS_MAX_PIXELS pixels.
std::optional<InputLayout> accept_input(const BITMAPINFOHEADER* input);

// The grey image of an accepted input, rows in storage order: the stored
// rows themselves when biSizeImage covers them all (no copy; the image
// must not be written), else a copy in which what biSizeImage does not
// cover is 0.
cv::Mat grey_rows(const BITMAPINFOHEADER* input, const InputLayout& layout);

// Bytes per 1-bit row: the width rounded up to a multiple of 32, over 8.
std::size_t bilevel_stride(int width);

// Writes the header and black/white colour table of the 1-bit packed DIB
// into a zeroed block of layout.output_block bytes, and returns its rows
// (from byte 48), still zero.
BitRows write_1bit_header(const InputLayout& layout, std::int32_t pels_per_metre, void* block);

}  // namespace tonalis
