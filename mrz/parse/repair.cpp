#include "parse/repair.h"

#include <algorithm>
#include <cstddef>
#include <vector>

namespace mrz {

namespace {

// Alternatives weaker than this are no evidence for a repair.
constexpr float kWeakestAlternative = 0.02f;
// Enough choices per check to find the combination that passes.
constexpr std::size_t kChoicesPerCheck = 6;

struct Substitution {
    Position at;
    char value;
    float cost;
};

// One way to make a check pass: one or two substitutions.
struct Choice {
    std::vector<Substitution> changes;
    float cost = 0;
};

const MrzCharacter& reading(const MrzLine* lines, Position p) { return lines[p.line].characters[p.index]; }

char& value_at(ZoneLines& text, Position p) {
    return text[static_cast<std::size_t>(p.line)][static_cast<std::size_t>(p.index)];
}
char value_at(const ZoneLines& text, Position p) {
    return text[static_cast<std::size_t>(p.line)][static_cast<std::size_t>(p.index)];
}

// What may replace the character at p, with the confidence given up.
std::vector<Substitution> substitutes(const Layout& layout, const MrzLine* lines, const ZoneLines& text, Position p) {
    std::vector<Substitution> out;
    const char current = value_at(text, p);
    if (current == '?') return out;
    const Place place = place_of(layout, p.line, p.index);
    const MrzCharacter& r = reading(lines, p);
    const float own = current == r.read ? r.confidence : 0.0f;
    for (int a = 0; a < MRZ_ALTERNATIVES; ++a) {
        const char c = r.alternatives[a];
        if (c == 0 || c == current || !allowed_in(place, c) || r.alternative_confidence[a] < kWeakestAlternative)
            continue;
        out.push_back({p, c, own - r.alternative_confidence[a]});
    }
    const char twin = look_alike(current);
    if (twin != 0 && allowed_in(place, twin) &&
        std::none_of(out.begin(), out.end(), [&](const Substitution& s) { return s.value == twin; }))
        out.push_back({p, twin, own});
    return out;
}

bool passes(const Layout& layout, const ZoneLines& text, int check) {
    return zone_checks(layout, text)[static_cast<std::size_t>(check)].passed;
}

void apply(ZoneLines& text, const Choice& choice) {
    for (const Substitution& s : choice.changes) value_at(text, s.at) = s.value;
}

// The cheapest ways to make one failing check pass by changing the
// characters it covers or its digit: single changes, and for zones with
// a composite digit (a second check over the same characters) pairs.
std::vector<Choice> choices_for(const Layout& layout, const MrzLine* lines, const ZoneLines& text, int check,
                                const CheckState& state, bool pairs) {
    std::vector<Position> places = state.covered;
    places.push_back(state.digit_at);
    std::vector<Substitution> singles;
    for (const Position& p : places) {
        const auto s = substitutes(layout, lines, text, p);
        singles.insert(singles.end(), s.begin(), s.end());
    }
    std::vector<Choice> out;
    ZoneLines trial = text;
    for (const Substitution& s : singles) {
        value_at(trial, s.at) = s.value;
        if (passes(layout, trial, check)) out.push_back({{s}, s.cost});
        value_at(trial, s.at) = value_at(text, s.at);
    }
    if (pairs && out.empty()) {
        for (std::size_t i = 0; i < singles.size(); ++i)
            for (std::size_t j = i + 1; j < singles.size(); ++j) {
                if (singles[i].at == singles[j].at) continue;
                Choice c{{singles[i], singles[j]}, singles[i].cost + singles[j].cost};
                apply(trial, c);
                if (passes(layout, trial, check)) out.push_back(c);
                trial = text;
            }
    }
    std::sort(out.begin(), out.end(), [](const Choice& a, const Choice& b) { return a.cost < b.cost; });
    if (out.size() > kChoicesPerCheck) out.resize(kChoicesPerCheck);
    return out;
}

// Characters only the composite digit covers (TD1's optional data) and
// the composite digit itself: single changes that make the whole zone
// pass.
std::vector<Choice> composite_choices(const Layout& layout, const MrzLine* lines, const ZoneLines& text,
                                      const std::array<CheckState, 5>& checks) {
    std::vector<Choice> out;
    const CheckState& composite = checks[MRZ_CHECK_COMPOSITE];
    std::vector<Position> places;
    for (const Position& p : composite.covered) {
        bool other = false;
        for (int k = 0; k < MRZ_CHECK_COMPOSITE && !other; ++k) {
            const CheckState& c = checks[static_cast<std::size_t>(k)];
            other =
                c.present && (c.digit_at == p || std::find(c.covered.begin(), c.covered.end(), p) != c.covered.end());
        }
        if (!other) places.push_back(p);
    }
    places.push_back(composite.digit_at);
    ZoneLines trial = text;
    for (const Position& p : places)
        for (const Substitution& s : substitutes(layout, lines, text, p)) {
            value_at(trial, p) = s.value;
            if (all_checks_pass(zone_checks(layout, trial))) out.push_back({{s}, s.cost});
            value_at(trial, p) = value_at(text, p);
        }
    return out;
}

// Letters in digit places and digits in letter places.
void repair_places(const Layout& layout, const MrzLine* lines, RepairedZone& zone) {
    for (int l = 0; l < layout.lines; ++l)
        for (int i = 0; i < layout.length; ++i) {
            char& v = zone.text[static_cast<std::size_t>(l)][static_cast<std::size_t>(i)];
            const Place place = place_of(layout, l, i);
            if (v == '?' || allowed_in(place, v)) continue;
            const MrzCharacter& r = lines[l].characters[i];
            char better = 0;
            for (int a = 0; a < MRZ_ALTERNATIVES && better == 0; ++a)
                if (r.alternatives[a] != 0 && allowed_in(place, r.alternatives[a])) better = r.alternatives[a];
            if (better == 0 && allowed_in(place, look_alike(v))) better = look_alike(v);
            if (better == 0) continue;
            v = better;
            zone.changed[static_cast<std::size_t>(l)][static_cast<std::size_t>(i)] = true;
        }
}

// Fillers after the end of the names.
void repair_name_end(const Layout& layout, const MrzLine* lines, RepairedZone& zone) {
    const Span& name = layout.name;
    std::string& text = zone.text[static_cast<std::size_t>(name.line)];
    int fillers = 0;
    for (int i = name.start; i < name.start + name.length; ++i) {
        char& v = text[static_cast<std::size_t>(i)];
        if (fillers < 3) {
            fillers = v == '<' ? fillers + 1 : 0;
            continue;
        }
        if (v == '<' || v == '?') continue;
        const MrzCharacter& r = lines[name.line].characters[i];
        const bool filler_alternative =
            std::any_of(std::begin(r.alternatives), std::end(r.alternatives), [](char a) { return a == '<'; });
        if (!filler_alternative) {
            zone.name_after_its_end = true;
            continue;
        }
        v = '<';
        zone.changed[static_cast<std::size_t>(name.line)][static_cast<std::size_t>(i)] = true;
    }
}

}  // namespace

char look_alike(char c) {
    static constexpr char kPairs[][2] = {{'0', 'O'}, {'1', 'I'}, {'2', 'Z'}, {'5', 'S'}, {'8', 'B'}};
    for (const auto& pair : kPairs) {
        if (c == pair[0]) return pair[1];
        if (c == pair[1]) return pair[0];
    }
    return 0;
}

RepairedZone repair_zone(const Layout& layout, const MrzLine* lines) {
    RepairedZone zone;
    for (int l = 0; l < layout.lines; ++l)
        for (int i = 0; i < layout.length; ++i)
            zone.text[static_cast<std::size_t>(l)].push_back(lines[l].characters[i].read);
    repair_places(layout, lines, zone);
    repair_name_end(layout, lines, zone);

    const auto checks = zone_checks(layout, zone.text);
    if (all_checks_pass(checks)) return zone;
    const bool has_composite = checks[MRZ_CHECK_COMPOSITE].present;

    // Every failing check but the composite needs one of its choices.
    std::vector<std::vector<Choice>> options;
    for (int k = 0; k < MRZ_CHECK_COMPOSITE; ++k) {
        const CheckState& c = checks[static_cast<std::size_t>(k)];
        if (!c.present || c.passed) continue;
        auto found = choices_for(layout, lines, zone.text, k, c, has_composite);
        if (found.empty()) return zone;
        options.push_back(std::move(found));
    }

    // The cheapest combination under which every check passes; the
    // composite may need one more change of its own.
    bool have_best = false;
    Choice best;
    std::vector<std::size_t> pick(options.size(), 0);
    for (;;) {
        Choice combined;
        for (std::size_t f = 0; f < options.size(); ++f) {
            const Choice& c = options[f][pick[f]];
            combined.changes.insert(combined.changes.end(), c.changes.begin(), c.changes.end());
            combined.cost += c.cost;
        }
        ZoneLines trial = zone.text;
        apply(trial, combined);
        const auto now = zone_checks(layout, trial);
        std::vector<Choice> finishing;
        if (all_checks_pass(now)) finishing.push_back({});
        else if (has_composite && !now[MRZ_CHECK_COMPOSITE].passed) {
            bool others = true;
            for (int k = 0; k < MRZ_CHECK_COMPOSITE; ++k)
                others =
                    others && (!now[static_cast<std::size_t>(k)].present || now[static_cast<std::size_t>(k)].passed);
            if (others) finishing = composite_choices(layout, lines, trial, now);
        }
        for (const Choice& f : finishing) {
            const float cost = combined.cost + f.cost;
            if (!have_best || cost < best.cost) {
                best = combined;
                best.changes.insert(best.changes.end(), f.changes.begin(), f.changes.end());
                best.cost = cost;
                have_best = true;
            }
        }
        std::size_t f = 0;
        while (f < pick.size() && ++pick[f] == options[f].size()) pick[f++] = 0;
        if (f == pick.size()) break;
    }
    if (!have_best) return zone;
    apply(zone.text, best);
    for (const Substitution& s : best.changes)
        zone.changed[static_cast<std::size_t>(s.at.line)][static_cast<std::size_t>(s.at.index)] = true;
    zone.checks_repaired = !best.changes.empty();
    return zone;
}

}  // namespace mrz
