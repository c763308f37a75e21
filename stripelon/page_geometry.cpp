// The page geometry a caller may ask for: the resolutions taken.
#include <iterator>

#include "api/page_check.h"
#include "stripelon.h"

extern "C" {

int stp_accepted_resolutions(const int32_t** list) {
    if (list != nullptr) *list = stripelon::kAcceptedResolutions;
    return static_cast<int>(std::size(stripelon::kAcceptedResolutions));
}

}  // extern "C"
