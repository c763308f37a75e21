// Reads one codeword on one scan line near the column where it is expected
// to begin: snaps to a nearby element edge, checks the measured module
// width against the expected one, then tries the rounding thresholds until
// a module-count vector of 17 is found in the cluster tables.
//
// Four variants from two switches: forward (first element dark) or reverse
// (the line is mirrored: first element light, module counts reversed before
// the lookup), and free or expecting a cluster.
#pragma once

#include <cstdint>
#include <span>

#include "reading/codeword_classification.h"

namespace lattix {

enum class ReadDirection { Forward, Reverse };
inline constexpr int kAnyCluster = -1;

struct CodewordRead {
    ModuleCounts modules{};   // last module counts computed (measured order), zeros when none
    int value = -1;           // 0..928, or -1
    int cluster = -1;         // of the last lookup, -1 when none was made
    double module_width = 0;  // of the last element widths measured
};

// The read at expected column x (from 1, a whole number), expected module
// width w0, line length L and rounding floor f. With expected_cluster 0, 3
// or 6 a lookup succeeds only in that cluster (the outputs still keep the
// last lookup made); kAnyCluster accepts any codeword. An x that is not
// below L - 1 (or not a number, or below 1) returns at once.
CodewordRead read_codeword(std::span<const std::uint8_t> line, double x, double w0, int L, double f,
                           ReadDirection direction, int expected_cluster = kAnyCluster);

// The start columns tried for x, in order (at most three; the count is
// returned). Exposed for the tests of the attempt order.
int codeword_start_columns(std::span<const std::uint8_t> line, int x, int L, ReadDirection direction, int (&starts)[3]);

}  // namespace lattix
