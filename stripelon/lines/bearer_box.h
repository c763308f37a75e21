// ITF-14 inside its bearer box, seen along a scan line.
//
// Shipping cartons print ITF-14 inside a frame of thick bars (the bearer
// box) so that a scan line running off the symbol's top or bottom hits
// the frame instead of reading part of the symbol. Along a line the
// frame's sides are dark bars much wider than any element of the symbol,
// past its quiet zones on both sides; a symbol between two of them is an
// ITF-14, so only its 14 digits are read.
#pragma once

#include <cstdint>
#include <vector>

namespace stripelon {

// The digits of an Interleaved 2 of 5 text read inside a bearer box.
inline constexpr int kItf14Digits = 14;

// Whether the symbol whose elements run from edge `first` (a bar start)
// to bar end `last` of `edges` (narrow width `narrow`, in the edges'
// units, kLineSubpixels to a sample of `profile`, the line's grey; with
// `reversed` the edges run from the profile's end) lies inside a bearer
// box: the bars next to it on both sides, within the box's reach, each two
// to twelve narrow widths wide and about as dark as the symbol's bars.
bool inside_bearer_box(const std::vector<std::int32_t>& edges, int first, int last, float narrow,
                       const std::vector<float>& profile, bool reversed);

}  // namespace stripelon
