// Splits an image's rows into strips and runs a job on each, on OpenCV's
// worker threads (one strip when OpenCV runs on one thread).
#pragma once

#include <functional>

namespace tonalis {

// The number of strips for `rows` rows on OpenCV's current thread count (0
// for no rows).
int strip_count(int rows);

// Calls job(first_row, end_row, strip_index) for `strips` consecutive
// strips that cover rows [0, rows). The count is the caller's, taken once,
// so that strip indices stay below it even if the thread count changes.
void for_each_strip(int rows, int strips, const std::function<void(int, int, int)>& job);

}  // namespace tonalis
