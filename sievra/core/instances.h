// The two instances the exports hand out. Both are single zero-filled heap
// blocks; the opaque names of sievra.h are these global structs.
#pragma once

#include <cstdint>

#include "core/records.h"
#include "core/templates.h"
#include "core/working_image.h"
#include "platform/sync.h"
#include "scantk_types.h"

// One prepared document: straightened sides, their frames and the bands of
// the reference pattern. Only read_counter changes after creation.
struct DocProcInstance {
    std::int32_t mode;            // 0 = 200 dpi, 1 = 300 dpi
    std::int32_t bit_count;       // biBitCount of the input front
    std::int32_t pattern_side;    // 0 front, 1 back
    std::int32_t default_method;  // 0, or 2 without a pattern
    std::uint8_t pattern_present;
    std::int32_t proc_number;
    std::int32_t read_counter;
    platform::Semaphore* lock;                  // guards read_counter
    const sievra::WorkingImage* hole_template;  // shared library data
    const sievra::GlyphTemplate* glyph_table;   // shared library data
    sievra::PatternRecord pattern;
    BITMAPINFOHEADER* front_image;  // straightened, owned
    BITMAPINFOHEADER* back_image;
    sievra::WorkingImage* front_work;
    sievra::WorkingImage* back_work;
    sievra::SystemFrame front_system;
    sievra::SystemFrame back_system;
};

namespace sievra {

// What a reading with text keeps.
struct TextReading {
    float score;
    PixelRegion front_region;
    PixelRegion back_region;
    char front_text[kTextBytes];
    char back_text[kTextBytes];
    CharBox front_boxes[kMaxBoxes];
    CharBox back_boxes[kMaxBoxes];
    CharResult results[kMaxBoxes];
};

// What the judgement of a bare region keeps.
struct RegionReading {
    PixelRegion region;
    HoleSet region_result;
};

}  // namespace sievra

// One reading of a document; complete when returned, never changed after.
struct DocReadInstance {
    std::int32_t read_number;
    std::int32_t proc_number;
    sievra::Criteria criteria;
    std::uint8_t authentic;
    std::uint8_t text_mode;  // 1 text reading, 0 bare region
    union {
        sievra::TextReading text;
        sievra::RegionReading area;
    };
};

namespace sievra {

// A zero-filled reading, or nullptr; release it with free_read_instance().
DocReadInstance* new_read_instance();
void free_read_instance(DocReadInstance* read);

// Frees a document and everything it owns; null is accepted.
void free_proc_instance(DocProcInstance* proc);

// Takes the next read number of a document under its lock; false when the
// lock fails (the number is then not taken).
bool take_read_number(DocProcInstance& proc, std::int32_t& number);

}  // namespace sievra
