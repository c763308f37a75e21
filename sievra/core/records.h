// The records a document and its readings are made of. Their in-memory
// layout is ours; the trace dumps serialise them field by field
// (trace/byte_writer.h), never as raw structs. CharBox is the exception: the
// OCR engine writes it, so its 20-byte layout is fixed.
#pragma once

#include <cstddef>
#include <cstdint>

#include "common/resolution.h"

namespace sievra {

inline constexpr int kModes = 2;  // 0 = 200 dpi, 1 = 300 dpi
inline constexpr int kResolution200 = common::kPelsPerMetre200Dpi;
inline constexpr int kResolution300 = common::kPelsPerMetre300Dpi;
// The resolutions a scan may have, in mode order: the page check takes
// these, and sv_accepted_resolutions hands the same table to callers.
inline constexpr std::int32_t kModeResolutions[kModes] = {kResolution200, kResolution300};
inline constexpr int kMaxBands = 100;      // bands kept per kind
inline constexpr int kTextBytes = 256;     // text field per side
inline constexpr int kTextCapacity = 254;  // what the OCR engine may write
inline constexpr int kMaxBoxes = 256;      // box entries per side, end marker included
inline constexpr int kMaxHoles = 2048;     // holes per character or region
// Candidate limits of the hole search: a character's, and a region's,
// which may fill the whole capacity of its hole set.
inline constexpr int kCharHoleLimit = 256;
inline constexpr int kRegionHoleLimit = kMaxHoles;
static_assert(kCharHoleLimit <= kMaxHoles, "a character's holes fit its hole set");
inline constexpr std::uint8_t kEndMarker = 0xFF;
inline constexpr std::uint8_t kUnreadable = '!';

struct Band {
    std::int32_t first;
    std::int32_t last;
};

// Bands of the reference pattern, rows of the input scan in storage order.
struct PatternRecord {
    std::int32_t threshold;
    std::int32_t light_count;
    Band light[kMaxBands];
    std::int32_t dark_count;
    Band dark[kMaxBands];
};

struct Vec2 {
    float x;
    float y;
};

// Document frame of one straightened side.
struct SystemFrame {
    Vec2 u1;
    Vec2 u2;
    Vec2 o;
    std::uint8_t origin_flag;
};

// Parameters of the method that judges a reading.
struct Criteria {
    std::int32_t mode;
    std::int32_t bit_count;
    std::int32_t side;
    std::int32_t method;
    float score_threshold;
    float dark_ratio;
    float min_hole_share;
    std::int32_t min_contrast;
    float scale_tolerance;
    float min_correlation;
    float max_mean_diff;
    float max_sd_diff;
    float max_distance_mm;
};

// One character box as the OCR engine reports it (converted in place).
struct CharBox {
    std::int32_t y0;
    std::int32_t y1;
    std::int32_t x0;
    std::int32_t x1;
    std::uint8_t code;
    std::uint8_t padding[3];
};
static_assert(sizeof(CharBox) == 20, "the OCR engine writes 20-byte boxes");
static_assert(offsetof(CharBox, code) == 16, "CharBox layout");

struct HoleCandidate {
    float mean_image;
    float sd_image;
    float mean_template;
    float sd_template;
    std::int32_t x0;
    std::int32_t x1;
    std::int32_t y0;
    std::int32_t y1;
    float correlation;
};

struct HoleRecord {
    std::int32_t value;
    std::int32_t x;
    std::int32_t y;
    std::uint8_t kind;  // 'W' light band, 'B' dark band or none
};

struct HoleSet {
    std::int32_t count;
    std::int32_t light_average;
    std::int32_t dark_average;
    HoleRecord holes[kMaxHoles];
    HoleCandidate candidates[kMaxHoles];
};

struct CharResult {
    std::uint8_t passed;
    HoleSet holes;
    float distance;
    std::int32_t nearest_index;
};

// Options block handed to the engine's text reading, 28 bytes.
struct ReadOptions {
    std::uint8_t bytes[28];
};

// A rectangle in pixels of a straightened image.
struct PixelRegion {
    std::int32_t x;
    std::int32_t y;
    std::int32_t width;
    std::int32_t height;
};

}  // namespace sievra
