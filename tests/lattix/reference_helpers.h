// Plain helpers only the tests use: the double vote, sums and counts, the
// matrix turn, the two filter steps the fused filter must equal, and the
// run measurement on a scan line of doubles. They live beside the tests so
// that the library carries no code it never calls.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "numeric/array_helpers.h"
#include "numeric/grid.h"
#include "reading/codeword_classification.h"

namespace lattix {

// The most frequent value of a vote and how often it occurs.
struct ModeResult {
    double value = 0.0;
    std::size_t frequency = 0;
};
// Of equally frequent values the smallest wins; empty gives 0 with
// frequency 0; NaN entries are ignored.
ModeResult mode(std::span<const double> x);

double sum(std::span<const double> x);
// Sum of every row (empty when the buffer is too small).
std::vector<double> row_sums(const Matrix& a);
// Entries that are not 0.
std::size_t count_true(std::span<const double> x);
std::size_t count_true(std::span<const std::uint8_t> x);
// Mean of first[0], first[step], ..., count of them; count 0 gives NaN.
double mean_of_bytes(const std::uint8_t* first, std::size_t count, std::ptrdiff_t step = 1);

// The matrix turned 90 degrees counter-clockwise (empty when it does not fit).
Matrix rotate_quarter(const Matrix& a);

// The two filter steps, literally: 11 x value minus the eight neighbours,
// and the 3 x 3 sum, neighbours outside counting as 0.
IntGrid sharpen_times3(const ByteGrid& image);
IntGrid smooth_times4(const IntGrid& image);

// measure_runs on a scan line of doubles (0.0 dark, anything else light).
ElementWidths measure_runs(std::span<const double> line, int start, int limit, int first_colour);

}  // namespace lattix
