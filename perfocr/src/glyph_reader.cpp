#include "glyph_reader.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "field_turn.h"
#include "glyph_table_data.h"

namespace perfocr {
namespace {

struct Cell {
    double x = 0, y = 0;   // hole centre, reading orientation
    int col = 0, row = 0;  // cell on the line's grid
};

// Glyph g placed with the grid's cell (0, 0) on glyph cell (ox, oy): glyph
// holes not seen, and holes seen where the glyph has none.
struct Placement {
    int missing = 0;
    int extra = 0;
};
Placement place_glyph(const sievra_glyphs::GlyphDefinition& g, const std::vector<unsigned char>& cells, int width,
                      int height, int ox, int oy) {
    Placement p;
    for (int r = 0; r < height; ++r)
        for (int c = 0; c < width; ++c) {
            const int gr = r + oy, gc = c + ox;
            const bool want = gr < g.height && gc < g.width && g.pattern[gr * g.width + gc] == '1';
            const bool seen = cells[static_cast<std::size_t>(r) * width + c] != 0;
            p.missing += want && !seen;
            p.extra += seen && !want;
        }
    // Glyph cells outside the grid are holes not seen.
    for (int gr = 0; gr < g.height; ++gr)
        for (int gc = 0; gc < g.width; ++gc) {
            const int r = gr - oy, c = gc - ox;
            if (r >= 0 && c >= 0 && r < height && c < width) continue;
            p.missing += g.pattern[gr * g.width + gc] == '1';
        }
    return p;
}

// A character is made of at least two holes of its glyph: one spot alone
// is no perforated character.
constexpr int kMinAgreeingHoles = 2;

// Holes further than this share of the pitch from their line's lattice are
// not perforation; a line needs kMinOnLattice of its holes on it.
constexpr double kLatticeSlack = 0.3;
constexpr double kMinOnLattice = 0.8;

// A line's own lattice, fitted along each axis, must have the pitch the
// field's holes measure, within this share: the holes of a perforated field
// are punched on one lattice, so every line shows the same spacing. Spots
// that only happen to lie in rows (a dot screen turned against the rows,
// dots jittered about a grid) give a line whose spacing is not the one
// their nearest neighbours measure.
constexpr double kPitchAgreement = 0.12;

bool cluster_fits_glyph(const std::vector<Cell>& members, int first_col, int first_row) {
    for (const Cell& m : members)
        if (m.col - first_col >= kGlyphColumns || m.row - first_row >= kSlotRows) return false;
    return true;
}

// The character of the holes `members` of a line: grid cells relative to
// the slot's (or the cluster's) first cell, glyph match and box.
ReadChar read_cells(const std::vector<Cell>& members, int first_col, int first_row, double origin_x, double origin_y,
                    double pitch_x, double pitch_y, bool anchored) {
    int width = 0, height = 0;
    for (const Cell& m : members) {
        width = std::max(width, m.col - first_col + 1);
        height = std::max(height, m.row - first_row + 1);
    }
    GlyphMatch match;
    if (width <= kGlyphColumns && height <= kSlotRows) {
        std::vector<unsigned char> cells(static_cast<std::size_t>(width) * height, 0);
        for (const Cell& m : members)
            cells[static_cast<std::size_t>(m.row - first_row) * width + (m.col - first_col)] = 1;
        match = match_glyph(cells, width, height, anchored);
    }
    if (match.glyph_width == 0) {  // unreadable: the box of the holes seen
        match.glyph_width = std::max(width, 1);
        match.glyph_height = std::max(height, 1);
        match.offset_x = match.offset_y = 0;
    }
    ReadChar out;
    out.code = match.code;
    out.mismatched = match.mismatched;
    out.x0 = origin_x + (first_col - match.offset_x) * pitch_x;
    out.y0 = origin_y + (first_row - match.offset_y) * pitch_y;
    out.x1 = out.x0 + match.glyph_width * pitch_x;
    out.y1 = out.y0 + match.glyph_height * pitch_y;
    return out;
}

// Grid indices of positions along one axis: positions closer than half a
// cell are one grid line; the step between neighbouring grid lines is
// rounded to whole cells locally, so a small error in `pitch` never adds
// up along a long line. Fills `index` (per position, in the given order)
// and returns the fitted pitch and the position of grid line 0. With a
// single grid line there is nothing to fit: the pitch is `pitch`.
struct AxisFit {
    double pitch = 0;
    double first = 0;
    bool agrees = true;  // the fitted pitch is `pitch` within kPitchAgreement
};
AxisFit index_axis(const std::vector<double>& values, double pitch, std::vector<int>& index) {
    std::vector<std::size_t> order(values.size());
    for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
    std::sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) { return values[a] < values[b]; });
    index.assign(values.size(), 0);
    std::vector<double> centres;  // mean position of each grid line
    std::vector<int> lines;       // its index
    double sum = values[order[0]];
    int members = 1;
    double previous_centre = 0;
    int current = 0;
    for (std::size_t k = 1; k <= order.size(); ++k) {
        if (k < order.size() && values[order[k]] - values[order[k - 1]] <= 0.5 * pitch) {
            sum += values[order[k]];
            ++members;
            index[order[k]] = current;
            continue;
        }
        const double centre = sum / members;
        if (!centres.empty()) {
            const long step = std::lround((centre - previous_centre) / pitch);
            current = lines.back() + static_cast<int>(std::max(1L, std::min(step, 1000L)));
            // Every member of this grid line gets the new index.
            for (std::size_t m = k - static_cast<std::size_t>(members); m < k; ++m) index[order[m]] = current;
        }
        centres.push_back(centre);
        lines.push_back(current);
        previous_centre = centre;
        if (k < order.size()) {
            sum = values[order[k]];
            members = 1;
            index[order[k]] = current;  // provisional, fixed when its line closes
        }
    }
    AxisFit fit{pitch, centres[0]};
    if (centres.size() >= 2 && lines.back() > lines.front()) {
        // Least squares of centre = first + line * pitch.
        const double n = static_cast<double>(centres.size());
        double sl = 0, sc = 0, sll = 0, slc = 0;
        for (std::size_t i = 0; i < centres.size(); ++i) {
            sl += lines[i];
            sc += centres[i];
            sll += static_cast<double>(lines[i]) * lines[i];
            slc += lines[i] * centres[i];
        }
        const double denom = n * sll - sl * sl;
        if (denom > 0) {
            fit.pitch = (n * slc - sl * sc) / denom;
            fit.first = (sc - fit.pitch * sl) / n;
        }
        fit.agrees = std::abs(fit.pitch - pitch) <= kPitchAgreement * pitch;
    }
    return fit;
}

