// The two exported entries: argument checks, then the straightening stages.
#include "skewfix.h"

#include <cstdlib>

#include "platform/exception_guard.h"
#include "scantk_heap.h"

#include "page_rows.h"
#include "straighten.h"

namespace {

// Largest side and area accepted; keeps every size product far from
// overflow and the work bounded.
constexpr int32_t kMaxSide = 32768;
constexpr int64_t kMaxArea = int64_t{1} << 28;

double pixels_per_mm(int32_t resolution_code) {
    return resolution_code == SKEWFIX_RESOLUTION_200DPI ? 200.0 / 25.4 : 300.0 / 25.4;
}

}  // namespace

extern "C" {

SCANTK_EXPORT uint8_t* skewfix_straighten(const uint8_t* rows, int32_t width, int32_t height, int32_t /*reserved*/,
                                          SkewParams* params) {
    if (rows == nullptr || params == nullptr) return nullptr;
    if (width < 1 || height < 1 || width > kMaxSide || height > kMaxSide) return nullptr;
    if (static_cast<int64_t>(width) * height > kMaxArea) return nullptr;
    if (params->bit_count != 8) return nullptr;
    const common::GreyView page{rows, height, width, 256, 255, static_cast<int32_t>(skewfix::padded_row(width))};
    const std::size_t bytes = page.row_step() * static_cast<std::size_t>(height);
    scantk_heap::Block<uint8_t> out(static_cast<uint8_t*>(std::malloc(bytes)));
    if (!out) return nullptr;

    // The search allocates its working rows: should that (or anything else)
    // fail, there is no image and the parameters stay as they came.
    skewfix::StraightFrame frame;
    const bool done = platform::guarded(false, [&] {
        const skewfix::SkewEstimate skew = skewfix::estimate_skew(page, pixels_per_mm(params->y_resolution_code));
        frame = skewfix::frame_for(skew, width);
        skewfix::straighten_into(page, frame, out.get());
        return true;
    });
    if (!done) return nullptr;

    params->origin_selector = 0;
    params->angle1 = frame.angle1;
    params->angle2 = frame.angle2;
    params->width = width;
    params->height = height;
    params->origin1_x = frame.origin1_x;
    params->origin1_y = frame.origin1_y;
    params->origin2_x = frame.origin2_x;
    params->origin2_y = frame.origin2_y;
    return out.release();
}

SCANTK_EXPORT void skewfix_release(uint8_t* image) { std::free(image); }

}  // extern "C"
