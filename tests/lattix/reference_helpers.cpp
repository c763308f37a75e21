#include "reference_helpers.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace lattix {

ModeResult mode(std::span<const double> x) {
    std::vector<double> sorted;
    for (double v : x)
        if (!std::isnan(v)) sorted.push_back(v);
    std::sort(sorted.begin(), sorted.end());
    ModeResult best;
    for (std::size_t i = 0; i < sorted.size();) {
        std::size_t j = i;
        while (j < sorted.size() && sorted[j] == sorted[i]) ++j;
        if (j - i > best.frequency) best = {sorted[i], j - i};
        i = j;
    }
    return best;
}

double sum(std::span<const double> x) {
    double total = 0.0;
    for (double v : x) total += v;
    return total;
}

std::vector<double> row_sums(const Matrix& a) {
    if (a.cols != 0 && a.cells.size() / a.cols < a.rows) return {};
    std::vector<double> sums(a.rows, 0.0);
    for (std::size_t r = 0; r < a.rows; ++r)
        for (std::size_t c = 0; c < a.cols; ++c) sums[r] += a.cell(r, c);
    return sums;
}

std::size_t count_true(std::span<const double> x) {
    return static_cast<std::size_t>(std::count_if(x.begin(), x.end(), [](double v) { return v != 0.0; }));
}

std::size_t count_true(std::span<const std::uint8_t> x) {
    return static_cast<std::size_t>(std::count_if(x.begin(), x.end(), [](std::uint8_t v) { return v != 0; }));
}

double mean_of_bytes(const std::uint8_t* first, std::size_t count, std::ptrdiff_t step) {
    if (first == nullptr || count == 0) return std::numeric_limits<double>::quiet_NaN();
    double total = 0.0;
    const std::uint8_t* p = first;
    for (std::size_t i = 0; i < count; ++i, p += step) total += *p;
    return total / static_cast<double>(count);
}

Matrix rotate_quarter(const Matrix& a) {
    Matrix b(a.cols, a.rows);
    if (!rotate_quarter(std::span<const double>(a.cells), a.rows, a.cols, std::span<double>(b.cells))) return Matrix{};
    return b;
}

namespace {

template <class In>
IntGrid neighbourhood(const Grid<In>& image, int centre, int neighbour) {
    IntGrid out(image.height, image.width);
    for (int r = 0; r < image.height; ++r)
        for (int c = 0; c < image.width; ++c) {
            std::int32_t v = 0;
            for (int dr = -1; dr <= 1; ++dr)
                for (int dc = -1; dc <= 1; ++dc) {
                    const int rr = r + dr, cc = c + dc;
                    if (rr < 0 || cc < 0 || rr >= image.height || cc >= image.width) continue;
                    v += (dr == 0 && dc == 0 ? centre : neighbour) * static_cast<std::int32_t>(image.cell(rr, cc));
                }
            out.cell(r, c) = v;
        }
    return out;
}

}  // namespace

IntGrid sharpen_times3(const ByteGrid& image) { return neighbourhood(image, 11, -1); }

IntGrid smooth_times4(const IntGrid& image) { return neighbourhood(image, 1, 1); }

ElementWidths measure_runs(std::span<const double> line, int start, int limit, int first_colour) {
    // The library reads a pixel as light when it is not 0, which a byte of
    // (v != 0) says exactly.
    std::vector<std::uint8_t> bytes(line.size());
    for (std::size_t i = 0; i < line.size(); ++i) bytes[i] = line[i] != 0.0 ? 1 : 0;
    return measure_runs(std::span<const std::uint8_t>(bytes), start, limit, first_colour);
}

}  // namespace lattix
