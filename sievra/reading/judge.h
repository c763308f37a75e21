// The three ways of judging a reading.
#pragma once

#include "core/instances.h"

namespace sievra {

// Methods 0 and 1: the holes of every box of the pattern side. Fills
// criteria, results, score and authentic; 0 or -4.
int judge_by_holes(const DocProcInstance& proc, DocReadInstance& read, int method);

// Method 2: the characters of the side with more boxes against their
// mirrored partners on the other side. Fills criteria, results, score and
// authentic (score at the threshold and at least three characters
// passed); never fails.
void judge_by_matching(const DocProcInstance& proc, DocReadInstance& read);

}  // namespace sievra
