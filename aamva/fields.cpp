// Field assembly.
#include "fields.h"

#include <string>

#include "element_table.h"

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

const char* order_name(DateOrder order) { return order == DateOrder::MonthDayYear ? "MMDDCCYY" : "CCYYMMDD"; }

// A date in the payload's order; one that only reads in the other order is
// taken as such and reported, one that reads in neither is reported and
// left out.
std::optional<std::string> date(const Element& e, DateOrder order, std::vector<Finding>& findings) {
    if (auto iso = iso_date(e.value, order)) return iso;
    const DateOrder other = order == DateOrder::MonthDayYear ? DateOrder::YearMonthDay : DateOrder::MonthDayYear;
    if (auto iso = iso_date(e.value, other)) {
        findings.push_back(
            {FindingKind::BadDate, e.id,
             e.id + " '" + e.value + "' is not " + order_name(order) + "; read as " + order_name(other)});
        return iso;
    }
    findings.push_back({FindingKind::BadDate, e.id, e.id + " '" + e.value + "' is not a date"});
    return std::nullopt;
}

template <class T>
std::optional<T> coded(const Element& e, std::optional<T> value, std::vector<Finding>& findings) {
    if (!value) findings.push_back({FindingKind::BadValue, e.id, e.id + " '" + e.value + "' is not a valid code"});
    return value;
}

// Version 1's single name element: family, given, middle names and suffix
// separated by commas (some cards use spaces after the first comma).
void split_full_name(const std::string& full, Fields& f) {
    std::vector<std::string> parts;
    std::size_t start = 0;
    while (start <= full.size()) {
        const std::size_t comma = full.find(',', start);
        const std::size_t end = comma == std::string::npos ? full.size() : comma;
        parts.push_back(trimmed(std::string_view(full).substr(start, end - start)));
        if (comma == std::string::npos) break;
        start = comma + 1;
    }
    auto set = [&](std::optional<std::string>& field, std::size_t i) {
        if (!field && i < parts.size() && !parts[i].empty()) field = parts[i];
    };
    set(f.family_name, 0);
    set(f.given_name, 1);
    set(f.middle_name, 2);
    set(f.name_suffix, 3);
}

// Versions 2 and 3 give first and middle names in one element, DCT.
void split_given_names(const std::string& given, Fields& f) {
    const std::size_t comma = given.find(',');
    const std::size_t space = given.find(' ');
    const std::size_t cut = comma != std::string::npos ? comma : space;
    if (!f.given_name) f.given_name = trimmed(std::string_view(given).substr(0, cut));
    if (cut != std::string::npos && !f.middle_name) {
        std::string middle = trimmed(std::string_view(given).substr(cut + 1));
        if (!middle.empty()) f.middle_name = middle;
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
    const DateOrder order = date_order(header, s);
    const int version = header.version;

    // Typed values of every element, so that each bad one is reported once.
    for (const Element& e : s.elements) {
        if (e.value.empty()) continue;
        const ElementLookup found = find_element(e.id, version);
        if (found.spec == nullptr) continue;
        switch (found.spec->kind) {
            case ValueKind::Date: {
                auto iso = date(e, order, findings);
                if (e.id == "DBB" && !f.date_of_birth) f.date_of_birth = iso;
                if (e.id == "DBA" && !f.expiry_date) f.expiry_date = iso;
                if (e.id == "DBD" && !f.issue_date) f.issue_date = iso;
                break;
            }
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
            case ValueKind::Text: break;
        }
    }

    f.family_name = text(s, version == 1 ? "DAB" : "DCS");
    f.given_name = text(s, "DAC");
    f.middle_name = text(s, "DAD");
    f.name_suffix = text(s, version == 1 ? "DAE" : "DCU");
    if (version == 1) f.name_prefix = text(s, "DAF");
    if (auto given = text(s, "DCT")) split_given_names(*given, f);
    f.full_name = text(s, "DAA");
    if (f.full_name) split_full_name(*f.full_name, f);
    // Cards that keep the version 1 family name element in a later version.
    if (!f.family_name) f.family_name = text(s, "DAB");

    f.street = text(s, "DAG");
    f.street_2 = text(s, "DAH");
    f.city = text(s, "DAI");
    f.jurisdiction = text(s, "DAJ");
    if (const Element* zip = element(s, "DAK"); zip != nullptr && !zip->value.empty())
        f.postal_code = postal_code(zip->value);
    f.country = text(s, "DCG");
    if (!f.country && header.version >= 2) f.country = issuer_country(header.issuer);
    f.licence_number = text(s, "DAQ");
    f.document_discriminator = text(s, "DCF");
    return f;
}

}  // namespace aamva
