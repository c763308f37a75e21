// Loading page images from files or memory: BMP by our own parser, PNG,
// JPEG, TIFF, WebP and GIF by their reference decoders, strictly (see
// image_file.h).
#include <sys/stat.h>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <vector>

#include "byte_reader.h"
#include "common/dib.h"
#include "common/resolution.h"
#include "exif.h"
#include "imageio/image_file.h"
#include "orientation.h"
#include "raster.h"
#include "resolution.h"

namespace imageio {
namespace {

constexpr std::uint64_t kMaxFileBytes = 1ull << 30;  // no page image is anywhere near 1 GiB

LoadedImage failed(LoadStatus status, std::string error) {
    LoadedImage image;
    image.status = status;
    image.error = std::move(error);
    return image;
}

// A failure to open or read the file, with the system's error number.
LoadedImage system_failure(int error, const char* what) {
    LoadedImage image = failed(LoadStatus::cannot_read, std::string(what) + ": " + std::strerror(error));
    image.system_error = error;
    return image;
}

std::optional<LoadedImage> read_file(const std::string& path, std::vector<std::uint8_t>& bytes) {
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0) return system_failure(errno, "cannot open");
    if (S_ISDIR(info.st_mode)) {
        LoadedImage image = failed(LoadStatus::cannot_read, "is a folder, not an image file");
        image.system_error = EISDIR;
        return image;
    }
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (f == nullptr) return system_failure(errno, "cannot open");
    errno = 0;
    std::optional<LoadedImage> problem;
    std::uint8_t chunk[65536];
    std::size_t n;
    while ((n = std::fread(chunk, 1, sizeof chunk, f)) > 0) {
        if (bytes.size() + n > kMaxFileBytes) {
            problem = failed(LoadStatus::unsupported, "larger than 1 GiB: not a page image");
            break;
        }
        bytes.insert(bytes.end(), chunk, chunk + n);
    }
    if (!problem && std::ferror(f)) problem = system_failure(errno != 0 ? errno : EIO, "read error");
    std::fclose(f);
    return problem;
}

bool starts_with(const std::uint8_t* data, std::size_t size, const char* magic, std::size_t n) {
    return size >= n && std::memcmp(data, magic, n) == 0;
}

int exif_orientation(const ByteSpan& exif) { return first_directory_tags(exif.data, exif.size).orientation; }

LoadedImage raster_to_dib(const Raster& raster, const Resolution& res) {
    const int depth = raster.channels == 1 ? 8 : 24;
    DibPtr dib(common::new_dib(raster.width(), raster.height(), depth, res.x_ppm, res.y_ppm));
    if (!dib)
        return failed(LoadStatus::no_memory, "out of memory for a page of " + std::to_string(raster.width()) + " x " +
                                                 std::to_string(raster.height()));
    const auto stride = static_cast<std::size_t>(common::row_stride(depth, raster.width()));
    const std::size_t bytes = static_cast<std::size_t>(raster.samples.width);
    std::uint8_t* rows = common::pixel_rows(dib.get());
    for (int y = 0; y < raster.height(); ++y)
        std::memcpy(rows + static_cast<std::size_t>(raster.height() - 1 - y) * stride, raster.samples.row(y).data(),
                    bytes);
    LoadedImage image;
    image.dib = std::move(dib);
    return image;
}

// BMP sizes are checked here so that parse_bmp keeps its simple contract.
std::optional<LoadedImage> refuse_bmp(const std::uint8_t* data, std::size_t size, std::uint64_t max_pixels) {
    const ImageHeader h = read_header_memory(data, size);
    if (!h.known_size()) return std::nullopt;  // parse_bmp reports what is wrong
    if (auto refused = refuse_size(h.width, h.height, 3, max_pixels)) return failed(refused->status, refused->error);
    return std::nullopt;
}

}  // namespace

