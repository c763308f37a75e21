#include "find/char_rows.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>

namespace mrz {

namespace {

// A neighbour lies this far from a mark, in nominal pitches.
constexpr double kNearest = 0.75;
constexpr double kFarthest = 1.3;
// A mark belongs to a row when it lies this close to the place the row
// predicts, in pitches.
constexpr double kOnTheRow = 0.3;
// Positions a row may skip, one after another.
constexpr int kLongestGap = 3;
// Neighbour marks are of about one size.
constexpr double kSizeRatio = 1.6;

// The marks in square bins of one pitch, to find those near a place.
class MarkBins {
public:
    MarkBins(const std::vector<Mark>& marks, double bin) : marks_(marks), bin_(bin) {
        for (std::size_t i = 0; i < marks.size(); ++i) bins_[key(marks[i].x, marks[i].y)].push_back(i);
    }
    // The unused mark nearest to (x, y) within `radius`, or -1.
    long nearest(double x, double y, double radius, const std::vector<char>& used) const {
        long best = -1;
        double best_d = radius * radius;
        const long bx = static_cast<long>(std::floor(x / bin_)), by = static_cast<long>(std::floor(y / bin_));
        for (long dy = -1; dy <= 1; ++dy)
            for (long dx = -1; dx <= 1; ++dx) {
                const auto it = bins_.find(pack(bx + dx, by + dy));
                if (it == bins_.end()) continue;
                for (std::size_t i : it->second) {
                    if (used[i]) continue;
                    const double d = (marks_[i].x - x) * (marks_[i].x - x) + (marks_[i].y - y) * (marks_[i].y - y);
                    if (d <= best_d) best_d = d, best = static_cast<long>(i);
                }
            }
        return best;
    }
    // Every mark within `radius` of (x, y).
    std::vector<std::size_t> near(double x, double y, double radius) const {
        std::vector<std::size_t> out;
        const long bx = static_cast<long>(std::floor(x / bin_)), by = static_cast<long>(std::floor(y / bin_));
        for (long dy = -2; dy <= 2; ++dy)
            for (long dx = -2; dx <= 2; ++dx) {
                const auto it = bins_.find(pack(bx + dx, by + dy));
                if (it == bins_.end()) continue;
                for (std::size_t i : it->second)
                    if (std::hypot(marks_[i].x - x, marks_[i].y - y) <= radius) out.push_back(i);
            }
        return out;
    }

private:
    static long long pack(long x, long y) { return (static_cast<long long>(x) << 32) ^ (y & 0xffffffffLL); }
    long long key(double x, double y) const {
        return pack(static_cast<long>(std::floor(x / bin_)), static_cast<long>(std::floor(y / bin_)));
    }
    const std::vector<Mark>& marks_;
    double bin_;
    std::unordered_map<long long, std::vector<std::size_t>> bins_;
};

struct Member {
    std::size_t mark;
    int position;
};

// Least squares of the members' centres against their positions.
void fit(const std::vector<Mark>& marks, const std::vector<Member>& members, CharRow& row) {
    double n = 0, sk = 0, skk = 0, sx = 0, sy = 0, skx = 0, sky = 0;
    for (const Member& m : members) {
        const double k = m.position;
        n += 1, sk += k, skk += k * k;
        sx += marks[m.mark].x, sy += marks[m.mark].y;
        skx += k * marks[m.mark].x, sky += k * marks[m.mark].y;
    }
    const double d = n * skk - sk * sk;
    if (d <= 0) return;
    row.sx = (n * skx - sk * sx) / d;
    row.sy = (n * sky - sk * sy) / d;
    row.ox = (sx - row.sx * sk) / n;
    row.oy = (sy - row.sy * sk) / n;
}

// Grows a row from its two first members in one direction.
void grow(const std::vector<Mark>& marks, const MarkBins& bins, std::vector<char>& used, std::vector<Member>& members,
          CharRow& row, int direction, double pitch) {
    for (;;) {
        const Member& end = direction > 0 ? members.back() : members.front();
        bool found = false;
        for (int step = 1; step <= kLongestGap + 1 && !found; ++step) {
            const int position = end.position + direction * step;
            const double px = row.ox + position * row.sx, py = row.oy + position * row.sy;
            const long i = bins.nearest(px, py, kOnTheRow * pitch, used);
            if (i < 0) continue;
            const double ratio = marks[static_cast<std::size_t>(i)].size / marks[end.mark].size;
            if (ratio > kSizeRatio || ratio < 1 / kSizeRatio) continue;
            used[static_cast<std::size_t>(i)] = 1;
            if (direction > 0) members.push_back({static_cast<std::size_t>(i), position});
            else members.insert(members.begin(), {static_cast<std::size_t>(i), position});
            fit(marks, members, row);
            found = true;
        }
        if (!found) return;
    }
}

}  // namespace

double CharRow::pitch() const { return std::hypot(sx, sy); }

void refit(CharRow& row) {
    double n = 0, sk = 0, skk = 0, sx = 0, sy = 0, skx = 0, sky = 0;
    row.first = 1 << 30, row.last = -(1 << 30);
    for (const CharRow::Point& p : row.points) {
        const double k = p.position;
        n += 1, sk += k, skk += k * k, sx += p.x, sy += p.y, skx += k * p.x, sky += k * p.y;
        row.first = std::min(row.first, p.position), row.last = std::max(row.last, p.position);
    }
    row.marks = static_cast<int>(row.points.size());
    const double d = n * skk - sk * sk;
    if (d <= 0) return;
    row.sx = (n * skx - sk * sx) / d;
    row.sy = (n * sky - sk * sy) / d;
    row.ox = (sx - row.sx * sk) / n;
    row.oy = (sy - row.sy * sk) / n;
}

std::vector<CharRow> char_rows(const std::vector<Mark>& marks, double pitch, int shortest) {
    std::vector<CharRow> rows;
    const MarkBins bins(marks, pitch);
    std::vector<char> used(marks.size(), 0);
    // Left to right, top to bottom: a row is started at one of its ends.
    std::vector<std::size_t> order(marks.size());
    for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
    std::sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) { return marks[a].x < marks[b].x; });
    for (std::size_t start : order) {
        if (used[start]) continue;
        for (std::size_t next : bins.near(marks[start].x, marks[start].y, kFarthest * pitch)) {
            if (next == start || used[next]) continue;
            const double d = std::hypot(marks[next].x - marks[start].x, marks[next].y - marks[start].y);
            if (d < kNearest * pitch) continue;
            const double ratio = marks[next].size / marks[start].size;
            if (ratio > kSizeRatio || ratio < 1 / kSizeRatio) continue;
            used[start] = used[next] = 1;
            std::vector<Member> members{{start, 0}, {next, 1}};
            CharRow row;
            fit(marks, members, row);
            grow(marks, bins, used, members, row, +1, pitch);
            grow(marks, bins, used, members, row, -1, pitch);
            row.first = members.front().position;
            row.last = members.back().position;
            row.marks = static_cast<int>(members.size());
            if (row.span() < shortest || row.marks * 2 < row.span()) {
                for (const Member& m : members) used[m.mark] = 0;
                continue;
            }
            for (const Member& m : members) row.points.push_back({m.position, marks[m.mark].x, marks[m.mark].y});
            rows.push_back(row);
            break;
        }
    }
    return rows;
}

}  // namespace mrz
