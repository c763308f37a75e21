#include "api/page_check.h"

#include "common/dib_check.h"

namespace stripelon {
namespace {

constexpr int kPageDepths[] = {1, 4, 8, 24, 32};
constexpr common::DibRules kPageRules{.depths = kPageDepths, .resolutions = kAcceptedResolutions};

}  // namespace

bool page_accepted(const BITMAPINFOHEADER* page) {
    return common::check_dib(page, kPageRules) == common::DibFault::none;
}

int nominal_dpi(int pels_per_metre) {
    if (pels_per_metre == common::kPelsPerMetre100Dpi) return 100;
    if (pels_per_metre == common::kPelsPerMetre200Dpi) return 200;
    return 300;
}

}  // namespace stripelon
