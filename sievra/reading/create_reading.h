// Readings of a prepared document.
#pragma once

#include "core/instances.h"

namespace sievra {

// Has the engine read the field (millimetres) on both sides and judges it
// with `method`. The reading, or nullptr with rc (-1, -3, -4, -7, -8, -9,
// -13).
DocReadInstance* create_reading(DocProcInstance* proc, HMODULE ocr, HANDLE event, const float* region, int method,
                                int& rc);

// Judges a bare region (millimetres) of the pattern side by its holes:
// 0 and the verdict, or a negative code (-1, -3, -4) and verdict 0.
int judge_region(DocProcInstance* proc, const float* region, unsigned char& authentic);

}  // namespace sievra
