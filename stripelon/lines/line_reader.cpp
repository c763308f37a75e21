#include "lines/line_reader.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "decoders/decoders.h"
#include "decoders/ean13_profile.h"
#include "lines/bearer_box.h"
#include "lines/code128_line.h"
#include "lines/code39_line.h"
#include "lines/ean13_line.h"
#include "lines/fading_edges.h"
#include "lines/itf_line.h"
#include "lines/merged_line.h"
#include "lines/quiet_grey.h"
#include "lines/scan_line.h"
#include "lines/table_confirm.h"
#include "lines/text_fit.h"

namespace stripelon {
namespace {

// Light this many times the median of the six elements beside it may be a
// quiet zone: the widest element inside these symbols is 4 modules (or a
// Code 39 gap of up to 5.3 narrow widths, beside wide elements of 2 to 3).
constexpr float kQuietRatio = 3.0f;
// Light that runs into the line's end (the page's or the area's edge) is
// taken as quiet from this ratio on: tight crops leave little.
constexpr float kQuietAtLineEnd = 1.0f;
// Ends tried per start: a run may hold a wide space that looks quiet.
constexpr int kEndsPerStart = 3;
// Fewest edges of a whole symbol of each symbology (the shortest texts
// the line reader accepts): EAN-13 60; ITF 6 digits (3 pairs) 38; Code 39
// one character 30; Code 128 start, one character, check and stop 25.
int fewest_edges(int barcode_type) {
    switch (barcode_type) {
        case STP_EAN13: return 60;
        case STP_ITF: return 38;
        case STP_CODE39: return 30;
        default: return 25;
    }
}
// The lines beside a read one lie this many narrow widths away (at least
// this many pixels), and its quiet zones checked on them run from this many
// narrow widths before the start and after the end up to this many from
// the symbol.
constexpr float kBesideNarrows = 3.0f;
// Interleaved 2 of 5 quiet zones on a line, in the narrow width of the
// start or stop beside each (the decoder's behind the stop; the bottle
// labels' compressed ends leave less than the standard's ten).
constexpr float kItfQuietNarrows = 5.0f;
constexpr float kSmallestOffset = 3.0f;
constexpr float kQuietBeforeNarrows = 10.0f, kQuietAfterNarrows = 7.0f, kQuietGapNarrows = 2.0f;
// Levels by which bars must differ from their paper, and the share of the
// line's largest contrast below which grey is taken as paper, for the
// threshold over a tenth of the line (paper texture beside black bars is
// not a bar, one 20 levels darker than its paper is) and over a few
// elements (bars under a highlight keep a fifth of their contrast).
constexpr float kMinContrast = 12.0f;
constexpr float kContrastShare = 0.25f;
constexpr float kLocalContrastShare = 0.08f;
constexpr int kSmallestWindow = 8;
// Angles in degrees, the most common first, and line heights as shares of
// the area's extent across the lines (coarse to fine).
constexpr float kAngles[] = {0, 90, 45, 135, 15, 165, 30, 150, 60, 120, 75, 105};
constexpr float kHeights[] = {0.5f,    0.25f,   0.75f,   0.375f,  0.625f,  0.125f,  0.875f, 0.4375f,
                              0.5625f, 0.3125f, 0.6875f, 0.1875f, 0.8125f, 0.0625f, 0.9375f};
constexpr int kObliqueHeights = 9;
// The edge forms of a line (thresholds and edge finders), and the form of
// the characters of all of them joined by position.
constexpr int kMergedForm = 5;
// Half the height, in pixels, of the region reported round a read line.
constexpr int kRegionHalfHeight = 8;

// Whether `light` is at least `ratio` times the median width of elements
// first..last (those that exist); most spaces fail against the narrowest
// of them already, before any median is taken.
bool quiet_enough(const std::vector<std::int32_t>& e, int first, int last, float light, float ratio) {
    // Element k spans e[k] .. e[k + 1].
    float w[6];
    int n = 0;
    float narrowest = 1e30f;
    for (int k = std::max(first, 0); k <= last && k + 1 < static_cast<int>(e.size()) && n < 6; ++k) {
        w[n] = static_cast<float>(e[static_cast<std::size_t>(k + 1)] - e[static_cast<std::size_t>(k)]);
        narrowest = std::min(narrowest, w[n++]);
    }
    if (n == 0) return true;
    if (light < ratio * narrowest) return false;
    std::nth_element(w, w + n / 2, w + n);
    return light >= ratio * w[n / 2];
}

// The mirror image of a line's edges: read from its other end.
void reverse_edges(const LineEdges& in, LineEdges& out) {
    out.length = in.length;
    out.edges.clear();
    std::size_t n = in.edges.size();
    if (n % 2 == 1) --n;  // a bar without its end
    for (std::size_t k = n; k-- > 0;) out.edges.push_back(in.length - 1 - in.edges[k]);
}

// The window for the local threshold: four times the median element of the
// line as first read, or 0 when that leaves the window as it was.
int local_window(const LineEdges& line, int window) {
    const std::vector<std::int32_t>& e = line.edges;
    if (e.size() < 8) return 0;
    std::vector<std::int32_t> w;
    for (std::size_t k = 0; k + 1 < e.size(); ++k) w.push_back(e[k + 1] - e[k]);
    std::nth_element(w.begin(), w.begin() + static_cast<long>(w.size() / 2), w.end());
    const int local = std::max(kSmallestWindow, 4 * w[w.size() / 2] / kLineSubpixels);
    return local * 2 < window ? local : 0;
}

// Whether the widths begin with the symbology's start: the start guard
// and a digit, a start character, or Interleaved 2 of 5's four narrow
// elements.
bool starts_like(int barcode_type, const int* w, int count) {
    switch (barcode_type) {
        case STP_EAN13: return ean13_starts(w, count);
        case STP_CODE39: return code39_starts(w, count);
        case STP_CODE128: return code128_starts(w, count);
        default: {
            if (count < 14) return false;
            const float mean = static_cast<float>(w[0] + w[1] + w[2] + w[3]) / 4.0f;
            for (int i = 0; i < 4; ++i)
                if (static_cast<float>(w[i]) < 0.5f * mean || static_cast<float>(w[i]) > 1.8f * mean) return false;
            return true;
        }
    }
}

// Each sample raised by how much it stands above its neighbours' mean (and
// lowered by how much below).
void sharpen(const std::vector<float>& v, std::vector<float>& out) {
    out = v;
    for (std::size_t i = 1; i + 1 < v.size(); ++i) out[i] = 2.0f * v[i] - 0.5f * (v[i - 1] + v[i + 1]);
}

struct Candidate {
    int first;  // edge index of the first bar start
    int last;   // edge index of the last bar end
};

// The light before a run's first bar and after its last, in the line's
// subpixels: up to the edge before or after it, else to the line's end.
int light_before_run(const LineEdges& edges, const Candidate& c) {
    return edges.edges[static_cast<std::size_t>(c.first)] -
           (c.first > 0 ? edges.edges[static_cast<std::size_t>(c.first - 1)] : 0);
}

int light_after_run(const LineEdges& edges, const Candidate& c) {
    return (c.last + 1 < static_cast<int>(edges.edges.size()) ? edges.edges[static_cast<std::size_t>(c.last + 1)]
                                                              : edges.length) -
           edges.edges[static_cast<std::size_t>(c.last)];
}

// Appends " " and the add-on to the right of an EAN-13 read from edge
// c.first (its 59 elements), when there is one, to the text (cut to its
// room as the decoders cut theirs).
void add_addon(const LineEdges& line, const Candidate& c, const char* digits, std::vector<char>& text) {
    const std::vector<std::int32_t>& e = line.edges;
    const int end = c.first + 59;  // the end guard's last bar end
    const int n = static_cast<int>(e.size());
    if (end >= n) return;
    const float module =
        static_cast<float>(e[static_cast<std::size_t>(end)] - e[static_cast<std::size_t>(c.first)]) / 95.0f;
    std::vector<int> w;
    for (int k = end; k + 1 < n && w.size() < 40; ++k)
        w.push_back(e[static_cast<std::size_t>(k + 1)] - e[static_cast<std::size_t>(k)]);
    char addon[6];
    if (read_ean_addon(w.data(), static_cast<int>(w.size()), module, addon) == 0) return;
    const std::string whole = std::string(digits) + " " + addon;
    const std::size_t room = text.size() - 1;
    const std::size_t length = std::min(room, whole.size());
    std::memcpy(text.data(), whole.data(), length);
    text[length] = '\0';
}

// Runs of bars with quiet-looking light before and after them.
void candidates(const LineEdges& line, int barcode_type, std::vector<Candidate>& out) {
    out.clear();
    const std::vector<std::int32_t>& e = line.edges;
    const int n = static_cast<int>(e.size());
    const int fewest = fewest_edges(barcode_type);
    std::vector<int> ends;
    for (int j = 1; j < n; j += 2) {
        const float after = static_cast<float>((j + 1 < n ? e[static_cast<std::size_t>(j + 1)] : line.length) -
                                               e[static_cast<std::size_t>(j)]);
        const float ratio = j + 1 < n ? kQuietRatio : kQuietAtLineEnd;
        if (quiet_enough(e, j - 6, j - 1, after, ratio)) ends.push_back(j);
    }
    for (int i = 0; i + 1 < n; i += 2) {
        const float before =
            static_cast<float>(e[static_cast<std::size_t>(i)] - (i > 0 ? e[static_cast<std::size_t>(i - 1)] : 0));
        if (!quiet_enough(e, i, i + 5, before, i > 0 ? kQuietRatio : kQuietAtLineEnd)) continue;
        int taken = 0;
        for (auto j = std::lower_bound(ends.begin(), ends.end(), i + fewest - 1); j != ends.end(); ++j) {
            out.push_back({i, *j});
            if (++taken == kEndsPerStart || barcode_type == STP_EAN13) break;
        }
    }
}

struct Line {
    float x0, y0, x1, y1;
};

// A quiet zone's dip deeper than this share of the symbol's contrast is a
// bar, where washed-out bars need not lie beside bars of full contrast (as
// on a region's row).
constexpr float kWashedDipShare = 0.12f;
// Print of less contrast than this is not looked at so closely: a tenth of
// it is no more than the paper's own noise on thermal labels.
constexpr float kWashedLeastContrast = 100.0f;

// Whether profile[from..to] shows no bar washed out by a highlight
// (quiet_grey.h, at the washed share), for print of contrast enough.
bool no_washed_bars(const std::vector<float>& profile, float from, float to, float ink, float paper) {
    return paper - ink < kWashedLeastContrast || quiet_in_grey(profile, from, to, ink, paper, kWashedDipShare);
}

// Whether the page's grey is paper from `near` to `far`, positions in the
// read direction from the line's start that may lie past its ends, as far
// as the page goes. `reversed` says the positions run from the line's end.
bool quiet_past_line(const common::GreyView& page, const Line& line, bool reversed, float length, float near, float far,
                     float ink, float paper) {
    const float dx = line.x1 - line.x0, dy = line.y1 - line.y0;
    const float norm = std::sqrt(dx * dx + dy * dy);
    if (!(norm > 0.0f)) return true;
    const float ux = dx / norm, uy = dy / norm;
    const auto point = [&](float t, float& x, float& y) {
        const float along = reversed ? length - 1.0f - t : t;
        x = line.x0 + ux * along;
        y = line.y0 + uy * along;
    };
    float x0, y0, x1, y1;
    point(near, x0, y0);
    point(far, x1, y1);
    // Cut to the page, one sample at a time from the near end.
    const float span = std::fabs(far - near);
    const float sx = (x1 - x0) / std::max(span, 1.0f), sy = (y1 - y0) / std::max(span, 1.0f);
    const float right = static_cast<float>(page.width - 1), bottom = static_cast<float>(page.height - 1);
    const auto on_page = [&](float x, float y) { return x >= 0 && y >= 0 && x <= right && y <= bottom; };
    if (!on_page(x0, y0)) return true;
    int steps = 0;
    while (steps < static_cast<int>(span) &&
           on_page(x0 + sx * static_cast<float>(steps + 1), y0 + sy * static_cast<float>(steps + 1)))
        ++steps;
    if (steps < 2) return true;
    std::vector<float> grey;
    sample_line(page, x0, y0, x0 + sx * static_cast<float>(steps), y0 + sy * static_cast<float>(steps), grey);
    return grey.size() < 2 || no_washed_bars(grey, 0.0f, static_cast<float>(grey.size() - 1), ink, paper);
}

// Whether the read line's quiet zones are paper in its grey (quiet_grey.h)
// and the lines beside it, a few narrow widths to either side, are light
// in them too, as far as the read line's own light goes:
// a line that crosses a turned symbol through its top or bottom edge sees
// the paper above or below the bars as quiet zones, where the lines nearer
// the symbol's middle cross bars. `reversed` says the edges run from the
// line's end; `profile` is the line's grey as sampled from its start.
bool quiet_beside(const common::GreyView& page, const Line& line, const LineEdges& edges, const Candidate& c,
                  int barcode_type, const int* widths, const std::vector<float>& profile, bool reversed) {
    const std::vector<std::int32_t>& e = edges.edges;
    const float length = static_cast<float>(edges.length) / kLineSubpixels;
    const auto at = [&](int k) { return static_cast<float>(e[static_cast<std::size_t>(k)]) / kLineSubpixels; };
    // The narrow width: the start pattern's four narrow elements, or the
    // six of Code 39's start character.
    float narrow = 0.0f;
    if (barcode_type == STP_ITF)
        for (int k : {0, 1, 2, 3}) narrow += static_cast<float>(widths[k]) / 4.0f;
    else
        for (int k : {0, 2, 3, 5, 7, 8}) narrow += static_cast<float>(widths[k]) / 6.0f;
    narrow /= kLineSubpixels;
    const float from = at(c.first), to = at(c.last);
    const float light_before = from - (c.first > 0 ? at(c.first - 1) : 0.0f);
    const float light_after = (c.last + 1 < static_cast<int>(e.size()) ? at(c.last + 1) : length) - to;
    // Grey halfway between the symbol's darkest bar and the paper before it.
    float ink = 255.0f, paper = 0.0f;
    for (std::size_t k = 0; k < profile.size(); ++k) {
        const float t = reversed ? length - 1.0f - static_cast<float>(k) : static_cast<float>(k);
        if (t >= from && t <= to) ink = std::min(ink, profile[k]);
        if (t < from && t >= from - kQuietBeforeNarrows * narrow) paper = std::max(paper, profile[k]);
    }
    const float threshold = 0.5f * (ink + paper);
    // Interleaved 2 of 5's quiet zone behind the stop is looked at as far
    // as the one in front of the start.
    const float after_narrows = barcode_type == STP_ITF ? kQuietBeforeNarrows : kQuietAfterNarrows;
    // The quiet zones in the line's own direction from its start.
    float spans[2][2] = {
        {from - std::min(kQuietBeforeNarrows * narrow, light_before - narrow), from - kQuietGapNarrows * narrow},
        {to + kQuietGapNarrows * narrow, to + std::min(after_narrows * narrow, light_after - narrow)}};
    if (reversed)
        for (auto& span : spans) {
            const float a = length - 1.0f - span[1], b = length - 1.0f - span[0];
            span[0] = a;
            span[1] = b;
        }
    // Paper on the line itself, not bars washed out under a highlight.
    for (const auto& span : spans)
        if (!quiet_in_grey(profile, span[0], span[1], ink, paper)) return false;
    // Interleaved 2 of 5 has no check character: its whole quiet zones, not
    // only the light up to the next edge, must show no bar, however washed
    // out by a highlight.
    if (barcode_type == STP_ITF) {
        float whole[2][2] = {{from - kQuietBeforeNarrows * narrow, from - kQuietGapNarrows * narrow},
                             {to + kQuietGapNarrows * narrow, to + after_narrows * narrow}};
        if (reversed)
            for (auto& span : whole) {
                const float a = length - 1.0f - span[1], b = length - 1.0f - span[0];
                span[0] = a;
                span[1] = b;
            }
        for (const auto& span : whole)
            if (!no_washed_bars(profile, span[0], span[1], ink, paper)) return false;
    }
    // A quiet zone that runs past the line's end (the line is cut to the
    // caller's region) is looked at on the page beyond it too: a region cut
    // at a highlight ends in "light" that is the symbol's washed-out bars.
    if (from - kQuietBeforeNarrows * narrow < 0.0f &&
        !quiet_past_line(page, line, reversed, length, from - kQuietGapNarrows * narrow,
                         from - kQuietBeforeNarrows * narrow, ink, paper))
        return false;
    if (to + after_narrows * narrow > length - 1.0f &&
        !quiet_past_line(page, line, reversed, length, to + kQuietGapNarrows * narrow, to + after_narrows * narrow, ink,
                         paper))
        return false;
    const float dx = line.x1 - line.x0, dy = line.y1 - line.y0;
    const float norm = std::sqrt(dx * dx + dy * dy);
    if (!(norm > 0.0f)) return true;
    const float ux = dx / norm, uy = dy / norm;
    const float offset = std::max(kSmallestOffset, kBesideNarrows * narrow);
    const std::size_t step = page.row_step();
    std::vector<float> beside;
    for (const float side : {-1.0f, 1.0f}) {
        for (const auto& span : spans) {
            beside.clear();
            for (float t = std::max(0.0f, span[0]); t <= std::min(norm, span[1]); t += 1.0f) {
                const float x = line.x0 + ux * t - uy * side * offset;
                const float y = line.y0 + uy * t + ux * side * offset;
                if (x < 0 || y < 0 || x > static_cast<float>(page.width - 1) || y > static_cast<float>(page.height - 1))
                    continue;
                const std::uint8_t g =
                    page.pixels[static_cast<std::size_t>(y + 0.5f) * step + static_cast<std::size_t>(x + 0.5f)];
                if (static_cast<float>(g) < threshold) return false;
                beside.push_back(static_cast<float>(g));
            }
            // Interleaved 2 of 5 has no check character: on the lines
            // beside, bars washed out by a highlight are no quiet zone
            // either (a line through a turned symbol's top edge sees paper
            // where its neighbour crosses such bars).
            if (barcode_type == STP_ITF && beside.size() > 2 &&
                !no_washed_bars(beside, 0.0f, static_cast<float>(beside.size() - 1), ink, paper))
                return false;
        }
    }
    return true;
}

// Fills row 0 of the table with edges first..last of the line; false when
// the run does not fit a row.
bool fill_row(const LineEdges& line, const Candidate& c, EdgeTable& table) {
    const std::vector<std::int32_t>& e = line.edges;
    const int count = c.last - c.first + 1;
    if (count > kMaxRegionCols) return false;
    // Light before the first bar: from the previous bar's end, or from the
    // line's start (the page's edge).
    const int origin = c.first > 0 ? e[static_cast<std::size_t>(c.first - 1)] - 1 : 0;
    const int end = c.last + 1 < static_cast<int>(e.size()) ? e[static_cast<std::size_t>(c.last + 1)] : line.length;
    if (end - origin > 32767) return false;
    for (int k = 0; k < count; ++k)
        table.positions[0][k] = static_cast<std::int16_t>(e[static_cast<std::size_t>(c.first + k)] - origin);
    table.counts[0] = count;
    table.light_starts[0] = static_cast<std::int16_t>(c.first > 0 ? 2 : 0);
    table.retained_rows = 1;
    table.cols = end - origin;
    return true;
}

// The part of the line {p : n . p = c} (n the normal of the angle) inside
// the area; false when it misses it.
bool clip_line(const BarRegion& a, float cosine, float sine, float c, Line& line) {
    // Points p = q + t d with d = (cos, sin), q = c n, n = (-sin, cos).
    const float qx = -sine * c, qy = cosine * c;
    float t0 = -1e9f, t1 = 1e9f;
    const float lo[2] = {static_cast<float>(a.x), static_cast<float>(a.y)};
    const float hi[2] = {static_cast<float>(a.x + a.width - 1), static_cast<float>(a.y + a.height - 1)};
    const float q[2] = {qx, qy}, d[2] = {cosine, sine};
    for (int k = 0; k < 2; ++k) {
        if (std::fabs(d[k]) < 1e-6f) {
            if (q[k] < lo[k] || q[k] > hi[k]) return false;
            continue;
        }
        float ta = (lo[k] - q[k]) / d[k], tb = (hi[k] - q[k]) / d[k];
        if (ta > tb) std::swap(ta, tb);
        t0 = std::max(t0, ta);
        t1 = std::min(t1, tb);
    }
    if (t1 - t0 < 8.0f) return false;
    line = {qx + t0 * cosine, qy + t0 * sine, qx + t1 * cosine, qy + t1 * sine};
    return true;
}

BarRegion region_of(const Line& line, float from, float to, int cols, int rows) {
    const float dx = line.x1 - line.x0, dy = line.y1 - line.y0;
    const float length = std::max(1.0f, std::sqrt(dx * dx + dy * dy));
    const float ax = line.x0 + dx * from / length, ay = line.y0 + dy * from / length;
    const float bx = line.x0 + dx * to / length, by = line.y0 + dy * to / length;
    const int x0 = std::max(0, static_cast<int>(std::min(ax, bx)) - kRegionHalfHeight);
    const int y0 = std::max(0, static_cast<int>(std::min(ay, by)) - kRegionHalfHeight);
    const int x1 = std::min(cols - 1, static_cast<int>(std::max(ax, bx)) + kRegionHalfHeight);
    const int y1 = std::min(rows - 1, static_cast<int>(std::max(ay, by)) + kRegionHalfHeight);
    return {x0, y0, std::min(x1 - x0 + 1, kMaxRegionCols), std::min(y1 - y0 + 1, kMaxRegionRows)};
}

// EAN-13 halves read on lines of one angle, joined when a whole line
// reads neither: each half confirmed by a second line, the two halves'
// centre guards at one place along the lines and their lines near each
// other across them, at one module, and the joined widths fitting the
// text.
constexpr std::size_t kMostHalves = 256;
constexpr float kHalvesAlongModules = 2.0f;
constexpr float kHalvesAcrossModules = 8.0f;
constexpr float kHalvesModuleShare = 0.2f;

struct HalfRead {
    Ean13Half half;
    bool left;
    int pass;
    int line_number;
    float along, across;  // the centre guard's middle on the page, along and across the lines
    float module;
    float outer_x, outer_y;  // the page point of the half's outer guard's outer edge
    int widths[32];
};

bool same_half(const HalfRead& a, const HalfRead& b) {
    if (a.left != b.left || a.pass != b.pass) return false;
    for (int p = 0; p < 6; ++p)
        if (a.half.digits[p] != b.half.digits[p] || a.half.sets[p] != b.half.sets[p]) return false;
    return true;
}

// Adds the halves of EAN-13 symbols that `edges` (the line's, in pass
// `pass`'s direction) show beside a quiet zone.
void collect_halves(const LineEdges& edges, const Line& line, int pass, int line_number, std::vector<HalfRead>& out) {
    const std::vector<std::int32_t>& e = edges.edges;
    const int n = static_cast<int>(e.size());
    const float dx = line.x1 - line.x0, dy = line.y1 - line.y0;
    const float norm = std::sqrt(dx * dx + dy * dy);
    if (!(norm > 0.0f) || n < 33) return;
    const float ux = dx / norm, uy = dy / norm;
    // The page point of a position (subpixel units in the pass's direction).
    const auto point = [&](float t, float& x, float& y) {
        const float forward = pass == 0 ? t : static_cast<float>(edges.length - 1) - t;
        x = line.x0 + ux * forward / kLineSubpixels;
        y = line.y0 + uy * forward / kLineSubpixels;
    };
    const auto add = [&](HalfRead& h, int first, float centre, int outer) {
        h.pass = pass;
        h.line_number = line_number;
        for (int k = 0; k < 32; ++k)
            h.widths[k] = e[static_cast<std::size_t>(first + k + 1)] - e[static_cast<std::size_t>(first + k)];
        h.module = static_cast<float>(e[static_cast<std::size_t>(first + 32)] - e[static_cast<std::size_t>(first)]) /
                   (32.0f * kLineSubpixels);
        float x = 0.0f, y = 0.0f;
        point(centre, x, y);
        h.along = x * ux + y * uy;
        h.across = y * ux - x * uy;
        point(static_cast<float>(e[static_cast<std::size_t>(outer)]), h.outer_x, h.outer_y);
        for (const HalfRead& o : out)
            if (o.line_number == line_number && same_half(o, h)) return;
        if (out.size() < kMostHalves) out.push_back(h);
    };
    int w[32];
    const auto widths_from = [&](int first) {
        for (int k = 0; k < 32; ++k)
            w[k] = e[static_cast<std::size_t>(first + k + 1)] - e[static_cast<std::size_t>(first + k)];
    };
    // Three elements of about one width, as the guards are: most edges of
    // a page fail this before their light is measured.
    const auto guard_like = [&](int first) {
        const std::int32_t a = e[static_cast<std::size_t>(first + 1)] - e[static_cast<std::size_t>(first)];
        const std::int32_t b = e[static_cast<std::size_t>(first + 2)] - e[static_cast<std::size_t>(first + 1)];
        const std::int32_t c = e[static_cast<std::size_t>(first + 3)] - e[static_cast<std::size_t>(first + 2)];
        const std::int32_t lo = std::min({a, b, c}), hi = std::max({a, b, c});
        return lo > 0 && hi <= 3 * lo;
    };
    for (int i = 0; i + 32 < n; i += 2) {
        if (!guard_like(i)) continue;
        const float before =
            static_cast<float>(e[static_cast<std::size_t>(i)] - (i > 0 ? e[static_cast<std::size_t>(i - 1)] : 0));
        if (!quiet_enough(e, i, i + 5, before, i > 0 ? kQuietRatio : kQuietAtLineEnd)) continue;
        widths_from(i);
        HalfRead h{};
        h.left = true;
        if (!ean13_starts(w, 32) || !read_ean13_left(w, 32, h.half)) continue;
        add(h, i, 0.5f * static_cast<float>(e[static_cast<std::size_t>(i + 27)] + e[static_cast<std::size_t>(i + 32)]),
            i);
    }
    for (int j = 33; j < n; j += 2) {
        if (!guard_like(j - 3)) continue;
        const float after = static_cast<float>((j + 1 < n ? e[static_cast<std::size_t>(j + 1)] : edges.length) -
                                               e[static_cast<std::size_t>(j)]);
        if (!quiet_enough(e, j - 6, j - 1, after, j + 1 < n ? kQuietRatio : kQuietAtLineEnd)) continue;
        widths_from(j - 32);
        HalfRead h{};
        h.left = false;
        if (!read_ean13_right(w, 32, h.half)) continue;
        add(h, j - 32,
            0.5f * static_cast<float>(e[static_cast<std::size_t>(j - 32)] + e[static_cast<std::size_t>(j - 27)]), j);
    }
}

// Whether another line read the same half.
bool confirmed(const std::vector<HalfRead>& halves, const HalfRead& h) {
    for (const HalfRead& o : halves)
        if (o.line_number != h.line_number && same_half(o, h)) return true;
    return false;
}

// The text of a left and a right half that belong together, into `text`
// (14 bytes); the pair's halves in `left` and `right`.
bool join_halves(const std::vector<HalfRead>& halves, char* text, const HalfRead*& left, const HalfRead*& right) {
    std::vector<const HalfRead*> lefts, rights;
    for (const HalfRead& h : halves)
        if (confirmed(halves, h)) (h.left ? lefts : rights).push_back(&h);
    for (const HalfRead* l : lefts) {
        for (const HalfRead* r : rights) {
            if (r->pass != l->pass) continue;
            const float module = 0.5f * (l->module + r->module);
            if (std::fabs(l->module - r->module) > kHalvesModuleShare * std::max(l->module, r->module) ||
                std::fabs(l->along - r->along) > kHalvesAlongModules * module ||
                std::fabs(l->across - r->across) > kHalvesAcrossModules * module)
                continue;
            if (!join_ean13_halves(l->half, r->half, text)) continue;
            // The centre guard's five elements are the right half's first.
            int w[59];
            for (int k = 0; k < 32; ++k) w[k] = l->widths[k];
            for (int k = 5; k < 32; ++k) w[27 + k] = r->widths[k];
            if (text_fit(STP_EAN13, text, w, 59) == TextFit::kNone) continue;
            left = l;
            right = r;
            return true;
        }
    }
    return false;
}

BarRegion region_between(float ax, float ay, float bx, float by, int cols, int rows) {
    const int x0 = std::max(0, static_cast<int>(std::min(ax, bx)) - kRegionHalfHeight);
    const int y0 = std::max(0, static_cast<int>(std::min(ay, by)) - kRegionHalfHeight);
    const int x1 = std::min(cols - 1, static_cast<int>(std::max(ax, bx)) + kRegionHalfHeight);
    const int y1 = std::min(rows - 1, static_cast<int>(std::max(ay, by)) + kRegionHalfHeight);
    return {x0, y0, std::min(x1 - x0 + 1, kMaxRegionCols), std::min(y1 - y0 + 1, kMaxRegionRows)};
}

// An EAN-13 read from the line's grey (decoders/ean13_profile.h): one that
// fits tightly counts alone, any other only when a second line reads the
// same text, as for the edge forms.
bool read_ean13_from_grey(const std::vector<float>& profile, const Line& line, int line_number, float cosine,
                          float sine, const common::GreyView& page, std::map<std::string, int>& loose, char* out,
                          LineReading& reading) {
    Ean13ProfileReading grey;
    if (!read_ean13_profile(profile, grey)) return false;
    if (!grey.tight) {
        const auto seen = loose.find(grey.text);
        if (seen == loose.end() || seen->second == line_number) {
            loose.emplace(grey.text, line_number);
            return false;
        }
    }
    std::memcpy(out, grey.text, sizeof grey.text);
    const bool with_columns = !grey.reversed == (cosine > 0.01f || (cosine > -0.01f && sine > 0));
    reading.direction = with_columns ? 1 : 2;
    reading.region = region_of(line, grey.from, grey.to, page.width, page.height);
    return true;
}

}  // namespace

bool read_along_lines(const common::GreyView& page, const BarRegion& area, int barcode_type, int x_pels_per_metre,
                      const LineOptions& options, char* out, int budget, Workspace& work, LineReading& reading) {
    if (!known_symbology(barcode_type) || budget < 2 || area.width < 8 || area.height < 1) return false;
    std::vector<float> profile, sharpened;
    LineEdges forward, backward;
    // Each form's edges of the current line, for joining by position.
    LineEdges form_forward[kMergedForm], form_backward[kMergedForm];
    bool have_form[kMergedForm] = {};
    LineScratch scratch;
    std::vector<Candidate> runs;
    std::vector<char> text(static_cast<std::size_t>(budget));
    std::vector<int> widths;
    char ean_digits[14] = {};
    // EAN-13 texts that fitted loosely, with the line that read them.
    std::map<std::string, int> loose;
    const float kPi = 3.14159265f;
    const float cx = static_cast<float>(area.x) + 0.5f * static_cast<float>(area.width - 1);
    const float cy = static_cast<float>(area.y) + 0.5f * static_cast<float>(area.height - 1);
    int line_number = 0;
    std::vector<HalfRead> halves;
    for (const float degrees : kAngles) {
        halves.clear();
        const float cosine = std::cos(degrees * kPi / 180.0f), sine = std::sin(degrees * kPi / 180.0f);
        // The extent of the area across the lines.
        const float half = 0.5f * (std::fabs(sine) * static_cast<float>(area.width) +
                                   std::fabs(cosine) * static_cast<float>(area.height));
        const float centre = -sine * cx + cosine * cy;
        // Upright and level lines at every height, the others at the coarser
        // ones: a turned label is crossed by many of them.
        const bool square = std::fabs(cosine) < 0.01f || std::fabs(sine) < 0.01f;
        const int heights = square ? static_cast<int>(std::size(kHeights)) : kObliqueHeights;
        for (int h = 0; h < heights; ++h) {
            const float share = kHeights[h];
            ++line_number;
            Line line{};
            if (!clip_line(area, cosine, sine, centre + (2.0f * share - 1.0f) * half, line)) continue;
            sample_line(page, line.x0, line.y0, line.x1, line.y1, profile);
            const int window = std::clamp(static_cast<int>(profile.size()) / 10, 24, 512);
            // As sampled, then sharpened: blur leaves thin spaces between bars
            // (and thin bars between spaces) short of the threshold. Then with
            // a threshold taken over a few elements only, and contrast well
            // below the line's own: a highlight or shadow across a few
            // characters leaves their bars far from the rest of the line's
            // grey. Then by the steps of the grey, and last by edges that each
            // need only a share of the contrast of the edges just before
            // them: a specular stripe narrower than a character leaves the
            // bars under it a tenth of their contrast, changing from one
            // element to the next.
            sharpen(profile, sharpened);
            int narrow_window = 0;
            // The local threshold and the fading edges are tried only on
            // lines where one of the first two forms saw the symbology's
            // start.
            bool started = false;
            // Last, on such lines, the characters of all forms joined by
            // their positions (merged_line.h).
            const bool merging = merges_by_position(barcode_type);
            std::fill(std::begin(have_form), std::end(have_form), false);
            for (int form = 0; form <= kMergedForm; ++form) {
                if ((form == 2 || form == 4 || form == kMergedForm) && !started) continue;
                if (form == kMergedForm) {
                    if (!merging) continue;
                    std::vector<const LineEdges*> ahead, behind;
                    for (int f = 0; f < kMergedForm; ++f) {
                        if (!have_form[f]) continue;
                        ahead.push_back(&form_forward[f]);
                        behind.push_back(&form_backward[f]);
                    }
                    const bool joined_ahead = merge_by_position(barcode_type, ahead, forward);
                    const bool joined_behind = merge_by_position(barcode_type, behind, backward);
                    if (!joined_ahead && !joined_behind) continue;
                } else {
                    if (form == 2) {
                        narrow_window = local_window(forward, window);
                        if (narrow_window == 0) continue;
                    }
                    if (form == 4) line_edges_fading(profile, kMinContrast, scratch, forward);
                    else if (form == 3)
                        line_edges_by_steps(profile, kMinContrast, narrow_window > 0 ? narrow_window : window, scratch,
                                            forward);
                    else
                        line_edges(form == 1 ? sharpened : profile, kMinContrast,
                                   form == 2 ? kLocalContrastShare : kContrastShare, form == 2 ? narrow_window : window,
                                   scratch, forward);
                    if (forward.edges.size() < 20) continue;
                    reverse_edges(forward, backward);
                    if (merging) {
                        form_forward[form] = forward;
                        form_backward[form] = backward;
                        have_form[form] = true;
                    }
                }
                for (int pass = 0; pass < 2; ++pass) {
                    const LineEdges& edges = pass == 0 ? forward : backward;
                    if (barcode_type == STP_EAN13 && !options.ean_addons && form < 2)
                        collect_halves(edges, line, pass, line_number, halves);
                    candidates(edges, barcode_type, runs);
                    for (const Candidate& c : runs) {
                        const int count = c.last - c.first;
                        widths.resize(static_cast<std::size_t>(count));
                        for (int k = 0; k < count; ++k)
                            widths[static_cast<std::size_t>(k)] =
                                edges.edges[static_cast<std::size_t>(c.first + k + 1)] -
                                edges.edges[static_cast<std::size_t>(c.first + k)];
                        if (form < 2 && !started) started = starts_like(barcode_type, widths.data(), count);
                        if (barcode_type == STP_EAN13) {
                            // Each digit against its own width; the text is
                            // cut to the budget as the decoders cut theirs.
                            if (!read_ean13_widths(widths.data(), count, ean_digits)) continue;
                            const std::size_t room = static_cast<std::size_t>(budget - 1);
                            std::memcpy(text.data(), ean_digits, std::min<std::size_t>(room, 13));
                            text[std::min<std::size_t>(room, 13)] = '\0';
                        } else if (barcode_type == STP_CODE128) {
                            const int light_after = light_after_run(edges, c);
                            // Each character at its own width, else the row as
                            // the region decoder reads it.
                            const bool at_edge = c.last + 1 >= static_cast<int>(edges.edges.size());
                            if (read_code128_widths(widths.data(), count, light_after, at_edge, work.edges, text.data(),
                                                    budget) == 0 &&
                                (!fill_row(edges, c, work.edges) ||
                                 decode_code128(work.edges, text.data(), budget, true) != 0))
                                continue;
                        } else if (barcode_type == STP_CODE39) {
                            // Each character at its own width, else the row as
                            // the region decoder reads it.
                            const int light_before = light_before_run(edges, c);
                            const int light_after = light_after_run(edges, c);
                            const bool before_edge = c.first == 0;
                            const bool after_edge = c.last + 1 >= static_cast<int>(edges.edges.size());
                            if (!read_code39_widths(widths.data(), count, light_before, before_edge, light_after,
                                                    after_edge, text.data(), budget) &&
                                (!fill_row(edges, c, work.edges) ||
                                 decode_code39(work.edges, text.data(), budget, x_pels_per_metre * kLineSubpixels) !=
                                     0))
                                continue;
                        } else {
                            // Interleaved 2 of 5: each pair at its own width,
                            // else the row as the region decoder reads it.
                            const int light_before = light_before_run(edges, c);
                            const int light_after = light_after_run(edges, c);
                            if (!read_itf_widths(widths.data(), count, light_before, light_after, text.data(),
                                                 budget) &&
                                (!fill_row(edges, c, work.edges) ||
                                 decode_symbology(barcode_type, work.edges, text.data(), budget,
                                                  x_pels_per_metre * kLineSubpixels) != 0))
                                continue;
                        }
                        bool accepted = barcode_type == STP_CODE128;
                        if (!accepted) {
                            if (barcode_type == STP_ITF) {
                                const std::size_t digits = std::strlen(text.data());
                                if (digits < static_cast<std::size_t>(options.shortest_itf)) continue;
                                const float narrow =
                                    static_cast<float>(widths[0] + widths[1] + widths[2] + widths[3]) / 4.0f;
                                if (inside_bearer_box(edges.edges, c.first, c.last, narrow, profile, pass == 1) &&
                                    digits != static_cast<std::size_t>(kItf14Digits))
                                    continue;
                                // Light of kItfQuietNarrows before the start and
                                // after the stop, each in its own narrow width (a
                                // steep angle or a curve shrinks the module from
                                // one end to the other): the run may end at a
                                // wide space inside a longer symbol.
                                const std::size_t symbol =
                                    static_cast<std::size_t>(symbol_elements(STP_ITF, text.data()));
                                if (symbol > static_cast<std::size_t>(count)) continue;
                                const float stop_narrow =
                                    0.5f * static_cast<float>(widths[symbol - 2] + widths[symbol - 1]);
                                const auto& e = edges.edges;
                                const float before =
                                    static_cast<float>(e[static_cast<std::size_t>(c.first)] -
                                                       (c.first > 0 ? e[static_cast<std::size_t>(c.first - 1)] : 0));
                                const int end = c.first + static_cast<int>(symbol);
                                const float after = static_cast<float>((end + 1 < static_cast<int>(e.size())
                                                                            ? e[static_cast<std::size_t>(end + 1)]
                                                                            : edges.length) -
                                                                       e[static_cast<std::size_t>(end)]);
                                if (before < kItfQuietNarrows * narrow || after < kItfQuietNarrows * stop_narrow)
                                    continue;
                            }
                            const TextFit fit =
                                text_fit(barcode_type, barcode_type == STP_EAN13 ? ean_digits : text.data(),
                                         widths.data(), count);
                            if (fit == TextFit::kNone) continue;
                            accepted = barcode_type != STP_EAN13 || fit == TextFit::kTight;
                            if (!accepted) {
                                const auto seen = loose.find(text.data());
                                accepted = seen != loose.end() && seen->second != line_number;
                                if (!accepted) loose.emplace(text.data(), line_number);
                            }
                        }
                        if (!accepted) continue;
                        // Interleaved 2 of 5 has no check character and Code 39
                        // none by default: a part of a symbol must not read.
                        if ((barcode_type == STP_ITF || barcode_type == STP_CODE39) &&
                            !quiet_beside(page, line, edges, c, barcode_type, widths.data(), profile, pass == 1))
                            continue;
                        const float from =
                            static_cast<float>(edges.edges[static_cast<std::size_t>(c.first)]) / kLineSubpixels;
                        const float to =
                            static_cast<float>(edges.edges[static_cast<std::size_t>(c.last)]) / kLineSubpixels;
                        const float length = static_cast<float>(edges.length) / kLineSubpixels;
                        if (barcode_type == STP_EAN13 && options.ean_addons) add_addon(edges, c, ean_digits, text);
                        std::memcpy(out, text.data(), static_cast<std::size_t>(budget));
                        const bool with_columns = (pass == 0) == (cosine > 0.01f || (cosine > -0.01f && sine > 0));
                        reading.direction = with_columns ? 1 : 2;
                        reading.region = pass == 0
                                             ? region_of(line, from, to, page.width, page.height)
                                             : region_of(line, length - to, length - from, page.width, page.height);
                        return true;
                    }
                }
            }
            // Last on a level or upright line, EAN-13 from the grey itself:
            // on a blurred photo of modules of one or two pixels the thin
            // elements never cross a threshold, so no edge form holds them.
            if (barcode_type == STP_EAN13 && !options.ean_addons && budget >= 14 && square &&
                read_ean13_from_grey(profile, line, line_number, cosine, sine, page, loose, out, reading))
                return true;
        }
        const HalfRead *left = nullptr, *right = nullptr;
        if (budget >= 14 && join_halves(halves, ean_digits, left, right)) {
            std::memcpy(out, ean_digits, 14);
            const bool with_columns = (left->pass == 0) == (cosine > 0.01f || (cosine > -0.01f && sine > 0));
            reading.direction = with_columns ? 1 : 2;
            reading.region =
                region_between(left->outer_x, left->outer_y, right->outer_x, right->outer_y, page.width, page.height);
            return true;
        }
    }
    return false;
}

}  // namespace stripelon
