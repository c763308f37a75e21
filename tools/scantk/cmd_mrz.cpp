// scantk mrz: reads the machine-readable zone of passports, identity cards
// and visas through the zone reader library.
#include <cstdio>
#include <string>
#include <vector>

#include "annotate.h"
#include "batch.h"
#include "command.h"
#include "commands.h"
#include "mrz.h"
#include "page.h"
#include "regions.h"

namespace scantk_cli {

namespace {

struct FieldRow {
    const char* key;
    const char* label;
    const char* value;
};

std::vector<FieldRow> field_rows(const MrzFields& f) {
    return {
        {"document_code", "Document code", f.document_code},
        {"issuing_state", "Issuing state", f.issuing_state},
        {"primary_identifier", "Primary identifier", f.primary_identifier},
        {"secondary_identifier", "Secondary identifier", f.secondary_identifier},
        {"document_number", "Document number", f.document_number},
        {"nationality", "Nationality", f.nationality},
        {"birth_date", "Date of birth", f.birth_date},
        {"sex", "Sex", f.sex},
        {"expiry_date", "Date of expiry", f.expiry_date},
        {"optional_data", "Optional data", f.optional_data},
        {"optional_data_2", "Optional data 2", f.optional_data_2},
    };
}

std::string check_text(const MrzCheck& c) {
    std::string text = c.passed ? "passed" : "FAILED";
    text += std::string(" (digit ") + (c.digit != 0 ? c.digit : ' ') + ", computed " +
            (c.computed != 0 ? c.computed : ' ') + ")";
    if (c.repaired) text += ", after repair";
    return text;
}

// The labelled fields, the checks and the findings.
std::vector<std::string> field_table(const MrzResult& r) {
    std::vector<std::string> lines;
    char label[32];
    std::snprintf(label, sizeof label, "%-24s", "Format");
    lines.push_back(label + std::string(mrz_format_name(r.format)) + (r.valid ? ", valid" : ", not valid"));
    for (const FieldRow& row : field_rows(r.fields)) {
        std::snprintf(label, sizeof label, "%-24s", row.label);
        lines.push_back(label + std::string(row.value));
    }
    for (int k = 0; k < MRZ_CHECK_COUNT; ++k) {
        if (!r.checks[k].present) continue;
        std::snprintf(label, sizeof label, "%-24s", (std::string("Check ") + mrz_check_name(k)).c_str());
        lines.push_back(label + check_text(r.checks[k]));
    }
    for (int i = 0; i < r.finding_count; ++i)
        lines.push_back(std::string("finding: ") + mrz_finding_name(r.findings[i].kind) + ": " + r.findings[i].message);
    return lines;
}

void add_json(const MrzResult& r, const PageFrame& frame, const BarRegion& box, JsonWriter& json) {
    json.key("format").string(mrz_format_name(r.format));
    json.key("valid").boolean(r.valid != 0);
    json.key("confidence").number(static_cast<double>(r.confidence), 3);
    std::vector<std::string> lines;
    for (int l = 0; l < r.line_count; ++l) lines.push_back(r.lines[l].text);
    json.key("lines").strings(lines);
    json.key("fields").begin_object();
    for (const FieldRow& row : field_rows(r.fields)) json.key(row.key).string(row.value);
    json.end_object();
    json.key("checks").begin_array();
    for (int k = 0; k < MRZ_CHECK_COUNT; ++k) {
        const MrzCheck& c = r.checks[k];
        if (!c.present) continue;
        json.begin_object();
        json.key("name").string(mrz_check_name(k));
        json.key("passed").boolean(c.passed != 0);
        json.key("digit").string(std::string(1, c.digit));
        json.key("computed").string(std::string(1, c.computed));
        json.key("repaired").boolean(c.repaired != 0);
        json.end_object();
    }
    json.end_array();
    json.key("findings").begin_array();
    for (int i = 0; i < r.finding_count; ++i) {
        json.begin_object();
        json.key("kind").string(mrz_finding_name(r.findings[i].kind));
        json.key("field").string(r.findings[i].field);
        json.key("message").string(r.findings[i].message);
        json.end_object();
    }
    json.end_array();
    // Per line, per character: the value kept, the first choice, its
    // confidence and the alternatives.
    json.key("characters").begin_array();
    for (int l = 0; l < r.line_count; ++l) {
        json.begin_array();
        for (int i = 0; i < r.lines[l].length; ++i) {
            const MrzCharacter& c = r.lines[l].characters[i];
            json.begin_object();
            json.key("value").string(std::string(1, c.value));
            json.key("confidence").number(static_cast<double>(c.confidence), 3);
            if (c.read != c.value) json.key("read").string(std::string(1, c.read));
            json.key("alternatives").begin_array();
            for (int a = 0; a < MRZ_ALTERNATIVES && c.alternatives[a] != 0; ++a) {
                json.begin_object();
                json.key("value").string(std::string(1, c.alternatives[a]));
                json.key("confidence").number(static_cast<double>(c.alternative_confidence[a]), 3);
                json.end_object();
            }
            json.end_array();
            json.end_object();
        }
        json.end_array();
    }
    json.end_array();
    json.key("region").begin_object();
    add_region_keys(frame, box, json);
    json.end_object();
    json.key("angle").number(static_cast<double>(r.region.angle), 1);
}

Record read(const Input& input, const Shared& shared, bool fields) {
    Page page;
    Record r;
    if (!load_page(input, shared, page, r)) return r;
    r.file = input.name;
    r.notes = page.notes;
    MrzResult result;
    const int status = mrz_read(page.dib.get(), &result);
    r.code = status;
    const PageFrame frame = frame_of(page);
    // The library's region is counted from the top row; the tool's page
    // rectangles from the bottom row.
    const BarRegion box{result.region.x, page.dib->biHeight - result.region.y - result.region.height,
                        result.region.width, result.region.height};
    if (status == MRZ_OK) {
        r.outcome = result.valid ? Outcome::found : Outcome::not_found;
        r.message =
            std::string(mrz_format_name(result.format)) + " zone read" + (result.valid ? ", valid" : ", but not valid");
        for (int i = 0; i < result.finding_count && !result.valid; ++i)
            r.message += std::string(i == 0 ? ": " : "; ") + result.findings[i].message;
        if (fields) r.lines = field_table(result);
        else
            for (int l = 0; l < result.line_count; ++l) r.lines.push_back(result.lines[l].text);
        add_json(result, frame, box, r.fields);
    } else {
        r.outcome = status == MRZ_NOT_FOUND ? Outcome::not_found : Outcome::error;
        r.message = std::string(mrz_status_text(status)) + " (" + std::to_string(status) + ")";
        hint_resolution(page, r);
    }
    if (!shared.annotate.empty()) {
        std::vector<Mark> marks;
        if (status == MRZ_OK)
            marks.push_back({box, std::string(mrz_format_name(result.format)) + (result.valid ? "" : " (not valid)"),
                             result.valid ? Mark::found : Mark::failed});
        annotate(shared, input, page.dib.get(), marks, r);
    }
    return r;
}

}  // namespace

const char* const kMrzHelp =
    "Reads the machine-readable zone of passports, identity cards and visas\n"
    "(TD1 3 x 30, TD2 2 x 36, TD3 2 x 44, MRV-A 2 x 44, MRV-B 2 x 36) on each\n"
    "page, anywhere on it and in any orientation, and prints the zone's lines\n"
    "(after \"FILE: \" when there are several inputs). A zone is valid when\n"
    "every check digit of its format passes and no character is unread (or,\n"
    "where no check digit covers it, uncertain); a zone read but not valid\n"
    "has its lines printed, unread characters as '?', and exit code 1.\n"
    "\n"
    "  --fields         the fields as a labelled table (dates ISO 8601), the\n"
    "                   check digits and the findings\n"
    "  JSON keys: format, valid, confidence (the lowest of a character),\n"
    "  lines, fields, checks (name, passed, digit, computed, repaired),\n"
    "  findings (kind, field, message), characters (per line, per character:\n"
    "  value, confidence, read when a repair changed it, alternatives),\n"
    "  region (x, y, width, height in pixels from the top-left corner) and\n"
    "  angle (the direction of the lines in degrees, counter-clockwise).\n";

int run_mrz(int argc, char** argv) {
    ParsedOptions parsed;
    Shared shared;
    const int early = parse_command("mrz", argc, argv, {{"--fields", nullptr}}, parsed, shared);
    if (early >= 0) return early;
    if (const int planned = plan_annotations("mrz", shared); planned >= 0) return planned;
    const bool fields = parsed.has("--fields");
    return run_batch("mrz", shared, shared.inputs.size(),
                     [&](std::size_t i) { return read(shared.inputs[i], shared, fields); });
}

}  // namespace scantk_cli
