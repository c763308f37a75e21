#include "find/zones.h"

#include <algorithm>
#include <cmath>

#include "find/char_rows.h"
#include "find/dark_marks.h"

namespace mrz {

namespace {

constexpr double kPitchMm = 2.54;
// Rows shorter than this are no line of a zone (a damaged line still has
// its ends).
constexpr int kShortestRow = 10;
// Lines of one zone: parallel within 3 degrees, pitches within 7 %, this
// far apart (in pitches; nominally 4.23 / 2.54), and aligned at one end.
constexpr double kParallel = 0.052;
constexpr double kPitchSpread = 0.07;
constexpr double kLeastSpacing = 1.3;
constexpr double kMostSpacing = 2.2;
constexpr double kAligned = 2.0;
// Collinear pieces of one row: within this distance of its line, in
// pitches, and on its grid.
constexpr double kCollinear = 0.3;
constexpr double kOnGrid = 0.3;

struct Dir {
    double x, y;
};

Dir unit(const CharRow& r) {
    const double p = r.pitch();
    return {r.sx / p, r.sy / p};
}

double cross(Dir a, Dir b) { return a.x * b.y - a.y * b.x; }
double dot(Dir a, Dir b) { return a.x * b.x + a.y * b.y; }

// The same row numbered the other way.
CharRow reversed(const CharRow& r) {
    CharRow o = r;
    o.sx = -r.sx, o.sy = -r.sy;
    o.first = -r.last, o.last = -r.first;
    for (CharRow::Point& p : o.points) p.position = -p.position;
    return o;
}

Dir at(const CharRow& r, double k) { return {r.ox + k * r.sx, r.oy + k * r.sy}; }

// Joins the rows that are pieces of one line, broken where characters are
// damaged or ran together.
std::vector<CharRow> joined(std::vector<CharRow> rows, double pitch) {
    std::sort(rows.begin(), rows.end(), [](const CharRow& a, const CharRow& b) { return a.marks > b.marks; });
    std::vector<CharRow> out;
    std::vector<char> taken(rows.size(), 0);
    for (std::size_t i = 0; i < rows.size(); ++i) {
        if (taken[i]) continue;
        CharRow a = rows[i];
        for (std::size_t j = i + 1; j < rows.size(); ++j) {
            if (taken[j]) continue;
            CharRow b = rows[j];
            if (dot(unit(a), unit(b)) < 0) b = reversed(b);
            if (std::abs(cross(unit(a), unit(b))) > kParallel) continue;
            if (std::abs(b.pitch() / a.pitch() - 1) > kPitchSpread) continue;
            const Dir mid = at(b, (b.first + b.last) / 2.0);
            const Dir rel{mid.x - a.ox, mid.y - a.oy};
            if (std::abs(cross(unit(a), rel)) > kCollinear * pitch) continue;
            const Dir first = at(b, b.first);
            const double t = ((first.x - a.ox) * a.sx + (first.y - a.oy) * a.sy) / (a.pitch() * a.pitch());
            if (std::abs(t - std::round(t)) > kOnGrid) continue;
            const int k0 = static_cast<int>(std::lround(t));
            if (std::max(a.last, k0 + b.span() - 1) - std::min(a.first, k0) + 1 > 48) continue;
            // One fit over both pieces: a piece's own step, carried across
            // the other, would drift.
            for (const CharRow::Point& p : b.points) a.points.push_back({k0 + p.position - b.first, p.x, p.y});
            refit(a);
            taken[j] = 1;
        }
        out.push_back(a);
    }
    return out;
}

// The zone's format length from its line count and longest line, or 0.
int zone_length(int lines, int longest) {
    if (lines == 3) return longest >= 20 && longest <= 33 ? 30 : 0;
    if (lines != 2) return 0;
    if (longest >= 40 && longest <= 47) return 44;
    if (longest >= 31 && longest <= 39) return 36;
    return 0;
}

bool same_zone(const CharRow& a, const CharRow& b, double pitch) {
    if (std::abs(cross(unit(a), unit(b))) > kParallel) return false;
    return std::abs(b.pitch() / a.pitch() - 1) <= kPitchSpread && pitch > 0;
}

// The grid of a group of lines (all numbered in one direction), ordered
// from the first line down.
bool make_grid(std::vector<CharRow> group, ZoneGrid& zone) {
    const Dir u = unit(group[0]);
    const Dir down{-u.y, u.x};
    std::sort(group.begin(), group.end(), [&](const CharRow& a, const CharRow& b) {
        return a.ox * down.x + a.oy * down.y < b.ox * down.x + b.oy * down.y;
    });
    int longest = 0;
    for (const CharRow& r : group) longest = std::max(longest, r.span());
    const int n = zone_length(static_cast<int>(group.size()), longest);
    if (n == 0) return false;
    // Where the zone starts along its lines: at the start of the longest
    // line when that holds every position, else where the lines start.
    double start = 1e300;
    const CharRow* full = nullptr;
    for (const CharRow& r : group) {
        const Dir f = at(r, r.first);
        start = std::min(start, f.x * u.x + f.y * u.y);
        if (r.span() == longest) full = &r;
    }
    if (full != nullptr && full->span() >= n) {
        const Dir f = at(*full, full->first);
        start = f.x * u.x + f.y * u.y;
    }
    zone.lines = static_cast<int>(group.size());
    zone.length = n;
    zone.marks = 0;
    for (std::size_t l = 0; l < group.size(); ++l) {
        const CharRow& r = group[l];
        const double o = r.ox * u.x + r.oy * u.y;
        const double k0 = std::round((start - o) / r.pitch());
        zone.line[l] = {r.ox + k0 * r.sx, r.oy + k0 * r.sy, r.sx, r.sy};
        zone.marks += r.marks;
    }
    return true;
}

}  // namespace

std::vector<ZoneGrid> find_zones(const PageView& page) {
    const double pitch = kPitchMm * page.dots_per_mm;
    std::vector<CharRow> rows = joined(char_rows(dark_marks(page), pitch, kShortestRow / 2), pitch);
    rows.erase(std::remove_if(rows.begin(), rows.end(), [](const CharRow& r) { return r.span() < kShortestRow; }),
               rows.end());
    std::vector<ZoneGrid> zones;
    std::vector<std::vector<std::size_t>> seen;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        // The rows that lie beside row i, numbered its way, by their
        // distance across the lines.
        const Dir u = unit(rows[i]);
        const Dir down{-u.y, u.x};
        std::vector<std::pair<double, std::size_t>> beside;
        for (std::size_t j = 0; j < rows.size(); ++j) {
            if (!same_zone(rows[i], rows[j], pitch)) continue;
            const CharRow r = dot(unit(rows[j]), u) < 0 ? reversed(rows[j]) : rows[j];
            const Dir a = at(rows[i], rows[i].first), b = at(r, r.first);
            const Dir ea = at(rows[i], rows[i].last), eb = at(r, r.last);
            const double along_start = (b.x - a.x) * u.x + (b.y - a.y) * u.y;
            const double along_end = (eb.x - ea.x) * u.x + (eb.y - ea.y) * u.y;
            if (std::abs(along_start) > kAligned * pitch && std::abs(along_end) > kAligned * pitch) continue;
            beside.push_back({(r.ox - rows[i].ox) * down.x + (r.oy - rows[i].oy) * down.y, j});
        }
        std::sort(beside.begin(), beside.end());
        // The run of lines one spacing apart that holds row i.
        const auto me = std::find_if(beside.begin(), beside.end(), [&](const auto& b) { return b.second == i; });
        if (me == beside.end()) continue;
        auto lo = me, hi = me;
        const auto spaced = [&](double gap) { return gap >= kLeastSpacing * pitch && gap <= kMostSpacing * pitch; };
        while (lo != beside.begin() && spaced(lo->first - std::prev(lo)->first)) --lo;
        while (std::next(hi) != beside.end() && spaced(std::next(hi)->first - hi->first)) ++hi;
        // Every run of two or three neighbouring lines in it: text of the
        // zone's pitch printed just above the zone joins the run too.
        const std::vector<std::pair<double, std::size_t>> run(lo, std::next(hi));
        for (std::size_t count : {std::size_t{3}, std::size_t{2}})
            for (std::size_t first = 0; first + count <= run.size(); ++first) {
                std::vector<std::size_t> members;
                for (std::size_t k = first; k < first + count; ++k) members.push_back(run[k].second);
                std::sort(members.begin(), members.end());
                if (std::find(seen.begin(), seen.end(), members) != seen.end()) continue;
                seen.push_back(members);
                std::vector<CharRow> group;
                for (std::size_t j : members) group.push_back(dot(unit(rows[j]), u) < 0 ? reversed(rows[j]) : rows[j]);
                ZoneGrid zone;
                if (make_grid(group, zone)) zones.push_back(zone);
            }
    }
    std::sort(zones.begin(), zones.end(), [](const ZoneGrid& a, const ZoneGrid& b) { return a.marks > b.marks; });
    return zones;
}

ZoneGrid turned_round(const ZoneGrid& zone) {
    ZoneGrid t = zone;
    for (int l = 0; l < zone.lines; ++l) {
        const ZoneLine& s = zone.line[static_cast<std::size_t>(zone.lines - 1 - l)];
        const double k = zone.length - 1;
        t.line[static_cast<std::size_t>(l)] = {s.x0 + k * s.sx, s.y0 + k * s.sy, -s.sx, -s.sy};
    }
    return t;
}

}  // namespace mrz
