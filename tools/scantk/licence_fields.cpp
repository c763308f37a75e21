#include "licence_fields.h"

#include <cstdio>

namespace scantk_cli {

namespace {

void measure(JsonWriter& json, const char* key, const std::optional<aamva::Measure>& m) {
    if (!m) return;
    json.key(key).begin_object();
    json.key("value").number(static_cast<long long>(m->value));
    json.key("unit").string(m->unit);
    json.end_object();
}

void findings(JsonWriter& json, const char* key, const std::vector<aamva::Finding>& list) {
    json.key(key).begin_array();
    for (const aamva::Finding& f : list) {
        json.begin_object();
        json.key("kind").string(aamva::finding_kind_name(f.kind));
        json.key("severity").string(aamva::severity_name(f.severity));
        json.key("category").string(aamva::category_name(f.category));
        json.key("element").string(f.element);
        json.key("message").string(f.message);
        json.end_object();
    }
    json.end_array();
}

// The row of a height or weight in the unit the card gives it, which the
// Height or Weight row already shows.
bool repeats_measure(const aamva::Fields& f, const std::string& key) {
    auto same = [&](const char* prefix, const std::optional<aamva::Measure>& m) {
        return m && key == prefix + m->unit;
    };
    return same("height_", f.height) || same("weight_", f.weight);
}

}  // namespace

std::vector<std::string> field_table(const aamva::Licence& licence) {
    if (!licence.is_aamva) return {"not an AAMVA DL/ID payload (" + std::to_string(licence.raw.size()) + " bytes)"};
    std::vector<std::string> lines;
    for (const aamva::FieldRow& row : aamva::field_rows(licence.fields)) {
        if (repeats_measure(licence.fields, row.key)) continue;
        char label[32];
        std::snprintf(label, sizeof label, "%-24s", row.label);
        lines.push_back(label + row.text);
    }
    for (const aamva::Finding& f : licence.findings)
        lines.push_back(std::string("finding: ") + aamva::finding_kind_name(f.kind) + ": " + f.message + " (" +
                        aamva::severity_name(f.severity) + ")");
    return lines;
}

void add_field_keys(const aamva::Licence& licence, JsonWriter& json) {
    if (!licence.is_aamva) return;
    json.key("fields").begin_object();
    json.key("valid").boolean(licence.fields.valid);
    for (const aamva::FieldRow& row : aamva::field_rows(licence.fields)) {
        const std::string key = row.key;
        if (key == "height" || key == "weight") continue;
        if (row.number) json.key(key).number(static_cast<long long>(*row.number));
        else json.key(key).string(row.text);
    }
    measure(json, "height", licence.fields.height);
    measure(json, "weight", licence.fields.weight);
    json.end_object();
    json.key("failure").string(licence.failure);
    findings(json, "findings", licence.findings);
}

void add_payload_keys(const aamva::Licence& licence, JsonWriter& json) {
    json.key("aamva").boolean(licence.is_aamva);
    json.key("text").string(licence.raw);
    if (!licence.is_aamva) return;
    const aamva::Header& h = licence.header;
    json.key("header").begin_object();
    json.key("element_separator").string(std::string(1, h.element_separator));
    json.key("record_separator").string(std::string(1, h.record_separator));
    json.key("segment_terminator").string(std::string(1, h.segment_terminator));
    json.key("file_type").string(h.file_type);
    json.key("issuer").string(h.issuer);
    json.key("version").number(static_cast<long long>(h.version));
    json.key("jurisdiction_version").number(static_cast<long long>(h.jurisdiction_version));
    json.key("entries").number(static_cast<long long>(h.entries));
    json.end_object();
    json.key("subfiles").begin_array();
    for (const aamva::Subfile& s : licence.subfiles) {
        json.begin_object();
        json.key("type").string(s.type);
        json.key("offset").number(static_cast<long long>(s.offset));
        json.key("length").number(static_cast<long long>(s.length));
        json.key("found_at");
        if (s.found_at >= 0) json.number(static_cast<long long>(s.found_at));
        else json.null();
        json.key("type_prefix").boolean(s.type_prefix);
        json.key("elements").begin_array();
        for (const aamva::Element& e : s.elements) {
            json.begin_object();
            json.key("id").string(e.id);
            json.key("name").string(e.name);
            json.key("raw").string(e.raw);
            json.key("value").string(e.value);
            json.end_object();
        }
        json.end_array();
        json.end_object();
    }
    json.end_array();
    add_field_keys(licence, json);
}

}  // namespace scantk_cli
