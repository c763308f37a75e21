// The two instances the exports hand out. Both are single zero-filled heap
// blocks; the opaque names of sievra.h are these global structs.
#pragma once

#include <cstdint>

#include "core/records.h"
#include "core/working_image.h"
#include "holes/templates.h"
#include "platform/sync.h"
#include "scantk_types.h"

// One prepared document: straightened sides, their frames and the bands of
// the reference pattern. Only readCounter changes after creation.
struct DocProcInstance {
    std::int32_t mode;           // 0 = 200 dpi, 1 = 300 dpi
    std::int32_t bitCount;       // biBitCount of the input front
    std::int32_t patternSide;    // 0 front, 1 back
    std::int32_t defaultMethod;  // 0, or 2 without a pattern
    std::uint8_t patternPresent;
    std::int32_t procNumber;
    std::int32_t readCounter;
    platform::Semaphore* lock;   // guards readCounter
    const sievra::WorkingImage* holeTemplate;  // shared library data
    const sievra::GlyphTemplate* glyphTable;   // shared library data
    sievra::PatternRecord pattern;
    BITMAPINFOHEADER* frontImage;  // straightened, owned
    BITMAPINFOHEADER* backImage;
    sievra::WorkingImage* frontWork;
    sievra::WorkingImage* backWork;
    sievra::SystemFrame frontSystem;
    sievra::SystemFrame backSystem;
};

namespace sievra {

// What a reading with text keeps.
struct TextReading {
    float score;
    PixelRegion frontRegion;
    PixelRegion backRegion;
    char frontText[kTextBytes];
    char backText[kTextBytes];
    CharBox frontBoxes[kMaxBoxes];
    CharBox backBoxes[kMaxBoxes];
    CharResult results[kMaxBoxes];
};

// What the judgement of a bare region keeps.
struct RegionReading {
    PixelRegion region;
    HoleSet regionResult;
};

}  // namespace sievra

// One reading of a document; complete when returned, never changed after.
struct DocReadInstance {
    std::int32_t readNumber;
    std::int32_t procNumber;
    sievra::Criteria criteria;
    std::uint8_t authentic;
    std::uint8_t textMode;  // 1 text reading, 0 bare region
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
