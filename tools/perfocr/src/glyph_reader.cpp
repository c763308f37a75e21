#include "glyph_reader.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>

#include "glyph_table_data.h"

namespace perfocr {
namespace {

constexpr int kMaxCellsWide = 5;
constexpr int kMaxCellsHigh = 7;

// Splits sorted values into runs whose neighbours are at most `gap` apart;
// returns the index where each run starts, plus the end.
template <typename Value>
std::vector<std::size_t> split_runs(const std::vector<HoleCentre>& sorted, double gap, Value value) {
    std::vector<std::size_t> starts{0};
    for (std::size_t i = 1; i < sorted.size(); ++i)
        if (value(sorted[i]) - value(sorted[i - 1]) > gap) starts.push_back(i);
    starts.push_back(sorted.size());
    return starts;
}

ReadChar read_one(const std::vector<HoleCentre>& holes, double pitch, bool mirrored) {
    double min_x = holes[0].x, min_y = holes[0].y;
    for (const HoleCentre& h : holes) {
        min_x = std::min(min_x, h.x);
        min_y = std::min(min_y, h.y);
    }
    std::vector<int> col(holes.size()), row(holes.size());
    int width = 0, height = 0;
    for (std::size_t i = 0; i < holes.size(); ++i) {
        col[i] = static_cast<int>(std::lround((holes[i].x - min_x) / pitch));
        row[i] = static_cast<int>(std::lround((holes[i].y - min_y) / pitch));
        width = std::max(width, col[i] + 1);
        height = std::max(height, row[i] + 1);
    }
    ReadChar out;
    GlyphMatch match;
    if (width <= kMaxCellsWide && height <= kMaxCellsHigh) {
        std::vector<unsigned char> cells(static_cast<std::size_t>(width) * height, 0);
        for (std::size_t i = 0; i < holes.size(); ++i) cells[static_cast<std::size_t>(row[i]) * width + col[i]] = 1;
        match = match_glyph(cells, width, height, mirrored);
    }
    if (match.glyph_width == 0) {  // unreadable: the box of the holes seen
        match.glyph_width = width;
        match.glyph_height = height;
    }
    out.code = match.code;
    // Grid origin from every hole: hole (c, r) sits in the middle of glyph
    // cell (c + offset_x, r + offset_y).
    double ox = 0, oy = 0;
    for (std::size_t i = 0; i < holes.size(); ++i) {
        ox += holes[i].x - (col[i] + match.offset_x + 0.5) * pitch;
        oy += holes[i].y - (row[i] + match.offset_y + 0.5) * pitch;
    }
    ox /= static_cast<double>(holes.size());
    oy /= static_cast<double>(holes.size());
    out.x0 = ox;
    out.x1 = ox + match.glyph_width * pitch;
    out.y0 = oy;
    out.y1 = oy + match.glyph_height * pitch;
    return out;
}

}  // namespace

GlyphMatch match_glyph(const std::vector<unsigned char>& cells, int width, int height, bool mirrored) {
    GlyphMatch best;
    int best_cost = std::numeric_limits<int>::max();
    int best_slack = 0;
    int best_ones = 0;
    for (const auto& g : sievra_glyphs::kGlyphDefinitions) {
        if (g.pattern[0] == '\0' || g.width < width || g.height < height) continue;
        int ones = 0;
        for (int i = 0; i < g.width * g.height; ++i) ones += g.pattern[i] == '1';
        for (int oy = 0; oy + height <= g.height; ++oy)
            for (int ox = 0; ox + width <= g.width; ++ox) {
                // Holes where the glyph has none, and glyph holes not seen.
                int cost = 0;
                for (int r = 0; r < g.height; ++r)
                    for (int c = 0; c < g.width; ++c) {
                        const int pc = mirrored ? g.width - 1 - c : c;
                        const bool want = g.pattern[r * g.width + pc] == '1';
                        const int cr = r - oy, cc = c - ox;
                        const bool seen = cr >= 0 && cc >= 0 && cr < height && cc < width &&
                                          cells[static_cast<std::size_t>(cr) * width + cc] != 0;
                        cost += want != seen;
                    }
                const int slack = (g.width - width) + (g.height - height);
                if (cost < best_cost || (cost == best_cost && slack < best_slack)) {
                    best_cost = cost;
                    best_slack = slack;
                    best_ones = ones;
                    best = GlyphMatch{g.code, g.width, g.height, ox, oy};
                }
            }
    }
    // A reading needs most of the glyph: at most one cell in five may differ.
    if (best_cost > best_ones / 5) {
        best.code = '!';
        best.glyph_width = 0;
        best.glyph_height = 0;
        best.offset_x = 0;
        best.offset_y = 0;
    }
    return best;
}

std::vector<std::vector<ReadChar>> read_characters(const std::vector<HoleCentre>& holes, double pitch,
                                                   bool mirrored) {
    std::vector<std::vector<ReadChar>> lines;
    if (holes.empty() || pitch <= 0) return lines;
    const double gap = 1.5 * pitch;
    std::vector<HoleCentre> by_y = holes;
    std::sort(by_y.begin(), by_y.end(), [](const HoleCentre& a, const HoleCentre& b) { return a.y < b.y; });
    const auto line_starts = split_runs(by_y, gap, [](const HoleCentre& h) { return h.y; });
    for (std::size_t l = 0; l + 1 < line_starts.size(); ++l) {
        std::vector<HoleCentre> line(by_y.begin() + static_cast<std::ptrdiff_t>(line_starts[l]),
                                     by_y.begin() + static_cast<std::ptrdiff_t>(line_starts[l + 1]));
        std::sort(line.begin(), line.end(), [](const HoleCentre& a, const HoleCentre& b) { return a.x < b.x; });
        const auto char_starts = split_runs(line, gap, [](const HoleCentre& h) { return h.x; });
        std::vector<ReadChar> chars;
        for (std::size_t k = 0; k + 1 < char_starts.size(); ++k) {
            const std::vector<HoleCentre> one(line.begin() + static_cast<std::ptrdiff_t>(char_starts[k]),
                                              line.begin() + static_cast<std::ptrdiff_t>(char_starts[k + 1]));
            chars.push_back(read_one(one, pitch, mirrored));
        }
        if (mirrored) std::reverse(chars.begin(), chars.end());
        lines.push_back(std::move(chars));
    }
    return lines;
}

}  // namespace perfocr