// One line of holes (reading orientation), as characters.
std::vector<ReadChar> read_line(std::vector<Cell> line, double pitch) {
    std::vector<double> xs, ys;
    for (const Cell& c : line) {
        xs.push_back(c.x);
        ys.push_back(c.y);
    }
    std::vector<int> cols, rows;
    const AxisFit fx = index_axis(xs, pitch, cols);
    const AxisFit fy = index_axis(ys, pitch, rows);
    bool slots_fit = true;
    for (std::size_t i = 0; i < line.size(); ++i) {
        line[i].col = cols[i];
        line[i].row = rows[i];
        slots_fit = slots_fit && cols[i] % kSlotColumns < kGlyphColumns && rows[i] < kSlotRows;
    }
    // Perforation lies on one lattice along the whole line, of the pitch
    // all the field's holes show; scattered spots (noise, dirt) that happen
    // to form a line do not.
    if (!fx.agrees || !fy.agrees) return {};
    std::size_t on_lattice = 0;
    for (std::size_t i = 0; i < line.size(); ++i) {
        const double dx = xs[i] - (fx.first + cols[i] * fx.pitch);
        const double dy = ys[i] - (fy.first + rows[i] * fy.pitch);
        on_lattice += std::abs(dx) <= kLatticeSlack * fx.pitch && std::abs(dy) <= kLatticeSlack * fy.pitch;
    }
    if (static_cast<double>(on_lattice) < kMinOnLattice * static_cast<double>(line.size())) return {};
    // Continuous position of grid cell (0, 0)'s corner.
    const double origin_x = fx.first - 0.5 * fx.pitch;
    const double origin_y = fy.first - 0.5 * fy.pitch;
    std::sort(line.begin(), line.end(), [](const Cell& a, const Cell& b) { return a.col < b.col; });

    std::vector<ReadChar> chars;
    std::size_t i = 0;
    while (i < line.size()) {
        std::size_t j = i + 1;
        if (slots_fit) {
            const int slot = line[i].col / kSlotColumns;
            while (j < line.size() && line[j].col / kSlotColumns == slot) ++j;
        } else {  // characters end where a column of cells stays empty
            while (j < line.size() && line[j].col - line[j - 1].col <= 1) ++j;
        }
        const std::vector<Cell> members(line.begin() + static_cast<std::ptrdiff_t>(i),
                                        line.begin() + static_cast<std::ptrdiff_t>(j));
        int first_col = members[0].col, first_row = members[0].row;
        for (const Cell& m : members) first_row = std::min(first_row, m.row);
        if (slots_fit) {
            first_col = members[0].col / kSlotColumns * kSlotColumns;
            first_row = 0;
        }
        // A run of holes wider or higher than any glyph is no character,
        // not even an unreadable one.
        if (cluster_fits_glyph(members, first_col, first_row))
            chars.push_back(
                read_cells(members, first_col, first_row, origin_x, origin_y, fx.pitch, fy.pitch, slots_fit));
        i = j;
    }
    return chars;
}

