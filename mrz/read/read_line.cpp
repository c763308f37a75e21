#include "read/read_line.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numeric>
#include <vector>

namespace mrz {

namespace {

// A cell whose best correlation stays below this is like no character.
constexpr float kLeastCorrelation = 0.5f;
// A cell with less contrast than this share of the line's typical cell is
// blank (wiped out) or wholly dark (a blot).
constexpr float kLeastContrast = 0.3f;
// How sharply the confidences fall with the correlation given up.
constexpr float kTemperature = 0.02f;
// The search around a cell's place in the grid, in pixels.
constexpr int kShiftX = 2;
constexpr int kShiftY = 1;
// Cells read this surely show where the line runs.
constexpr float kSure = 0.9f;
// upright_score() looks at every third cell.
constexpr int kUprightStep = 3;

// The row just above the line's baseline: the lowest row of the band in
// which the line's ink lies, from the darkness summed along each row.
int baseline_row(const Strip& s) {
    std::array<float, kStripHeight> profile{};
    for (int y = 0; y < kStripHeight; ++y)
        for (int x = 0; x < s.width; ++x) profile[static_cast<std::size_t>(y)] += s.at(x, y);
    const auto peak = std::max_element(profile.begin(), profile.end());
    const float floor_level = *std::min_element(profile.begin(), profile.end());
    const float threshold = floor_level + 0.4f * (*peak - floor_level);
    int y = static_cast<int>(peak - profile.begin());
    while (y + 1 < kStripHeight && profile[static_cast<std::size_t>(y + 1)] >= threshold) ++y;
    return y;
}

// The cell at (x0, y0) with its mean taken out; returns its length.
float centred_cell(const Strip& s, int x0, int y0, float* out) {
    float sum = 0;
    for (int y = 0; y < kCellHeight; ++y)
        for (int x = 0; x < kCellWidth; ++x) {
            const int sx = x0 + x, sy = y0 + y;
            const float v = sx >= 0 && sy >= 0 && sx < s.width && sy < kStripHeight ? s.at(sx, sy) : 0.0f;
            out[y * kCellWidth + x] = v;
            sum += v;
        }
    const float mean = sum / kCellPixels;
    float norm = 0;
    for (int i = 0; i < kCellPixels; ++i) {
        out[i] -= mean;
        norm += out[i] * out[i];
    }
    return std::sqrt(norm);
}

// Eight running sums, which the compiler keeps in vector registers (one
// sum would tie every step to the one before).
float dot(const float* a, const float* b) {
    float sums[8] = {};
    for (int i = 0; i < kCellPixels; i += 8)
        for (int j = 0; j < 8; ++j) sums[j] += a[i + j] * b[i + j];
    return ((sums[0] + sums[1]) + (sums[2] + sums[3])) + ((sums[4] + sums[5]) + (sums[6] + sums[7]));
}

struct Shifted {
    std::array<float, kCellPixels> cell;
    float norm;
};

}  // namespace

double upright_score(const Strip& strip) {
    const int top = std::clamp(baseline_row(strip) - 20, 0, kStripHeight - kCellHeight);
    std::array<float, kCellPixels> cell;
    double score = 0;
    for (int k = 0; k < strip.length; k += kUprightStep) {
        float best = 0;
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx) {
                const float norm = centred_cell(strip, kStripMargin + k * kCellWidth + dx, top + dy, cell.data());
                if (norm <= 0) continue;
                for (int ch = 0; ch < kCharacterCount; ++ch)
                    best = std::max(best, dot(glyph_template(ch, kPlainVariant), cell.data()) / norm);
            }
        score += best;
    }
    return score;
}

