#include "pipeline/row_strips.h"

#include <algorithm>

#include <opencv2/core.hpp>

namespace tonalis {

int strip_count(int rows) {
    if (rows < 1) return 0;
    const int threads = std::max(1, cv::getNumThreads());
    if (threads == 1) return 1;
    // A few strips per thread balances the load; strips of fewer than 32
    // rows would spend too much on their window start-up.
    return std::max(1, std::min(threads * 4, rows / 32));
}

void for_each_strip(int rows, int strips, const std::function<void(int, int, int)>& job) {
    if (rows < 1 || strips < 1) return;
    auto run = [&](const cv::Range& range) {
        for (int i = range.start; i < range.end; ++i) {
            const int first = static_cast<int>(static_cast<long long>(rows) * i / strips);
            const int end = static_cast<int>(static_cast<long long>(rows) * (i + 1) / strips);
            job(first, end, i);
        }
    };
    if (strips == 1) {
        run(cv::Range(0, 1));
    } else {
        cv::parallel_for_(cv::Range(0, strips), run);
    }
}

}  // namespace tonalis
