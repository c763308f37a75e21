// The issuer identification numbers of the jurisdictions, from the
// standard's table, sorted by number.
#include <algorithm>
#include <iterator>
#include <string_view>

#include "aamva.h"

namespace aamva {

namespace {

// clang-format off
constexpr Issuer kIssuers[] = {
    {"604426", "Prince Edward Island", "PE", "CAN"},
    {"604427", "American Samoa", "AS", "USA"},
    {"604428", "Quebec", "QC", "CAN"},
    {"604429", "Yukon", "YT", "CAN"},
    {"604430", "Northern Mariana Islands", "MP", "USA"},
    {"604431", "Puerto Rico", "PR", "USA"},
    {"604432", "Alberta", "AB", "CAN"},
    {"604433", "Nunavut", "NU", "CAN"},
    {"604434", "Northwest Territories", "NT", "CAN"},
    {"636000", "Virginia", "VA", "USA"},
    {"636001", "New York", "NY", "USA"},
    {"636002", "Massachusetts", "MA", "USA"},
    {"636003", "Maryland", "MD", "USA"},
    {"636004", "North Carolina", "NC", "USA"},
    {"636005", "South Carolina", "SC", "USA"},
    {"636006", "Connecticut", "CT", "USA"},
    {"636007", "Louisiana", "LA", "USA"},
    {"636008", "Montana", "MT", "USA"},
    {"636009", "New Mexico", "NM", "USA"},
    {"636010", "Florida", "FL", "USA"},
    {"636011", "Delaware", "DE", "USA"},
    {"636012", "Ontario", "ON", "CAN"},
    {"636013", "Nova Scotia", "NS", "CAN"},
    {"636014", "California", "CA", "USA"},
    {"636015", "Texas", "TX", "USA"},
    {"636016", "Newfoundland and Labrador", "NL", "CAN"},
    {"636017", "New Brunswick", "NB", "CAN"},
    {"636018", "Iowa", "IA", "USA"},
    {"636019", "Guam", "GU", "USA"},
    {"636020", "Colorado", "CO", "USA"},
    {"636021", "Arkansas", "AR", "USA"},
    {"636022", "Kansas", "KS", "USA"},
    {"636023", "Ohio", "OH", "USA"},
    {"636024", "Vermont", "VT", "USA"},
    {"636025", "Pennsylvania", "PA", "USA"},
    {"636026", "Arizona", "AZ", "USA"},
    {"636027", "State Department", "DS", "USA"},
    {"636028", "British Columbia", "BC", "CAN"},
    {"636029", "Oregon", "OR", "USA"},
    {"636030", "Missouri", "MO", "USA"},
    {"636031", "Wisconsin", "WI", "USA"},
    {"636032", "Michigan", "MI", "USA"},
    {"636033", "Alabama", "AL", "USA"},
    {"636034", "North Dakota", "ND", "USA"},
    {"636035", "Illinois", "IL", "USA"},
    {"636036", "New Jersey", "NJ", "USA"},
    {"636037", "Indiana", "IN", "USA"},
    {"636038", "Minnesota", "MN", "USA"},
    {"636039", "New Hampshire", "NH", "USA"},
    {"636040", "Utah", "UT", "USA"},
    {"636041", "Maine", "ME", "USA"},
    {"636042", "South Dakota", "SD", "USA"},
    {"636043", "District of Columbia", "DC", "USA"},
    {"636044", "Saskatchewan", "SK", "CAN"},
    {"636045", "Washington", "WA", "USA"},
    {"636046", "Kentucky", "KY", "USA"},
    {"636047", "Hawaii", "HI", "USA"},
    {"636048", "Manitoba", "MB", "CAN"},
    {"636049", "Nevada", "NV", "USA"},
    {"636050", "Idaho", "ID", "USA"},
    {"636051", "Mississippi", "MS", "USA"},
    {"636052", "Rhode Island", "RI", "USA"},
    {"636053", "Tennessee", "TN", "USA"},
    {"636054", "Nebraska", "NE", "USA"},
    {"636055", "Georgia", "GA", "USA"},
    {"636056", "Coahuila", "CU", "MEX"},
    {"636057", "Hidalgo", "HG", "MEX"},
    {"636058", "Oklahoma", "OK", "USA"},
    {"636059", "Alaska", "AK", "USA"},
    {"636060", "Wyoming", "WY", "USA"},
    {"636061", "West Virginia", "WV", "USA"},
    {"636062", "US Virgin Islands", "VI", "USA"},
};
// clang-format on

}  // namespace

const Issuer* find_issuer(std::string_view number) {
    const auto* end = std::end(kIssuers);
    const auto* it = std::lower_bound(std::begin(kIssuers), end, number,
                                      [](const Issuer& i, std::string_view n) { return i.number < n; });
    return it != end && it->number == number ? it : nullptr;
}

}  // namespace aamva
