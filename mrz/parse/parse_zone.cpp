#include "parse/parse_zone.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>

#include "parse/check_chance.h"
#include "parse/countries.h"
#include "parse/layout.h"
#include "parse/repair.h"
#include "parse/zone_checks.h"

namespace mrz {

namespace {

// A character that no check digit covers is kept as certain from this
// confidence on; below it the zone is not valid.
constexpr float kLeastUncheckedConfidence = 0.5f;
// Nor is it valid when more than kMostDoubtfulUnchecked of them read
// below kDoubtfulConfidence: many characters each a little uncertain, as
// on a page blurred past what the reader is made for, where one of them
// is likely wrong though each passes alone. Ordinarily degraded pages
// measured at most two, the misread blurred ones up to sixty.
constexpr float kDoubtfulConfidence = 0.8f;
constexpr int kMostDoubtfulUnchecked = 4;
// A check digit that agrees vouches for its field only when the kept
// reading has at least this chance among all the readings under which
// every check agrees (see check_chance.h): half again as likely as all
// the others together. Ordinary pages measured 0.78 and more (a TD1's
// many fillers that only the composite digit covers, each with a faint
// K behind it), the misreads that passed by chance or by a repair under
// 0.3.
constexpr double kLeastKeptChance = 0.6;

template <std::size_t N>
void put(char (&out)[N], std::string_view text) {
    const std::size_t n = std::min(text.size(), N - 1);
    std::memcpy(out, text.data(), n);
    out[n] = '\0';
}

std::string span_text(const ZoneLines& text, const Span& s) {
    if (s.length == 0) return {};
    return text[static_cast<std::size_t>(s.line)].substr(static_cast<std::size_t>(s.start),
                                                         static_cast<std::size_t>(s.length));
}

std::string without_fillers(std::string_view s) {
    while (!s.empty() && s.back() == '<') s.remove_suffix(1);
    std::string out(s);
    std::replace(out.begin(), out.end(), '<', ' ');
    return out;
}

// Runs of fillers become single spaces; none at either end.
std::string name_part(std::string_view s) {
    std::string out;
    for (char c : s) {
        if (c == '<') {
            if (!out.empty() && out.back() != ' ') out.push_back(' ');
        } else {
            out.push_back(c);
        }
    }
    while (!out.empty() && out.back() == ' ') out.pop_back();
    return out;
}

void add_finding(MrzResult& r, int kind, const char* field, const std::string& message) {
    if (r.finding_count >= MRZ_MAX_FINDINGS) return;
    MrzFinding& f = r.findings[r.finding_count++];
    f.kind = kind;
    put(f.field, field);
    put(f.message, message);
}

void names(MrzResult& r, const std::string& field) {
    const std::size_t split = field.find("<<");
    if (split == std::string::npos) {
        put(r.fields.primary_identifier, name_part(field));
        return;
    }
    put(r.fields.primary_identifier, name_part(std::string_view(field).substr(0, split)));
    put(r.fields.secondary_identifier, name_part(std::string_view(field).substr(split + 2)));
}

void country(MrzResult& r, char (&out)[4], const std::string& raw, const char* field) {
    std::string code = raw;
    while (!code.empty() && code.back() == '<') code.pop_back();
    put(out, code);
    if (code.find('?') != std::string::npos) return;  // reported as unreadable
    if (!known_country(code))
        add_finding(r, MRZ_FINDING_UNKNOWN_COUNTRY, field, "unknown country code \"" + raw + "\"");
}

void document_number(MrzResult& r, const Layout& layout, const ZoneLines& text) {
    const NumberRun run = document_number_run(layout, text);
    std::string number;
    for (const Position& p : run.characters)
        number.push_back(text[static_cast<std::size_t>(p.line)][static_cast<std::size_t>(p.index)]);
    put(r.fields.document_number, without_fillers(number));
    std::string optional = span_text(text, layout.optional_data);
    if (run.long_number) {
        // What follows the number's check digit.
        const std::size_t used = static_cast<std::size_t>(run.check.index - layout.optional_data.start + 1);
        optional = optional.substr(std::min(used, optional.size()));
        while (!optional.empty() && optional.front() == '<') optional.erase(0, 1);
    }
    put(r.fields.optional_data, without_fillers(optional));
}

void dates(MrzResult& r, const Layout& layout, const ZoneLines& text, const Date& today) {
    const std::string birth = span_text(text, layout.birth_date);
    const std::string expiry = span_text(text, layout.expiry_date);
    const DocumentDates d = document_dates(birth, expiry, today);
    if (d.birth) put(r.fields.birth_date, iso_date(*d.birth));
    else if (birth.find('?') == std::string::npos)
        add_finding(r, MRZ_FINDING_BAD_DATE, "birth_date", "birth date \"" + birth + "\" is no calendar date");
    if (d.expiry) put(r.fields.expiry_date, iso_date(*d.expiry));
    else if (expiry.find('?') == std::string::npos)
        add_finding(r, MRZ_FINDING_BAD_DATE, "expiry_date", "expiry date \"" + expiry + "\" is no calendar date");
}

void fields(MrzResult& r, const Layout& layout, const ZoneLines& text, const Date& today) {
    const std::string code = span_text(text, layout.document_code);
    put(r.fields.document_code, without_fillers(code));
    if (std::string_view("ACIPV").find(code[0]) == std::string_view::npos && code[0] != '?')
        add_finding(r, MRZ_FINDING_BAD_VALUE, "document_code", "document code \"" + code + "\" is not A, C, I, P or V");
    country(r, r.fields.issuing_state, span_text(text, layout.issuing_state), "issuing_state");
    names(r, span_text(text, layout.name));
    document_number(r, layout, text);
    country(r, r.fields.nationality, span_text(text, layout.nationality), "nationality");
    dates(r, layout, text, today);
    const char sex = span_text(text, layout.sex)[0];
    if (sex == 'M' || sex == 'F' || sex == 'X' || sex == '<') put(r.fields.sex, sex == '<' ? "X" : std::string(1, sex));
    else if (sex != '?')
        add_finding(r, MRZ_FINDING_BAD_VALUE, "sex", std::string("sex \"") + sex + "\" is not M, F, X or <");
    put(r.fields.optional_data_2, without_fillers(span_text(text, layout.optional_data_2)));
}

// Characters no check digit covers (names, codes, nationality, sex,
// unchecked optional data) whose reading is uncertain: nothing would
// catch them if they were wrong. Those the layout decided (a filler
// after the names, a letter's look-alike in a digit place) are certain.
struct Unchecked {
    int uncertain = 0;  // characters below kLeastUncheckedConfidence
    int doubtful = 0;   // below kDoubtfulConfidence
};
Unchecked unchecked_reading(const MrzResult& r, const Layout& layout, const std::array<CheckState, 5>& checks,
                            const RepairedZone& zone) {
    std::array<std::array<bool, MRZ_MAX_LINE_LENGTH>, MRZ_MAX_LINES> covered{};
    for (const CheckState& c : checks) {
        if (!c.present) continue;
        covered[static_cast<std::size_t>(c.digit_at.line)][static_cast<std::size_t>(c.digit_at.index)] = true;
        for (const Position& p : c.covered)
            covered[static_cast<std::size_t>(p.line)][static_cast<std::size_t>(p.index)] = true;
    }
    Unchecked out;
    for (int l = 0; l < layout.lines; ++l)
        for (int i = 0; i < layout.length; ++i) {
            const MrzCharacter& c = r.lines[l].characters[i];
            if (covered[static_cast<std::size_t>(l)][static_cast<std::size_t>(i)] || c.value == '?') continue;
            if (zone.changed[static_cast<std::size_t>(l)][static_cast<std::size_t>(i)]) continue;
            if (c.confidence < kLeastUncheckedConfidence) ++out.uncertain;
            if (c.confidence < kDoubtfulConfidence) ++out.doubtful;
        }
    return out;
}

}  // namespace

bool parse_zone(MrzResult& r, const Date& today) {
    if (r.line_count < 1 || r.line_count > MRZ_MAX_LINES) return false;
    const int length = r.lines[0].length;
    for (int l = 1; l < r.line_count; ++l)
        if (r.lines[l].length != length) return false;
    const int format = format_of(r.line_count, length, r.lines[0].characters[0].read);
    if (format == 0) return false;
    const Layout& layout = layout_of(format);
    const RepairedZone zone = repair_zone(layout, r.lines);

    r.format = format;
    r.fields = MrzFields{};
    r.finding_count = 0;
    int unread = 0;
    float lowest = 1.0f;
    for (int l = 0; l < layout.lines; ++l) {
        MrzLine& line = r.lines[l];
        for (int i = 0; i < layout.length; ++i) {
            MrzCharacter& c = line.characters[i];
            c.value = zone.text[static_cast<std::size_t>(l)][static_cast<std::size_t>(i)];
            c.repaired = zone.changed[static_cast<std::size_t>(l)][static_cast<std::size_t>(i)] ? 1 : 0;
            line.text[i] = c.value;
            if (c.value == '?') ++unread;
            float confidence = c.value == c.read ? c.confidence : 0.0f;
            for (int a = 0; a < MRZ_ALTERNATIVES; ++a)
                if (c.value != c.read && c.alternatives[a] == c.value) confidence = c.alternative_confidence[a];
            lowest = std::min(lowest, confidence);
        }
        line.text[layout.length] = '\0';
    }
    r.confidence = lowest;

    fields(r, layout, zone.text, today);
    const auto checks = zone_checks(layout, zone.text);
    bool all = true;
    for (int k = 0; k < MRZ_CHECK_COUNT; ++k) {
        const CheckState& s = checks[static_cast<std::size_t>(k)];
        MrzCheck& c = r.checks[k];
        c = MrzCheck{};
        if (!s.present) continue;
        c.present = 1;
        c.passed = s.passed ? 1 : 0;
        c.digit = s.digit;
        c.computed = s.computed;
        bool changed =
            zone.changed[static_cast<std::size_t>(s.digit_at.line)][static_cast<std::size_t>(s.digit_at.index)];
        for (const Position& p : s.covered)
            changed = changed || zone.changed[static_cast<std::size_t>(p.line)][static_cast<std::size_t>(p.index)];
        const double chance = s.passed ? kept_reading_chance(layout, r.lines, zone.text, checks, k) : 0;
        if (s.passed && chance < kLeastKeptChance) {
            // The digit agrees, but so would other readings about as likely.
            c.passed = 0;
            all = false;
            char message[96];
            std::snprintf(message, sizeof message, "%s check digit agrees, but only %.0f%% sure of the reading",
                          mrz_check_name(k), 100 * chance);
            add_finding(r, MRZ_FINDING_UNCERTAIN, mrz_check_name(k), message);
            continue;
        }
        c.repaired = s.passed && changed ? 1 : 0;
        if (s.passed) continue;
        all = false;
        char message[96];
        std::snprintf(message, sizeof message, "%s check digit %c, computed %c", mrz_check_name(k), s.digit,
                      s.computed);
        add_finding(r, MRZ_FINDING_CHECK_FAILED, mrz_check_name(k), message);
    }
    if (unread > 0)
        add_finding(r, MRZ_FINDING_UNREADABLE, "", std::to_string(unread) + " characters could not be read");
    int repaired = 0;
    for (int l = 0; l < layout.lines; ++l)
        for (int i = 0; i < layout.length; ++i) repaired += r.lines[l].characters[i].repaired;
    if (repaired > 0)
        add_finding(r, MRZ_FINDING_REPAIRED, "", std::to_string(repaired) + " characters taken from the alternatives");
    if (zone.name_after_its_end) add_finding(r, MRZ_FINDING_BAD_VALUE, "name", "characters after the end of the names");
    const Unchecked unchecked = unchecked_reading(r, layout, checks, zone);
    if (unchecked.uncertain > 0)
        add_finding(r, MRZ_FINDING_UNCERTAIN, "",
                    std::to_string(unchecked.uncertain) + " characters that no check digit covers read uncertainly");
    const bool unchecked_sure = unchecked.doubtful <= kMostDoubtfulUnchecked;
    if (!unchecked_sure)
        add_finding(r, MRZ_FINDING_UNCERTAIN, "",
                    std::to_string(unchecked.doubtful) + " characters that no check digit covers read below 0.8");
    r.valid = all && unread == 0 && !zone.name_after_its_end && unchecked.uncertain == 0 && unchecked_sure ? 1 : 0;
    return true;
}

}  // namespace mrz
