#include "second_chance/grid_reader.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <vector>

#include "second_chance/codeword_templates.h"

namespace lattix {

namespace {

constexpr int kMaxRows = 90;
constexpr int kMaxColumns = 30;
// How far a codeword boundary may lie from where the symbol's width puts
// it, in modules.
constexpr double kBoundaryReach = 1.2;
// Blurs tried against the start pattern, in modules.
constexpr double kBlurs[] = {0.0, 0.25, 0.4, 0.55, 0.7, 0.85, 1.0, 1.2, 1.4};
// A row indicator read on one line counts when it matches this well and
// this much better than any other value.
constexpr double kIndicatorScore = 0.8;
constexpr double kIndicatorMargin = 0.04;
// Places tried for each codeword around its boundaries, in modules.
constexpr double kShifts[] = {0.0, -0.25, 0.25, -0.5, 0.5};
// How far, in rows, a column's rows are looked for off where the columns
// before it put them, how much of the change between those two columns
// is carried on, and how far above the mean its best place must score.
constexpr double kShiftReach = 0.5;
constexpr double kShiftTrend = 0.5;
constexpr double kClearBoundaries = 1.25;

double clamp_index(double v, int n) { return std::clamp(v, 0.0, n - 1.0); }

// The cut-out's grey at a point, bilinearly, edges clamped.
class Sampler {
public:
    explicit Sampler(const common::GreyImage& cut) : cut_(cut) {}
    double at(double x, double v) const {
        x = clamp_index(x, cut_.width);
        v = clamp_index(v, cut_.height);
        const int ix = std::min(static_cast<int>(x), std::max(cut_.width - 2, 0));
        const int iv = std::min(static_cast<int>(v), std::max(cut_.height - 2, 0));
        const double tx = x - ix, tv = v - iv;
        const std::size_t w = static_cast<std::size_t>(cut_.width);
        const std::uint8_t* a = cut_.pixels + static_cast<std::size_t>(iv) * w + ix;
        const std::uint8_t* b = iv + 1 < cut_.height ? a + w : a;
        const int dx = ix + 1 < cut_.width ? 1 : 0;
        const double lo = a[0] + tx * (a[dx] - a[0]), hi = b[0] + tx * (b[dx] - b[0]);
        return lo + tv * (hi - lo);
    }
    int rows() const { return cut_.height; }
    int cols() const { return cut_.width; }

private:
    const common::GreyImage& cut_;
};

// A straight line through the cut-out: the line v = v0 + slope (x - x0).
struct RowLine {
    double x0 = 0, v0 = 0, slope = 0;
    double at(double x) const { return v0 + slope * (x - x0); }
};

// The profile from xa to xb along `line`, each sample the mean over the
// given offsets across it.
CodewordProfile profile_along(const Sampler& s, const RowLine& line, double xa, double xb,
                              const std::vector<double>& offsets) {
    CodewordProfile p{};
    if (offsets.empty()) return p;  // flat: no value
    const double step = (xb - xa) / kTemplateSamples;
    for (int i = 0; i < kTemplateSamples; ++i) {
        const double x = xa + (i + 0.5) * step;
        const double v = line.at(x);
        double sum = 0;
        for (const double d : offsets) sum += s.at(x, v + d);
        p[static_cast<std::size_t>(i)] = static_cast<float>(sum / static_cast<double>(offsets.size()));
    }
    return p;
}

// Where the lines across the symbol go from light to dark, summed over
// them: every line has such an edge where a codeword begins, other edges
// fall at different places on different rows.
class DarkEdges {
public:
    DarkEdges(const Sampler& s, const Rectified& r) : d_(static_cast<std::size_t>(s.cols()), 0.0) {
        const int cols = s.cols();
        const int v0 = std::max(0, static_cast<int>(std::ceil(r.y0)));
        const int v1 = std::min(s.rows() - 1, static_cast<int>(r.y1));
        for (int v = v0; v <= v1; ++v)
            for (int x = 1; x + 1 < cols; ++x)
                d_[static_cast<std::size_t>(x)] += std::max(0.0, s.at(x - 1, v) - s.at(x + 1, v));
    }

