// Writing packed DIBs: BMP by the kit's writer, PNG, JPEG and TIFF by OpenCV
// with the DIB's resolution recorded in the file.
#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <vector>

#include <opencv2/imgcodecs.hpp>

#include "imageio/image_file.h"
#include "mat_dib.h"
#include "resolution_stamp.h"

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

std::string write_bytes(const std::string& path, const std::vector<std::uint8_t>& bytes) {
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (f == nullptr) return "cannot open " + path + " for writing";
    const bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    return std::fclose(f) == 0 && ok ? std::string() : "cannot write " + path;
}

}  // namespace

std::string save_image(const std::string& path, const BITMAPINFOHEADER* dib) {
    if (dib == nullptr) return "no image to write";
    const std::string ext = lower_extension(path);
    if (ext == "bmp" || ext.empty()) {
        if (!common::dib_block_bytes(dib->biBitCount, dib->biWidth, dib->biHeight))
            return "unsupported packed DIB for " + path;
        return common::write_bmp_file(path.c_str(), dib) ? std::string() : "cannot write " + path;
    }
    const bool png = ext == "png", jpeg = ext == "jpg" || ext == "jpeg", tiff = ext == "tif" || ext == "tiff";
    if (!png && !jpeg && !tiff) return "unknown image type '." + ext + "' for " + path;

    std::string error;
    const cv::Mat image = dib_to_mat(dib, error);
    if (image.empty()) return error;
    const Resolution res = dib_resolution(dib);
    std::vector<int> params;
    if (jpeg) params = {cv::IMWRITE_JPEG_QUALITY, 95};
    if (tiff) {
        const auto dpi = [](int ppm) { return static_cast<int>(std::lround(ppm * 0.0254)); };
        params = {cv::IMWRITE_TIFF_RESUNIT, 2, cv::IMWRITE_TIFF_XDPI, dpi(res.x_ppm), cv::IMWRITE_TIFF_YDPI,
                  dpi(res.y_ppm)};
    }
    std::vector<std::uint8_t> bytes;
    try {
        if (!cv::imencode("." + ext, image, bytes, params)) return "cannot encode " + path;
    } catch (const cv::Exception& e) {
        return "cannot encode " + path + ": " + e.what();
    }
    if (png) stamp_png_resolution(bytes, res);
    if (jpeg) stamp_jpeg_resolution(bytes, res);
    return write_bytes(path, bytes);
}

}  // namespace imageio
