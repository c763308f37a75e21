// Phone-like photographs of a licence back: a libzint PDF417 symbol with an
// AAMVA-like payload printed on a card, the card lying in a scene (a desk
// with clutter), tilted out of the plane and turned in it, seen through a
// pinhole camera, then degraded as a phone degrades it (defocus, motion
// blur, a glare spot, a shadow band, sensor noise, JPEG); the print may be
// warped (a bent card, whose rows bow). Deterministic for a given seed.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "support/fixtures.h"

namespace lattix_photo {

struct PhotoCapture {
    std::uint32_t seed = 1;
    double megapixels = 2;     // the photo's size, 4:3
    double module_px = 2;      // narrow module width in the photo, at the symbol's centre
    double tilt_deg = 0;       // the card's tilt out of the image plane
    double tilt_axis_deg = 0;  // direction in the card plane of the axis it tilts about
    double turn_deg = 0;       // the card's turn in the image plane
    int ec_level = 4;
    int data_columns = 10;
    int bytes = 250;
    double defocus_sigma = 0.6;  // pixels
    double motion_px = 0;        // length of a straight motion blur
    double motion_deg = 0;       // its direction
    double glare = 0;            // 0..1: a saturated highlight over part of the symbol
    double shadow = 0;           // 0..1: depth of a soft shadow band across the card
    bool clutter = false;        // other print and objects on the desk
    double bow_modules = 0;      // warped print: the rows bowed by this many modules at the card's middle
    double noise_sigma = 3;      // grey levels
    int jpeg_quality = 85;       // > 0: JPEG round trip
};

struct Photo {
    std::string data;         // the bytes encoded
    fixtures::GreyPage page;  // top-first grey, 300 dpi as a file without a resolution loads
    fixtures::DibPtr dib;     // the page as an 8-bit packed DIB; null when encoding failed
    std::string error;
    // Where the symbol lies, for measuring what a reading stage lost: the
    // projective map (row-major 3 x 3) from a place on the symbol in
    // modules (x across from the start pattern's outer edge, y down from
    // its top edge, a row being 3 modules high) to the page's pixel
    // coordinates (pixel centres at whole numbers, top-first), and the
    // symbol's size in modules across and in rows. A bowed card's map
    // holds the card as if flat.
    std::array<double, 9> module_to_page{};
    int symbol_modules = 0;
    int symbol_rows = 0;
};

Photo take_photo(const PhotoCapture& how);

}  // namespace lattix_photo
