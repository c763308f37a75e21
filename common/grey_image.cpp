#include "common/grey_image.h"

#include <cstdlib>
#include <limits>
#include <new>

namespace common {

GreyImage* new_grey_image(int levels, int height, int width) {
    if (height < 1 || width < 1 || static_cast<long long>(height) * width > std::numeric_limits<std::int32_t>::max())
        return nullptr;
    auto* image = new (std::nothrow) GreyImage{};
    if (image == nullptr) return nullptr;
    image->pixels = static_cast<std::uint8_t*>(std::malloc(static_cast<std::size_t>(height) * width));
    if (image->pixels == nullptr) {
        delete image;
        return nullptr;
    }
    image->height = height;
    image->width = width;
    image->levels = levels;
    image->maxval = levels - 1;
    return image;
}

void free_grey_image(GreyImage* image) {
    if (image == nullptr) return;
    std::free(image->pixels);
    delete image;
}

}  // namespace common
