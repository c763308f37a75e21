#include "second_chance/pattern_geometry.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace lattix {

namespace {

// Samples per pixel along a scan line: modules of a pixel and a half
// still give three samples.
constexpr double kStep = 0.5;
constexpr int kStartModules[8] = {8, 1, 1, 1, 1, 1, 1, 3};
constexpr int kStopModules[9] = {7, 1, 1, 3, 1, 1, 1, 2, 1};
constexpr int kMinHits = 6;
// A pattern line whose hits span less than this share of the other's
// (in modules) is taken as cut short.
constexpr double kShortSpan = 0.6;
// A line shorter than the other by more than this many modules lost rows.
constexpr double kShortModules = 3;
// Hits of one pattern from which its line counts as there, and how much
// longer the scan lines are drawn when the other pattern's is not.
constexpr int kOneLineHits = 12;
constexpr double kLongerScan = 1.6;
// Modules of margin above and below a rectified symbol.
constexpr double kRectifiedMarginModules = 10;
// How far, in modules, the short line may pass the other's end and still
// lie within its span.
constexpr double kNested = 2;

// The blur along a scan line that a look on sharpened lines takes out,
// in samples (3 pixels: motion blur of 3 to 8 pixels leaves modules of
// 1.6 to 3 pixels merged), and how strongly.
constexpr int kSharpenSamples = 6;
constexpr double kSharpenGain = 2;

struct Run {
    int begin = 0;  // first sample
    int length = 0;
    bool dark = false;
};

// Whether `count` runs from `runs[first]` on (stepping by `dir`, +1 or
// -1) show the pattern, dark first; the module width it gives, else 0.
double match(const std::vector<Run>& runs, int first, int dir, const int* pattern, int count, int modules) {
    const int last = first + dir * (count - 1);
    if (last < 0 || last >= static_cast<int>(runs.size()) || !runs[static_cast<std::size_t>(first)].dark) return 0;
    double total = 0;
    for (int k = 0; k < count; ++k) total += runs[static_cast<std::size_t>(first + dir * k)].length;
    const double m = total / modules;
    if (m < 1.5) return 0;  // under 0.75 px per module: no pattern can be told
    for (int k = 0; k < count; ++k) {
        const double e = pattern[k];
        const double got = runs[static_cast<std::size_t>(first + dir * k)].length / m;
        if (std::fabs(got - e) > 0.55 + 0.2 * e) return 0;
    }
    return m * kStep;
}

// The scan line's samples cut into light and dark runs, each sample
// against the middle of the lightest and darkest within `window` samples
// either side (where they differ by `min_range` or more; else the last
// threshold holds, as inside a wide bar).
std::vector<Run> runs_of(const std::vector<double>& g, int window, double min_range) {
    const int n = static_cast<int>(g.size());
    std::vector<Run> runs;
    // Sliding extremes: indices of falling maxima and rising minima.
    std::vector<int> maxima, minima;
    std::size_t max_head = 0, min_head = 0;
    int added = 0;
    const auto add = [&](int k) {
        const double v = g[static_cast<std::size_t>(k)];
        while (maxima.size() > max_head && g[static_cast<std::size_t>(maxima.back())] <= v) maxima.pop_back();
        maxima.push_back(k);
        while (minima.size() > min_head && g[static_cast<std::size_t>(minima.back())] >= v) minima.pop_back();
        minima.push_back(k);
    };
    double threshold = -1;
    bool dark = false;
    for (int i = 0; i < n; ++i) {
        for (; added < n && added <= i + window; ++added) add(added);
        while (maxima[max_head] < i - window) ++max_head;
        while (minima[min_head] < i - window) ++min_head;
        const double hi = g[static_cast<std::size_t>(maxima[max_head])];
        const double lo = g[static_cast<std::size_t>(minima[min_head])];
        if (hi - lo >= min_range || threshold < 0) threshold = (hi + lo) / 2;
        const bool d = g[static_cast<std::size_t>(i)] < threshold;
        if (runs.empty() || d != dark) {
            runs.push_back({i, 0, d});
            dark = d;
        }
        ++runs.back().length;
    }
    return runs;
}

// The line of the hits' places along the scan against their places
// across it, t = a + b offset, fitted robustly: from the median place, the
// hits within a widening tolerance kept and the line fitted again, the
// tolerance narrowing to `tolerance` (perspective bends no line, but a
// codeword that happens to show the pattern lies anywhere). Returns the
// inliers, with a and b.
std::vector<PatternHit> fit_line(const std::vector<PatternHit>& hits, double tolerance, double& a, double& b) {
    if (hits.empty()) return {};
    std::vector<double> places;
    for (const PatternHit& h : hits) places.push_back(h.along);
    std::nth_element(places.begin(), places.begin() + static_cast<std::ptrdiff_t>(places.size() / 2), places.end());
    a = places[places.size() / 2];
    b = 0;
    std::vector<PatternHit> kept;
    for (const double widen : {12.0, 4.0, 1.0, 1.0}) {
        kept.clear();
        for (const PatternHit& h : hits)
            if (std::fabs(h.along - (a + b * h.offset)) <= widen * tolerance) kept.push_back(h);
        if (static_cast<int>(kept.size()) < kMinHits) return kept;
        double so = 0, st = 0, soo = 0, sot = 0;
        for (const PatternHit& h : kept) {
            so += h.offset;
            st += h.along;
            soo += h.offset * h.offset;
            sot += h.offset * h.along;
        }
        const double k = static_cast<double>(kept.size());
        const double det = k * soo - so * so;
        if (std::fabs(det) < 1e-9) return {};
        b = (k * sot - so * st) / det;
        a = (st - b * so) / k;
    }
    return kept;
}

double median_module(std::vector<PatternHit> hits) {
    std::nth_element(hits.begin(), hits.begin() + static_cast<std::ptrdiff_t>(hits.size() / 2), hits.end(),
                     [](const PatternHit& a, const PatternHit& b) { return a.module < b.module; });
    return hits[hits.size() / 2].module;
}

// The extreme places across the scan of the largest group of a line's
// inliers without a gap of more than `max_gap` (a stray hit far along the
// line's extension, in print beside the symbol, would stretch it).
std::array<double, 2> hit_span(const std::vector<PatternHit>& hits, double max_gap) {
    std::vector<double> offsets;
    for (const PatternHit& h : hits) offsets.push_back(h.offset);
    std::sort(offsets.begin(), offsets.end());
    double lo = offsets.front(), hi = offsets.front();
    std::size_t best = 0;
    for (std::size_t first = 0, k = 1; k <= offsets.size(); ++k) {
        if (k < offsets.size() && offsets[k] - offsets[k - 1] <= max_gap) continue;
        if (k - first > best) {
            best = k - first;
            lo = offsets[first];
            hi = offsets[k - 1];
        }
        first = k;
    }
    return {lo, hi};
}

// Lengthens whichever of two spans across the scan is more than
// kShortModules shorter in modules than the other and lies within it, by
// what it lacks, at the ends where the other reaches farther (shared out
// as they do).
void lengthen_short_span(std::array<double, 2>& a, std::array<double, 2>& b, double a_module, double b_module) {
    const double a_height = (a[1] - a[0]) / a_module, b_height = (b[1] - b[0]) / b_module;
    const auto lengthen = [](std::array<double, 2>& shorter, const std::array<double, 2>& longer, double lack,
                             double module) {
        const double low = shorter[0] - longer[0], high = longer[1] - shorter[1];
        // Rows lost to light leave the short line within the other's span
        // (a keystone changes a line's length and its modules alike, so
        // leaves its height in modules); a symbol askew to the scan shifts
        // one line past the other at one end, and is left as found.
        if (low < -kNested * module || high < -kNested * module) return;
        if (low + high <= 0) return;
        const double l = std::max(0.0, low), h = std::max(0.0, high);
        shorter[0] -= lack * l / (l + h);
        shorter[1] += lack * h / (l + h);
    };
    if (a_height + kShortModules < b_height) lengthen(a, b, (b_height - a_height) * a_module, a_module);
    if (b_height + kShortModules < a_height) lengthen(b, a, (a_height - b_height) * b_module, b_module);
}

// The points of the line t = a + b offset at the two places across the scan.
std::array<PagePoint, 2> line_ends(double a, double b, const std::array<double, 2>& span, const ScanArea& area) {
    const PagePoint d{std::cos(area.angle), std::sin(area.angle)};
    const PagePoint n{-d.y, d.x};
    const auto at = [&](double offset) {
        const double t = a + b * offset;
        return PagePoint{area.centre.x + t * d.x + offset * n.x, area.centre.y + t * d.y + offset * n.y};
    };
    return {at(span[0]), at(span[1])};
}

// The scan line's samples with the contrast a blur along it took from
// narrow elements given back: each sample moved away from the mean of the
// `width` samples around it, `gain` times as far as it lies from it.
void sharpen_line(std::vector<double>& g, std::vector<double>& scratch, int width, double gain) {
    const int n = static_cast<int>(g.size()), reach = width / 2;
    scratch.assign(g.begin(), g.end());
    double sum = 0;
    int count = 0, lo = 0, hi = -1;
    for (int k = 0; k < n; ++k) {
        for (; hi < std::min(n - 1, k + reach); ++hi, ++count) sum += scratch[static_cast<std::size_t>(hi + 1)];
        for (; lo < k - reach; ++lo, --count) sum -= scratch[static_cast<std::size_t>(lo)];
        const double v = scratch[static_cast<std::size_t>(k)];
        g[static_cast<std::size_t>(k)] = std::clamp(v + gain * (v - sum / count), 0.0, 255.0);
    }
}

// Looks along the area's scan lines for the patterns, each line sharpened
// first when `sharpen` is set.
SymbolQuad find_quad(const common::GreyImage& page, const ScanArea& area, int& one_pattern_hits, bool sharpen = false) {
    SymbolQuad quad;
    one_pattern_hits = 0;
    if (area.length <= 0 || area.breadth <= 0) return quad;
    const PagePoint d{std::cos(area.angle), std::sin(area.angle)};
    const PagePoint n{-d.y, d.x};
    const int samples = static_cast<int>(area.length / kStep);
    const double spacing = std::max(1.0, area.breadth / 300);
    const int lines = static_cast<int>(area.breadth / spacing);
    if (samples < 40 || lines < kMinHits) return quad;
    // Hits by kind: start and stop, read along +d and along -d.
    std::vector<PatternHit> found[2][2];
    std::vector<double> g(static_cast<std::size_t>(samples)), scratch;
    for (int l = 0; l < lines; ++l) {
        const double offset = (l + 0.5) * spacing - area.breadth / 2;
        const PagePoint origin{area.centre.x + offset * n.x - area.length / 2 * d.x,
                               area.centre.y + offset * n.y - area.length / 2 * d.y};
        double lo = 255, hi = 0;
        for (int k = 0; k < samples; ++k) {
            const double v = grey_at(page, {origin.x + k * kStep * d.x, origin.y + k * kStep * d.y});
            g[static_cast<std::size_t>(k)] = v;
            lo = std::min(lo, v);
            hi = std::max(hi, v);
        }
        if (hi - lo < 24) continue;
        if (sharpen) sharpen_line(g, scratch, kSharpenSamples, kSharpenGain);
        // The window: a few modules of the widest symbol the area can
        // hold, a tenth of its length, but at least 24 samples.
        const int window = std::max(24, samples / 10);
        const std::vector<Run> runs = runs_of(g, window, 0.25 * (hi - lo));
        const auto hit = [&](double sample, double module) {
            PatternHit h;
            h.edge = {origin.x + sample * kStep * d.x, origin.y + sample * kStep * d.y};
            h.module = module;
            h.offset = offset;
            h.along = sample * kStep - area.length / 2;
            return h;
        };
        const int count = static_cast<int>(runs.size());
        for (int i = 0; i < count; ++i) {
            const Run& r = runs[static_cast<std::size_t>(i)];
            if (!r.dark) continue;
            // Along +d: the start pattern begins with run i, the stop
            // pattern ends with it.
            if (const double m = match(runs, i, 1, kStartModules, 8, 17); m > 0)
                found[0][0].push_back(hit(r.begin - 0.5, m));
            // The stop pattern read backwards from its termination bar.
            {
                const int first = i - 8;
                if (first >= 0 && runs[static_cast<std::size_t>(first)].dark) {
                    const double m = match(runs, first, 1, kStopModules, 9, 18);
                    if (m > 0) found[1][0].push_back(hit(r.begin + r.length - 0.5, m));
                }
            }
            // Along -d: the start pattern begins with run i read
            // backwards, and the stop pattern ends with run i.
            if (const double m = match(runs, i, -1, kStartModules, 8, 17); m > 0)
                found[0][1].push_back(hit(r.begin + r.length - 0.5, m));
            if (i + 8 < count) {
                const double m = match(runs, i + 8, -1, kStopModules, 9, 18);
                if (m > 0) found[1][1].push_back(hit(r.begin - 0.5, m));
            }
        }
    }
    quad.pattern_hits =
        static_cast<int>(found[0][0].size() + found[0][1].size() + found[1][0].size() + found[1][1].size());
    for (const auto& kind : found)
        for (const auto& hits : kind) one_pattern_hits = std::max(one_pattern_hits, static_cast<int>(hits.size()));
    // The reading direction with the more hits of the weaker pattern.
    const auto weaker = [&](int dir) { return std::min(found[0][dir].size(), found[1][dir].size()); };
    const int dir = weaker(1) > weaker(0) ? 1 : 0;
    if (static_cast<int>(weaker(dir)) < kMinHits) return quad;
    double start_a = 0, start_b = 0, stop_a = 0, stop_b = 0;
    const double start_tolerance = std::max(1.5, median_module(found[0][dir]));
    const double stop_tolerance = std::max(1.5, median_module(found[1][dir]));
    const std::vector<PatternHit> starts = fit_line(found[0][dir], start_tolerance, start_a, start_b);
    const std::vector<PatternHit> stops = fit_line(found[1][dir], stop_tolerance, stop_a, stop_b);
    if (static_cast<int>(starts.size()) < kMinHits || static_cast<int>(stops.size()) < kMinHits) return quad;
    // A gap of a few rows' worth of lines without a hit is still the symbol.
    const double max_gap = std::max(8 * spacing, 12 * std::max(start_tolerance, stop_tolerance));
    quad.start_module = median_module(starts);
    quad.stop_module = median_module(stops);
    std::array<double, 2> start_span = hit_span(starts, max_gap), stop_span = hit_span(stops, max_gap);
    // A shadow or a highlight over one pattern leaves its line short. Both
    // lines cross all the symbol's rows, the same number of modules high
    // however the card is tilted; a line far shorter in modules takes the
    // other's span.
    const double start_height = (start_span[1] - start_span[0]) / quad.start_module;
    const double stop_height = (stop_span[1] - stop_span[0]) / quad.stop_module;
    if (start_height < kShortSpan * stop_height) {
        start_span = stop_span;
    } else if (stop_height < kShortSpan * start_height) {
        stop_span = start_span;
    } else {
        // A line a few modules short lost rows at one end or both (a
        // shadow's edge, a highlight's core over the pattern): it is
        // lengthened by what it lacks, at the ends where the other line
        // reaches farther.
        lengthen_short_span(start_span, stop_span, quad.start_module, quad.stop_module);
    }
    quad.start = line_ends(start_a, start_b, start_span, area);
    quad.stop = line_ends(stop_a, stop_b, stop_span, area);
    quad.hits = static_cast<int>(std::min(starts.size(), stops.size()));
    quad.found = true;
    return quad;
}

}  // namespace

