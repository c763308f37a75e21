// Whether the light beside a symbol on a scan line is paper, judged on the
// line's grey rather than on its edges.
//
// A specular stripe or a fold across a label can wash the bars under it
// out so far that every threshold takes them for paper: the part of the
// symbol before it then ends in a "quiet zone" and, for a symbology
// without a check character, reads as a shorter text. The washed bars
// still dip below the paper beside them; a real quiet zone has no dips,
// only the slow change of light across the label.
#pragma once

#include <vector>

namespace stripelon {

// True when no sample of profile[from..to] (sample positions, clipped to
// the profile) lies below the lighter of the highest grey before it and
// the highest after it, within the span, by more than a share of the
// symbol's contrast `paper - ink` (and more than the noise of the paper).
bool quiet_in_grey(const std::vector<float>& profile, float from, float to, float ink, float paper);

}  // namespace stripelon
