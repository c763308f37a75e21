// The codes that may stand for an issuing state or a nationality: the
// ISO 3166-1 alpha-3 codes and the codes the travel-document standard adds
// (D for Germany, UTO for its specimen state, XXA stateless, UNO, EUE, ...).
#pragma once

#include <string_view>

namespace mrz {

// Whether the code (fillers removed: "D", "UTO") is known.
bool known_country(std::string_view code);

}  // namespace mrz
