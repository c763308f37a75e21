#include "second_chance/page_variants.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

namespace lattix {

common::GreyImagePtr smoothed_page(const common::GreyImage& page) {
    const int rows = page.height, cols = page.width;
    common::GreyImagePtr out(common::new_grey_image(page.levels, rows, cols));
    if (!out) return nullptr;
    out->maxval = page.maxval;
    // Horizontal pass into the result, then the vertical pass row by row
    // with three rows of the horizontal pass kept.
    std::vector<int> above(static_cast<std::size_t>(cols)), here(static_cast<std::size_t>(cols)),
        below(static_cast<std::size_t>(cols));
    auto horizontal = [&](int y, std::vector<int>& line) {
        const std::uint8_t* src = page.pixels + static_cast<std::size_t>(std::clamp(y, 0, rows - 1)) * cols;
        for (int x = 0; x < cols; ++x)
            line[static_cast<std::size_t>(x)] = src[std::max(x - 1, 0)] + 4 * src[x] + src[std::min(x + 1, cols - 1)];
    };
    horizontal(-1, above);
    horizontal(0, here);
    for (int y = 0; y < rows; ++y) {
        horizontal(y + 1, below);
        std::uint8_t* dst = out->pixels + static_cast<std::size_t>(y) * cols;
        for (std::size_t x = 0; x < static_cast<std::size_t>(cols); ++x)
            dst[x] = static_cast<std::uint8_t>((above[x] + 4 * here[x] + below[x] + 18) / 36);
        std::swap(above, here);
        std::swap(here, below);
    }
    return out;
}

common::GreyImagePtr quarter_turned_page(const common::GreyImage& page) {
    common::GreyImagePtr out(common::new_grey_image(page.levels, page.width, page.height));
    if (!out) return nullptr;
    out->maxval = page.maxval;
    const std::size_t w = static_cast<std::size_t>(page.width);
    for (int r = 0; r < page.width; ++r) {
        std::uint8_t* dst = out->pixels + static_cast<std::size_t>(r) * page.height;
        const std::uint8_t* src = page.pixels + (w - 1 - static_cast<std::size_t>(r));
        for (int x = 0; x < page.height; ++x) dst[x] = src[static_cast<std::size_t>(x) * w];
    }
    return out;
}

common::GreyImagePtr half_scale_page(const common::GreyImage& page) {
    if (page.height < 2 || page.width < 2) return nullptr;
    common::GreyImagePtr out(common::new_grey_image(page.levels, page.height / 2, page.width / 2));
    if (!out) return nullptr;
    out->maxval = page.maxval;
    const std::size_t w = static_cast<std::size_t>(page.width);
    for (int y = 0; y < out->height; ++y) {
        const std::uint8_t* top = page.pixels + static_cast<std::size_t>(2 * y) * w;
        const std::uint8_t* bottom = top + w;
        std::uint8_t* dst = out->pixels + static_cast<std::size_t>(y) * out->width;
        for (std::size_t x = 0; x < static_cast<std::size_t>(out->width); ++x)
            dst[x] =
                static_cast<std::uint8_t>((top[2 * x] + top[2 * x + 1] + bottom[2 * x] + bottom[2 * x + 1] + 2) / 4);
    }
    return out;
}

common::CandidateRectangle rectangle_on_page(const common::CandidateRectangle& r, double scale,
                                             const common::GreyImage& page) {
    const auto first = [scale](std::int32_t v, int last) {
        return static_cast<std::int32_t>(std::clamp(std::floor(v / scale), 0.0, static_cast<double>(last)));
    };
    const auto past = [scale](std::int32_t v, int last) {
        return static_cast<std::int32_t>(std::clamp(std::ceil((v + 1.0) / scale) - 1, 0.0, static_cast<double>(last)));
    };
    return {first(r.x0, page.width - 1), first(r.y0, page.height - 1), past(r.x1, page.width - 1),
            past(r.y1, page.height - 1)};
}

std::size_t strong_edge_count(const common::GreyImage& page, int step) {
    std::size_t count = 0;
    const std::size_t w = static_cast<std::size_t>(page.width);
    for (int y = 1; y + 1 < page.height; y += 2) {
        const std::uint8_t* row = page.pixels + static_cast<std::size_t>(y) * w;
        const std::uint8_t* above = row + w;
        const std::uint8_t* below = row - w;
        for (std::size_t x = 1; x + 1 < w; ++x) {
            const int gx = std::abs(static_cast<int>(row[x + 1]) - static_cast<int>(row[x - 1]));
            const int gy = std::abs(static_cast<int>(above[x]) - static_cast<int>(below[x]));
            count += (gx >= step || gy >= step) ? 1 : 0;
        }
    }
    return count;
}

}  // namespace lattix
