// Repairs of what the classifier read, before the fields are taken:
//
//  - in a place that holds only digits (or only letters) a character of
//    the other kind gives way to the best alternative that may stand
//    there, or to its look-alike (0/O, 1/I, 2/Z, 5/S, 8/B);
//  - the names end where three fillers follow one another, and only
//    fillers stand after them: a character there whose alternatives hold
//    the filler becomes one (a worn filler reads much like a K);
//  - where check digits fail, the alternatives of the characters they
//    cover (and those look-alikes) are tried, and the cheapest choice
//    that makes every check of the zone pass is kept. When no choice does,
//    nothing of this second kind is changed.
//
// An unread character ('?') is never replaced.
#pragma once

#include <array>

#include "mrz.h"
#include "parse/layout.h"
#include "parse/zone_checks.h"

namespace mrz {

struct RepairedZone {
    ZoneLines text;
    std::array<std::array<bool, MRZ_MAX_LINE_LENGTH>, MRZ_MAX_LINES> changed{};
    bool checks_repaired = false;  // the second kind of repair was used
    // A letter or digit after the end of the names (three fillers in a
    // row) that no alternative makes a filler.
    bool name_after_its_end = false;
};

// The look-alike of a letter or digit of the other kind, or 0.
char look_alike(char c);

// `lines` hold what was read: each character's first choice (read), its
// confidence and alternatives. layout.lines lines of layout.length.
RepairedZone repair_zone(const Layout& layout, const MrzLine* lines);

}  // namespace mrz
