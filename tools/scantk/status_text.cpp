#include "status_text.h"

#include "sievra.h"
#include "status_text/status_text.h"

namespace scantk_cli {

namespace {

std::string with_number(const std::string& meaning, int status) {
    return meaning + " (" + std::to_string(status) + ")";
}

}  // namespace

std::string lattix_status(int status) { return with_number(status_text::lattix_meaning(status), status); }
std::string stripelon_status(int status) { return with_number(status_text::stripelon_meaning(status), status); }
std::string tonalis_status(int status) { return with_number(status_text::tonalis_meaning(status), status); }

std::string sievra_status(int status) {
    std::string meaning = status_text::sievra_meaning(status);
    // The tool's region is the one --region gave.
    if (status == SV_EMPTY_REGION) meaning += ": check --region";
    return with_number(meaning, status);
}

}  // namespace scantk_cli
