#include "parse/zone_checks.h"

#include "mrz.h"
#include "parse/check_digit.h"

namespace mrz {

namespace {

char at(const ZoneLines& text, Position p) {
    return text[static_cast<std::size_t>(p.line)][static_cast<std::size_t>(p.index)];
}

void add_span(std::vector<Position>& out, const Span& s) {
    for (int i = 0; i < s.length; ++i) out.push_back({s.line, s.start + i});
}

CheckState evaluate(const ZoneLines& text, std::vector<Position> covered, Position digit_at) {
    CheckState c;
    c.present = true;
    c.covered = std::move(covered);
    c.digit_at = digit_at;
    c.digit = at(text, digit_at);
    std::string run;
    bool all_fillers = true;
    for (const Position& p : c.covered) {
        run.push_back(at(text, p));
        all_fillers = all_fillers && run.back() == '<';
    }
    const auto digit = check_digit(run);
    c.computed = digit ? static_cast<char>('0' + *digit) : '?';
    // A filler in the check place stands for an empty field only.
    if (c.digit == '<') c.passed = digit && all_fillers;
    else c.passed = digit && c.digit == c.computed;
    return c;
}

}  // namespace

NumberRun document_number_run(const Layout& layout, const ZoneLines& text) {
    NumberRun run;
    add_span(run.characters, layout.document_number);
    const Span& check = layout.checks[MRZ_CHECK_DOCUMENT_NUMBER].digit;
    run.check = {check.line, check.start};
    if (!layout.long_number || at(text, run.check) != '<') return run;
    const Span& more = layout.optional_data;
    int end = more.start;
    while (end < more.start + more.length && at(text, {more.line, end}) != '<') ++end;
    // At least one more character and its check digit.
    if (end - more.start < 2) return run;
    for (int i = more.start; i < end - 1; ++i) run.characters.push_back({more.line, i});
    run.check = {more.line, end - 1};
    run.long_number = true;
    return run;
}

std::array<CheckState, 5> zone_checks(const Layout& layout, const ZoneLines& text) {
    std::array<CheckState, 5> out{};
    for (int k = 0; k < MRZ_CHECK_COUNT; ++k) {
        const CheckLayout& c = layout.checks[static_cast<std::size_t>(k)];
        if (!c.present) continue;
        std::vector<Position> covered;
        Position digit_at{c.digit.line, c.digit.start};
        if (k == MRZ_CHECK_DOCUMENT_NUMBER) {
            const NumberRun run = document_number_run(layout, text);
            covered = run.characters;
            digit_at = run.check;
        } else {
            for (int p = 0; p < c.pieces; ++p) add_span(covered, c.covered[static_cast<std::size_t>(p)]);
        }
        out[static_cast<std::size_t>(k)] = evaluate(text, std::move(covered), digit_at);
    }
    return out;
}

bool all_checks_pass(const std::array<CheckState, 5>& checks) {
    for (const CheckState& c : checks)
        if (c.present && !c.passed) return false;
    return true;
}

}  // namespace mrz