std::string format_of_bytes(const std::uint8_t* data, std::size_t size) {
    if (data == nullptr) return {};
    if (starts_with(data, size, "BM", 2)) return "bmp";
    if (starts_with(data, size, "\x89PNG\r\n\x1a\n", 8)) return "png";
    if (starts_with(data, size, "\xFF\xD8\xFF", 3)) return "jpeg";
    if (starts_with(data, size, "II*\0", 4) || starts_with(data, size, "MM\0*", 4)) return "tiff";
    if (starts_with(data, size, "RIFF", 4) && size >= 12 && std::memcmp(data + 8, "WEBP", 4) == 0) return "webp";
    if (starts_with(data, size, "GIF87a", 6) || starts_with(data, size, "GIF89a", 6)) return "gif";
    return {};
}

LoadedImage load_image_memory(const std::uint8_t* data, std::size_t size, const LoadOptions& options) {
    if (data == nullptr || size == 0) return failed(LoadStatus::empty, "the file is empty");
    const std::string format = format_of_bytes(data, size);
    if (format.empty()) return failed(LoadStatus::unknown_format, "not a BMP, PNG, JPEG, TIFF, WebP or GIF image");
    if (options.page != 1 && format != "tiff") {
        LoadedImage image =
            failed(LoadStatus::no_such_page, "the file has 1 page, not a page " + std::to_string(options.page));
        return image;
    }
    if (format == "bmp") {
        if (auto refused = refuse_bmp(data, size, options.max_pixels)) return std::move(*refused);
        LoadedImage image = parse_bmp(data, size, options.fallback_dpi);
        if (!image) return image;
        std::uint32_t x = 0, y = 0;
        const ByteReader r(data, size);
        image.resolution_recorded =
            r.le32(38, x) && r.le32(42, y) && static_cast<std::int32_t>(x) > 0 && static_cast<std::int32_t>(y) > 0;
        return image;
    }
    Decoded decoded;
    if (format == "png") {
        decoded = decode_png(data, size, options.max_pixels);
        decoded.orientation = exif_orientation(png_exif(data, size));
    } else if (format == "jpeg") {
        decoded = decode_jpeg(data, size, options.max_pixels);
        decoded.raster.resolution = jpeg_resolution(data, size);
        decoded.orientation = exif_orientation(jpeg_exif(data, size));
    } else if (format == "tiff") {
        decoded = decode_tiff(data, size, options.max_pixels, options.page);
    } else if (format == "webp") {
        decoded = decode_webp(data, size, options.max_pixels);
        // WebP has no resolution of its own; a camera's or editor's Exif may.
        const ByteSpan exif = webp_exif(data, size);
        const DirectoryTags tags = first_directory_tags(exif.data, exif.size);
        decoded.raster.resolution = tags.resolution;
        decoded.orientation = tags.orientation;
    } else {
        decoded = decode_gif(data, size, options.max_pixels);
    }
    if (decoded.status != LoadStatus::ok) {
        LoadedImage image = failed(decoded.status, decoded.error);
        image.pages = decoded.pages;
        return image;
    }
    const bool turn = options.apply_orientation && decoded.orientation >= 2;
    if (turn) {
        try {
            orient(decoded.raster, decoded.orientation);
        } catch (const std::bad_alloc&) {
            return failed(LoadStatus::no_memory, "out of memory for turning the page upright");
        }
    }
    const std::optional<Resolution> recorded = decoded.raster.resolution;
    LoadedImage image = raster_to_dib(decoded.raster, recorded.value_or(fallback_resolution(options.fallback_dpi)));
    image.resolution_recorded = recorded.has_value();
    image.pages = decoded.pages;
    image.orientation = decoded.orientation;
    image.orientation_applied = turn && image.dib != nullptr;
    return image;
}

int count_pages_memory(const std::uint8_t* data, std::size_t size) { return read_header_memory(data, size).pages; }

int count_pages(const std::string& path) { return read_header(path).pages; }

LoadedImage load_image(const std::string& path, const LoadOptions& options) {
    std::vector<std::uint8_t> bytes;
    if (auto problem = read_file(path, bytes)) return std::move(*problem);
    return load_image_memory(bytes.data(), bytes.size(), options);
}

LoadedImage load_image(const std::string& path, int fallback_dpi) {
    LoadOptions options;
    options.fallback_dpi = fallback_dpi;
    return load_image(path, options);
}

int ppm_to_dpi(int ppm) { return common::dots_per_inch(ppm); }

}  // namespace imageio
