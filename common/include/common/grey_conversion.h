// The one conversion of a packed DIB into single-channel grey values, for
// every depth of the kit (1, 4, 8, 24, 32). Rows stay in storage order and
// the colour table is never consulted. What differs between users is only
// how the 1- and 4-bit values are scaled, so that is the parameter:
//
//   kPageValues   the page's own values: 0/1, 0..15, 0..255 (2, 16 or 256
//                 levels), as the 1D barcode reader's locator and slices
//                 work on them;
//   kGrey8Step17  the full 8-bit scale, 1 bit -> 0/255, 4 bits -> 17 n, as
//                 convert_to_grey8() writes it;
//   kGrey8Step16  1 bit -> 0/255, 4 bits -> 16 n, the PDF417 reader's page
//                 scale.
//
// Depths 8, 24 and 32 are the same under every scale: the byte, or
// (B + G + R) / 3 of the first three bytes of a pixel.
#pragma once

#include <cstddef>
#include <cstdint>

#include "common/grey_image.h"
#include "scantk_types.h"

namespace common {

struct GreyScale {
    std::uint8_t one_bit_set;    // value of a set 1-bit pixel (1 or 255)
    std::uint8_t four_bit_step;  // a 4-bit value n becomes n x step (1 to 17)
};

inline constexpr GreyScale kPageValues{1, 1};
inline constexpr GreyScale kGrey8Step17{255, 17};
inline constexpr GreyScale kGrey8Step16{255, 16};

// The grey of one value of a 1-, 4- or 8-bit pixel under the scale (the
// value itself at other depths). The kit's colour tables are this at the
// full 8-bit scale.
constexpr std::uint8_t grey_value(int depth, int value, GreyScale scale) {
    if (depth == 1) return value != 0 ? scale.one_bit_set : 0;
    if (depth == 4) return static_cast<std::uint8_t>(value * scale.four_bit_step);
    return static_cast<std::uint8_t>(value);
}

// Grey levels of a page of this depth under the scale: 2 or 16 for 1- and
// 4-bit pages kept at their own values, else 256; 0 for an unsupported
// depth.
int grey_levels(int depth, GreyScale scale);

// Writes the grey values of the first `width` pixels of one stored row.
// The depth must be 1, 4, 8, 24 or 32.
void grey_row(int depth, const std::uint8_t* row, std::int32_t width, GreyScale scale, std::uint8_t* out);

// The same for `count` pixels from column `first` on, so that a part of a
// page can be read without the columns before it; nothing is written for
// a negative first column or a count below 1.
void grey_span(int depth, const std::uint8_t* row, std::int32_t first, std::int32_t count, GreyScale scale,
               std::uint8_t* out);

// Writes the grey values of the whole page, biWidth x biHeight bytes,
// row-major in storage order, into out (which holds out_bytes). Returns
// false, writing nothing, for a null page, an unsupported depth, a size
// below 1, more than 2^31 - 1 pixels or too small an out.
bool fill_grey_pixels(const BITMAPINFOHEADER* page, GreyScale scale, std::uint8_t* out, std::size_t out_bytes);

// The page as a new grey image (levels from grey_levels()), or nullptr
// when fill_grey_pixels() would refuse the page or memory runs out.
GreyImage* new_grey_image_of(const BITMAPINFOHEADER* page, GreyScale scale);

}  // namespace common