// The upright box of a character read in the frame of its turned line: the
// rectangle around its four corners turned back.
void restore_box(const Turn& turn, ReadChar& ch) {
    const double xs[2] = {ch.x0, ch.x1}, ys[2] = {ch.y0, ch.y1};
    bool first = true;
    for (double x : xs)
        for (double y : ys) {
            double px = x, py = y;
            turn.restore(px, py);
            ch.x0 = first ? px : std::min(ch.x0, px);
            ch.x1 = first ? px : std::max(ch.x1, px);
            ch.y0 = first ? py : std::min(ch.y0, py);
            ch.y1 = first ? py : std::max(ch.y1, py);
            first = false;
        }
}

}  // namespace

GlyphMatch match_glyph(const std::vector<unsigned char>& cells, int width, int height, bool anchored) {
    GlyphMatch best;
    int best_cost = std::numeric_limits<int>::max();
    int best_slack = 0;
    int best_ones = 0;
    for (const auto& g : sievra_glyphs::kGlyphDefinitions) {
        if (g.pattern[0] == '\0') continue;
        if (!anchored && (g.width < width || g.height < height)) continue;
        int ones = 0;
        for (int k = 0; k < g.width * g.height; ++k) ones += g.pattern[k] == '1';
        const int max_ox = anchored ? 0 : g.width - width;
        const int max_oy = anchored ? 0 : g.height - height;
        for (int oy = 0; oy <= max_oy; ++oy)
            for (int ox = 0; ox <= max_ox; ++ox) {
                const Placement p = place_glyph(g, cells, width, height, ox, oy);
                if (ones - p.missing < kMinAgreeingHoles) continue;
                const int cost = p.missing + p.extra;
                const int slack = std::abs(g.width - width) + std::abs(g.height - height);
                if (cost < best_cost || (cost == best_cost && slack < best_slack)) {
                    best_cost = cost;
                    best_slack = slack;
                    best_ones = ones;
                    best = GlyphMatch{g.code, g.width, g.height, ox, oy, cost};
                }
            }
    }
    if (best_cost > best_ones / 2) return GlyphMatch{};
    return best;
}

std::vector<std::vector<ReadChar>> read_characters(const std::vector<HoleCentre>& holes, double pitch, bool mirrored) {
    std::vector<std::vector<ReadChar>> lines;
    if (holes.empty() || pitch <= 0) return lines;
    // On the back the card is seen from behind: read it with the columns
    // turned round, so that glyphs and reading order are those of the front.
    std::vector<HoleCentre> seen = holes;
    if (mirrored)
        for (HoleCentre& h : seen) h.x = -h.x;
    // A turned field is read in the frame of its own lines.
    Turn turn;
    turn.angle = field_turn(seen, pitch);
    for (const HoleCentre& h : seen) {
        turn.pivot_x += h.x / static_cast<double>(seen.size());
        turn.pivot_y += h.y / static_cast<double>(seen.size());
    }
    std::vector<Cell> cells;
    cells.reserve(seen.size());
    for (const HoleCentre& h : seen) {
        Cell cell{h.x, h.y, 0, 0};
        if (turn.angle != 0) turn.upright(cell.x, cell.y);
        cells.push_back(cell);
    }
    std::sort(cells.begin(), cells.end(), [](const Cell& a, const Cell& b) { return a.y < b.y; });
    // Lines end where the rows leave a gap of more than one and a half cells.
    std::size_t start = 0;
    for (std::size_t i = 1; i <= cells.size(); ++i) {
        if (i < cells.size() && cells[i].y - cells[i - 1].y <= 1.5 * pitch) continue;
        std::vector<ReadChar> line = read_line(std::vector<Cell>(cells.begin() + static_cast<std::ptrdiff_t>(start),
                                                                 cells.begin() + static_cast<std::ptrdiff_t>(i)),
                                               pitch);
        if (turn.angle != 0)
            for (ReadChar& ch : line) restore_box(turn, ch);
        if (mirrored)
            for (ReadChar& ch : line) {
                const double x0 = -ch.x1;
                ch.x1 = -ch.x0;
                ch.x0 = x0;
            }
        lines.push_back(std::move(line));
        start = i;
    }
    return lines;
}

}  // namespace perfocr
