#include "api/page_check.h"

#include <cstdint>

#include "common/dib_check.h"
#include "common/resolution.h"

namespace stripelon {
namespace {

constexpr int kPageDepths[] = {1, 4, 8, 24, 32};
constexpr std::int32_t kPageResolutions[] = {common::kPelsPerMetre100Dpi, common::kPelsPerMetre200Dpi,
                                             common::kPelsPerMetre300Dpi};
constexpr common::DibRules kPageRules{.depths = kPageDepths, .resolutions = kPageResolutions};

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
