#include "imageio/image_file.h"

// Placeholder: the loader lands with the image-file work.
namespace imageio {

LoadedImage parse_bmp(const std::uint8_t*, std::size_t) { return {nullptr, "not implemented"}; }
LoadedImage load_image(const std::string&, int) { return {nullptr, "not implemented"}; }
std::string save_image(const std::string&, const BITMAPINFOHEADER*) { return "not implemented"; }

}  // namespace imageio
