// What the result codes of the four libraries mean, in words, for the
// messages of the scantk tool and the exceptions of the Python package.
// A code a library does not define gets its library's general failure.
#pragma once

namespace status_text {

const char* lattix_meaning(int status);
const char* stripelon_meaning(int status);
const char* tonalis_meaning(int status);
const char* sievra_meaning(int status);

}  // namespace status_text
