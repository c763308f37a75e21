// Field assembly.
#include "fields.h"

#include <string>

#include "element_table.h"
#include "findings.h"
#include "names.h"

namespace aamva {

namespace {

const Element* element(const Subfile& s, const char* id) {
    for (const Element& e : s.elements)
        if (e.id == id) return &e;
    return nullptr;
}

std::optional<std::string> text(const Subfile& s, const char* id) {
    const Element* e = element(s, id);
    if (e == nullptr || e->value.empty()) return std::nullopt;
    return e->value;
}

// The first of the elements that has a value: version 1 gave the
// residence address (DAL..DAP) beside the mailing one.
std::optional<std::string> text(const Subfile& s, const char* id, const char* otherwise) {
    auto value = text(s, id);
    return value ? value : text(s, otherwise);
}

const char* order_name(DateOrder order) { return order == DateOrder::MonthDayYear ? "MMDDCCYY" : "CCYYMMDD"; }

// A date in the payload's order; one that only reads in the other order is
// taken as such and reported, one that reads in neither is reported and
// left out.
std::optional<std::string> date(const Element& e, DateOrder order, std::vector<Finding>& findings) {
    if (auto iso = iso_date(e.value, order)) return iso;
    const DateOrder other = order == DateOrder::MonthDayYear ? DateOrder::YearMonthDay : DateOrder::MonthDayYear;
    if (auto iso = iso_date(e.value, other)) {
        Finding f = finding(FindingKind::BadDate, e.id,
                            e.id + " '" + e.value + "' is not " + order_name(order) + "; read as " + order_name(other));
        f.severity = Severity::Warning;
        findings.push_back(std::move(f));
        return iso;
    }
    findings.push_back(finding(FindingKind::BadDate, e.id, e.id + " '" + e.value + "' is not a date"));
    return std::nullopt;
}

template <class T>
std::optional<T> coded(const Element& e, std::optional<T> value, std::vector<Finding>& findings) {
    if (!value)
        findings.push_back(finding(FindingKind::BadValue, e.id, e.id + " '" + e.value + "' is not a valid code"));
    return value;
}

void take_date(const Element& e, std::optional<std::string> iso, Fields& f) {
    if (e.id == "DBB" && !f.date_of_birth) f.date_of_birth = iso;
    if (e.id == "DBA" && !f.expiry_date) f.expiry_date = iso;
    if (e.id == "DBD" && !f.issue_date) f.issue_date = iso;
}

void take_truncation(const Element& e, std::vector<Finding>& findings, Fields& f) {
    std::optional<std::string>& field = e.id == "DDE"   ? f.family_name_truncation
                                        : e.id == "DDF" ? f.given_name_truncation
                                                        : f.middle_name_truncation;
    if (!field) field = coded(e, truncation_name(e.value), findings);
}

// The suffix as its code; a version 1 suffix (free text) or one outside the
// codes is kept as written, the latter reported.
void take_suffix(const Element& e, int version, std::vector<Finding>& findings, Fields& f) {
    if (f.name_suffix) return;
    if (auto code = name_suffix(e.value)) {
        f.name_suffix = code;
        return;
    }
    std::string written = name_text(e.value);
    if (written.empty()) return;
    if (version != 1)
        findings.push_back(finding(FindingKind::BadValue, e.id, e.id + " '" + e.value + "' is not a suffix code"));
    f.name_suffix = std::move(written);
}

// Typed values of every element, so that each bad one is reported once.
void read_typed(const Subfile& s, int version, DateOrder order, std::vector<Finding>& findings, Fields& f) {
    for (const Element& e : s.elements) {
        if (e.value.empty()) continue;
        const ElementLookup found = find_element(e.id, version);
        if (found.spec == nullptr) continue;
        switch (found.spec->kind) {
            case ValueKind::Date: take_date(e, date(e, order, findings), f); break;
            case ValueKind::Sex:
                if (!f.sex) f.sex = coded(e, sex_name(e.value), findings);
                break;
            case ValueKind::EyeColour:
                if (!f.eye_colour) f.eye_colour = coded(e, eye_colour_name(e.value), findings);
                break;
            case ValueKind::HairColour:
                if (!f.hair_colour) f.hair_colour = coded(e, hair_colour_name(e.value), findings);
                break;
            case ValueKind::Height:
                if (!f.height) f.height = coded(e, height(e.value, version), findings);
                break;
            case ValueKind::HeightCm:
                if (!f.height) f.height = coded(e, weight(e.value, "cm"), findings);
                break;
            case ValueKind::WeightLb:
                if (!f.weight) f.weight = coded(e, weight(e.value, "lb"), findings);
                break;
            case ValueKind::WeightKg:
                if (!f.weight) f.weight = coded(e, weight(e.value, "kg"), findings);
                break;
            case ValueKind::Suffix: take_suffix(e, version, findings, f); break;
            case ValueKind::Truncation: take_truncation(e, findings, f); break;
            case ValueKind::Text: break;
        }
    }
}

void both_units(Fields& f) {
    if (f.height) {
        const bool inches = f.height->unit == "in";
        f.height_in = inches ? f.height->value : cm_to_inches(f.height->value);
        f.height_cm = inches ? inches_to_cm(f.height->value) : f.height->value;
    }
    if (f.weight) {
        const bool pounds = f.weight->unit == "lb";
        f.weight_lb = pounds ? f.weight->value : kg_to_pounds(f.weight->value);
        f.weight_kg = pounds ? pounds_to_kg(f.weight->value) : f.weight->value;
    }
}

}  // namespace

DateOrder date_order(const Header& header, const Subfile& subfile) {
    if (header.version == 1) return DateOrder::YearMonthDay;
    const auto country = text(subfile, "DCG");
    if (country) return *country == "CAN" ? DateOrder::YearMonthDay : DateOrder::MonthDayYear;
    return issuer_country(header.issuer) == "CAN" ? DateOrder::YearMonthDay : DateOrder::MonthDayYear;
}

Fields read_fields(const Header& header, const Subfile& s, std::vector<Finding>& findings) {
    Fields f;
    const int version = header.version;
    read_typed(s, version, date_order(header, s), findings, f);
    both_units(f);
    read_names(s, version, f);

    f.street = text(s, "DAG", "DAL");
    f.street_2 = text(s, "DAH", "DAM");
    f.city = text(s, "DAI", "DAN");
    f.jurisdiction = text(s, "DAJ", "DAO");
    if (auto zip = text(s, "DAK", "DAP")) f.postal_code = postal_code(*zip);
    const Issuer* issuer = find_issuer(header.issuer);
    f.country = text(s, "DCG");
    if (!f.country && issuer != nullptr) f.country = issuer->country;
    if (issuer != nullptr) f.issuer = issuer->name;
    f.licence_number = text(s, "DAQ");
    f.document_discriminator = text(s, "DCF");
    return f;
}

}  // namespace aamva
