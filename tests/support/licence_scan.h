// Licence-back scans of any module size: a libzint PDF417 symbol with an
// AAMVA-like payload, area-sampled onto the card at a fractional number of
// pixels per module (as a scanner's sensor integrates the print), then
// placed, turned and degraded like a real capture. Deterministic for a
// given seed.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "support/fixtures.h"

namespace fixtures {

struct LicenceScan {
    int dpi = 200;
    double module_mm = 0.254;  // narrow element width on the card
    int depth = 8;
    int ec_level = 4;
    int data_columns = 10;
    int bytes = 250;
    std::uint32_t seed = 1;
    std::uint8_t ink = 20;     // grey of the printed bars
    std::uint8_t paper = 235;  // grey of the card
    double rotate_deg = 0;     // turn of the card on the glass; the scan grows to hold it
    int quarter_turns = 0;     // 1: the card scanned portrait (90 degrees), 2: 180, 3: 270
    double blur_sigma = 0;     // optics, pixels
    double noise_sigma = 0;    // sensor noise, grey levels
    double uneven_light = 0;   // darkening towards one corner, 0..1
    int jpeg_quality = 0;      // > 0: JPEG round trip
};

struct ScannedLicence {
    std::string data;  // the bytes encoded
    GreyPage page;     // top-first grey, the page as scanned
    DibPtr dib;        // the page at the scan's depth; null when encoding failed
    std::string error;
};

ScannedLicence scan_licence(const LicenceScan& how);

// Pixels per module of a module size at a resolution.
inline double module_px(double module_mm, int dpi) { return module_mm * dpi / 25.4; }

}  // namespace fixtures
