#include "parse/check_chance.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <vector>

#include "parse/check_digit.h"
#include "parse/repair.h"

namespace mrz {

namespace {

constexpr int kSymbols = 37;  // 0-9, A-Z, '<'

int symbol_of(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'Z') return 10 + (c - 'A');
    if (c == '<') return 36;
    return -1;
}

char character_of(int s) {
    if (s < 10) return static_cast<char>('0' + s);
    if (s < 36) return static_cast<char>('A' + (s - 10));
    return '<';
}

using Distribution = std::array<double, kSymbols>;

// The chance of a look-alike beside a character read without
// alternatives (mrz_parse's text, each character at confidence 1).
constexpr double kLookAlikeWithoutAlternatives = 0.05;

// What the character at a place may be, by its reading: the first choice
// and the alternatives at their confidences, and the rest of the
// confidence on the first choice's look-alike when it is not among them
// (the confusion the layout and the repair expect); a character the
// place does not admit moves to its look-alike there or drops out. An
// unread character may be any.
Distribution distribution(const MrzCharacter& c, Place place) {
    Distribution raw{};
    double named = 0;
    const auto add = [&](char ch, double p) {
        const int s = symbol_of(ch);
        if (s < 0 || p <= 0 || raw[static_cast<std::size_t>(s)] > 0) return;
        raw[static_cast<std::size_t>(s)] = p;
        named += p;
    };
    add(c.read, c.confidence);
    for (int a = 0; a < MRZ_ALTERNATIVES; ++a) add(c.alternatives[a], c.alternative_confidence[a]);
    // A reading without alternatives (text read elsewhere) leaves its
    // look-alike possible all the same.
    const double rest = c.alternatives[0] == 0 ? std::max(1 - named, kLookAlikeWithoutAlternatives) : 1 - named;
    if (rest > 0) add(look_alike(c.read), rest);
    // An unread character may be any the place admits, whatever came
    // closest to it.
    if (symbol_of(c.read) < 0 || named <= 0) raw.fill(1);
    Distribution out{};
    for (int s = 0; s < kSymbols; ++s) {
        const double p = raw[static_cast<std::size_t>(s)];
        char ch = character_of(s);
        if (p <= 0) continue;
        if (!allowed_in(place, ch)) ch = look_alike(ch);
        if (ch == 0 || !allowed_in(place, ch)) continue;
        out[static_cast<std::size_t>(symbol_of(ch))] += p;
    }
    double total = 0;
    for (double p : out) total += p;
    if (total > 0)
        for (double& p : out) p /= total;
    return out;
}

int value_of(int s) { return s == 36 ? 0 : s; }

}  // namespace

namespace {

double single_check_chance(const Layout& layout, const MrzLine* lines, const ZoneLines& text, const CheckState& check);

constexpr int kWeights[] = {7, 3, 1};

// One character of the composite digit's run, in order: its weight there,
// and the check that also covers it (with its weight there) or whose
// digit it is, if any.
struct Step {
    Position at;
    int composite_weight = 0;
    int inner_weight = 0;      // 0: no other check covers it
    bool inner_digit = false;  // the digit of the check that covered the steps before
};

// Readings, by the weighted sums so far modulo 10 of the composite and of
// the inner check under way, and whether each run is all fillers so far.
using Sums = std::array<double, 10 * 10 * 2 * 2>;
constexpr std::size_t state(int composite, int inner, bool composite_fillers, bool inner_fillers) {
    return static_cast<std::size_t>(((composite * 10 + inner) * 2 + (composite_fillers ? 1 : 0)) * 2 +
                                    (inner_fillers ? 1 : 0));
}

// Whether a digit agrees with the sum of its run.
bool agrees(int digit_symbol, int sum, bool all_fillers) {
    return digit_symbol == 36 ? all_fillers : digit_symbol < 10 && digit_symbol == sum;
}

// The chance of every reading under which every check of the zone agrees
// (the others lie within the composite digit's run), the characters at
// `forced` held to the kept text.
double agreeing_mass(const Layout& layout, const MrzLine* lines, const ZoneLines& text, const std::vector<Step>& steps,
                     const Position& composite_digit, const std::vector<Position>& forced) {
    Sums sums{};
    sums[state(0, 0, true, true)] = 1;
    const auto reading_at = [&](const Position& p) {
        Distribution d = distribution(lines[p.line].characters[p.index], place_of(layout, p.line, p.index));
        if (std::find(forced.begin(), forced.end(), p) != forced.end()) {
            const int k = symbol_of(text[static_cast<std::size_t>(p.line)][static_cast<std::size_t>(p.index)]);
            for (int v = 0; v < kSymbols; ++v)
                if (v != k) d[static_cast<std::size_t>(v)] = 0;
        }
        return d;
    };
    for (const Step& step : steps) {
        const Distribution d = reading_at(step.at);
        Sums next{};
        for (int c = 0; c < 10; ++c)
            for (int i = 0; i < 10; ++i)
                for (int cf = 0; cf < 2; ++cf)
                    for (int inf = 0; inf < 2; ++inf) {
                        const double mass = sums[state(c, i, cf != 0, inf != 0)];
                        if (mass <= 0) continue;
                        for (int v = 0; v < kSymbols; ++v) {
                            const double q = d[static_cast<std::size_t>(v)];
                            if (q <= 0) continue;
                            const int value = value_of(v);
                            const bool filler = v == 36;
                            const int c2 = (c + step.composite_weight * value) % 10;
                            const bool cf2 = cf != 0 && filler;
                            if (step.inner_digit) {
                                // The inner check ends here; the next one starts afresh.
                                if (agrees(v, i, inf != 0)) next[state(c2, 0, cf2, true)] += mass * q;
                            } else if (step.inner_weight > 0) {
                                next[state(c2, (i + step.inner_weight * value) % 10, cf2, inf != 0 && filler)] +=
                                    mass * q;
                            } else {
                                next[state(c2, i, cf2, inf != 0)] += mass * q;
                            }
                        }
                    }
        sums = next;
    }
    const Distribution digit = reading_at(composite_digit);
    double total = 0;
    for (int c = 0; c < 10; ++c)
        for (int cf = 0; cf < 2; ++cf)
            for (int v = 0; v < kSymbols; ++v)
                if (agrees(v, c, cf != 0))
                    total += sums[state(c, 0, cf != 0, true)] * digit[static_cast<std::size_t>(v)];
    return total;
}

// The steps of the composite digit's run, or none when another check
// covers characters outside it or overlaps another.
std::vector<Step> composite_steps(const std::array<CheckState, 5>& checks) {
    const CheckState& composite = checks[MRZ_CHECK_COMPOSITE];
    std::vector<Step> steps;
    int open = -1;  // the inner check under way
    for (std::size_t j = 0; j < composite.covered.size(); ++j) {
        Step s;
        s.at = composite.covered[j];
        s.composite_weight = kWeights[j % 3];
        for (int k = 0; k < MRZ_CHECK_COMPOSITE; ++k) {
            const CheckState& c = checks[static_cast<std::size_t>(k)];
            if (!c.present) continue;
            const auto it = std::find(c.covered.begin(), c.covered.end(), s.at);
            if (it != c.covered.end()) {
                if (open != -1 && open != k) return {};
                open = k;
                s.inner_weight = kWeights[static_cast<std::size_t>(it - c.covered.begin()) % 3];
            } else if (c.digit_at == s.at) {
                if (open != k) return {};
                s.inner_digit = true;
                open = -1;
            }
        }
        steps.push_back(s);
    }
    // Every inner check closed, and each one wholly inside the run.
    if (open != -1) return {};
    std::size_t inner = 0;
    for (int k = 0; k < MRZ_CHECK_COMPOSITE; ++k)
        if (checks[static_cast<std::size_t>(k)].present)
            inner += checks[static_cast<std::size_t>(k)].covered.size() + 1;
    std::size_t counted = 0;
    for (const Step& s : steps) counted += s.inner_weight > 0 || s.inner_digit ? 1 : 0;
    return counted == inner ? steps : std::vector<Step>{};
}

}  // namespace

