// The status numbers of the four libraries in words, as the tool prints
// them: "no PDF417 symbol found (-30)".
#pragma once

#include <string>

namespace scantk_cli {

std::string lattix_status(int status);
std::string stripelon_status(int status);
std::string tonalis_status(int status);
std::string sievra_status(int status);

}  // namespace scantk_cli
