#include "reading/conversions.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "core/rounding.h"
#include "sievra.h"

namespace sievra {
namespace {

std::int32_t clamp32(std::int64_t v) {
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(v, INT32_MIN, INT32_MAX));
}

}  // namespace

std::int32_t mm_to_pixels(float mm, int resolution) {
    const float product = static_cast<float>(resolution) * mm;
    return round_half_away(product / 1000.0f);
}

bool to_pixels(const float* region_mm, int width, int height, int resolution, bool mirrored, PixelRegion& out) {
    out = PixelRegion{};
    // NaN would round to 0 and infinities saturate: neither is a place on
    // the card.
    for (int i = 0; i < 4; ++i)
        if (!std::isfinite(region_mm[i])) return false;
    const std::int64_t px = mm_to_pixels(region_mm[0], resolution);
    const std::int64_t py = mm_to_pixels(region_mm[1], resolution);
    const std::int64_t pw = mm_to_pixels(region_mm[2], resolution);
    const std::int64_t ph = mm_to_pixels(region_mm[3], resolution);
    // A region of no width or height is empty wherever it lies: clipping
    // below would turn it into a one-pixel strip at the edge it touches.
    if (pw <= 0 || ph <= 0) return false;
    const std::int64_t w = width;
    const std::int64_t h = height;
    std::int64_t x0 = mirrored ? w - pw - px : px;
    std::int64_t x1 = mirrored ? w - px - 1 : px + pw - 1;
    x0 = std::clamp<std::int64_t>(x0, 0, w - 1);
    if (x1 < 0) x1 = 0;
    if (x1 > w - 1) x1 = w - 1;
    const std::int64_t y0 = std::clamp<std::int64_t>(py, 0, h - 1);
    const std::int64_t y1 = std::clamp<std::int64_t>(py + ph - 1, 0, h - 1);
    out = PixelRegion{static_cast<std::int32_t>(x0), static_cast<std::int32_t>(y0),
                      static_cast<std::int32_t>(x1 - x0 + 1), static_cast<std::int32_t>(y1 - y0 + 1)};
    return x1 >= x0 && y1 >= y0;
}

void convert_text(char* field) {
    field[kTextCapacity] = '\0';
    field[kTextBytes - 1] = '\0';
    std::size_t length = std::strlen(field);
    if (length > 0) {
        std::memmove(field, field + 1, length);  // the NUL moves along
        --length;
    }
    for (std::size_t i = 0; i < length; ++i)
        if (field[i] == '_') field[i] = '\0';
    field[length + 1] = '\0';
}

BoxMargins box_margins(int mode, int method) {
    if (method == SV_CHARS_MATCHING_METHOD) return {0, 0, 0, 0};
    if (mode == 0) return method == SV_HOLES_AREA_METHOD ? BoxMargins{0, 0, 0, 0} : BoxMargins{-1, 1, -1, 1};
    return method == SV_HOLES_AREA_METHOD ? BoxMargins{2, 1, 1, 0} : BoxMargins{-2, 2, -2, 2};
}

int terminate_boxes(CharBox* boxes) {
    for (int i = 0; i < kMaxBoxes; ++i)
        if (boxes[i].code == kEndMarker) return i;
    boxes[kMaxBoxes - 1].code = kEndMarker;
    return kMaxBoxes - 1;
}

void convert_boxes(CharBox* boxes, int count, int width, int height, const BoxMargins& m, bool front) {
    for (int i = 0; i < count; ++i) {
        CharBox& b = boxes[i];
        std::int64_t y0 = static_cast<std::int64_t>(b.y0) + m.y0;
        std::int64_t y1 = static_cast<std::int64_t>(b.y1) + m.y1;
        std::int64_t x0 = static_cast<std::int64_t>(b.x0) + m.x0;
        std::int64_t x1 = static_cast<std::int64_t>(b.x1) + m.x1;
        if (y0 < 0) y0 = 0;
        if (x0 < 0) x0 = 0;
        if (y1 > height - 1) y1 = height - 1;
        if (x1 > width - 1) x1 = width - 1;
        if (front) {
            const std::int64_t nx0 = width - 1 - x1;
            const std::int64_t nx1 = width - 1 - x0;
            x0 = nx0;
            x1 = nx1;
        }
        const std::int64_t ny0 = height - 1 - y1;
        const std::int64_t ny1 = height - 1 - y0;
        b.y0 = clamp32(ny0);
        b.y1 = clamp32(ny1);
        b.x0 = clamp32(x0);
        b.x1 = clamp32(x1);
    }
}

}  // namespace sievra
