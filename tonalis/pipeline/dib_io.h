// Between packed DIBs and the pipeline's matrices.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>

#include <opencv2/core.hpp>

#include "scantk_types.h"

namespace tonalis {

// Where an accepted 8-bit input keeps its rows and how big the answer is.
struct InputLayout {
    int width = 0;
    int height = 0;
    std::size_t stride = 0;       // bytes per stored 8-bit row
    std::size_t copy_bytes = 0;   // pixel bytes that are read: biSizeImage, at most height x stride
    std::size_t output_rows = 0;  // bytes of the 1-bit rows
    std::size_t output_block = 0; // bytes of the output block
};

// Offset of the 8-bit pixel rows: header and 256 colour-table entries.
inline constexpr std::size_t kGreyPixelOffset = 40 + 256 * 4;
// Offset of the 1-bit pixel rows: header and 2 colour-table entries.
inline constexpr std::size_t kBilevelPixelOffset = 40 + 2 * 4;
// Zero bytes the output block carries beyond the input's pixel size.
inline constexpr std::size_t kOutputSlack = 7000;

// The layout of an acceptable input, or nothing for a null header, a depth
// other than 8, a width or height below 1, no pixel rows (biSizeImage 0)
// or more pixels than the pipeline can count (2^31 - 1).
std::optional<InputLayout> accept_input(const BITMAPINFOHEADER* input);

// The grey image of an accepted input: stored rows copied in storage
// order; rows that biSizeImage does not cover stay 0.
cv::Mat copy_grey_rows(const BITMAPINFOHEADER* input, const InputLayout& layout);

// Bytes per 1-bit row: the width rounded up to a multiple of 32, over 8.
std::size_t bilevel_stride(int width);

// Writes the 1-bit packed DIB of `decision` (255 = white, bit 1) into a
// zeroed block of `block_bytes`: header, black/white colour table, rows
// from byte 48, leftmost pixel in the top bit. False (nothing written)
// when the block is too small or the decision is not an 8-bit image.
bool write_1bit_dib(const cv::Mat& decision, std::int32_t pels_per_metre, void* block,
                    std::size_t block_bytes);

}  // namespace tonalis
