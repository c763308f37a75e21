#include "lines/text_fit.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "decoders/code39_table.h"
#include "decoders/ean13_tables.h"
#include "decoders/itf_table.h"
#include "stripelon.h"

namespace stripelon {
namespace {

// EAN-13 elements may lie this far from their module count, in modules of
// their own character, for a loose and a tight fit. The decoder rounds at
// half a module; a misread digit has an element a whole module off.
constexpr float kEanLoose = 0.5f;
constexpr float kEanTight = 0.3f;
// Neighbouring characters' modules may differ by this share: perspective
// and curvature change the module by a few per cent per character, a lost
// or gained element by a sixth or more.
constexpr float kModuleStep = 0.2f;

// Code 39 and Interleaved 2 of 5: the share by which a character's width
// may differ from its neighbour's (near the edge of a label curving away
// it changes by up to a quarter; two characters read as one double it),
// the widest gap in
// narrow widths (the standard allows 5.3 for small modules), and the
// margin between the widest narrow and the narrowest wide element.
constexpr float kCharacterWidthShare = 0.3f;
constexpr float kWidestGap = 5.5f;
constexpr float kGapStray = 1.0f;
constexpr float kWideMargin = 1.25f;
constexpr float kTightWideMargin = 1.6f;

// Whether a narrow element lies within [low, kNarrowHigh] times the narrow
// width it belongs with: blur and ink spread move bars and spaces by a
// fraction of a narrow width, not by half of it, so the start and stop
// patterns take kNarrowLow. Inside a character a highlight can leave a bar
// thinner (kItfThinnedLow), but not as thin as the edges found in noise or
// in a washed-out stretch (a bar of one pixel among narrow ones of seven).
constexpr float kNarrowLow = 0.5f, kNarrowHigh = 1.8f;
// Code 39 has no check character to catch a wide bar washed thin (its
// spaces widened): its narrow elements keep to within this share.
constexpr float kCode39ThinnedLow = 0.6f;
constexpr float kItfThinnedLow = 0.35f;
// Wide elements within these shares of the wide width beside them.
constexpr float kWideLow = 0.6f, kWideHigh = 1.8f;
bool near(float width, float narrow, float quantum, float low = kNarrowLow) {
    return width + quantum >= low * narrow && width - quantum <= kNarrowHigh * narrow;
}

bool digits(const char* text, int n) {
    if (static_cast<int>(std::strlen(text)) != n) return false;
    for (int i = 0; i < n; ++i)
        if (text[i] < '0' || text[i] > '9') return false;
    return true;
}

// The 59 module counts of an EAN-13 text, from the first guard bar.
bool ean13_modules(const char* text, int* m) {
    if (!digits(text, 13)) return false;
    int k = 0;
    for (int i = 0; i < 3; ++i) m[k++] = 1;
    const int* sets = kEan13LeadingDigit.entries[text[0] - '0'];
    for (int p = 0; p < 6; ++p) {
        const PatternTable& table = sets[p] == 1 ? kEan13SetB : kEan13SetA;
        for (int i = 0; i < 4; ++i) m[k++] = table.entries[text[1 + p] - '0'][i];
    }
    for (int i = 0; i < 5; ++i) m[k++] = 1;
    for (int p = 0; p < 6; ++p)
        for (int i = 0; i < 4; ++i) m[k++] = kEan13SetC.entries[text[7 + p] - '0'][i];
    for (int i = 0; i < 3; ++i) m[k++] = 1;
    return k == 59;
}

// Each of the 12 digits (4 elements, 7 modules) against its own module,
// the guards against their neighbours', bars and spaces corrected by the
// spread of the whole row.
TextFit ean13_fit(const char* text, const int* w, int count, float quantum) {
    int m[59];
    if (count < 59 || !ean13_modules(text, m)) return TextFit::kNone;
    for (int i = 0; i < 59; ++i)
        if (w[i] <= 0) return TextFit::kNone;
    // The digits' own modules: 4 elements from element 3 (left) and 32
    // (right).
    float unit[12];
    for (int d = 0; d < 12; ++d) {
        const int first = d < 6 ? 3 + 4 * d : 32 + 4 * (d - 6);
        unit[d] = static_cast<float>(w[first] + w[first + 1] + w[first + 2] + w[first + 3]) / 7.0f;
        if (d > 0 && d != 6 && std::fabs(unit[d] - unit[d - 1]) > kModuleStep * std::max(unit[d], unit[d - 1]))
            return TextFit::kNone;
    }
    if (std::fabs(unit[6] - unit[5]) > 2.0f * kModuleStep * std::max(unit[5], unit[6])) return TextFit::kNone;
    const auto unit_of = [&](int i) {
        if (i < 3) return unit[0];
        if (i < 27) return unit[(i - 3) / 4];
        if (i < 32) return 0.5f * (unit[5] + unit[6]);
        if (i < 56) return unit[6 + (i - 32) / 4];
        return unit[11];
    };
    // Bars all come out wider (or narrower) by about the same amount.
    float spread = 0.0f;
    int bars = 0;
    for (int i = 0; i < 59; i += 2) {
        spread += static_cast<float>(w[i]) - static_cast<float>(m[i]) * unit_of(i);
        ++bars;
    }
    spread /= static_cast<float>(bars);
    float worst = 0.0f, loosest = 0.0f;  // the latter with the widths' rounding allowed
    for (int i = 0; i < 59; ++i) {
        const float u = unit_of(i);
        const float expected = static_cast<float>(m[i]) * u + (i % 2 == 0 ? spread : -spread);
        worst = std::max(worst, std::fabs(static_cast<float>(w[i]) - expected) / u);
        loosest = std::max(loosest, (std::fabs(static_cast<float>(w[i]) - expected) - quantum) / u);
    }
    if (loosest > kEanLoose) return TextFit::kNone;
    return worst <= kEanTight ? TextFit::kTight : TextFit::kLoose;
}

// Narrow/wide symbologies: `wide` flags each element of the characters
// (character k: elements first[k] .. first[k] + size - 1); elements
// between characters are gaps. Each character's narrow and wide elements
// must stand apart, its width must be the row's, and gaps must be narrow.
struct Characters {
    std::vector<int> first;
    int size = 0;
    std::vector<char> wide;  // per element of the whole symbol
};

TextFit narrow_wide_fit(const Characters& c, const int* w, int count, int elements, bool gaps, float quantum,
                        float thinned_low, bool narrow_across) {
    if (count < elements) return TextFit::kNone;
    for (int i = 0; i < elements; ++i)
        if (w[i] <= 0) return TextFit::kNone;
    std::vector<float> widths;
    std::vector<float> narrows;
    float margin = 1e9f;
    for (int first : c.first) {
        int sum = 0;
        float widest_narrow = 0.0f, narrowest_wide = 1e9f, narrow_sum = 0.0f;
        int narrow_n = 0;
        for (int i = first; i < first + c.size; ++i) {
            sum += w[i];
            const auto f = static_cast<float>(w[i]);
            if (c.wide[static_cast<std::size_t>(i)] != 0) {
                narrowest_wide = std::min(narrowest_wide, f);
            } else {
                widest_narrow = std::max(widest_narrow, f);
                narrow_sum += f;
                ++narrow_n;
            }
        }
        if (narrowest_wide < 1e9f)
            margin = std::min(margin, (narrowest_wide + quantum) / std::max(widest_narrow - quantum, 0.25f));
        widths.push_back(static_cast<float>(sum));
        const float narrow = narrow_n > 0 ? narrow_sum / static_cast<float>(narrow_n) : 0.0f;
        narrows.push_back(narrow);
    }
    if (margin < kWideMargin) return TextFit::kNone;
    // Narrow elements of one width, and wide ones: each against the middle
    // width of its class over the character and its neighbours (the module
    // changes slowly along a curved or tilted row), or narrow ones against
    // the character's own mean narrow width when not `narrow_across` (Code
    // 39 rows of whole pixels, read without a pixel's allowance, where a
    // module of 1.5 pixels makes narrow elements of 1 and 2). Edges found in
    // noise, in the shading at a label's edge or in a washed-out stretch
    // under a highlight make elements of any width.
    const std::size_t n = c.first.size();
    std::vector<float> narrow_w, wide_w;
    for (std::size_t k = 0; k < n; ++k) {
        narrow_w.clear();
        wide_w.clear();
        for (std::size_t j = k > 0 ? k - 1 : 0; j <= std::min(n - 1, k + 1); ++j)
            for (int i = c.first[j]; i < c.first[j] + c.size; ++i)
                (c.wide[static_cast<std::size_t>(i)] != 0 ? wide_w : narrow_w).push_back(static_cast<float>(w[i]));
        const auto middle = [](std::vector<float>& v) {
            std::nth_element(v.begin(), v.begin() + static_cast<long>(v.size() / 2), v.end());
            return v[v.size() / 2];
        };
        const float narrow = narrow_w.empty() ? 0.0f : middle(narrow_w);
        const float wide = wide_w.empty() ? 0.0f : middle(wide_w);
        for (int i = c.first[k]; i < c.first[k] + c.size; ++i) {
            const auto f = static_cast<float>(w[i]);
            if (c.wide[static_cast<std::size_t>(i)] == 0) {
                if (!near(f, narrow_across ? narrow : narrows[k], quantum, thinned_low)) return TextFit::kNone;
            } else if (f + quantum < kWideLow * wide || f - quantum > kWideHigh * wide) {
                return TextFit::kNone;
            }
        }
    }
    // Each character against its neighbours, each gap against the narrow
    // width of the characters beside it: a curved label changes both
    // slowly along the row, a lost or added character at once.
    for (std::size_t k = 0; k + 1 < widths.size(); ++k) {
        const float larger = std::max(widths[k], widths[k + 1]);
        if (std::fabs(widths[k] - widths[k + 1]) > kCharacterWidthShare * larger + 2.0f * quantum)
            return TextFit::kNone;
    }
    if (gaps && c.first.size() > 1) {
        // Gaps in narrow widths of the characters beside them: a printer
        // makes every gap of a symbol alike, so a gap that strays from the
        // others by more than kGapStray narrow widths holds the end of a
        // bar lost under a highlight (the character before it then reads
        // as another one).
        std::vector<float> ratios;
        for (std::size_t k = 0; k + 1 < c.first.size(); ++k) {
            const int gap = w[c.first[k] + c.size];
            const float narrow = 0.5f * (narrows[k] + narrows[k + 1]);
            if (static_cast<float>(gap) - quantum > kWidestGap * narrow) return TextFit::kNone;
            ratios.push_back(static_cast<float>(gap) / narrow);
        }
        std::vector<float> sorted = ratios;
        std::nth_element(sorted.begin(), sorted.begin() + static_cast<long>(sorted.size() / 2), sorted.end());
        const float usual = sorted[sorted.size() / 2];
        for (std::size_t k = 0; k < ratios.size(); ++k) {
            const float narrow = 0.5f * (narrows[k] + narrows[k + 1]);
            if (std::fabs(ratios[k] - usual) - quantum / narrow > kGapStray) return TextFit::kNone;
        }
    }
    return margin >= kTightWideMargin ? TextFit::kTight : TextFit::kLoose;
}

TextFit code39_fit(const char* text, const int* w, int count, float quantum) {
    const int n = static_cast<int>(std::strlen(text)) + 2;
    Characters c;
    c.size = 9;
    const int elements = 10 * n - 1;
    c.wide.assign(static_cast<std::size_t>(elements), 0);
    for (int k = 0; k < n; ++k) {
        const char ch = k == 0 || k == n - 1 ? '*' : text[k - 1];
        const char* pattern = nullptr;
        for (int e = 0; e < kCode39Characters; ++e)
            if (kCode39Table[e].character == ch) pattern = kCode39Table[e].pattern;
        if (pattern == nullptr || ch == '\0') return TextFit::kNone;
        c.first.push_back(10 * k);
        for (int i = 0; i < 9; ++i) c.wide[static_cast<std::size_t>(10 * k + i)] = pattern[i] == '1' ? 1 : 0;
    }
    return narrow_wide_fit(c, w, count, elements, true, quantum, kCode39ThinnedLow, false);
}

TextFit itf_fit(const char* text, const int* w, int count, float quantum) {
    const int len = static_cast<int>(std::strlen(text));
    if (len < 2 || len % 2 != 0 || !digits(text, len)) return TextFit::kNone;
    const int pairs = len / 2;
    const int elements = 4 + 10 * pairs + 3;
    Characters c;
    c.size = 10;
    c.wide.assign(static_cast<std::size_t>(elements), 0);
    for (int k = 0; k < pairs; ++k) {
        const char* bars = kItfPatterns[text[2 * k] - '0'];
        const char* spaces = kItfPatterns[text[2 * k + 1] - '0'];
        const int first = 4 + 10 * k;
        c.first.push_back(first);
        for (int i = 0; i < 5; ++i) {
            c.wide[static_cast<std::size_t>(first + 2 * i)] = bars[i] == '1' ? 1 : 0;
            c.wide[static_cast<std::size_t>(first + 2 * i + 1)] = spaces[i] == '1' ? 1 : 0;
        }
    }
    c.wide[static_cast<std::size_t>(elements - 3)] = 1;  // the stop's wide bar
    const TextFit pairs_fit = narrow_wide_fit(c, w, count, elements, false, quantum, kItfThinnedLow, true);
    if (pairs_fit == TextFit::kNone) return pairs_fit;
    // Start and stop: their narrow elements no wider than the narrowest
    // wide element of the first and last pair, the stop's bar wide.
    float narrowest_wide = 1e9f;
    for (int i = 4; i < elements - 3; ++i)
        if (c.wide[static_cast<std::size_t>(i)] != 0)
            narrowest_wide = std::min(narrowest_wide, static_cast<float>(w[i]));
    float widest_narrow = 0.0f;
    for (int i : {0, 1, 2, 3, elements - 2, elements - 1})
        widest_narrow = std::max(widest_narrow, static_cast<float>(w[i]));
    if (narrowest_wide + quantum < kWideMargin * (widest_narrow - quantum)) return TextFit::kNone;
    if (static_cast<float>(w[elements - 3]) + quantum < kWideMargin * (widest_narrow - quantum)) return TextFit::kNone;
    // The start's and the stop's narrow elements of the narrow width of
    // the pair beside them.
    const auto pair_narrow = [&](int first) {
        float sum = 0.0f;
        int n = 0;
        for (int i = first; i < first + 10; ++i)
            if (c.wide[static_cast<std::size_t>(i)] == 0) sum += static_cast<float>(w[i]), ++n;
        return sum / static_cast<float>(n);
    };
    const float first_narrow = pair_narrow(4), last_narrow = pair_narrow(elements - 13);
    for (int i = 0; i < 4; ++i)
        if (!near(static_cast<float>(w[i]), first_narrow, quantum)) return TextFit::kNone;
    for (int i : {elements - 2, elements - 1})
        if (!near(static_cast<float>(w[i]), last_narrow, quantum)) return TextFit::kNone;
    return pairs_fit;
}

}  // namespace

int symbol_elements(int barcode_type, const char* text) {
    if (text == nullptr) return 0;
    const int length = static_cast<int>(std::strlen(text));
    switch (barcode_type) {
        case STP_EAN13: return 59;
        case STP_ITF: return 4 + 5 * length + 3;
        case STP_CODE39: return 10 * (length + 2) - 1;
        default: return 0;
    }
}

TextFit text_fit(int barcode_type, const char* text, const int* widths, int count, float quantum) {
    if (text == nullptr || widths == nullptr) return TextFit::kNone;
    switch (barcode_type) {
        case STP_EAN13: return ean13_fit(text, widths, count, quantum);
        case STP_ITF: return itf_fit(text, widths, count, quantum);
        case STP_CODE39: return code39_fit(text, widths, count, quantum);
        default: return TextFit::kNone;
    }
}

}  // namespace stripelon
