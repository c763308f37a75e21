#include "scan/quiet_zone.h"

#include <algorithm>

namespace stripelon {
namespace {

constexpr int kNeighbourRows = 3;

bool light_enough(int light, bool reaches_edge, float module, float quiet) {
    const float f = static_cast<float>(light);
    return f >= quiet * module || (reaches_edge && f >= kQuietAtRegionEdge * module);
}

// Whether the row has an edge at a position in [from, to].
bool edge_within(const EdgeTable& edges, int row, int from, int to) {
    const int n = edges.count(row);
    if (n <= 0 || from > to) return false;
    const std::int16_t* p = edges.positions[row];
    const std::int16_t* at = std::lower_bound(p, p + n, static_cast<std::int16_t>(std::clamp(from, -32768, 32767)));
    return at != p + n && *at <= to;
}

// The neighbours' own first and last bars may lie a pixel or two off this
// row's; anything further into a quiet zone is a bar there.
int slack(float module) { return static_cast<int>(module) + 1; }

bool neighbours_light(const EdgeTable& edges, int row, int from, int to) {
    for (int k = -kNeighbourRows; k <= kNeighbourRows; ++k) {
        const int r = row + k;
        if (k == 0 || r < 0 || r >= edges.retained_rows) continue;
        if (edge_within(edges, r, from, to)) return false;
    }
    return true;
}

}  // namespace

bool quiet_before(const EdgeTable& edges, int row, float module) {
    if (edges.count(row) < 2 || !(module > 0)) return false;
    if (!light_enough(edges.light_before(row), edges.light_before_reaches_edge(row), module, kQuietBefore))
        return false;
    const int first = edges.edge(row, 0);
    return neighbours_light(edges, row, first - static_cast<int>(kQuietBefore * module), first - slack(module) - 1);
}

bool quiet_after(const EdgeTable& edges, int row, int last_edge, float module) {
    if (last_edge < 1 || last_edge >= edges.count(row) || !(module > 0)) return false;
    if (!light_enough(edges.light_after(row, last_edge), edges.light_after_reaches_edge(row, last_edge), module,
                      kQuietAfter))
        return false;
    const int last = edges.edge(row, last_edge);
    return neighbours_light(edges, row, last + slack(module) + 1, last + static_cast<int>(kQuietAfter * module));
}

bool crosses_whole_symbol(const EdgeTable& edges, int row, int last_edge, float module) {
    return quiet_before(edges, row, module) && quiet_after(edges, row, last_edge, module);
}

}  // namespace stripelon
