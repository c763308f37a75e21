// The element table, written from the public AAMVA DL/ID card design
// standard. Versions: 1 = 2000, 2 = 2003, 3 = 2005, 4 = 2009, 5 = 2010,
// 6 = 2011, 7 = 2012, 8 = 2013, 9 = 2016, 10 = 2020, 11 = 2025. Version 1
// named the holder "driver" and carried fields that later versions dropped
// or gave other meanings (DBG, DBN, DBS), hence the version ranges; version
// 11 dropped the alias names, race and the HAZMAT expiry date and added
// the document type indicators.
#include "element_table.h"

namespace aamva {

namespace {

using K = ValueKind;
constexpr int kLast = 11;

// clang-format off
constexpr ElementSpec kElements[] = {
    // Names.
    {"DAA", "Full name", 1, 1, K::Text},
    {"DAB", "Family name", 1, 1, K::Text},
    {"DAC", "First name", 1, kLast, K::Text},
    {"DAD", "Middle name", 1, kLast, K::Text},
    {"DAE", "Name suffix", 1, 1, K::Suffix},
    {"DAF", "Name prefix", 1, 1, K::Text},
    {"DCS", "Family name", 2, kLast, K::Text},
    {"DCT", "Given names", 2, 3, K::Text},
    {"DCU", "Name suffix", 2, kLast, K::Suffix},
    {"DDE", "Family name truncation", 4, kLast, K::Truncation},
    {"DDF", "First name truncation", 4, kLast, K::Truncation},
    {"DDG", "Middle name truncation", 4, kLast, K::Truncation},
    // Addresses.
    {"DAG", "Street address 1", 1, kLast, K::Text},
    {"DAH", "Street address 2", 1, kLast, K::Text},
    {"DAI", "City", 1, kLast, K::Text},
    {"DAJ", "Jurisdiction code", 1, kLast, K::Text},
    {"DAK", "Postal code", 1, kLast, K::Text},
    {"DAL", "Residence street address 1", 1, 1, K::Text},
    {"DAM", "Residence street address 2", 1, 1, K::Text},
    {"DAN", "Residence city", 1, 1, K::Text},
    {"DAO", "Residence jurisdiction code", 1, 1, K::Text},
    {"DAP", "Residence postal code", 1, 1, K::Text},
    {"DCG", "Country identification", 2, kLast, K::Text},
    // The document.
    {"DAQ", "Customer ID number", 1, kLast, K::Text},
    {"DAR", "Licence classification code", 1, 1, K::Text},
    {"DAS", "Licence restriction code", 1, 1, K::Text},
    {"DAT", "Licence endorsements code", 1, 1, K::Text},
    {"DBA", "Document expiration date", 1, kLast, K::Date},
    {"DBD", "Document issue date", 1, kLast, K::Date},
    {"DBE", "Issue timestamp", 1, 1, K::Text},
    {"DBF", "Number of duplicates", 1, 1, K::Text},
    {"DCA", "Jurisdiction-specific vehicle class", 2, kLast, K::Text},
    {"DCB", "Jurisdiction-specific restriction codes", 2, kLast, K::Text},
    {"DCD", "Jurisdiction-specific endorsement codes", 2, kLast, K::Text},
    {"DCF", "Document discriminator", 2, kLast, K::Text},
    {"DCH", "Federal commercial vehicle codes", 2, 3, K::Text},
    {"DCJ", "Audit information", 2, kLast, K::Text},
    {"DCK", "Inventory control number", 2, kLast, K::Text},
    {"DCM", "Standard vehicle classification", 2, kLast, K::Text},
    {"DCN", "Standard endorsement code", 2, kLast, K::Text},
    {"DCO", "Standard restriction code", 2, kLast, K::Text},
    {"DCP", "Jurisdiction-specific vehicle classification description", 2, kLast, K::Text},
    {"DCQ", "Jurisdiction-specific endorsement code description", 2, kLast, K::Text},
    {"DCR", "Jurisdiction-specific restriction code description", 2, kLast, K::Text},
    {"DDA", "Compliance type", 4, kLast, K::Text},
    {"DDB", "Card revision date", 4, kLast, K::Date},
    {"DDC", "HAZMAT endorsement expiration date", 4, 10, K::Date},
    {"DDD", "Limited duration document indicator", 4, kLast, K::Text},
    {"DDH", "Under 18 until", 4, kLast, K::Date},
    {"DDI", "Under 19 until", 4, kLast, K::Date},
    {"DDJ", "Under 21 until", 4, kLast, K::Date},
    {"DDK", "Organ donor indicator", 4, kLast, K::Text},
    {"DDL", "Veteran indicator", 4, kLast, K::Text},
    {"DDM", "Commercial licence indicator", 11, kLast, K::Text},
    {"DDN", "Non-domiciled indicator", 11, kLast, K::Text},
    {"DDO", "Enhanced credential indicator", 11, kLast, K::Text},
    {"DDP", "Permit indicator", 11, kLast, K::Text},
    // The holder.
    {"DBB", "Date of birth", 1, kLast, K::Date},
    {"DBC", "Sex", 1, kLast, K::Sex},
    {"DAY", "Eye colour", 1, kLast, K::EyeColour},
    {"DAZ", "Hair colour", 1, kLast, K::HairColour},
    {"DAU", "Height", 1, kLast, K::Height},
    {"DAV", "Height (cm)", 1, 1, K::HeightCm},
    {"DAW", "Weight (pounds)", 1, kLast, K::WeightLb},
    {"DAX", "Weight (kilograms)", 1, kLast, K::WeightKg},
    {"DCE", "Weight range", 2, kLast, K::Text},
    {"DCI", "Place of birth", 2, kLast, K::Text},
    {"DCL", "Race or ethnicity", 2, 10, K::Text},
    {"DBG", "Medical indicator codes", 1, 1, K::Text},
    {"DBH", "Organ donor", 1, 1, K::Text},
    {"DBI", "Non-resident indicator", 1, 1, K::Text},
    {"DBJ", "Unique customer identifier", 1, 1, K::Text},
    {"DBK", "Social security number", 1, 1, K::Text},
    {"DBL", "Alias date of birth", 1, 1, K::Date},
    {"DBM", "Alias social security number", 1, 1, K::Text},
    {"DBN", "Alias name", 1, 1, K::Text},
    {"DBO", "Alias family name", 1, 1, K::Text},
    {"DBP", "Alias first name", 1, 1, K::Text},
    {"DBQ", "Alias middle name", 1, 1, K::Text},
    {"DBR", "Alias suffix", 1, 1, K::Text},
    {"DBS", "Alias prefix", 1, 1, K::Text},
    {"DBN", "Alias family name", 2, 10, K::Text},
    {"DBG", "Alias given name", 2, 10, K::Text},
    {"DBS", "Alias suffix name", 2, 10, K::Text},
    // Learner's permits of version 1.
    {"PAA", "Permit classification code", 1, 1, K::Text},
    {"PAB", "Permit expiration date", 1, 1, K::Date},
    {"PAC", "Permit identifier", 1, 1, K::Text},
    {"PAD", "Permit issue date", 1, 1, K::Date},
    {"PAE", "Permit restriction code", 1, 1, K::Text},
    {"PAF", "Permit endorsement code", 1, 1, K::Text},
};
// clang-format on

constexpr std::string_view kMandatoryV1[] = {"DAQ", "DBA", "DBB", "DBC", "DBD", "DAG", "DAI", "DAJ", "DAK"};
constexpr std::string_view kMandatoryV2[] = {"DCA", "DCB", "DCD", "DBA", "DCS", "DCT", "DBD", "DBB", "DBC",
                                             "DAY", "DAU", "DAG", "DAI", "DAJ", "DAK", "DAQ", "DCF", "DCG"};
constexpr std::string_view kMandatoryV4[] = {"DCA", "DCB", "DCD", "DBA", "DCS", "DAC", "DAD", "DBD",
                                             "DBB", "DBC", "DAY", "DAU", "DAG", "DAI", "DAJ", "DAK",
                                             "DAQ", "DCF", "DCG", "DDE", "DDF", "DDG"};

int distance(const ElementSpec& e, int version) {
    if (version < e.first_version) return e.first_version - version;
    if (version > e.last_version) return version - e.last_version;
    return 0;
}

bool licence_only(std::string_view id) { return id == "DCA" || id == "DCB" || id == "DCD"; }

}  // namespace

ElementLookup find_element(std::string_view id, int version) {
    ElementLookup best;
    int best_distance = 0;
    if (id.size() != 3) return best;
    for (const ElementSpec& e : kElements) {
        // Every identifier of the table has three characters.
        if (id[0] != e.id[0] || id[1] != e.id[1] || id[2] != e.id[2]) continue;
        const int d = distance(e, version);
        if (best.spec == nullptr || d < best_distance) {
            best.spec = &e;
            best_distance = d;
        }
    }
    best.defined = best.spec != nullptr && best_distance == 0;
    return best;
}

std::vector<std::string_view> mandatory_elements(int version, std::string_view subfile_type) {
    std::vector<std::string_view> ids;
    auto take = [&](const auto& list) {
        for (std::string_view id : list)
            if (subfile_type == "DL" || !licence_only(id)) ids.push_back(id);
    };
    if (version <= 1) take(kMandatoryV1);
    else if (version <= 3) take(kMandatoryV2);
    else take(kMandatoryV4);
    return ids;
}

}  // namespace aamva
