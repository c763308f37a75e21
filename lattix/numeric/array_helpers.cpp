#include "numeric/array_helpers.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace lattix {

namespace {

template <class T>
void longest_run(std::vector<T>& sorted, T& value, std::size_t& frequency) {
    std::sort(sorted.begin(), sorted.end());
    value = T{};
    frequency = 0;
    std::size_t i = 0;
    while (i < sorted.size()) {
        std::size_t j = i + 1;
        while (j < sorted.size() && sorted[j] == sorted[i]) ++j;
        // Only a strictly longer run replaces the best, so the smallest of
        // equally frequent values wins.
        if (j - i > frequency) {
            frequency = j - i;
            value = sorted[i];
        }
        i = j;
    }
}

}  // namespace

IntModeResult mode(std::span<const int> x) {
    std::vector<int> sorted(x.begin(), x.end());
    IntModeResult result;
    longest_run(sorted, result.value, result.frequency);
    return result;
}

double mean_of_nonzero(std::span<const double> x) {
    double total = 0.0;
    std::size_t count = 0;
    for (double v : x) {
        if (v != 0.0) {
            total += v;
            ++count;
        }
    }
    if (count == 0) return std::numeric_limits<double>::quiet_NaN();
    return total / static_cast<double>(count);
}

double round_with_threshold(double x, double t) {
    const double a = std::trunc(x);
    return (x - a >= t) ? a + 1.0 : a;
}

void round_with_threshold(std::span<const double> x, double t, std::span<double> out) {
    const std::size_t n = std::min(x.size(), out.size());
    for (std::size_t i = 0; i < n; ++i) out[i] = round_with_threshold(x[i], t);
}

double floored_mod(double x, double y) {
    if (y == 0.0) return std::numeric_limits<double>::quiet_NaN();
    return x - std::floor(x / y) * y;
}

int floored_mod(int x, int y) {
    if (y <= 0) return 0;
    const int r = x % y;
    return r < 0 ? r + y : r;
}

void flip_left_right(Matrix& a) { flip_left_right(std::span<double>(a.cells), a.rows, a.cols); }

}  // namespace lattix
