// The five exported entries of the engine.
#include <atomic>

#include "field_turn.h"
#include "glyph_reader.h"
#include "hole_finder.h"
#include "output_form.h"
#include "perfocr.h"
#include "platform/exception_guard.h"
#include "region_raster.h"

namespace {

static_assert(perfocr::kMaxRegionPixels == PERFOCR_MAX_REGION_PIXELS);
static_assert(perfocr::kMaxHoles == PERFOCR_MAX_HOLES);
static_assert(perfocr::kMaxTurnDeg == PERFOCR_MAX_TURN_DEG);

std::int32_t region_code(perfocr::RegionError error) {
    switch (error) {
        case perfocr::RegionError::Image: return PERFOCR_E_IMAGE;
        case perfocr::RegionError::TooLarge: return PERFOCR_E_TOO_LARGE;
        default: return PERFOCR_E_REGION;
    }
}

// The two mode switches: the only state of the engine.
std::atomic<int> g_capture_mode{0};
std::atomic<int> g_fast_mode{0};

// The characters of the region's holes found at `level`, only where the
// holes show a perforation pitch (`perforation`).
struct Reading {
    std::vector<std::vector<perfocr::ReadChar>> lines;
    bool perforation = false;
    int recognised = 0;  // characters read with a glyph
    int unread = 0;      // characters read as '!'
    int mismatched = 0;  // glyph cells the recognised ones miss or add
};
Reading read_lines(const perfocr::RegionRaster& region, perfocr::HoleLevel level, bool mirrored) {
    Reading r;
    const std::vector<perfocr::HoleCentre> holes = perfocr::find_holes(region, level);
    if (holes.size() > perfocr::kMaxHoles) return r;
    const double pitch = perfocr::hole_pitch(holes, region.pixels_per_mm);
    r.perforation = perfocr::is_perforation_pitch(pitch, region.pixels_per_mm);
    if (!r.perforation) return r;
    r.lines = perfocr::read_characters(holes, pitch, mirrored);
    for (const auto& line : r.lines)
        for (const perfocr::ReadChar& ch : line) {
            r.recognised += ch.code != '!';
            r.unread += ch.code == '!';
            r.mismatched += ch.mismatched;
        }
    return r;
}

bool better_reading(const Reading& a, const Reading& b) {
    return a.recognised > b.recognised || (a.recognised == b.recognised && a.mismatched < b.mismatched);
}

std::int32_t read_text(const BITMAPINFOHEADER* dib, std::int32_t x, std::int32_t y, std::int32_t width,
                       std::int32_t height, std::int32_t side, std::int32_t capacity, char* text,
                       PerfocrCharBox* boxes) {
    perfocr::RegionError error = perfocr::RegionError::None;
    const auto region = perfocr::cut_region(dib, x, y, width, height, error);
    if (!region) return region_code(error);
    const bool mirrored = side != 0;
    Reading reading = read_lines(*region, perfocr::HoleLevel::Dark, mirrored);
    // Blur makes the holes of a light band faint: a field whose dark holes
    // read as characters, some of them unread or misfit, is read again with
    // faint holes counted, and that reading is taken when it reads more
    // characters, or as many that fit their glyphs better. Pages whose dark
    // spots read as nothing (noise, print, blank card) are not read again.
    if (reading.perforation && (reading.unread > 0 || reading.mismatched > 0)) {
        Reading faint = read_lines(*region, perfocr::HoleLevel::Faint, mirrored);
        if (better_reading(faint, reading)) reading = std::move(faint);
    }
    perfocr::OutputFrame frame;
    frame.image_width = region->image_width;
    frame.image_height = region->image_height;
    frame.front = !mirrored;
    frame.grid_offsets = region->pixels_per_mm * 25.4 >= 250;
    return perfocr::write_reading(reading.lines, frame, capacity, text, boxes);
}

}  // namespace

extern "C" {

SCANTK_EXPORT int32_t DECODE_ReadText(const BITMAPINFOHEADER* dib, int32_t x, int32_t y, int32_t width, int32_t height,
                                      int32_t side, const PerfocrReadOptions* options, int32_t capacity, char* text,
                                      PerfocrCharBox* boxes) {
    if (dib == nullptr || options == nullptr || text == nullptr || boxes == nullptr || capacity < 2)
        return PERFOCR_E_ARGUMENT;
    return platform::guarded(PERFOCR_E_MEMORY, PERFOCR_E_INTERNAL,
                             [&] { return read_text(dib, x, y, width, height, side, capacity, text, boxes); });
}

SCANTK_EXPORT void DECODE_SetCaptureModeOn(void) { g_capture_mode = 1; }
SCANTK_EXPORT void DECODE_SetCaptureModeOff(void) { g_capture_mode = 0; }
SCANTK_EXPORT void DECODE_SetFastModeOn(void) { g_fast_mode = 1; }
SCANTK_EXPORT void DECODE_SetFastModeOff(void) { g_fast_mode = 0; }

SCANTK_EXPORT int32_t DECODE_GetModes(void) { return (g_capture_mode ? 1 : 0) | (g_fast_mode ? 2 : 0); }

}  // extern "C"
