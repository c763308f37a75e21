// Loading page images from files: BMP by our own parser, PNG, JPEG and TIFF
// decoded by OpenCV with the resolution read from the file.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <vector>

#include <opencv2/imgcodecs.hpp>

#include "imageio/image_file.h"
#include "mat_dib.h"
#include "resolution.h"

namespace imageio {
namespace {

constexpr long kMaxFileBytes = 1L << 30;  // no page image is anywhere near 1 GiB

bool read_file(const std::string& path, std::vector<std::uint8_t>& bytes, std::string& error) {
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (f == nullptr) {
        error = "cannot open " + path + ": " + std::strerror(errno);
        return false;
    }
    bool ok = std::fseek(f, 0, SEEK_END) == 0;
    const long size = ok ? std::ftell(f) : -1;
    ok = ok && size >= 0 && std::fseek(f, 0, SEEK_SET) == 0;
    if (!ok) error = "cannot read " + path;
    else if (size > kMaxFileBytes) error = path + " is too large (" + std::to_string(size) + " bytes)";
    if (ok && size <= kMaxFileBytes) {
        bytes.resize(static_cast<std::size_t>(size));
        ok = std::fread(bytes.data(), 1, bytes.size(), f) == bytes.size();
        if (!ok) error = "cannot read " + path;
    } else {
        ok = false;
    }
    std::fclose(f);
    return ok;
}

bool starts_with(const std::vector<std::uint8_t>& bytes, const char* magic, std::size_t n) {
    return bytes.size() >= n && std::memcmp(bytes.data(), magic, n) == 0;
}

std::optional<Resolution> file_resolution(const std::vector<std::uint8_t>& bytes) {
    if (starts_with(bytes, "\x89PNG", 4)) return png_resolution(bytes.data(), bytes.size());
    if (starts_with(bytes, "\xFF\xD8", 2)) return jpeg_resolution(bytes.data(), bytes.size());
    if (starts_with(bytes, "II", 2) || starts_with(bytes, "MM", 2)) return tiff_resolution(bytes.data(), bytes.size());
    return std::nullopt;
}

}  // namespace

LoadedImage load_image(const std::string& path, int fallback_dpi) {
    std::vector<std::uint8_t> bytes;
    std::string error;
    if (!read_file(path, bytes, error)) return {nullptr, error};
    if (bytes.empty()) return {nullptr, path + " is empty"};
    if (starts_with(bytes, "BM", 2)) {
        LoadedImage image = parse_bmp(bytes.data(), bytes.size(), fallback_dpi);
        if (!image) image.error = path + ": " + image.error;
        return image;
    }
    cv::Mat decoded;
    try {
        decoded = cv::imdecode(bytes, cv::IMREAD_UNCHANGED);
    } catch (const cv::Exception& e) {
        return {nullptr, path + ": cannot decode: " + e.what()};
    }
    if (decoded.empty()) return {nullptr, path + ": not a readable BMP, PNG, JPEG or TIFF image"};
    const Resolution res = file_resolution(bytes).value_or(fallback_resolution(fallback_dpi));
    LoadedImage image = mat_to_dib(decoded, res);
    if (!image) image.error = path + ": " + image.error;
    return image;
}

}  // namespace imageio
