#include "status_text.h"

#include "lattix.h"
#include "sievra.h"
#include "stripelon.h"
#include "tonalis.h"

namespace scantk_cli {

namespace {

std::string with_number(const std::string& meaning, int status) {
    return meaning + " (" + std::to_string(status) + ")";
}

}  // namespace

std::string lattix_status(int status) { return with_number(lattix_status_text(status), status); }
std::string stripelon_status(int status) { return with_number(stp_status_text(status), status); }
std::string tonalis_status(int status) { return with_number(tonalis_status_text(status), status); }

std::string sievra_status(int status) {
    std::string meaning = sv_status_text(status);
    // The tool's region is the one --region gave.
    if (status == SV_EMPTY_REGION) meaning += ": check --region";
    return with_number(meaning, status);
}

}  // namespace scantk_cli
