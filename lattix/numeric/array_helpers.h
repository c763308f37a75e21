// Numeric and matrix helpers shared by the decoding stages. Their rounding
// and tie rules decide results elsewhere, so each one is exact about them.
//
// All functions are stateless. Matrices are stored row-major: element (i, j)
// of an m x n matrix (counted from 0) is cells[i * n + j].
#pragma once

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <span>
#include <utility>
#include <vector>

namespace lattix {

// A dense matrix of doubles, rows x cols, row-major; cell() is unchecked, as Grid::cell.
struct Matrix {
    std::size_t rows = 0;
    std::size_t cols = 0;
    std::vector<double> cells;

    Matrix() = default;
    Matrix(std::size_t r, std::size_t c, double fill = 0.0) : rows(r), cols(c), cells(r * c, fill) {}
    double& cell(std::size_t r, std::size_t c) { return cells[r * cols + c]; }
    double cell(std::size_t r, std::size_t c) const { return cells[r * cols + c]; }
};

// The most frequent of a vote of whole numbers (indicator votes, codeword
// votes) and how often it occurs. Of equally frequent values the smallest
// wins, so that ties resolve the same way on every reading; an empty vote
// gives value 0 with frequency 0.
struct IntModeResult {
    int value = 0;
    std::size_t frequency = 0;
};
IntModeResult mode(std::span<const int> x);

// Mean of the entries that are not 0; NaN when no entry is non-zero.
double mean_of_nonzero(std::span<const double> x);

// Nearest integer, halves away from zero: 2.5 -> 3, -2.5 -> -3, 0.49 -> 0.
// Values with |x| > 2^52 (already integral) and NaN are returned unchanged.
// Inline: the codeword reader rounds several times for every codeword.
inline double round_half_away(double x) {
    if (std::isnan(x) || std::fabs(x) > 4503599627370496.0) return x;  // 2^52
    if (x >= 0.5) return std::floor(x + 0.5);
    if (x > -0.5) return 0.0;
    return std::ceil(x - 0.5);
}

// a = x truncated toward zero; returns a + 1 when x - a >= t, else a.
// With t = 0.5 this rounds halves up for positive values; t > 1 never
// rounds up.
double round_with_threshold(double x, double t);
// Element by element: out[i] = round_with_threshold(x[i], t). Only
// min(x.size(), out.size()) elements are written; out may alias x.
void round_with_threshold(std::span<const double> x, double t, std::span<double> out);

// Floored remainder x - floor(x / y) * y (the sign follows y).
// y == 0 gives NaN.
double floored_mod(double x, double y);
// Integer form; y <= 0 gives 0.
int floored_mod(int x, int y);

// Reverses the order of the columns of a rows x cols row-major matrix in
// place (column j swaps with column cols - 1 - j). A single column or an odd
// middle column stays where it is. Does nothing when the buffer is smaller
// than rows * cols.
template <class T>
void flip_left_right(std::span<T> cells, std::size_t rows, std::size_t cols) {
    if (rows == 0 || cols == 0 || cells.size() / cols < rows) return;
    for (std::size_t r = 0; r < rows; ++r) {
        T* row = cells.data() + r * cols;
        for (std::size_t j = 0; j < cols / 2; ++j) std::swap(row[j], row[cols - 1 - j]);
    }
}
void flip_left_right(Matrix& a);

// Turns an m x n row-major matrix 90 degrees counter-clockwise into the
// n x m matrix B with B(i, j) = A(j, n - 1 - i) (from 0): the first row of B
// is the last column of A. Twice gives the 180-degree turn. `out` must hold
// m * n elements and must not alias `in`; returns false (writing nothing)
// when either buffer is too small.
template <class T>
bool rotate_quarter(std::span<const T> in, std::size_t m, std::size_t n, std::span<T> out) {
    if (m != 0 && n > SIZE_MAX / m) return false;
    const std::size_t count = m * n;
    if (in.size() < count || out.size() < count) return false;
    for (std::size_t i = 0; i < n; ++i)
        for (std::size_t j = 0; j < m; ++j) out[i * m + j] = in[j * n + (n - 1 - i)];
    return true;
}

}  // namespace lattix
