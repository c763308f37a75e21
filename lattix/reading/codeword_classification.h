// From element widths on one scan line to a codeword value and its cluster.
//
// A scan line is one row of a binarised cut-out: pixel values 0 (dark) and
// 1 (light); any non-zero value counts as light. Columns are counted from 1,
// so column c is line[c - 1].
//
// The codeword reader drives these stages: measure the eight element widths
// at a start column, build the list of rounding thresholds, and for each
// threshold in turn quantise the widths to module counts and look them up;
// the first vector that sums to 17 and is found in the cluster tables wins.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

namespace lattix {

inline constexpr int kElementsPerCodeword = 8;
inline constexpr int kModulesPerCodeword = 17;
inline constexpr int kCodewordValues = 929;
inline constexpr int kDarkPixel = 0;
inline constexpr int kLightPixel = 1;

// Eight element widths in pixels, in reading order. Positions 0, 2, 4, 6
// are the odd elements (bars on a forward read), 1, 3, 5, 7 the even ones.
using ElementWidths = std::array<int, kElementsPerCodeword>;
// Eight module counts in reading order (bar first after any reversal).
using ModuleCounts = std::array<int, kElementsPerCodeword>;

// Lengths of eight alternating runs starting at column `start` (from 1),
// the first of colour `first_colour` (kDarkPixel or kLightPixel). A start
// pixel of the other colour gives a first width of 0. When the line ends
// inside a run, that run keeps its partial length and later widths are 0.
// `limit` only gates the start: start >= limit, start < 1 or a start past
// the end of the line give eight zeros.
ElementWidths measure_runs(std::span<const std::uint8_t> line, int start, int limit, int first_colour);

// Measured module width of a set of element widths: their sum / 17.
double measured_module_width(const ElementWidths& widths);

inline constexpr int kMaxThresholds = 1024;

// Ordered rounding thresholds and the narrow-element counts found while
// building them. Only values[0 .. count-1] are meaningful.
struct ThresholdList {
    std::array<double, kMaxThresholds> values;
    int count = 0;
    int narrow_odd = 0;   // odd elements narrower than 0.9 module widths (+ tie-break)
    int narrow_even = 0;  // even elements narrower than 0.9 module widths (+ tie-break)
};

// Thresholds to try for these widths, module width w, rounding floor f
// (0.05 or 0.2) and ceiling q (callers pass 0.95). The list is empty
// (count 0) when the bar or space total rounds to 0 modules, or when w, f or
// q is not a finite number or w <= 0. It never holds more than
// kMaxThresholds entries; with q = 0.95 and f = 0.05 or 0.2 it holds at
// most 18.
ThresholdList threshold_list(const ElementWidths& widths, double w, double f, double q);

// Module counts of the widths at module width w for threshold t: odd
// elements rounded up from fraction t, even ones from 1 - t (with the
// special paths for equal bar and space module widths). Every count is at
// least 1; the sum is not checked (the caller keeps only sums of 17).
// A non-finite or non-positive w gives eight 1s.
ModuleCounts quantise_modules(const ElementWidths& widths, double w, double t, int narrow_odd, int narrow_even);

// quantise_modules of one set of widths at threshold after threshold: what
// does not depend on the threshold (the ratios to w, their whole and
// fractional parts, the equal-width test and its fallbacks) is worked out
// once. at(t) is quantise_modules(widths, w, t, narrow_odd, narrow_even).
class ModuleQuantiser {
public:
    ModuleQuantiser(const ElementWidths& widths, double w, int narrow_odd, int narrow_even);
    ModuleCounts at(double t) const;

    // When bar and space modules differ in width (the common case), at(t)
    // is the least counts with one module more for each element whose
    // fraction reaches its threshold, and one threshold after another
    // differs only in a few bits; when they are equal and the nearest
    // counts sum to 17, at(t) is those counts whatever t. by_mask() tells
    // whether either holds, and then at(t) is counts(up_mask(t)) with the
    // sum 17 - sum_gap() + popcount(up_mask(t)), and two thresholds give
    // the same counts exactly when they give the same mask. The codeword
    // reader compares masks and sums instead of count vectors.
    bool by_mask() const { return by_mask_; }
    unsigned up_mask(double t) const {
        const double t_even = 1.0 - t;
        unsigned m = 0;
        for (int k = 0; k < kElementsPerCodeword; k += 2) {
            m |= static_cast<unsigned>(fraction_[k] >= t) << k;
            m |= static_cast<unsigned>(fraction_[k + 1] >= t_even) << (k + 1);
        }
        return m & raisable_;
    }
    // 17 less the sum of the least counts: a mask of this many bits sums to 17.
    int sum_gap() const { return sum_gap_; }
    ModuleCounts counts(unsigned mask) const {
        ModuleCounts m = least_;
        for (int k = 0; k < kElementsPerCodeword; ++k) m[k] += static_cast<int>((mask >> k) & 1U);
        return m;
    }

private:
    // Odd elements rounded up from fraction t_odd, even ones from t_even.
    void round_pairs(double t_odd, double t_even, ModuleCounts& m) const;

    bool valid_;
    int narrow_odd_;
    int narrow_even_;
    bool same_width_ = false;
    bool whole_pixels_ = false;
    std::array<double, kElementsPerCodeword> fraction_{};
    ModuleCounts down_{};
    ModuleCounts up_{};
    ModuleCounts nearest_{};
    ModuleCounts alternating_{};
    // The same, each count raised to at least 1 as at() returns them, and
    // the sum of the nearest counts: the common cases need no more.
    ModuleCounts down_at_least_1_{};
    ModuleCounts up_at_least_1_{};
    ModuleCounts nearest_at_least_1_{};
    int nearest_sum_ = 0;
    // The mask form (see by_mask()): the least counts, the elements one
    // module more when rounded up, and 17 less the sum of the least counts.
    bool by_mask_ = false;
    ModuleCounts least_{};
    unsigned raisable_ = 0;
    int sum_gap_ = 0;
};

// Codeword value 0..928, or -1 when not found, and the cluster number
// K = (m1 - m3 + m5 - m7 + 9) mod 9, which is reported also when the value is
// -1. Only exact matches against the 17-module patterns of clusters 0, 3
// and 6 are answered; the lookup is a constant-time index.
struct CodewordMatch {
    int value = -1;
    int cluster = -1;
};
CodewordMatch lookup_codeword(const ModuleCounts& counts);

// Reverses the eight counts (a codeword read on a mirrored line, space
// first, into reading order).
ModuleCounts reversed(const ModuleCounts& counts);

// The table entry itself: the eight element widths of `value` in `cluster`
// (0, 3 or 6), bar first. Returns false for any other cluster or value.
bool codeword_widths(int cluster, int value, ModuleCounts& widths);

}  // namespace lattix
