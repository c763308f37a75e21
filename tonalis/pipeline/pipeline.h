// The grey-to-1-bit decision that DOvuridi runs.
//
// The page goes through four passes over row strips (in parallel on
// OpenCV's worker threads), each keeping its few working rows in the cache:
//  1. the contrast boost (5 x 5 maximum, integer arithmetic) into the one
//     8-bit working plane;
//  2. the paper mask from integer 9 x 9 window sums, one bit per pixel,
//     with the paper totals;
//  3. the background surface (9 x 9 Gaussian of the estimate), stored to
//     1/256 of a grey level, and the ink contrast against it;
//  4. the decision against the scaled surface, packed to bits.
// The fast arithmetic is single precision; wherever its known error bound
// leaves a rounding undecided, the pixel is settled in double precision,
// and a value that even double leaves on a tie is taken from OpenCV's own
// filter (exact_background.h). The result is the literal chain's, bit for
// bit.
#pragma once

#include <cstddef>
#include <cstdint>

#include <opencv2/core.hpp>

namespace tonalis {

// Packed 1-bit rows: row y starts at data + y * stride, leftmost pixel in
// the top bit, 1 for white (paper); the bits after the last pixel are 0.
struct BitRows {
    std::uint8_t* data = nullptr;
    std::size_t stride = 0;

    std::uint8_t* row(int y) const { return data + static_cast<std::size_t>(y) * stride; }
    bool at(int x, int y) const { return (row(y)[x >> 3] >> (7 - (x & 7))) & 1; }
};

// Writes the decision for an 8-bit one-channel image into `out` (rows of at
// least (width + 7) / 8 bytes); false, nothing written, for an empty image
// or another type. OpenCV errors and std::bad_alloc are thrown.
bool binarize_page(const cv::Mat& grey, const BitRows& out);

}  // namespace tonalis
