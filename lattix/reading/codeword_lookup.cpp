// Codeword lookup in the three cluster tables through an index keyed by
// the 17-module bar-space pattern.
#include <array>
#include <cstdint>

#include "numeric/array_helpers.h"
#include "reading/codeword_classification.h"
#include "reading/codeword_patterns_table.h"

namespace lattix {

namespace {

constexpr int kClusterSlots = 3;

constexpr int slot_of_cluster(int cluster) { return (cluster == 0 || cluster == 3 || cluster == 6) ? cluster / 3 : -1; }

// The pattern of a codeword always starts with a bar module and ends with a
// space module, so only the 15 modules between them vary.
constexpr int kIndexBits = 15;
constexpr std::size_t kIndexSize = std::size_t{1} << kIndexBits;

// 17-bit pattern of eight widths (bar first), or 0 when they are not a
// codeword shape (a width outside 1..6 or a sum other than 17).
template <class Widths>
constexpr std::uint32_t pattern_of(const Widths& widths) {
    std::uint32_t bits = 0;
    int modules = 0;
    for (int k = 0; k < kElementsPerCodeword; ++k) {
        const int w = widths[k];
        if (w < 1 || w > 6) return 0;
        modules += w;
        if (modules > kModulesPerCodeword) return 0;
        const std::uint32_t bar = (k % 2 == 0) ? 1u : 0u;
        for (int i = 0; i < w; ++i) bits = (bits << 1) | bar;
    }
    return modules == kModulesPerCodeword ? bits : 0;
}

constexpr std::array<int, kElementsPerCodeword> unpack(std::uint32_t packed) {
    std::array<int, kElementsPerCodeword> widths{};
    for (int k = kElementsPerCodeword - 1; k >= 0; --k) {
        widths[k] = static_cast<int>(packed & 0xFu);
        packed >>= 4;
    }
    return widths;
}

constexpr std::size_t index_key(std::uint32_t pattern) { return (pattern >> 1) & (kIndexSize - 1); }

// Entry: slot * 1024 + value, or -1 for a pattern that is no codeword.
constexpr std::array<std::int16_t, kIndexSize> build_index() {
    std::array<std::int16_t, kIndexSize> index{};
    for (auto& e : index) e = -1;
    for (int slot = 0; slot < kClusterSlots; ++slot) {
        for (int value = 0; value < kCodewordValues; ++value) {
            const std::uint32_t pattern = pattern_of(unpack(codeword_table::kPackedWidths[slot][value]));
            index[index_key(pattern)] = static_cast<std::int16_t>(slot * 1024 + value);
        }
    }
    return index;
}

constexpr std::array<std::int16_t, kIndexSize> kPatternIndex = build_index();

}  // namespace

CodewordMatch lookup_codeword(const ModuleCounts& m) {
    CodewordMatch match;
    match.cluster = floored_mod(m[0] - m[2] + m[4] - m[6] + 9, 9);
    const int slot = slot_of_cluster(match.cluster);
    if (slot < 0) return match;
    const std::uint32_t pattern = pattern_of(m);
    if (pattern == 0) return match;
    const int entry = kPatternIndex[index_key(pattern)];
    if (entry >= 0 && entry / 1024 == slot) match.value = entry % 1024;
    return match;
}

bool codeword_widths(int cluster, int value, ModuleCounts& widths) {
    const int slot = slot_of_cluster(cluster);
    if (slot < 0 || value < 0 || value >= kCodewordValues) return false;
    widths = unpack(codeword_table::kPackedWidths[slot][value]);
    return true;
}

}  // namespace lattix
