// Helpers of the Sievra tests: small hand-made scans, stand-in
// straighteners, hand-built documents and the scripted OCR engine.
#pragma once

#include <cmath>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "common/dib.h"
#include "core/instances.h"
#include "core/library_state.h"
#include "engines/fake_engine.h"
#include "platform/modules.h"
#include "scantk_types.h"

namespace sievra_test {

using common::DibPtr;

inline int pels(int dpi) { return dpi == 200 ? 7874 : dpi == 300 ? 11811 : 3937; }

// A packed DIB whose grey level at (x, y) (y in storage order, 0 = bottom)
// is level(x, y); for 24/32 bits all three channels get it, for 4 bits the
// level is taken as 0..15.
DibPtr make_scan(int width, int height, int depth, int dpi, const std::function<int(int, int)>& level);

// Storage-order rows of alternating bands: `lengths` from row 0 upwards,
// the first dark when first_dark, with the given levels; rows past the list
// are light.
std::function<int(int, int)> banded(std::vector<int> lengths, bool first_dark, int dark = 30, int light = 220);

// Stand-in straighteners bound into the library state for one scope, in
// place of the entries bound at load.
struct StraightenerOverride {
    explicit StraightenerOverride(sievra::Straightener replacement)
        : previous(std::exchange(sievra::library().straightener, replacement)) {}
    ~StraightenerOverride() { sievra::library().straightener = previous; }
    sievra::Straightener previous;
};
// Returns the image unchanged, angles 0 and pi/2, selector 0, origin (0, 0).
sievra::Straightener identity_straightener();
// Returns null on the call numbered `fail_at` (0-based) since the last
// reset_straightener_calls(), the image otherwise.
sievra::Straightener failing_straightener(int fail_at);
// Returns a buffer of the input's size but reports it larger by the given
// numbers of columns and rows.
sievra::Straightener oversized_straightener(int extra_width, int extra_height);
void reset_straightener_calls();
int released_buffers();  // buffers given back since the last reset

// A document built by hand around one front working image of the given
// mode (the back is a blank copy), with light bands as given and identity
// frames. For judge_holes and the judging methods.
struct HandDocument {
    DocProcInstance proc{};
    sievra::WorkingImagePtr front;
    sievra::WorkingImagePtr back;
    HandDocument(int mode, int width, int height, int bit_count = 8);
    void add_light_band(int first, int last);
};

// The scripted engine loaded with dlopen; closed when the object ends.
struct FakeEngine {
    explicit FakeEngine(const char* path);
    ~FakeEngine();
    void* module = nullptr;
    fake_engine::Script* script = nullptr;  // null for the variant without it
    void reset();
};

fake_engine::Box box(int y0, int y1, int x0, int x1, char code);

// The reading's lines: text split at the NULs until the empty line.
std::vector<std::string> lines_of(const char* text);

}  // namespace sievra_test
