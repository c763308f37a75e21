#include "parse/check_chance.h"

#include <array>
#include <cstddef>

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

// What the character at a place may be, by its reading: the first choice
// and the alternatives at their confidences, and the rest of the
// confidence on the first choice's look-alike when it is not among them
// (the confusion the layout and the repair expect); a character the
// place does not admit moves to its look-alike there or drops out.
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
    if (named < 1) add(look_alike(c.read), 1 - named);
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

double kept_reading_chance(const Layout& layout, const MrzLine* lines, const ZoneLines& text, const CheckState& check) {
    const auto kept_at = [&](const Position& p) {
        return text[static_cast<std::size_t>(p.line)][static_cast<std::size_t>(p.index)];
    };
    // The sum of weighted values modulo 10, over every reading of the
    // covered characters, with the chance of each; and the chance that
    // they are all fillers (which a filler digit stands for).
    std::array<double, 10> sums{};
    sums[0] = 1;
    double all_fillers = 1, kept = 1;
    static constexpr int kWeights[] = {7, 3, 1};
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

}  // namespace mrz
