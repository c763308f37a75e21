// What the libraries' failure codes mean, for the exceptions the package
// raises.
#pragma once

namespace scantk_py {

const char* lattix_meaning(int status);
const char* stripelon_meaning(int status);
const char* tonalis_meaning(int status);
const char* sievra_meaning(int status);

}  // namespace scantk_py
