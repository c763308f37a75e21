// How far a passed check digit vouches for its field: the classifier's
// confidences and alternatives make a distribution over what each covered
// character may be, and the check digit rules out every reading that does
// not agree with it. What is left is the chance that the kept reading is
// the true one, given that the true one agrees with its check digit; a
// low chance means other readings, as likely by the classifier, agree
// too (a check passing by chance, or after a repair the reading does not
// support).
#pragma once

#include <array>

#include "mrz.h"
#include "parse/layout.h"
#include "parse/zone_checks.h"

namespace mrz {

// The chance, 0..1, that the characters check `check` (MRZ_CHECK_*) of
// `checks` covers and its digit are exactly those of `text`, among the
// readings of `lines` under which every check of the zone agrees (the
// composite digit joins them; without one, among those under which that
// check agrees). Characters each place does not admit count as their look-alike
// there (as the layout repairs them) or not at all; a reading without
// alternatives leaves the rest of its confidence to its look-alike. 0 when a character
// of the text has no chance by the reading (an unread one).
double kept_reading_chance(const Layout& layout, const MrzLine* lines, const ZoneLines& text,
                           const std::array<CheckState, 5>& checks, int check);

}  // namespace mrz
