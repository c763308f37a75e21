#include "scan/edge_band.h"

#include <algorithm>
#include <cstring>

#include "stripelon.h"

namespace stripelon {

int keep_edge_band(EdgeTable& edges, int rows) {
    edges.retained_rows = 0;
    if (rows < 1 || rows > kMaxRegionRows) return STP_NOTHING_DECODED;
    int max_count = 0;
    for (int r = 0; r < rows; ++r) max_count = std::max(max_count, edges.counts[r]);
    const int half = max_count / 2;
    int first = -1;
    int last = -1;
    for (int r = 0; r < rows; ++r) {
        if (edges.counts[r] >= half) {
            if (first < 0) first = r;
            last = r;
        }
    }
    const int retained = last - first + 1;
    if (first < 0 || retained > kMaxRegionRows) return STP_NOTHING_DECODED;
    if (first > 0) {
        for (int r = 0; r < retained; ++r) {
            const int n = edges.counts[first + r];
            edges.counts[r] = n;
            edges.light_starts[r] = edges.light_starts[first + r];
            std::memmove(edges.positions[r], edges.positions[first + r],
                         static_cast<std::size_t>(n) * sizeof(std::int16_t));
        }
    }
    // Rows above the band read as empty: EdgeTable::edge() never looks past
    // a row's count, and counts of rows beyond the band are cleared.
    for (int r = retained; r < rows; ++r) edges.counts[r] = 0;
    edges.retained_rows = retained;
    return STP_OK;
}

}  // namespace stripelon
