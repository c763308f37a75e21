// Writing packed DIBs: BMP by the kit's layout, PNG and JPEG by OpenCV with
// the DIB's resolution stamped in, TIFF by libtiff. 1-bit pages stay
// 1-bit in BMP, PNG and TIFF.
#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>

#include <opencv2/imgcodecs.hpp>

#include "common/dib.h"
#include "imageio/image_file.h"
#include "mat_dib.h"
#include "resolution_stamp.h"
#include "tiff_codec.h"

namespace imageio {
namespace {

std::string lower_extension(const std::string& path) {
    const auto dot = path.find_last_of('.');
    const auto slash = path.find_last_of('/');
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return {};
    std::string ext = path.substr(dot + 1);
    std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return std::tolower(c); });
    return ext;
}

Resolution dib_resolution(const BITMAPINFOHEADER* dib) {
    Resolution r{dib->biXPelsPerMeter, dib->biYPelsPerMeter};
    if (r.x_ppm <= 0 || r.y_ppm <= 0) r = fallback_resolution(0);
    return r;
}

// The BMP file: a 14-byte file header, then the packed DIB as it is.
std::string encode_bmp(const BITMAPINFOHEADER* dib, std::vector<std::uint8_t>& out) {
    const auto block = common::dib_block_bytes(dib->biBitCount, dib->biWidth, dib->biHeight);
    const auto offset = common::pixel_offset(dib->biBitCount);
    if (!block || !offset) return "unsupported packed DIB";
    const std::uint32_t file_size = static_cast<std::uint32_t>(14 + *block);
    const std::uint32_t pixels_at = static_cast<std::uint32_t>(14 + *offset);
    out.assign(14, 0);
    out[0] = 'B';
    out[1] = 'M';
    for (int i = 0; i < 4; ++i) {
        out[2 + i] = static_cast<std::uint8_t>(file_size >> (8 * i));
        out[10 + i] = static_cast<std::uint8_t>(pixels_at >> (8 * i));
    }
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(dib);
    out.insert(out.end(), bytes, bytes + *block);
    BITMAPINFOHEADER header;
    std::memcpy(&header, dib, sizeof header);
    header.biSize = 40;
    header.biCompression = 0;
    header.biSizeImage = static_cast<std::uint32_t>(*block - *offset);
    std::memcpy(out.data() + 14, &header, sizeof header);
    return {};
}

}  // namespace

std::string format_of_path(const std::string& path) {
    const std::string ext = lower_extension(path);
    if (ext.empty() || ext == "bmp" || ext == "dib") return "bmp";
    if (ext == "png") return "png";
    if (ext == "jpg" || ext == "jpeg") return "jpeg";
    if (ext == "tif" || ext == "tiff") return "tiff";
    return {};
}

bool is_lossy_format(const std::string& format) { return format == "jpeg"; }

std::string encode_image(const BITMAPINFOHEADER* dib, const std::string& format, std::vector<std::uint8_t>& out) {
    if (dib == nullptr) return "no image to write";
    if (!common::dib_block_bytes(dib->biBitCount, dib->biWidth, dib->biHeight))
        return "unsupported packed DIB (depth " + std::to_string(dib->biBitCount) + ", " +
               std::to_string(dib->biWidth) + " x " + std::to_string(dib->biHeight) + ")";
    const Resolution res = dib_resolution(dib);
    if (format == "bmp") return encode_bmp(dib, out);
    if (format == "tiff") return encode_tiff(dib, res, out);
    const bool png = format == "png";
    if (!png && format != "jpeg") return "unknown image format '" + format + "'";
    std::string error;
    const cv::Mat image = dib_to_mat(dib, error);
    if (image.empty()) return error;
    std::vector<int> params;
    if (!png) params = {cv::IMWRITE_JPEG_QUALITY, 95};
    if (png && dib->biBitCount == 1) params = {cv::IMWRITE_PNG_BILEVEL, 1};
    try {
        if (!cv::imencode(png ? ".png" : ".jpg", image, out, params)) return "cannot encode the image";
    } catch (const cv::Exception& e) {
        return std::string("cannot encode the image: ") + e.what();
    }
    if (png) stamp_png_resolution(out, res);
    else stamp_jpeg_resolution(out, res);
    return {};
}

std::string save_image(const std::string& path, const BITMAPINFOHEADER* dib) {
    const std::string format = format_of_path(path);
    if (format.empty()) return "unknown image type '." + lower_extension(path) + "' (use .bmp, .png, .tif or .jpg)";
    std::vector<std::uint8_t> bytes;
    if (std::string error = encode_image(dib, format, bytes); !error.empty()) return error;
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (f == nullptr) return std::string("cannot open for writing: ") + std::strerror(errno);
    const bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    return std::fclose(f) == 0 && ok ? std::string() : "cannot write the file";
}

}  // namespace imageio
