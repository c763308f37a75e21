// Seeded sets of one-dimensional labels as people capture them, in the
// classes the reader must cover: flatbed scans at 300 dpi, phone photos
// (perspective tilt and blur), labels on bottles (cylindrical warp with a
// specular stripe), labels turned to any angle, thermal print of low
// contrast, modules of about one pixel at 100 dpi, and ITF-14 inside its
// bearer box; pages of print without a barcode (A5 at 200 dpi, A4 at
// 300 dpi), where any text read is wrong; and phone photos at a steep
// angle (one side of the label up to 60 % shorter, turned up to 30
// degrees). Symbols come from libzint; every image is fixed by its seed
// and index.
#pragma once

#include <cstdint>
#include <string>

#include "support/fixtures.h"

namespace bench_stripelon {

enum class CaptureClass {
    Flatbed,
    Phone,
    Bottle,
    AnyAngle,
    Thermal,
    OnePixel,
    Itf14Bearers,
    NoBarcode,
    Print300,
    SteepPerspective
};
inline constexpr int kCaptureClasses = 10;
const char* class_name(CaptureClass c);

struct Capture {
    CaptureClass kind;
    fixtures::Linear type;
    std::string expected;     // empty for a page without a barcode
    fixtures::GreyPage page;  // top-first, with its resolution
};

// Image `index` of class `kind` in the set of `seed`: the symbology cycles
// with the index (ITF only for the bearer class), the rest is drawn from
// the seed.
Capture make_capture(CaptureClass kind, std::uint32_t seed, int index);

}  // namespace bench_stripelon
