#include "document/input_check.h"

#include <cstdint>

#include "common/dib_check.h"
#include "core/records.h"

namespace sievra {
namespace {

constexpr int kSideDepths[] = {4, 8, 24, 32};
constexpr common::DibRules kSideRules{.depths = kSideDepths, .resolutions = kModeResolutions};

}  // namespace

bool side_acceptable(const BITMAPINFOHEADER* side) {
    return common::check_dib(side, kSideRules) == common::DibFault::none;
}

bool pair_acceptable(const BITMAPINFOHEADER* front, const BITMAPINFOHEADER* back) {
    return side_acceptable(front) && side_acceptable(back) && back->biBitCount == front->biBitCount &&
           back->biXPelsPerMeter == front->biXPelsPerMeter;
}

int mode_of(const BITMAPINFOHEADER* image) { return image->biXPelsPerMeter == kResolution200 ? 0 : 1; }

}  // namespace sievra
