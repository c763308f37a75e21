// The entry: header, subfiles, mandatory elements, fields and checks.
#include <algorithm>
#include <string>

#include "aamva.h"
#include "checks.h"
#include "element_table.h"
#include "fields.h"
#include "findings.h"
#include "header.h"
#include "subfiles.h"
#include "values.h"

namespace aamva {

namespace {

bool has(const Subfile& s, std::string_view id) {
    return std::any_of(s.elements.begin(), s.elements.end(), [&](const Element& e) { return e.id == id; });
}

void check_mandatory(const Header& h, const Subfile& s, std::vector<Finding>& findings) {
    const int version = std::clamp(h.version, 1, 11);
    for (std::string_view id : mandatory_elements(version, s.type))
        if (!has(s, id))
            findings.push_back(finding(FindingKind::MissingElement, std::string(id),
                                       std::string(id) + " (" + find_element(id, version).spec->name +
                                           ") is mandatory in version " + std::to_string(version) +
                                           " and missing from " + s.type));
    if (version == 1 && !has(s, "DAA") && !has(s, "DAB"))
        findings.push_back(finding(FindingKind::MissingElement, "DAA",
                                   "neither DAA (Full name) nor DAB (Family name) is in " + s.type));
}

const Subfile* main_subfile(const std::vector<Subfile>& subfiles) {
    for (const char* type : {"DL", "ID"})
        for (const Subfile& s : subfiles)
            if (s.type == type && s.found_at >= 0) return &s;
    return nullptr;
}

// A subfile gives fields when it holds a standard element with a value.
bool gives_fields(const Header& h, const Subfile& s) {
    return std::any_of(s.elements.begin(), s.elements.end(), [&](const Element& e) {
        return !e.value.empty() && find_element(e.id, h.version).spec != nullptr;
    });
}

// Why no DL or ID subfile was read: the first finding about one, if any.
std::string missing_subfile_reason(const std::vector<Finding>& findings) {
    for (const Finding& f : findings)
        if (f.kind == FindingKind::BadOffset && (f.element == "DL" || f.element == "ID")) return f.message;
    return "the payload has no DL or ID subfile";
}

bool no_error(const std::vector<Finding>& findings) {
    return std::none_of(findings.begin(), findings.end(),
                        [](const Finding& f) { return f.severity == Severity::Error; });
}

}  // namespace

Licence parse(std::string_view payload, const ParseOptions& options) {
    Licence licence;
    licence.raw = std::string(payload);
    HeaderReading head = read_header(payload);
    if (!head.is_aamva) return licence;
    licence.is_aamva = true;
    licence.header = head.header;
    licence.subfiles = std::move(head.subfiles);
    licence.findings = std::move(head.findings);
    read_subfiles(payload, licence.header, head.body_start, licence.subfiles, licence.findings);

    for (const Subfile& s : licence.subfiles)
        if ((s.type == "DL" || s.type == "ID") && s.found_at >= 0) check_mandatory(licence.header, s, licence.findings);
    const Subfile* s = main_subfile(licence.subfiles);
    if (s == nullptr) {
        licence.failure = missing_subfile_reason(licence.findings);
        licence.findings.push_back(finding(FindingKind::BadOffset, "", "the payload has no DL or ID subfile"));
        return licence;
    }
    licence.fields = read_fields(licence.header, *s, licence.findings);
    if (!gives_fields(licence.header, *s)) {
        licence.failure = "subfile " + s->type + " holds no data element of the standard";
        return licence;
    }
    const Date today = options.today && calendar_date(*options.today) ? *options.today : clock_date();
    check_fields(licence.header, licence.fields, today, licence.findings);
    licence.fields.valid = no_error(licence.findings);
    return licence;
}

std::vector<FieldRow> field_rows(const Fields& f) {
    std::vector<FieldRow> rows;
    auto add = [&](const char* key, const char* label, const std::optional<std::string>& v) {
        if (v) rows.push_back({key, label, *v, std::nullopt});
    };
    auto measure = [&](const char* key, const char* label, const std::optional<Measure>& m) {
        if (m) rows.push_back({key, label, std::to_string(m->value) + " " + m->unit, std::nullopt});
    };
    auto number = [&](const char* key, const char* label, const std::optional<int>& n) {
        if (n) rows.push_back({key, label, std::to_string(*n), *n});
    };
    add("full_name", "Full name", f.full_name);
    add("family_name", "Family name", f.family_name);
    add("given_name", "Given name", f.given_name);
    add("middle_name", "Middle name", f.middle_name);
    add("name_suffix", "Name suffix", f.name_suffix);
    add("name_prefix", "Name prefix", f.name_prefix);
    add("family_name_truncation", "Family name truncation", f.family_name_truncation);
    add("given_name_truncation", "Given name truncation", f.given_name_truncation);
    add("middle_name_truncation", "Middle name truncation", f.middle_name_truncation);
    add("date_of_birth", "Date of birth", f.date_of_birth);
    add("sex", "Sex", f.sex);
    add("eye_colour", "Eye colour", f.eye_colour);
    add("hair_colour", "Hair colour", f.hair_colour);
    measure("height", "Height", f.height);
    measure("weight", "Weight", f.weight);
    number("height_in", "Height (in)", f.height_in);
    number("height_cm", "Height (cm)", f.height_cm);
    number("weight_lb", "Weight (lb)", f.weight_lb);
    number("weight_kg", "Weight (kg)", f.weight_kg);
    add("street", "Street", f.street);
    add("street_2", "Street (2)", f.street_2);
    add("city", "City", f.city);
    add("jurisdiction", "Jurisdiction", f.jurisdiction);
    add("postal_code", "Postal code", f.postal_code);
    add("country", "Country", f.country);
    add("issuer", "Issuer", f.issuer);
    add("licence_number", "Licence number", f.licence_number);
    add("document_discriminator", "Document discriminator", f.document_discriminator);
    add("issue_date", "Issue date", f.issue_date);
    add("expiry_date", "Expiry date", f.expiry_date);
    return rows;
}

}  // namespace aamva
