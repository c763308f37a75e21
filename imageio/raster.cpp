#include "raster.h"

namespace imageio {

Decoded decode_failure(LoadStatus status, std::string error) {
    Decoded d;
    d.status = status;
    d.error = std::move(error);
    return d;
}

bool within_size_limits(std::uint64_t width, std::uint64_t height, int channels, std::uint64_t max_pixels) {
    // 2^31 - 1 bounds each side so that int arithmetic downstream is safe.
    return width > 0 && height > 0 && width <= 0x7FFFFFFFu && height <= 0x7FFFFFFFu && width <= max_pixels / height &&
           width * height <= (std::uint64_t{1} << 40) / static_cast<std::uint64_t>(channels);
}

std::optional<Decoded> refuse_size(std::uint64_t width, std::uint64_t height, int channels, std::uint64_t max_pixels) {
    if (within_size_limits(width, height, channels, max_pixels)) return std::nullopt;
    if (width == 0 || height == 0) return decode_failure(LoadStatus::damaged, "the header gives no pixels");
    const std::string size = std::to_string(width) + " x " + std::to_string(height);
    if (width > 0x7FFFFFFFu || height > 0x7FFFFFFFu || width > max_pixels / height)
        return decode_failure(
            LoadStatus::too_many_pixels,
            "the image claims " + size + " pixels, more than the limit of " + std::to_string(max_pixels) + " pixels");
    if (width * height > (std::uint64_t{1} << 40) / static_cast<std::uint64_t>(channels))
        return decode_failure(LoadStatus::too_many_pixels, "the image of " + size + " pixels is too large");
    return std::nullopt;
}

}  // namespace imageio