SymbolQuad find_symbol_quad(const common::GreyImage& page, const ScanArea& area) {
    int one_pattern = 0;
    const SymbolQuad quad = find_quad(page, area, one_pattern);
    if (quad.found) return quad;
    if (one_pattern >= kOneLineHits) {
        // One pattern's line is there and the other's is not: the area, cut
        // from the symbol's extent on the page, may stop short of it (a
        // shadow across the symbol splits its extent in two). The lines are
        // looked along again, longer either way.
        ScanArea longer = area;
        longer.length *= kLongerScan;
        const SymbolQuad again = find_quad(page, longer, one_pattern);
        if (again.found) return again;
    }
    // A few patterns but no lines: a motion blur along the scan may have
    // merged the patterns' narrow elements, which sharpened lines show
    // again. What the plain look found stays the answer otherwise.
    if (quad.pattern_hits == 0) return quad;
    const SymbolQuad sharpened = find_quad(page, area, one_pattern, true);
    return sharpened.found ? sharpened : quad;
}

double SymbolQuad::keystone() const {
    if (!found || start_module <= 0 || stop_module <= 0) return 0;
    const double a = std::hypot(start[1].x - start[0].x, start[1].y - start[0].y);
    const double b = std::hypot(stop[1].x - stop[0].x, stop[1].y - stop[0].y);
    if (a <= 0 || b <= 0) return 0;
    return std::max(std::max(a, b) / std::min(a, b),
                    std::max(start_module, stop_module) / std::min(start_module, stop_module)) -
           1;
}

