#include "front/patterns.h"

#include <cmath>

#include "numeric/array_helpers.h"

namespace lattix {

namespace {

constexpr std::array<int, kStartRuns> kStartReference{8, 1, 1, 1, 1, 1, 1, 3};
constexpr std::array<int, kStopRuns> kMirroredStopReference{1, 2, 1, 1, 1, 3, 1, 1, 7};

// Runs of one line from column x (from 1) to the end of the line.
void measure_line(std::span<const std::uint8_t> line, int x, int count, std::array<int, kMaxPatternRuns>& runs) {
    runs.fill(0);
    int colour = 0;  // dark first
    int length = 0;
    int recorded = 0;
    const int n = static_cast<int>(line.size());
    for (int c = x; c <= n && recorded < count; ++c) {
        const int pixel = line[static_cast<std::size_t>(c - 1)] != 0 ? 1 : 0;
        if (pixel == colour) {
            ++length;
        } else {
            runs[static_cast<std::size_t>(recorded++)] = length;
            colour = 1 - colour;
            length = 1;
        }
    }
    if (recorded < count) runs[static_cast<std::size_t>(recorded)] = length;
}

PatternMatch find_pattern(const PatternRuns& runs, double scan_lines, std::span<const int> reference) {
    PatternMatch match;
    const int lines =
        std::min<int>(static_cast<int>(runs.first_dark.size()), scan_lines > 0 ? static_cast<int>(scan_lines) : 0);
    const int k = static_cast<int>(reference.size());
    int matching = 0;
    double v_total = 0;
    double x_total = 0;
    for (int l = 0; l < lines; ++l) {
        double v = 0;
        const auto& line_runs = runs.runs[static_cast<std::size_t>(l)];
        if (!line_matches_pattern(std::span<const int>(line_runs.data(), static_cast<std::size_t>(k)), reference, v))
            continue;
        ++matching;
        v_total += v;
        x_total += runs.first_dark[static_cast<std::size_t>(l)];
    }
    if (matching == 0) return match;
    match.found = 1;
    match.score = 100.0 * matching / scan_lines;
    match.module_width = v_total / matching;
    match.column = std::floor(x_total / matching);
    return match;
}

}  // namespace

PatternRuns measure_pattern_runs(const BitGrid& image, double scan_lines, double line_length, int runs_per_line,
                                 double start_column) {
    PatternRuns out;
    out.runs_per_line = runs_per_line;
    if (runs_per_line < 1 || runs_per_line > kMaxPatternRuns) return out;
    const int lines = std::min<int>(image.height, scan_lines > 0 ? static_cast<int>(scan_lines) : 0);
    if (image.empty() || lines <= 0) return out;
    const double d = line_length;
    out.first_dark.assign(static_cast<std::size_t>(lines), 0);
    out.runs.assign(static_cast<std::size_t>(lines), {});
    const bool search = !(start_column > 1);
    const int fixed_start = search ? 1 : static_cast<int>(std::min(start_column, 2147483647.0));
    for (int l = 0; l < lines; ++l) {
        auto line = image.row(l);
        const int n = image.width;
        int x = fixed_start;
        if (search && line[0] != 0 && d > 2) {
            while (x <= d && x <= n && line[static_cast<std::size_t>(x - 1)] != 0) ++x;
        }
        out.first_dark[static_cast<std::size_t>(l)] = x;
        if (d > x) measure_line(line, x, runs_per_line, out.runs[static_cast<std::size_t>(l)]);
    }
    return out;
}

bool line_matches_pattern(std::span<const int> runs, std::span<const int> reference, double& v) {
    const int k = static_cast<int>(reference.size());
    const int modules = 17 + (k == kStopRuns ? 1 : 0);
    const int space_modules = k == kStopRuns ? 7 : 6;
    double total = 0, bars = 0, spaces = 0;
    for (int i = 0; i < k; ++i) {
        total += runs[static_cast<std::size_t>(i)];
        (i % 2 == 0 ? bars : spaces) += runs[static_cast<std::size_t>(i)];
    }
    v = total / modules;
    if (v == 0) return false;
    const double a = bars / 11;
    const double s = spaces / space_modules;
    const double rho = 2 * std::fabs(a - s) / (a + s);
    const double t1 = 0.5 + rho;
    const double t2 = std::fabs(0.5 - rho);

    std::array<int, kMaxPatternRuns> m{};
    for (int i = 0; i < k; ++i) {
        const double x = runs[static_cast<std::size_t>(i)] / v;
        const bool bar = i % 2 == 0;
        double r;
        if (s == a) r = round_half_away(x);
        else if (s < a) r = round_with_threshold(x, bar ? t1 : t2);
        else r = round_with_threshold(x, bar ? t2 : t1);
        m[static_cast<std::size_t>(i)] = static_cast<int>(r);
    }
    // An empty element takes one module from a neighbour.
    for (int i = 0; i < k; ++i) {
        if (m[static_cast<std::size_t>(i)] > 0) continue;
        m[static_cast<std::size_t>(i)] = 1;
        int from;
        if (i == 0) from = 1;
        else if (i == k - 1) from = k - 2;
        else from = m[static_cast<std::size_t>(i - 1)] > 1 ? i - 1 : i + 1;
        m[static_cast<std::size_t>(from)] -= 1;
    }
    for (int i = 0; i < k; ++i)
        if (m[static_cast<std::size_t>(i)] != reference[static_cast<std::size_t>(i)]) return false;
    return true;
}

PatternMatch find_start_pattern(const PatternRuns& runs, double scan_lines) {
    if (runs.runs_per_line != kStartRuns) return {};
    return find_pattern(runs, scan_lines, kStartReference);
}

PatternMatch find_stop_pattern(const PatternRuns& runs, double scan_lines) {
    if (runs.runs_per_line != kStopRuns) return {};
    return find_pattern(runs, scan_lines, kMirroredStopReference);
}

}  // namespace lattix
