#include "reading/read_codeword.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace lattix {

namespace {

constexpr double kThresholdCeiling = 0.95;

struct Line {
    Line(std::span<const std::uint8_t> p, int L)
        : pixels(p),
          limit(static_cast<int>(
              std::clamp<long long>(std::min<long long>(L, static_cast<long long>(p.size())), 0, 1LL << 30))) {}
    std::span<const std::uint8_t> pixels;
    int limit;  // last column that may be read: min(L, line size)
    // Colour of column c (from 1): 0 dark, 1 light; columns outside count as
    // neither colour.
    int at(int c) const {
        if (c < 1 || c > limit) return -1;
        return pixels[static_cast<std::size_t>(c - 1)] != 0 ? 1 : 0;
    }
};

// Bits set in each byte: std::popcount is a library call on the baseline
// instruction set, and the loop below counts once per threshold.
constexpr std::array<int, 256> kBitsOf = [] {
    std::array<int, 256> bits{};
    for (std::size_t v = 1; v < bits.size(); ++v) bits[v] = bits[v / 2] + static_cast<int>(v % 2);
    return bits;
}();

// The threshold loop of attempt() below on the quantiser's masks: the same
// counts tried in the same order with the same outputs, but a threshold
// that gives the counts of the one before, or counts that do not sum to 17,
// costs a few bit operations instead of building and summing eight counts.
bool attempt_by_mask(const ModuleQuantiser& quantiser, const ThresholdList& list, ReadDirection direction, int expected,
                     CodewordRead& out) {
    if (list.count == 0) return false;
    unsigned last = 0;
    for (int k = 0; k < list.count; ++k) {
        const unsigned mask = quantiser.up_mask(list.values[static_cast<std::size_t>(k)]);
        if (k > 0 && mask == last) continue;
        last = mask;
        if (kBitsOf[mask & 0xFFU] != quantiser.sum_gap()) {
            out.value = -1;
            continue;
        }
        const ModuleCounts counts = quantiser.counts(mask);
        const CodewordMatch match = lookup_codeword(direction == ReadDirection::Reverse ? reversed(counts) : counts);
        out.value = match.value;
        out.cluster = match.cluster;
        if (match.value != -1 && (expected == kAnyCluster || match.cluster == expected)) {
            out.modules = counts;
            return true;
        }
    }
    out.modules = quantiser.counts(last);
    return false;
}

// One attempt at start column s. Returns true on success.
bool attempt(const Line& line, int s, double w0, int L, double f, ReadDirection direction, int expected,
             int first_colour, CodewordRead& out) {
    const ElementWidths widths = measure_runs(line.pixels, s, L, first_colour);
    const double w = measured_module_width(widths);
    out.module_width = w;
    if (!(w > 0.8 * w0 && w < 1.2 * w0)) return false;
    const ThresholdList list = threshold_list(widths, w, f, kThresholdCeiling);
    const ModuleQuantiser quantiser(widths, w, list.narrow_odd, list.narrow_even);
    if (quantiser.by_mask()) return attempt_by_mask(quantiser, list, direction, expected, out);
    for (int k = 0; k < list.count; ++k) {
        const ModuleCounts counts = quantiser.at(list.values[static_cast<std::size_t>(k)]);
        // Neighbouring thresholds often round alike; the same counts give
        // the same lookup, which did not end the reading the last time.
        if (k > 0 && counts == out.modules) continue;
        out.modules = counts;
        int total = 0;
        for (int c : counts) total += c;
        if (total != kModulesPerCodeword) {
            out.value = -1;
            continue;
        }
        const CodewordMatch match = lookup_codeword(direction == ReadDirection::Reverse ? reversed(counts) : counts);
        out.value = match.value;
        out.cluster = match.cluster;
        if (match.value != -1 && (expected == kAnyCluster || match.cluster == expected)) return true;
    }
    return false;
}

}  // namespace

int codeword_start_columns(std::span<const std::uint8_t> pixels, int x, int L, ReadDirection direction,
                           int (&starts)[3]) {
    const Line line(pixels, L);
    const int d = direction == ReadDirection::Forward ? kDarkPixel : kLightPixel;
    const int e = 1 - d;
    int count = 0;
    if (line.at(x) == d) {
        // 1. The first column of the element holding x.
        if (x <= 2) {
            starts[count++] = x + 1;
        } else {
            int c = x;
            while (c > 1 && line.at(c) == d) --c;
            starts[count++] = c + 1;
        }
        // 2. The next element of the first colour to the right.
        if (x + 1 < L) {
            int c = x;
            while (c < L && line.at(c) == d) ++c;
            while (c < L && line.at(c) == e) ++c;
            starts[count++] = c;
        }
    } else {
        // 3. The next element of the first colour to the right.
        int third = x;
        if (x + 1 < L) {
            int c = x;
            while (c < L && line.at(c) == e) ++c;
            third = c;
            starts[count++] = c;
            // 4. The element of the first colour after that one.
            if (third < L - 1) {
                c = third;
                while (c < L && line.at(c) == d) ++c;
                while (c < L && line.at(c) == e) ++c;
                starts[count++] = c;
            }
        }
        // 5. The nearest element of the first colour to the left.
        if (x > 2) {
            int c = x;
            while (c > 1 && line.at(c) == e) --c;
            while (c > 1 && line.at(c) == d) --c;
            starts[count++] = c + 1;
        }
    }
    return count;
}

CodewordRead read_codeword(std::span<const std::uint8_t> pixels, double x, double w0, int L, double f,
                           ReadDirection direction, int expected_cluster) {
    CodewordRead out;
    if (!(x < L - 1.0) || !(x >= 1)) return out;
    const int column = static_cast<int>(x);
    const Line line(pixels, L);
    const int first_colour = direction == ReadDirection::Forward ? kDarkPixel : kLightPixel;
    int starts[3];
    const int count = codeword_start_columns(pixels, column, L, direction, starts);
    for (int k = 0; k < count; ++k)
        if (attempt(line, starts[k], w0, L, f, direction, expected_cluster, first_colour, out)) break;
    return out;
}

}  // namespace lattix
