// Splits an image's rows into strips and runs a job on each, on OpenCV's
// worker threads (one strip when OpenCV runs on one thread).
#pragma once

#include <functional>

namespace tonalis {

// Calls job(first_row, end_row, strip_index) for consecutive strips that
// cover rows [0, rows); returns the number of strips (0 for no rows).
int strip_count(int rows);
void for_each_strip(int rows, const std::function<void(int, int, int)>& job);

}  // namespace tonalis