    // The strongest edge within `reach` of `expected`, to a fraction of a
    // pixel; -1 when there is none.
    double peak_near(double expected, double reach) const {
        const int cols = static_cast<int>(d_.size());
        const int lo = std::max(2, static_cast<int>(std::floor(expected - reach)));
        const int hi = std::min(cols - 3, static_cast<int>(std::ceil(expected + reach)));
        double best = 0;
        int at = -1;
        for (int x = lo; x <= hi; ++x)
            if (smooth(x) > best) {
                best = smooth(x);
                at = x;
            }
        if (at < 0) return -1;
        const double a = smooth(at - 1), b = smooth(at), c = smooth(at + 1);
        const double denominator = a - 2 * b + c;
        return at + (denominator < 0 ? 0.5 * (a - c) / denominator : 0.0);
    }

private:
    double smooth(int x) const {
        return d_[static_cast<std::size_t>(x - 1)] + 2 * d_[static_cast<std::size_t>(x)] +
               d_[static_cast<std::size_t>(x + 1)];
    }
    std::vector<double> d_;
};

// The boundaries of the symbol's codeword columns (start pattern, left
// indicator, data columns, right indicator, stop pattern: columns + 5 of
// them, the last the stop pattern's beginning): where every line of the
// symbol has an edge from light to dark. Each is taken where the lines'
// summed dark-going gradient peaks near its expected place, unless that
// lies far from the straight fit of all of them.
std::vector<double> column_boundaries(const DarkEdges& edges, const Rectified& r, int columns, double module) {
    const int n = columns + 3;
    std::vector<double> measured(static_cast<std::size_t>(n), -1);
    for (int k = 0; k < n; ++k)
        measured[static_cast<std::size_t>(k)] = edges.peak_near(r.x0 + 17.0 * k * module, kBoundaryReach * module);
    // The straight fit, outliers dropped.
    double fa = r.x0, fb = 17 * module;
    for (int pass = 0; pass < 3; ++pass) {
        double sk = 0, sx = 0, skk = 0, skx = 0, count = 0;
        for (int k = 0; k < n; ++k) {
            const double m = measured[static_cast<std::size_t>(k)];
            if (m < 0 || std::fabs(m - (fa + fb * k)) > (pass == 0 ? kBoundaryReach : 0.5) * module) continue;
            sk += k;
            sx += m;
            skk += static_cast<double>(k) * k;
            skx += k * m;
            ++count;
        }
        const double det = count * skk - sk * sk;
        if (count < 3 || std::fabs(det) < 1e-9) break;
        fb = (count * skx - sk * sx) / det;
        fa = (sx - fb * sk) / count;
    }
    std::vector<double> out(static_cast<std::size_t>(n));
    for (int k = 0; k < n; ++k) {
        const double fit = fa + fb * k, m = measured[static_cast<std::size_t>(k)];
        out[static_cast<std::size_t>(k)] = m >= 0 && std::fabs(m - fit) < 0.35 * module ? m : fit;
    }
    return out;
}

// The blur the start pattern from xa to xb shows, in modules.
double start_pattern_blur(const Sampler& s, const Rectified& r, double xa, double xb) {
    const int v0 = std::max(0, static_cast<int>(std::ceil(r.y0))), v1 = std::min(s.rows() - 1, static_cast<int>(r.y1));
    std::vector<double> offsets;
    for (int v = v0; v <= v1; ++v) offsets.push_back(v);
    const CodewordProfile seen = profile_along(s, RowLine{}, xa, xb, offsets);
    double best = -2, blur = 0;
    for (const double b : kBlurs) {
        const double c = CodewordTemplates::correlation(seen, start_pattern_profile(b));
        if (c > best) {
            best = c;
            blur = b;
        }
    }
    return blur;
}

// What one line's row indicator gave.
struct IndicatorRead {
    double v = 0;
    int row = 0;   // the row it names
    int info = 0;  // value mod 30
    int cluster = 0;
};

// The row indicators read on every line across the symbol and a module
// beyond, in the column between boundaries xa and xb.
std::vector<IndicatorRead> read_indicator_lines(const Sampler& s, const Rectified& r, const CodewordTemplates& t,
                                                double xa, double xb) {
    const double module = (r.x1 - r.x0) / r.modules;
    const int v0 = std::max(1, static_cast<int>(std::floor(r.y0 - 2 * module)));
    const int v1 = std::min(s.rows() - 2, static_cast<int>(std::ceil(r.y1 + 2 * module)));
    std::vector<IndicatorRead> out;
    const std::vector<double> offsets{-1, 0, 1};
    for (int v = v0; v <= v1; ++v) {
        RowLine line;
        line.v0 = v;
        const TemplateMatch m = t.best(profile_along(s, line, xa, xb, offsets), -1);
        if (m.value < 0 || m.score < kIndicatorScore || m.score - m.runner_up < kIndicatorMargin) continue;
        out.push_back({static_cast<double>(v), 3 * (m.value / 30) + m.cluster / 3, m.value % 30, m.cluster});
    }
    return out;
}

// The most frequent of the values, -1 when none.
int vote(const std::vector<int>& values) {
    std::map<int, int> counts;
    for (const int v : values) ++counts[v];
    int best = -1, most = 0;
    for (const auto& [v, c] : counts)
        if (c > most) {
            most = c;
            best = v;
        }
    return best;
}

// The line of each row's centre on one side: v = a + b row, fitted to the
// lines that read the row's number, outliers dropped. False with fewer
// than two rows' worth.
bool fit_rows(const std::vector<IndicatorRead>& reads, double row_height, double& a, double& b) {
    if (reads.size() < 4) return false;
    std::vector<double> starts;
    b = -row_height;
    for (const IndicatorRead& i : reads) starts.push_back(i.v - b * i.row);
    std::nth_element(starts.begin(), starts.begin() + static_cast<std::ptrdiff_t>(starts.size() / 2), starts.end());
    a = starts[starts.size() / 2];
    for (int pass = 0; pass < 3; ++pass) {
        double sn = 0, sv = 0, snn = 0, snv = 0, count = 0;
        int lo = 1 << 20, hi = -1;
        for (const IndicatorRead& i : reads) {
            if (std::fabs(i.v - (a + b * i.row)) > 0.7 * row_height) continue;
            sn += i.row;
            sv += i.v;
            snn += static_cast<double>(i.row) * i.row;
            snv += i.row * i.v;
            ++count;
            lo = std::min(lo, i.row);
            hi = std::max(hi, i.row);
        }
        const double det = count * snn - sn * sn;
        if (count < 4 || hi - lo < 1 || std::fabs(det) < 1e-9) return false;
        b = (count * snv - sn * sv) / det;
        a = (sv - b * sn) / count;
        row_height = std::fabs(b);
    }
    return b < 0;
}

// How far the rows lie off the straight lines between the two sides'
// rows, piece by piece across the symbol (each half of a codeword
// column), followed from the left indicator's (where the lines were
// fitted) for warped print: where the rows meet, the greys change from
// one line to the next, so that the lines' summed change down a piece
// peaks on the row boundaries. A piece without clear boundaries (a
// highlight's core) keeps the shift before it.
struct RowShift {
    double x = 0;      // the piece's middle
    double shift = 0;  // in lines
};

template <class Straight>
std::vector<RowShift> row_shifts(const Sampler& s, const std::vector<double>& bounds, int columns, int rows,
                                 const Straight& straight) {
    std::vector<RowShift> out;
    // Pieces from the left indicator's right half to the last data column's.
    for (int c = 1; c <= columns + 1; ++c)
        for (int half = 0; half < 2; ++half) {
            const double xa = bounds[static_cast<std::size_t>(c)], xb = bounds[static_cast<std::size_t>(c + 1)];
            if (c > 1 || half == 1) out.push_back({xa + (half + 0.5) * (xb - xa) / 2, 0.0});
        }
    if (rows < 2) return out;
    const double height = std::fabs(straight(1).at(bounds[2]) - straight(0).at(bounds[2]));
    if (!(height > 1)) return out;
    const int lines = s.rows();
    const double piece = (bounds[2] - bounds[1]) / 2;
    std::vector<double> change(static_cast<std::size_t>(lines), 0.0);
    double before = 0, last = 0;
    for (RowShift& p : out) {
        std::fill(change.begin(), change.end(), 0.0);
        for (int v = 1; v + 1 < lines; ++v)
            for (double x = p.x - 0.4 * piece; x < p.x + 0.4 * piece; x += 1)
                change[static_cast<std::size_t>(v)] += std::fabs(s.at(x, v + 1) - s.at(x, v - 1));
        const auto change_at = [&](double v) {
            if (v < 0 || v > lines - 1) return 0.0;
            const int i = std::min(static_cast<int>(v), lines - 2);
            const double t = v - i;
            return change[static_cast<std::size_t>(i)] * (1 - t) + change[static_cast<std::size_t>(i + 1)] * t;
        };
        // Boundaries between row - 1 and row, halfway between their lines.
        const auto score = [&](double shift) {
            double sum = 0;
            for (int row = 1; row < rows; ++row)
                sum += change_at((straight(row - 1).at(p.x) + straight(row).at(p.x)) / 2 + shift);
            return sum;
        };
        const double expected = last + kShiftTrend * (last - before);
        double best = expected, best_score = -1, total = 0;
        int tried = 0;
        for (double shift = expected - kShiftReach * height; shift <= expected + kShiftReach * height; shift += 0.25) {
            const double v = score(shift);
            total += v;
            ++tried;
            if (v > best_score) {
                best_score = v;
                best = shift;
            }
        }
        const bool clear = tried > 0 && best_score > kClearBoundaries * total / tried;
        p.shift = clear ? best : last;
        before = last;
        last = p.shift;
    }
    return out;
}

}  // namespace

GridReading read_grid_cells(const common::GreyImage& cut, const Rectified& r, bool level_slopes) {
    GridReading out;
    out.status = LATTIX_NO_START;
    if (cut.height < 8 || cut.width < 8 || !(r.modules > 0) || r.x1 <= r.x0 || r.y1 <= r.y0) return out;
    const Sampler s(cut);
    // The indicator columns lie next to the start and stop patterns' outer
    // edges, which the corners give well; the module width across the
    // whole symbol, which a blur may make the patterns show too wide or
    // too narrow, follows from the column count they give.
    const double rough = (r.x1 - r.x0) / r.modules;
    const DarkEdges edges(s, r);
    const auto edge = [&](double expected) {
        const double e = edges.peak_near(expected, 2 * rough);
        return e >= 0 ? e : expected;
    };
    const double start_end = edge(r.x0 + 17 * rough);
    const double blur = start_pattern_blur(s, r, r.x0, start_end);
    const CodewordTemplates templates(blur, level_slopes);
    const std::vector<IndicatorRead> left = read_indicator_lines(s, r, templates, start_end, edge(r.x0 + 34 * rough));
    const std::vector<IndicatorRead> right =
        read_indicator_lines(s, r, templates, edge(r.x1 - 35 * rough), edge(r.x1 - 18 * rough));
    std::vector<int> row_groups, error_rows, column_counts;
    for (const IndicatorRead& i : left)
        (i.cluster == 0 ? row_groups : i.cluster == 3 ? error_rows : column_counts).push_back(i.info);
    for (const IndicatorRead& i : right)
        (i.cluster == 0 ? column_counts : i.cluster == 3 ? row_groups : error_rows).push_back(i.info);
    const int row_group = vote(row_groups), error_row = vote(error_rows), column_count = vote(column_counts);
    out.status = LATTIX_BAD_SIZE_UPRIGHT;
    const int columns = column_count + 1;
    if (row_group < 0 || error_row < 0 || columns < 1 || columns > kMaxColumns) return out;
    const int rows = 3 * row_group + error_row % 3 + 1, level = error_row / 3;
    if (rows < 3 || rows > kMaxRows || level > 8) return out;
    const int count = rows * columns;
    if (count > kMaxCodewords || count <= (2 << level)) return out;
    const double module = (r.x1 - r.x0) / (69 + 17 * columns);
    if (std::fabs(module / rough - 1) > 0.25) return out;
    const std::vector<double> bounds = column_boundaries(edges, r, columns, module);

    const double even_height = (r.y1 - r.y0) / rows;
    const double x_left = (bounds[1] + bounds[2]) / 2;
    const double x_right =
        (bounds[static_cast<std::size_t>(columns + 1)] + bounds[static_cast<std::size_t>(columns + 2)]) / 2;
    double la = 0, lb = 0, ra = 0, rb = 0;
    const bool left_fit = fit_rows(left, even_height, la, lb), right_fit = fit_rows(right, even_height, ra, rb);
    if (!left_fit && !right_fit) {
        la = ra = r.y1 - 0.5 * even_height;
        lb = rb = -even_height;
    } else if (!left_fit) {
        la = ra;
        lb = rb;
    } else if (!right_fit) {
        ra = la;
        rb = lb;
    }

    // The straight row lines between the two sides, and how far each
    // codeword column's rows lie off them (warped print).
    const auto straight = [&](int row) {
        RowLine line;
        line.x0 = x_left;
        line.v0 = la + lb * row;
        line.slope = (ra + rb * row - line.v0) / (x_right - x_left);
        return line;
    };
    const std::vector<RowShift> shifts = row_shifts(s, bounds, columns, rows, straight);

    // Every cell told by its profile along its row's line.
    out.rows = rows;
    out.columns = columns;
    out.level = level;
    out.status = 0;
    std::vector<CellRead>& cells = out.cells;
    cells.assign(static_cast<std::size_t>(count), CellRead{});
    for (int row = 0; row < rows; ++row) {
        const double height = std::fabs((lb + rb) / 2);
        const std::vector<double> offsets{-0.25 * height, 0.0, 0.25 * height};
        for (int c = 0; c < columns; ++c) {
            // Through the shifted rows of the codeword's two halves.
            const RowShift& p0 = shifts[static_cast<std::size_t>(2 * c + 1)];
            const RowShift& p1 = shifts[static_cast<std::size_t>(2 * c + 2)];
            const RowLine base = straight(row);
            RowLine line;
            line.x0 = p0.x;
            line.v0 = base.at(p0.x) + p0.shift;
            line.slope = base.slope + (p1.shift - p0.shift) / (p1.x - p0.x);
            const double xa = bounds[static_cast<std::size_t>(c + 2)], xb = bounds[static_cast<std::size_t>(c + 3)];
            const double cell_module = (xb - xa) / 17;
            CellRead& cell = cells[static_cast<std::size_t>(row * columns + c)];
            double best = -2;
            for (const double shift : kShifts) {
                const TemplateMatch m = templates.best(
                    profile_along(s, line, xa + shift * cell_module, xb + shift * cell_module, offsets), 3 * (row % 3));
                if (m.value >= 0 && m.score > best) {
                    best = m.score;
                    cell.value = m.value;
                    cell.confidence = m.score - m.runner_up;
                }
            }
        }
    }

    return out;
}

namespace {

// The cells corrected and decoded: 0 with the text written, else
// LATTIX_CORRECTION_FAILED.
int correct_cells(const GridReading& g, ReadingBuffers& work, char* text, short* textLength, short* corrected,
                  LattixSymbolInfo* info) {
    const std::vector<CellRead>& cells = g.cells;
    const int count = g.rows * g.columns, level = g.level;
    // Corrected with the least clear cells as erasures, more of them each
    // time: what stays a guess may still be right, and an erasure costs
    // half an error.
    std::vector<int> order;
    for (int k = 0; k < count; ++k) order.push_back(k);
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
        const CellRead &x = cells[static_cast<std::size_t>(a)], &y = cells[static_cast<std::size_t>(b)];
        if ((x.value < 0) != (y.value < 0)) return x.value < 0;
        return x.confidence < y.confidence;
    });
    int unread = 0;
    for (const CellRead& c : cells) unread += c.value < 0;
    const int capacity = (2 << level) - 2;
    int previous = -1;
    for (const double share : {0.0, 0.25, 0.5, 0.75, 0.9}) {
        const int erased = std::max(unread, static_cast<int>(share * capacity));
        if (erased > capacity) break;
        if (erased == previous) continue;
        previous = erased;
        for (int k = 0; k < count; ++k) {
            const int v = cells[static_cast<std::size_t>(k)].value;
            work.codewords[k] = v < 0 ? 0 : v;
        }
        std::vector<int> erasures(order.begin(), order.begin() + erased);
        std::sort(erasures.begin(), erasures.end());
        std::copy(erasures.begin(), erasures.end(), work.erasures);
        if (correct_and_decode(work.codewords, count, level, work.text, text, textLength, corrected,
                               std::span<const int>(work.erasures, static_cast<std::size_t>(erased)), info))
            return 0;
    }
    return LATTIX_CORRECTION_FAILED;
}

}  // namespace

int read_symbol_grid(const common::GreyImage& cut, const Rectified& r, ReadingBuffers& work, char* text,
                     short* textLength, short* corrected, LattixSymbolInfo* info) {
    int status = LATTIX_NO_START;
    for (const bool level_slopes : {false, true}) {
        const GridReading g = read_grid_cells(cut, r, level_slopes);
        if (g.status != 0) {
            if (!level_slopes) status = g.status;
            continue;
        }
        status = correct_cells(g, work, text, textLength, corrected, info);
        if (status == 0) return 0;
    }
    return status;
}

}  // namespace lattix