double kept_reading_chance(const Layout& layout, const MrzLine* lines, const ZoneLines& text,
                           const std::array<CheckState, 5>& checks, int check) {
    const CheckState& c = checks[static_cast<std::size_t>(check)];
    for (const Position& p : c.covered)
        if (symbol_of(text[static_cast<std::size_t>(p.line)][static_cast<std::size_t>(p.index)]) < 0) return 0;
    if (checks[MRZ_CHECK_COMPOSITE].present) {
        const std::vector<Step> steps = composite_steps(checks);
        if (!steps.empty()) {
            const Position& digit = checks[MRZ_CHECK_COMPOSITE].digit_at;
            // When no reading makes every check agree (one fails beyond
            // repair), each check stands alone.
            const double all = agreeing_mass(layout, lines, text, steps, digit, {});
            std::vector<Position> forced = c.covered;
            forced.push_back(c.digit_at);
            if (all > 0) return agreeing_mass(layout, lines, text, steps, digit, forced) / all;
        }
    }
    return single_check_chance(layout, lines, text, c);
}

namespace {

// The chance for one check alone, where no composite digit joins the checks.
double single_check_chance(const Layout& layout, const MrzLine* lines, const ZoneLines& text, const CheckState& check) {
    const auto kept_at = [&](const Position& p) {
        return text[static_cast<std::size_t>(p.line)][static_cast<std::size_t>(p.index)];
    };
    // The sum of weighted values modulo 10, over every reading of the
    // covered characters, with the chance of each; and the chance that
    // they are all fillers (which a filler digit stands for).
    std::array<double, 10> sums{};
    sums[0] = 1;
    double all_fillers = 1, kept = 1;
    for (std::size_t i = 0; i < check.covered.size(); ++i) {
        const Position& p = check.covered[i];
        const Distribution d = distribution(lines[p.line].characters[p.index], place_of(layout, p.line, p.index));
        const int k = symbol_of(kept_at(p));
        if (k < 0) return 0;
        kept *= d[static_cast<std::size_t>(k)];
        all_fillers *= d[36];
        std::array<double, 10> next{};
        for (int s = 0; s < kSymbols; ++s) {
            const double q = d[static_cast<std::size_t>(s)];
            if (q <= 0) continue;
            const int add = kWeights[i % 3] * value_of(s) % 10;
            for (int m = 0; m < 10; ++m)
                next[static_cast<std::size_t>((m + add) % 10)] += sums[static_cast<std::size_t>(m)] * q;
        }
        sums = next;
    }
    const Position& at = check.digit_at;
    const Distribution digit = distribution(lines[at.line].characters[at.index], place_of(layout, at.line, at.index));
    const int k = symbol_of(kept_at(at));
    if (k < 0) return 0;
    kept *= digit[static_cast<std::size_t>(k)];
    double passing = digit[36] * all_fillers;
    for (int v = 0; v < 10; ++v) passing += digit[static_cast<std::size_t>(v)] * sums[static_cast<std::size_t>(v)];
    return passing > 0 ? kept / passing : 0;
}

}  // namespace

}  // namespace mrz
