// EAN-13 read from the grey along one scan line instead of from its edges.
//
// On a blurred photo of modules of one or two pixels the thin bars and
// spaces never reach the paper's or the ink's grey: a threshold merges them
// with their neighbours, so the edges lose elements and no width rule can
// read the digits. The grey itself still shows them. This reader finds the
// symbol's outer guard bars by the quiet zones round them, places the
// start, centre and end guards on the line by matching their known
// patterns drawn at the line's module and blurred, and reads each digit as
// the one of its 20 (left half) or 10 (right half) patterns that, drawn and
// blurred the same way, lies nearest to the grey. A reading counts only
// when every digit is clearly nearer than the next pattern, the whole
// symbol drawn from the digits matches the grey, and the leading digit and
// the check digit hold.
#pragma once

#include <vector>

namespace stripelon {

struct Ean13ProfileReading {
    char text[14] = {};   // the 13 digits and a NUL
    float from = 0.0f;    // the first guard bar's start, in samples from the line's first
    float to = 0.0f;      // the last guard bar's end, in samples
    bool reversed = false;  // read from the line's end towards its start
    // Every digit nearer its pattern than the next by far more than the
    // margin a reading needs, and the symbol close to its drawing: the
    // same rule as a whole line whose widths all fit well.
    bool tight = false;
};

// Reads one EAN-13 symbol along the grey samples of a line (unit steps,
// grey levels 0..255, dark low), in either direction. False when no part
// of the line reads as a whole, checked symbol.
bool read_ean13_profile(const std::vector<float>& profile, Ean13ProfileReading& reading);

}  // namespace stripelon
