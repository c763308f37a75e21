// The entry: header, subfiles, mandatory elements and fields.
#include <algorithm>
#include <string>

#include "aamva.h"
#include "element_table.h"
#include "fields.h"
#include "header.h"
#include "subfiles.h"

namespace aamva {

namespace {

bool has(const Subfile& s, std::string_view id) {
    return std::any_of(s.elements.begin(), s.elements.end(), [&](const Element& e) { return e.id == id; });
}

void check_mandatory(const Header& h, const Subfile& s, std::vector<Finding>& findings) {
    const int version = std::clamp(h.version, 1, 10);
    for (std::string_view id : mandatory_elements(version, s.type))
        if (!has(s, id))
            findings.push_back({FindingKind::MissingElement, std::string(id),
                                std::string(id) + " (" + find_element(id, version).spec->name +
                                    ") is mandatory in version " + std::to_string(version) + " and missing from " +
                                    s.type});
    if (version == 1 && !has(s, "DAA") && !has(s, "DAB"))
        findings.push_back(
            {FindingKind::MissingElement, "DAA", "neither DAA (Full name) nor DAB (Family name) is in " + s.type});
}

const Subfile* main_subfile(const std::vector<Subfile>& subfiles) {
    for (const char* type : {"DL", "ID"})
        for (const Subfile& s : subfiles)
            if (s.type == type && s.found_at >= 0) return &s;
    return nullptr;
}

}  // namespace

const char* finding_kind_name(FindingKind kind) {
    switch (kind) {
        case FindingKind::BadHeader: return "bad_header";
        case FindingKind::BadOffset: return "bad_offset";
        case FindingKind::UnknownElement: return "unknown_element";
        case FindingKind::MissingElement: return "missing_element";
        case FindingKind::BadDate: return "bad_date";
        case FindingKind::BadValue: return "bad_value";
    }
    return "unknown";
}

Licence parse(std::string_view payload) {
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
    if (const Subfile* s = main_subfile(licence.subfiles))
        licence.fields = read_fields(licence.header, *s, licence.findings);
    else licence.findings.push_back({FindingKind::BadOffset, "", "the payload has no DL or ID subfile"});
    return licence;
}

std::vector<FieldRow> field_rows(const Fields& f) {
    std::vector<FieldRow> rows;
    auto add = [&](const char* key, const char* label, const std::optional<std::string>& v) {
        if (v) rows.push_back({key, label, *v});
    };
    auto measure = [&](const char* key, const char* label, const std::optional<Measure>& m) {
        if (m) rows.push_back({key, label, std::to_string(m->value) + " " + m->unit});
    };
    add("full_name", "Full name", f.full_name);
    add("family_name", "Family name", f.family_name);
    add("given_name", "Given name", f.given_name);
    add("middle_name", "Middle name", f.middle_name);
    add("name_suffix", "Name suffix", f.name_suffix);
    add("name_prefix", "Name prefix", f.name_prefix);
    add("date_of_birth", "Date of birth", f.date_of_birth);
    add("sex", "Sex", f.sex);
    add("eye_colour", "Eye colour", f.eye_colour);
    add("hair_colour", "Hair colour", f.hair_colour);
    measure("height", "Height", f.height);
    measure("weight", "Weight", f.weight);
    add("street", "Street", f.street);
    add("street_2", "Street (2)", f.street_2);
    add("city", "City", f.city);
    add("jurisdiction", "Jurisdiction", f.jurisdiction);
    add("postal_code", "Postal code", f.postal_code);
    add("country", "Country", f.country);
    add("licence_number", "Licence number", f.licence_number);
    add("document_discriminator", "Document discriminator", f.document_discriminator);
    add("issue_date", "Issue date", f.issue_date);
    add("expiry_date", "Expiry date", f.expiry_date);
    return rows;
}

}  // namespace aamva
