#include "front/cut_out.h"

#include <cstring>

#include "platform/heap.h"

namespace lattix {

bool region_fits(const common::GreyImage& image, const RegionBounds& r) {
    return r.x0 >= 0 && r.y0 >= 0 && r.x0 <= r.x1 && r.y0 <= r.y1 && r.x1 < image.width && r.y1 < image.height;
}

common::GreyImage* cut_out_region(const common::GreyImage& image, const RegionBounds& r) {
    if (!region_fits(image, r)) return nullptr;
    const int rows = r.y1 - r.y0 + 1;
    const int cols = r.x1 - r.x0 + 1;
    common::GreyImage* cut = common::new_grey_image(image.levels, rows, cols);
    if (cut == nullptr) return nullptr;
    cut->maxval = image.maxval;
    for (int y = 0; y < rows; ++y)
        std::memcpy(cut->pixels + static_cast<std::size_t>(y) * cols,
                    image.pixels + static_cast<std::size_t>(r.y0 + y) * image.width + r.x0,
                    static_cast<std::size_t>(cols));
    return cut;
}

std::uint8_t* cut_out_matrix(const common::GreyImage& cut) {
    const std::size_t rows = static_cast<std::size_t>(cut.height);
    const std::size_t cols = static_cast<std::size_t>(cut.width);
    auto* block = static_cast<std::uint8_t*>(platform::global_alloc(rows * cols));
    if (block == nullptr) return nullptr;
    std::uint8_t* out = block;
    for (std::size_t j = 0; j < cols; ++j)
        for (std::size_t i = 0; i < rows; ++i) *out++ = cut.pixels[(rows - 1 - i) * cols + j];
    return block;
}

}  // namespace lattix