bool rectify(const SymbolQuad& quad, double px, double quiet, bool mirrored, Rectified& out) {
    if (!quad.found || px <= 0 || quad.start_module <= 0 || quad.stop_module <= 0) return false;
    const PagePoint s_mid{(quad.start[0].x + quad.start[1].x) / 2, (quad.start[0].y + quad.start[1].y) / 2};
    const PagePoint t_mid{(quad.stop[0].x + quad.stop[1].x) / 2, (quad.stop[0].y + quad.stop[1].y) / 2};
    const double width_px = std::hypot(t_mid.x - s_mid.x, t_mid.y - s_mid.y);
    if (width_px <= 0) return false;
    const PagePoint rd{(t_mid.x - s_mid.x) / width_px, (t_mid.y - s_mid.y) / width_px};
    // Up the symbol, in page coordinates with y up: a quarter turn
    // counter-clockwise from the reading direction, unless mirrored.
    const PagePoint up = mirrored ? PagePoint{rd.y, -rd.x} : PagePoint{-rd.y, rd.x};
    const auto height = [&](const PagePoint& p) { return p.x * up.x + p.y * up.y; };
    const bool start_first_low = height(quad.start[0]) <= height(quad.start[1]);
    const PagePoint s_low = start_first_low ? quad.start[0] : quad.start[1];
    const PagePoint s_high = start_first_low ? quad.start[1] : quad.start[0];
    const bool stop_first_low = height(quad.stop[0]) <= height(quad.stop[1]);
    const PagePoint t_low = stop_first_low ? quad.stop[0] : quad.stop[1];
    const PagePoint t_high = stop_first_low ? quad.stop[1] : quad.stop[0];

    // The width in modules, held to that of a whole number of data
    // columns when it is near one (69 modules of patterns and row
    // indicators, 17 for each column).
    double modules = width_px / ((quad.start_module + quad.stop_module) / 2);
    const double columns = std::round((modules - 69) / 17);
    if (columns >= 1 && std::fabs(modules - (69 + 17 * columns)) < 8) modules = 69 + 17 * columns;
    const double rows_modules = (std::hypot(s_high.x - s_low.x, s_high.y - s_low.y) / quad.start_module +
                                 std::hypot(t_high.x - t_low.x, t_high.y - t_low.y) / quad.stop_module) /
                                2;
    if (!(modules > 0) || !(rows_modules > 0)) return false;
    // Some rows' worth above and below: the outermost scan lines with hits
    // lie up to a module inside the symbol, and a shadow or a highlight
    // over both patterns' ends leaves both lines rows short, while the
    // rows are there for the readers to find.
    const double margin_v = kRectifiedMarginModules;
    const double x0 = quiet * px, x1 = (quiet + modules) * px;
    const double y0 = margin_v * px, y1 = (margin_v + rows_modules) * px;
    out.x0 = x0;
    out.x1 = x1;
    out.y0 = y0;
    out.y1 = y1;
    out.modules = modules;
    out.cols = static_cast<int>(std::lround((modules + 2 * quiet) * px));
    out.rows = static_cast<int>(std::lround((rows_modules + 2 * margin_v) * px));
    if (out.cols < 1 || out.rows < 1) return false;
    return homography_from_points({PagePoint{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}}, {s_low, t_low, t_high, s_high},
                                  out.map);
}

}  // namespace lattix
