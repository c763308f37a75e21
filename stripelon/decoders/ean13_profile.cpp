#include "decoders/ean13_profile.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "decoders/ean13_tables.h"

namespace stripelon {
namespace {

// Modules from the first guard bar's start to the last one's end, and the
// middle of the centre guard.
constexpr int kSymbolModules = 95;
constexpr float kCentreModule = 47.5f;
// Light modules drawn round the symbol (its quiet zones).
constexpr int kMargin = 8;
constexpr int kBits = kSymbolModules + 2 * kMargin;

// Modules per sample read: below one pixel a module's grey is a mixture
// of two, and from six on the edges read every element anyway.
constexpr float kSmallestModule = 1.0f;
constexpr float kLargestModule = 6.0f;
// Light before the first bar and after the last, in modules (the printed
// quiet zones are 11 and 7; tight crops leave less, and the line's own end
// less still), and the widest light inside the symbol (4 modules, which
// blur widens where thin bars beside it lose their grey).
constexpr float kQuietModules = 2.5f;
constexpr float kQuietAtLineEnd = 1.0f;
constexpr float kWidestInnerLight = 5.5f;
// Bars seen by the coarse threshold between the quiet zones: 30 printed,
// blur merging up to half of them.
constexpr int kFewestBars = 8;
constexpr int kMostBars = 34;
// Spans tried per line and direction: a line of print or texture offers
// dozens, and each costs the guards' placement.
constexpr std::size_t kMostCandidates = 128;
// Blur tried, as the Gaussian's deviation in modules.
constexpr std::array<float, 5> kBlurs = {0.35f, 0.5f, 0.65f, 0.8f, 0.95f};
// How far the guards are looked for around the outer edges the coarse
// threshold gives, and the steps, in modules.
constexpr float kGuardSearch = 1.0f;
constexpr float kGuardStep = 0.125f;
// Mean squared difference between grey (paper 0, ink 1) and drawing above
// which the guards are not there.
constexpr float kGuardMost = 0.05f;
// The two halves' modules may differ by this share (a label photographed
// at an angle).
constexpr float kHalvesModuleShare = 0.12f;
// A digit's shifts against the guards' placement, in modules.
constexpr std::array<float, 5> kShifts = {-0.3f, -0.15f, 0.0f, 0.15f, 0.3f};
// The digits' own nearest patterns may cost this much less in all than the
// text read (one digit about as near to two patterns, of which the check
// digit takes the other).
constexpr float kMendedMost = 0.005f;
// A digit about as near to two patterns (the next within this share and
// floor): the check digit settles one such digit, but not two, where it
// would choose among many numbers.
constexpr float kAmbiguousShare = 0.15f;
constexpr float kAmbiguousFloor = 0.002f;
constexpr int kMostAmbiguous = 1;
// The worse half's mean digit cost at most this many times the better
// half's, plus this.
constexpr float kHalvesShare = 2.0f;
constexpr float kHalvesFloor = 0.005f;
// Every other text whose leading and check digits hold must cost this
// much more, and this share more, than the text read; for a tight
// reading, these. (Lines across the real photos of modules of about 1.5
// pixels leave margins of 0.03 to 0.1 on texts of 0.02 to 0.4, the worst
// photo a fifth of its cost; the misreads of heavily blurred seeded crops
// that passed every other rule left 0.02 to 0.03 on 0.16 to 0.23.)
constexpr float kTextMargin = 0.02f;
constexpr float kTextShare = 0.2f;
constexpr float kTightTextMargin = 0.05f;
constexpr float kTightTextShare = 0.5f;
// Mean squared difference of the whole symbol above which its drawing does
// not match the grey, and below which it matches tightly.
constexpr float kSymbolMost = 0.04f;
constexpr float kSymbolTight = 0.02f;
constexpr float kFirstReadingMost = 2.0f * kSymbolMost;
// The coarse threshold between paper and ink, and the shares of the line's
// samples taken as its paper and ink grey.
constexpr float kCoarseThreshold = 0.25f;
constexpr float kPaperShare = 0.9f;
constexpr float kInkShare = 0.05f;

// The cumulative Gaussian, tabulated: the grey of a blurred edge.
class EdgeBlur {
public:
    EdgeBlur() {
        for (int i = 0; i <= kSteps; ++i) {
            const double x = -kRange + 2.0 * kRange * i / kSteps;
            values_[static_cast<std::size_t>(i)] = static_cast<float>(0.5 * (1.0 + std::erf(x / std::sqrt(2.0))));
        }
    }
    float operator()(float x) const {
        if (!(x > -kRange)) return 0.0f;
        if (!(x < kRange)) return 1.0f;
        const float f = (x + static_cast<float>(kRange)) * (static_cast<float>(kSteps) / (2.0f * kRange));
        const int i = std::min(static_cast<int>(f), kSteps - 1);
        const float a = values_[static_cast<std::size_t>(i)], b = values_[static_cast<std::size_t>(i + 1)];
        return a + (f - static_cast<float>(i)) * (b - a);
    }

private:
    static constexpr int kSteps = 512;
    static constexpr float kRange = 4.0f;
    std::array<float, kSteps + 1> values_{};
};

const EdgeBlur& edge_blur() {
    static const EdgeBlur table;
    return table;
}

// The modules of a symbol and its quiet zones, 1 dark; module k (from the
// first guard bar) at index k + kMargin.
struct SymbolBits {
    std::array<std::uint8_t, kBits> bits{};
    std::uint8_t at(int k) const {
        const int i = k + kMargin;
        return i >= 0 && i < kBits ? bits[static_cast<std::size_t>(i)] : 0;
    }
    void set(int k, std::uint8_t v) {
        const int i = k + kMargin;
        if (i >= 0 && i < kBits) bits[static_cast<std::size_t>(i)] = v;
    }
};

// First module of digit position p (0..11).
int digit_module(int p) { return p < 6 ? 3 + 7 * p : 50 + 7 * (p - 6); }

// The guards, and of each digit what every pattern shares: a left digit
// begins with a space and ends with a bar, a right one the other way round.
SymbolBits guards_only() {
    SymbolBits s;
    for (int k : {0, 2, 46, 48, 92, 94}) s.set(k, 1);
    for (int p = 0; p < 12; ++p) s.set(digit_module(p) + (p < 6 ? 6 : 0), 1);
    return s;
}

// Where the symbol lies on the line: the samples of the first guard bar's
// start, the centre guard's middle and the last guard bar's end; and the
// blur in modules.
struct Placement {
    float start, centre, end, blur;
    float module_at(float x) const {
        return x < centre ? kCentreModule * (x - start) / (centre - start)
                          : kCentreModule + kCentreModule * (x - centre) / (end - centre);
    }
    float sample_at(float u) const {
        return u < kCentreModule ? start + u / kCentreModule * (centre - start)
                                 : centre + (u - kCentreModule) / kCentreModule * (end - centre);
    }
};

// The grey drawn from the modules at module position u, 0 paper, 1 ink.
float drawn(const SymbolBits& s, float u, float blur) {
    const EdgeBlur& phi = edge_blur();
    const float reach = 4.0f * blur + 1.0f;
    const int lo = static_cast<int>(std::floor(u - reach)), hi = static_cast<int>(std::ceil(u + reach));
    float t = 0.0f;
    for (int k = lo; k <= hi; ++k)
        if (s.at(k) != 0) t += phi((u - static_cast<float>(k)) / blur) - phi((u - static_cast<float>(k) - 1.0f) / blur);
    return t;
}

// Mean squared difference between the darkness and the drawing over the
// modules [u0, u1), the drawing moved by `shift` modules; a large value
// when no sample lies there.
float difference(const std::vector<float>& d, const SymbolBits& s, const Placement& at, float u0, float u1,
                 float shift) {
    const int x0 = std::max(0, static_cast<int>(std::ceil(at.sample_at(u0 + shift))));
    const int x1 = std::min(static_cast<int>(d.size()) - 1, static_cast<int>(std::floor(at.sample_at(u1 + shift))));
    float sum = 0.0f;
    int n = 0;
    for (int x = x0; x <= x1; ++x) {
        const float u = at.module_at(static_cast<float>(x)) - shift;
        const float r = d[static_cast<std::size_t>(x)] - drawn(s, u, at.blur);
        sum += r * r;
        ++n;
    }
    return n > 0 ? sum / static_cast<float>(n) : 1e9f;
}

// One digit read: the pattern nearest the grey and how near the next one is.
struct DigitRead {
    int digit = -1;
    int set = 0;  // 0 set A or C, 1 set B
    float best = 1e9f;
    float second = 1e9f;
    // How far each pattern lies from the grey: digit + 10 x set.
    std::array<float, 20> cost{};
};

// The seven modules of each pattern of a set, 1 dark.
using PatternBits = std::array<std::array<std::uint8_t, 7>, 10>;

PatternBits pattern_bits(const PatternTable& table, bool bar_first) {
    PatternBits out{};
    for (int digit = 0; digit < 10; ++digit) {
        int k = 0;
        bool dark = bar_first;
        for (int i = 0; i < 4; ++i) {
            for (int w = 0; w < table.entries[digit][i]; ++w)
                out[static_cast<std::size_t>(digit)][static_cast<std::size_t>(k++)] = dark ? 1 : 0;
            dark = !dark;
        }
    }
    return out;
}

// Samples a digit's window covers at most: eight modules of six samples.
constexpr int kMostWindowSamples = 64;

DigitRead read_digit(const std::vector<float>& d, SymbolBits& s, const Placement& at, int p) {
    static const PatternBits kSetA = pattern_bits(kEan13SetA, false);
    static const PatternBits kSetB = pattern_bits(kEan13SetB, false);
    static const PatternBits kSetC = pattern_bits(kEan13SetC, true);
    const bool left = p < 6;
    const int first = digit_module(p);
    const PatternBits* sets[2] = {left ? &kSetA : &kSetC, &kSetB};
    const int set_count = left ? 2 : 1;
    // The drawing of everything but the digit, and what each of its seven
    // modules adds where dark, at every sample of its window and shift.
    SymbolBits others = s;
    for (int k = 0; k < 7; ++k) others.set(first + k, 0);
    const EdgeBlur& phi = edge_blur();
    std::array<float, kShifts.size()> nearest_of[2][10];
    for (auto& set : nearest_of)
        for (auto& digit : set) digit.fill(1e9f);
    for (std::size_t shift = 0; shift < kShifts.size(); ++shift) {
        const float by = kShifts[shift];
        const float u0 = static_cast<float>(first) - 0.5f + by, u1 = static_cast<float>(first) + 7.5f + by;
        const int x0 = std::max(0, static_cast<int>(std::ceil(at.sample_at(u0))));
        const int x1 = std::min({static_cast<int>(d.size()) - 1, static_cast<int>(std::floor(at.sample_at(u1))),
                                 x0 + kMostWindowSamples - 1});
        const int n = x1 - x0 + 1;
        if (n <= 0) continue;
        float rest[kMostWindowSamples];
        float adds[kMostWindowSamples][7];
        for (int i = 0; i < n; ++i) {
            const float u = at.module_at(static_cast<float>(x0 + i)) - by;
            rest[i] = d[static_cast<std::size_t>(x0 + i)] - drawn(others, u, at.blur);
            for (int k = 0; k < 7; ++k) {
                const float v = u - static_cast<float>(first + k);
                adds[i][k] = phi(v / at.blur) - phi((v - 1.0f) / at.blur);
            }
        }
        for (int set = 0; set < set_count; ++set) {
            for (int digit = 0; digit < 10; ++digit) {
                const auto& bits = (*sets[set])[static_cast<std::size_t>(digit)];
                float sum = 0.0f;
                for (int i = 0; i < n; ++i) {
                    float t = 0.0f;
                    for (int k = 0; k < 7; ++k)
                        if (bits[static_cast<std::size_t>(k)] != 0) t += adds[i][k];
                    const float r = rest[i] - t;
                    sum += r * r;
                }
                nearest_of[set][digit][shift] = sum / static_cast<float>(n);
            }
        }
    }
    DigitRead read;
    read.cost.fill(1e9f);
    for (int set = 0; set < set_count; ++set) {
        for (int digit = 0; digit < 10; ++digit) {
            const auto& by_shift = nearest_of[set][digit];
            const float nearest = *std::min_element(by_shift.begin(), by_shift.end());
            read.cost[static_cast<std::size_t>(digit + 10 * set)] = nearest;
            if (nearest < read.best) {
                read.second = read.best;
                read.best = nearest;
                read.digit = digit;
                read.set = set;
            } else if (nearest < read.second) {
                read.second = nearest;
            }
        }
    }
    if (read.digit < 0) return read;
    const auto& bits = (*sets[read.set])[static_cast<std::size_t>(read.digit)];
    for (int k = 0; k < 7; ++k) s.set(first + k, bits[static_cast<std::size_t>(k)]);
    return read;
}

// The guards' grey against their drawing, each guard alone with the
// modules round it that every symbol shares, at a first module `module`.
float fit_guard(const std::vector<float>& d, const SymbolBits& guards, float module, float blur, float& place,
                float lo_module, float hi_module, float anchor_module) {
    float best = 1e9f;
    const float from = place;
    for (float step = -kGuardSearch; step <= kGuardSearch + 1e-4f; step += kGuardStep) {
        const float x = from + step * module;
        // A placement with the one module throughout, anchored at x.
        const Placement local{x - anchor_module * module, x - (anchor_module - kCentreModule) * module,
                              x + (static_cast<float>(kSymbolModules) - anchor_module) * module, blur};
        const float r = difference(d, guards, local, lo_module, hi_module, 0.0f);
        if (r < best) {
            best = r;
            place = x;
        }
    }
    return best;
}

struct Candidate {
    float from, to;
};

// Runs of samples darker than the coarse threshold, as [start, end) in
// samples with the crossings placed between samples.
struct DarkRun {
    float start, end;
};

float crossing(const std::vector<float>& d, int i, float threshold) {
    // Between samples i and i + 1.
    const float a = d[static_cast<std::size_t>(i)], b = d[static_cast<std::size_t>(i + 1)];
    const float f = b != a ? (threshold - a) / (b - a) : 0.5f;
    return static_cast<float>(i) + std::clamp(f, 0.0f, 1.0f);
}

void dark_runs(const std::vector<float>& d, std::vector<DarkRun>& runs) {
    runs.clear();
    bool dark = !d.empty() && d[0] > kCoarseThreshold;
    float start = 0.0f;
    for (int i = 0; i + 1 < static_cast<int>(d.size()); ++i) {
        const bool next = d[static_cast<std::size_t>(i + 1)] > kCoarseThreshold;
        if (next == dark) continue;
        const float x = crossing(d, i, kCoarseThreshold);
        if (next) start = x;
        else runs.push_back({start, x});
        dark = next;
    }
    // A bar that runs into the line's end has no end: no symbol ends there.
}

// Spans from a bar start after quiet light to a bar end before it, with no
// light inside wider than a symbol holds and about as many bars.
void find_candidates(const std::vector<DarkRun>& runs, float length, std::vector<Candidate>& out) {
    out.clear();
    const int n = static_cast<int>(runs.size());
    for (int i = 0; i < n; ++i) {
        // A run dark from the line's first sample may be cut.
        if (runs[static_cast<std::size_t>(i)].start <= 0.0f) continue;
        const float before =
            runs[static_cast<std::size_t>(i)].start - (i > 0 ? runs[static_cast<std::size_t>(i - 1)].end : 0.0f);
        float widest_inside = 0.0f;
        for (int j = i + 1; j < n && j - i < kMostBars; ++j) {
            const float gap = runs[static_cast<std::size_t>(j)].start - runs[static_cast<std::size_t>(j - 1)].end;
            const float from = runs[static_cast<std::size_t>(i)].start;
            const float to = runs[static_cast<std::size_t>(j)].end;
            const float module = (to - from) / static_cast<float>(kSymbolModules);
            widest_inside = std::max(widest_inside, gap);
            if (widest_inside > kWidestInnerLight * std::max(module, kLargestModule)) break;
            if (j - i + 1 < kFewestBars || module < kSmallestModule || module > kLargestModule) continue;
            if (widest_inside > kWidestInnerLight * module) continue;
            const float after = (j + 1 < n ? runs[static_cast<std::size_t>(j + 1)].start : length) - to;
            const float need_before = (i > 0 ? kQuietModules : kQuietAtLineEnd) * module;
            const float need_after = (j + 1 < n ? kQuietModules : kQuietAtLineEnd) * module;
            if (before < need_before || after < need_after) continue;
            out.push_back({from, to});
            if (out.size() >= kMostCandidates) return;
        }
    }
}

// The darkness of the line round a candidate: paper from the light before
// and after it (interpolated between them), ink from its darkest samples.
bool darkness_round(const std::vector<float>& grey, const Candidate& c, std::vector<float>& d) {
    const int n = static_cast<int>(grey.size());
    const float module = (c.to - c.from) / static_cast<float>(kSymbolModules);
    const int b0 = std::max(0, static_cast<int>(c.from - 4.0f * module));
    const int b1 = std::max(0, static_cast<int>(c.from - 0.5f * module));
    const int a0 = std::min(n - 1, static_cast<int>(std::ceil(c.to + 0.5f * module)));
    const int a1 = std::min(n - 1, static_cast<int>(std::ceil(c.to + 4.0f * module)));
    if (b1 < b0 || a1 < a0) return false;
    float paper_before = 0.0f, paper_after = 0.0f;
    for (int x = b0; x <= b1; ++x) paper_before = std::max(paper_before, grey[static_cast<std::size_t>(x)]);
    for (int x = a0; x <= a1; ++x) paper_after = std::max(paper_after, grey[static_cast<std::size_t>(x)]);
    std::vector<float> inside(grey.begin() + static_cast<long>(std::max(0, static_cast<int>(c.from))),
                              grey.begin() + static_cast<long>(std::min(n, static_cast<int>(c.to) + 1)));
    if (inside.size() < 8) return false;
    const auto k = static_cast<long>(static_cast<float>(inside.size()) * kInkShare);
    std::nth_element(inside.begin(), inside.begin() + k, inside.end());
    const float ink = inside[static_cast<std::size_t>(k)];
    d.resize(grey.size());
    const float span = std::max(1.0f, c.to - c.from);
    for (int x = 0; x < n; ++x) {
        const float f = std::clamp((static_cast<float>(x) - c.from) / span, 0.0f, 1.0f);
        const float paper = paper_before + f * (paper_after - paper_before);
        const float contrast = paper - ink;
        if (!(contrast > 8.0f)) return false;
        d[static_cast<std::size_t>(x)] = (paper - grey[static_cast<std::size_t>(x)]) / contrast;
    }
    return true;
}

// Places the three guards for one blur; the summed difference.
float place_guards(const std::vector<float>& d, const Candidate& c, float blur, Placement& at) {
    static const SymbolBits guards = guards_only();
    const float module = (c.to - c.from) / static_cast<float>(kSymbolModules);
    float start = c.from, centre = 0.5f * (c.from + c.to), end = c.to;
    float r = fit_guard(d, guards, module, blur, start, -3.0f, 3.5f, 0.0f);
    r += fit_guard(d, guards, module, blur, end, 91.5f, 98.0f, static_cast<float>(kSymbolModules));
    const float middle = 0.5f * (start + end);
    centre = middle;
    r += fit_guard(d, guards, module, blur, centre, 44.5f, 50.5f, kCentreModule);
    at = {start, centre, end, blur};
    return r / 3.0f;
}

// Reads the twelve digits at a placement, twice: the second time each
// digit sees the first reading of its neighbours.
void read_digits(const std::vector<float>& d, const Placement& at, SymbolBits& s, std::array<DigitRead, 12>& reads) {
    s = guards_only();
    for (int round = 0; round < 2; ++round)
        for (int p = 0; p < 12; ++p) reads[static_cast<std::size_t>(p)] = read_digit(d, s, at, p);
}

// Moves each guard and tries each blur once more against the drawing of
// the whole symbol, keeping what brings it nearer the grey.
float refine(const std::vector<float>& d, const SymbolBits& s, Placement& at) {
    float best = difference(d, s, at, -2.0f, 97.0f, 0.0f);
    const float module = (at.end - at.start) / static_cast<float>(kSymbolModules);
    for (float Placement::*field : {&Placement::start, &Placement::centre, &Placement::end}) {
        const float from = at.*field;
        for (float step = -0.5f; step <= 0.5f + 1e-4f; step += 0.125f) {
            Placement tried = at;
            tried.*field = from + step * module;
            const float r = difference(d, s, tried, -2.0f, 97.0f, 0.0f);
            if (r < best) {
                best = r;
                at = tried;
            }
        }
    }
    for (const float blur : kBlurs) {
        Placement tried = at;
        tried.blur = blur;
        const float r = difference(d, s, tried, -2.0f, 97.0f, 0.0f);
        if (r < best) {
            best = r;
            at = tried;
        }
    }
    return best;
}

// A text the digits' costs allow: the leading digit, the twelve digits and
// the sets of the left half, and its summed cost.
struct TextChoice {
    float cost = 1e9f;
    int leading = -1;
    std::array<int, 12> digits{};
    std::array<int, 6> sets{};
};

// The text of least summed cost among those whose leading digit and check
// digit hold, leaving out the pattern `excluded` at position `at` (none
// when `at` is -1): for each leading digit, which fixes the sets of the
// left half, the least cost of each weighted digit sum modulo 10 after
// each position.
TextChoice cheapest_text(const std::array<DigitRead, 12>& reads, int at, int excluded) {
    TextChoice best;
    for (int leading = 0; leading < 10; ++leading) {
        std::array<float, 10> sum_cost;
        sum_cost.fill(1e9f);
        sum_cost[static_cast<std::size_t>(leading)] = 0.0f;
        // The digit taken at each position for each sum reached, and the
        // sum before it.
        std::array<std::array<std::int8_t, 10>, 12> digit_of{}, from{};
        for (int p = 0; p < 12; ++p) {
            const int weight = (1 + p) % 2 == 1 ? 3 : 1;
            const int set = p < 6 ? kEan13LeadingDigit.entries[leading][p] : 0;
            std::array<float, 10> next;
            next.fill(1e9f);
            for (int sum = 0; sum < 10; ++sum) {
                if (!(sum_cost[static_cast<std::size_t>(sum)] < 1e8f)) continue;
                for (int digit = 0; digit < 10; ++digit) {
                    const int option = digit + 10 * set;
                    if (p == at && option == excluded) continue;
                    const int reached = (sum + weight * digit) % 10;
                    const float cost = sum_cost[static_cast<std::size_t>(sum)] +
                                       reads[static_cast<std::size_t>(p)].cost[static_cast<std::size_t>(option)];
                    if (cost < next[static_cast<std::size_t>(reached)]) {
                        next[static_cast<std::size_t>(reached)] = cost;
                        digit_of[static_cast<std::size_t>(p)][static_cast<std::size_t>(reached)] =
                            static_cast<std::int8_t>(digit);
                        from[static_cast<std::size_t>(p)][static_cast<std::size_t>(reached)] =
                            static_cast<std::int8_t>(sum);
                    }
                }
            }
            sum_cost = next;
        }
        // The check digit makes the weighted sum of all thirteen a multiple
        // of ten.
        if (!(sum_cost[0] < best.cost)) continue;
        best.cost = sum_cost[0];
        best.leading = leading;
        int sum = 0;
        for (int p = 11; p >= 0; --p) {
            best.digits[static_cast<std::size_t>(p)] =
                digit_of[static_cast<std::size_t>(p)][static_cast<std::size_t>(sum)];
            sum = from[static_cast<std::size_t>(p)][static_cast<std::size_t>(sum)];
        }
        for (int p = 0; p < 6; ++p) best.sets[static_cast<std::size_t>(p)] = kEan13LeadingDigit.entries[leading][p];
    }
    return best;
}

// The cheapest text that differs from `text` in some position.
float next_text_cost(const std::array<DigitRead, 12>& reads, const TextChoice& text) {
    float next = 1e9f;
    for (int p = 0; p < 12; ++p) {
        const int option =
            text.digits[static_cast<std::size_t>(p)] + 10 * (p < 6 ? text.sets[static_cast<std::size_t>(p)] : 0);
        next = std::min(next, cheapest_text(reads, p, option).cost);
    }
    return next;
}

void write_text(const TextChoice& text, char* out) {
    out[0] = static_cast<char>('0' + text.leading);
    for (int p = 0; p < 12; ++p) out[1 + p] = static_cast<char>('0' + text.digits[static_cast<std::size_t>(p)]);
    out[13] = '\0';
}

bool read_candidate(const std::vector<float>& grey, const Candidate& c, std::vector<float>& d,
                    Ean13ProfileReading& reading, float& whole_difference) {
    if (!darkness_round(grey, c, d)) return false;
    Placement at{};
    float guards = 1e9f;
    for (const float blur : kBlurs) {
        Placement tried{};
        const float r = place_guards(d, c, blur, tried);
        if (r < guards) {
            guards = r;
            at = tried;
        }
    }
    if (guards > kGuardMost) return false;
    const float left = at.centre - at.start, right = at.end - at.centre;
    if (!(left > 0.0f && right > 0.0f) || std::fabs(left - right) > kHalvesModuleShare * std::max(left, right))
        return false;
    SymbolBits s;
    std::array<DigitRead, 12> reads;
    read_digits(d, at, s, reads);
    // A first reading far from the grey is no symbol that a better
    // placement would bring near.
    if (difference(d, s, at, -2.0f, 97.0f, 0.0f) > kFirstReadingMost) return false;
    refine(d, s, at);
    read_digits(d, at, s, reads);
    const float whole = difference(d, s, at, -2.0f, 97.0f, 0.0f);
    if (whole > kSymbolMost) return false;
    // The text is the cheapest one whose leading and check digits hold, but
    // only where that is what the digits read on their own (a misprinted or
    // misread digit is not mended into another number), and only when every
    // other such text lies clearly further from the grey.
    float own = 0.0f;
    int ambiguous = 0;
    for (const DigitRead& r : reads) {
        own += r.best;
        ambiguous += r.second < r.best * (1.0f + kAmbiguousShare) + kAmbiguousFloor;
    }
    if (ambiguous > kMostAmbiguous) return false;
    // Both halves under one blur and one light fit about alike; a line that
    // leaves the symbol part-way, or a span taken at the wrong module, fits
    // one half far worse.
    float halves[2] = {0.0f, 0.0f};
    for (int p = 0; p < 12; ++p) halves[p / 6] += reads[static_cast<std::size_t>(p)].best / 6.0f;
    if (std::max(halves[0], halves[1]) > kHalvesShare * std::min(halves[0], halves[1]) + kHalvesFloor) return false;
    const TextChoice text = cheapest_text(reads, -1, -1);
    if (text.leading < 0 || text.cost > own + kMendedMost) return false;
    const float next = next_text_cost(reads, text);
    if (next - text.cost < std::max(kTextMargin, kTextShare * text.cost)) return false;
    write_text(text, reading.text);
    reading.from = at.start;
    reading.to = at.end;
    whole_difference = whole;
    reading.tight =
        whole <= kSymbolTight && next - text.cost >= std::max(kTightTextMargin, kTightTextShare * text.cost);
    return true;
}

bool read_one_way(const std::vector<float>& grey, Ean13ProfileReading& reading) {
    std::vector<float> d;
    std::vector<DarkRun> runs;
    std::vector<Candidate> candidates;
    // The coarse darkness, from the line's own paper and ink.
    std::vector<float> sorted = grey;
    const auto paper_at = static_cast<long>(static_cast<float>(sorted.size() - 1) * kPaperShare);
    const auto ink_at = static_cast<long>(static_cast<float>(sorted.size() - 1) * kInkShare);
    std::nth_element(sorted.begin(), sorted.begin() + paper_at, sorted.end());
    const float paper = sorted[static_cast<std::size_t>(paper_at)];
    std::nth_element(sorted.begin(), sorted.begin() + ink_at, sorted.end());
    const float ink = sorted[static_cast<std::size_t>(ink_at)];
    if (!(paper - ink > 8.0f)) return false;
    d.resize(grey.size());
    for (std::size_t i = 0; i < grey.size(); ++i) d[i] = (paper - grey[i]) / (paper - ink);
    dark_runs(d, runs);
    find_candidates(runs, static_cast<float>(grey.size()), candidates);
    // Of the spans that read, the one whose drawing lies nearest the grey;
    // but where two overlapping spans read different texts (a span that
    // takes a symbol at the wrong module may still pass its check digit),
    // the line reads nothing.
    bool found = false;
    float nearest = 0.0f;
    for (const Candidate& c : candidates) {
        Ean13ProfileReading r;
        float whole = 0.0f;
        if (!read_candidate(grey, c, d, r, whole)) continue;
        if (found && std::strcmp(r.text, reading.text) != 0 && r.from < reading.to && reading.from < r.to) return false;
        if (!found || whole < nearest) {
            reading = r;
            nearest = whole;
        }
        found = true;
    }
    return found;
}

}  // namespace

bool read_ean13_profile(const std::vector<float>& profile, Ean13ProfileReading& reading) {
    if (profile.size() < static_cast<std::size_t>(kSymbolModules)) return false;
    // Grey that is no number would leave the sorting of the levels without
    // an order.
    if (!std::all_of(profile.begin(), profile.end(), [](float g) { return std::isfinite(g); })) return false;
    reading.reversed = false;
    if (read_one_way(profile, reading)) return true;
    const std::vector<float> reversed(profile.rbegin(), profile.rend());
    if (!read_one_way(reversed, reading)) return false;
    const float length = static_cast<float>(profile.size() - 1);
    const float from = length - reading.to, to = length - reading.from;
    reading.from = from;
    reading.to = to;
    reading.reversed = true;
    return true;
}

}  // namespace stripelon
