// Pages and packed DIBs for the Tonalis tests.
#pragma once

#include <cstdint>
#include <vector>

#include <opencv2/core.hpp>

#include "scantk_types.h"

namespace tonalis_test {

// An 8-bit packed DIB block (header, 256-entry grey table, rows padded to
// 4 bytes) holding `grey` row for row in storage order. `size_image`
// overrides biSizeImage (-1 = the true size); `extra` bytes are appended.
std::vector<std::uint8_t> grey_dib(const cv::Mat& grey, int pels_per_metre = 11811, long long size_image = -1,
                                   std::size_t extra = 0);

inline BITMAPINFOHEADER* header_of(std::vector<std::uint8_t>& block) {
    return reinterpret_cast<BITMAPINFOHEADER*>(block.data());
}

// The pixels of a 1-bit packed DIB as 0 / 255 (bit 1 = 255), storage order.
cv::Mat unpack_1bit(const BITMAPINFOHEADER* dib);

// A page of dark text (0) on white paper (255), about 10-point lines at
// `dpi`, drawn with OpenCV's Hershey fonts; deterministic for a seed.
cv::Mat clean_text_page(int width, int height, int dpi, std::uint32_t seed);

// The clean page scanned badly: light falling off towards one corner,
// paper and ink pulled together, a round brownish stain, mild blur and
// noise. Ink stays darker than the surrounding paper.
cv::Mat uneven_scan(const cv::Mat& clean, std::uint32_t seed);

// Uniform random grey levels.
cv::Mat random_page(int width, int height, std::uint32_t seed);

}  // namespace tonalis_test
