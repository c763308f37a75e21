#include "parse/countries.h"

#include <algorithm>
#include <iterator>

namespace mrz {

namespace {

// Sorted, from the ISO 3166-1 list at build time.
constexpr std::string_view kIsoCodes[] = {
#include "country_codes.inc"
};

// Codes of the travel-document standard outside ISO 3166-1: Germany's
// one letter, the British nationality classes, the United Nations and
// other organisations, the stateless and refugees, Kosovo, and the
// specimen state Utopia.
constexpr std::string_view kOwnCodes[] = {
    "D",   "EUE", "GBD", "GBN", "GBO", "GBP", "GBS", "RKS", "UNA", "UNK", "UNO", "UTO", "XBA", "XCC",
    "XCE", "XCO", "XDC", "XEC", "XES", "XIM", "XMP", "XOM", "XPO", "XXA", "XXB", "XXC", "XXX",
};

}  // namespace

bool known_country(std::string_view code) {
    if (std::binary_search(std::begin(kIsoCodes), std::end(kIsoCodes), code)) return true;
    return std::find(std::begin(kOwnCodes), std::end(kOwnCodes), code) != std::end(kOwnCodes);
}

}  // namespace mrz