namespace {

// What one cell gave: its character, the best correlation and the shift
// at which the first choice matched.
struct CellReading {
    MrzCharacter character;
    float correlation = -2;
    int dx = 0, dy = 0;
};

// Cell k matched around (x0 + k pitch + cx, top + cy).
CellReading read_cell(const Strip& strip, int k, int cx, int top, std::vector<Shifted>& shifted) {
    CellReading out;
    MrzCharacter& c = out.character;
    c.read = c.value = '?';
    int n = 0;
    for (int dy = -kShiftY; dy <= kShiftY; ++dy)
        for (int dx = -kShiftX; dx <= kShiftX; ++dx, ++n) {
            Shifted& s = shifted[static_cast<std::size_t>(n)];
            s.norm = centred_cell(strip, kStripMargin + k * kCellWidth + cx + dx, top + dy, s.cell.data());
        }
    std::array<float, kCharacterCount> best{};
    std::array<int, kCharacterCount> place{};
    for (int ch = 0; ch < kCharacterCount; ++ch) {
        // Its place, by the plain template; then its best variant there.
        const float* plain = glyph_template(ch, kPlainVariant);
        float top_score = -2;
        for (int i = 0; i < static_cast<int>(shifted.size()); ++i) {
            const Shifted& s = shifted[static_cast<std::size_t>(i)];
            if (s.norm <= 0) continue;
            const float r = dot(plain, s.cell.data()) / s.norm;
            if (r > top_score) top_score = r, place[static_cast<std::size_t>(ch)] = i;
        }
        const Shifted& s = shifted[static_cast<std::size_t>(place[static_cast<std::size_t>(ch)])];
        for (int v = 0; v < kVariants && s.norm > 0; ++v)
            if (v != kPlainVariant) top_score = std::max(top_score, dot(glyph_template(ch, v), s.cell.data()) / s.norm);
        best[static_cast<std::size_t>(ch)] = top_score;
    }
    std::array<int, kCharacterCount> order;
    std::iota(order.begin(), order.end(), 0);
    std::sort(order.begin(), order.end(),
              [&](int a, int b) { return best[static_cast<std::size_t>(a)] > best[static_cast<std::size_t>(b)]; });
    const float top_r = best[static_cast<std::size_t>(order[0])];
    out.correlation = top_r;
    const int at = place[static_cast<std::size_t>(order[0])];
    out.dx = cx + at % (2 * kShiftX + 1) - kShiftX;
    out.dy = at / (2 * kShiftX + 1) - kShiftY;
    if (top_r < kLeastCorrelation) return out;
    float total = 0;
    for (int ch = 0; ch < kCharacterCount; ++ch)
        total += std::exp((best[static_cast<std::size_t>(ch)] - top_r) / kTemperature);
    c.read = c.value = kCharacters[order[0]];
    c.confidence = 1.0f / total;
    for (int a = 0; a < MRZ_ALTERNATIVES; ++a) {
        const int ch = order[static_cast<std::size_t>(a + 1)];
        c.alternatives[a] = kCharacters[ch];
        c.alternative_confidence[a] = std::exp((best[static_cast<std::size_t>(ch)] - top_r) / kTemperature) / total;
    }
    return out;
}

// A straight line through the (k, offset) pairs, least squares; offset
// 0 everywhere for fewer than two.
struct LineFit {
    double a = 0, b = 0;
    double at(int k) const { return a + b * k; }
};
LineFit fit_line(const std::vector<std::array<double, 2>>& points) {
    double n = 0, sk = 0, skk = 0, sv = 0, skv = 0;
    for (const auto& p : points) n += 1, sk += p[0], skk += p[0] * p[0], sv += p[1], skv += p[0] * p[1];
    const double d = n * skk - sk * sk;
    if (n < 2 || d <= 0) return {};
    LineFit f;
    f.b = (n * skv - sk * sv) / d;
    f.a = (sv - f.b * sk) / n;
    return f;
}

}  // namespace

double read_line(const Strip& strip, MrzCharacter* out) {
    const int top = std::clamp(baseline_row(strip) - 20, 0, kStripHeight - kCellHeight);
    std::vector<Shifted> shifted((2 * kShiftX + 1) * (2 * kShiftY + 1));

    // The contrast of every cell at its place, for the blank test.
    std::vector<float> contrast(static_cast<std::size_t>(strip.length));
    for (int k = 0; k < strip.length; ++k)
        contrast[static_cast<std::size_t>(k)] =
            centred_cell(strip, kStripMargin + k * kCellWidth, top, shifted[0].cell.data());
    std::vector<float> sorted = contrast;
    std::nth_element(sorted.begin(), sorted.begin() + static_cast<long>(sorted.size() / 2), sorted.end());
    const float typical = sorted[sorted.size() / 2];
    const auto blank = [&](int k) {
        return typical <= 0 || contrast[static_cast<std::size_t>(k)] < kLeastContrast * typical;
    };

    // First at the grid's places; then the cells not surely read once more
    // where the surely read ones say the line really runs (a grid a little
    // off in height or pitch drifts along a line of 44), keeping the better
    // match of each cell.
    CellReading unread;
    unread.character.read = unread.character.value = '?';
    std::vector<CellReading> cells(static_cast<std::size_t>(strip.length), unread);
    std::vector<std::array<double, 2>> across, along;
    for (int k = 0; k < strip.length; ++k) {
        if (blank(k)) continue;
        CellReading& r = cells[static_cast<std::size_t>(k)];
        r = read_cell(strip, k, 0, top, shifted);
        if (r.character.read == '?' || r.character.confidence < kSure) continue;
        along.push_back({static_cast<double>(k), static_cast<double>(r.dx)});
        across.push_back({static_cast<double>(k), static_cast<double>(r.dy)});
    }
    const LineFit fx = fit_line(along), fy = fit_line(across);
    double score = 0;
    for (int k = 0; k < strip.length; ++k) {
        CellReading& r = cells[static_cast<std::size_t>(k)];
        if (!blank(k)) {
            const int cx = static_cast<int>(std::lround(fx.at(k))), cy = static_cast<int>(std::lround(fy.at(k)));
            const bool sure = r.character.read != '?' && r.character.confidence >= kSure;
            if (!sure && (cx != 0 || cy != 0)) {
                const CellReading again =
                    read_cell(strip, k, cx, std::clamp(top + cy, 0, kStripHeight - kCellHeight), shifted);
                if (again.correlation > r.correlation) r = again;
            }
            score += r.correlation;
        }
        out[k] = r.character;
    }
    return score;
}

}  // namespace mrz
