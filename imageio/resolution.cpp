#include "resolution.h"

#include <cmath>
#include <cstring>

#include "byte_reader.h"
#include "common/resolution.h"
#include "exif.h"

namespace imageio {
namespace {

constexpr double kMetresPerInch = 0.0254;
constexpr double kMaxPpm = 1e6;  // 25,400 dpi: anything above is not a real resolution

}  // namespace

std::optional<Resolution> from_ppm(double x, double y) {
    if (!(x > 0 && y > 0 && x < kMaxPpm && y < kMaxPpm)) return std::nullopt;
    return Resolution{static_cast<int>(std::lround(x)), static_cast<int>(std::lround(y))};
}

std::optional<Resolution> resolution_in_unit(double x, double y, std::uint32_t unit) {
    if (unit == 2) return from_ppm(x / kMetresPerInch, y / kMetresPerInch);
    if (unit == 3) return from_ppm(x * 100.0, y * 100.0);
    return std::nullopt;
}

int dpi_to_ppm(int dpi) { return common::pels_per_metre(dpi <= 0 ? 300 : dpi); }

Resolution fallback_resolution(int fallback_dpi) {
    const int ppm = dpi_to_ppm(fallback_dpi);
    return {ppm, ppm};
}

std::optional<Resolution> png_resolution(const std::uint8_t* data, std::size_t size) {
    const ByteReader r(data, size);
    static const std::uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    if (!r.has(0, 8) || std::memcmp(data, kSignature, 8) != 0) return std::nullopt;
    std::uint64_t at = 8;
    std::uint32_t length = 0;
    while (r.be32(at, length) && r.has(at + 8, std::uint64_t{length} + 4)) {
        const std::uint8_t* type = data + at + 4;
        if (std::memcmp(type, "pHYs", 4) == 0 && length == 9) {
            std::uint32_t x = 0, y = 0;
            r.be32(at + 8, x);
            r.be32(at + 12, y);
            if (data[at + 16] != 1) return std::nullopt;  // aspect ratio only
            return from_ppm(x, y);
        }
        if (std::memcmp(type, "IDAT", 4) == 0 || std::memcmp(type, "IEND", 4) == 0) break;
        at += std::uint64_t{length} + 12;
    }
    return std::nullopt;
}

std::optional<Resolution> tiff_resolution(const std::uint8_t* data, std::size_t size) {
    return first_directory_tags(data, size).resolution;
}

std::optional<Resolution> jpeg_resolution(const std::uint8_t* data, std::size_t size) {
    const ByteReader r(data, size);
    if (!r.has(0, 2) || data[0] != 0xFF || data[1] != 0xD8) return std::nullopt;
    std::uint64_t at = 2;
    std::uint32_t length = 0;
    while (r.has(at, 4) && data[at] == 0xFF && r.be16(at + 2, length) && length >= 2 && r.has(at + 2, length)) {
        const std::uint8_t marker = data[at + 1];
        const std::uint8_t* body = data + at + 4;
        const std::size_t body_size = length - 2;
        if (marker == 0xE0 && body_size >= 12 && std::memcmp(body, "JFIF\0", 5) == 0) {
            const int unit = body[7];
            const double x = body[8] << 8 | body[9];
            const double y = body[10] << 8 | body[11];
            if (unit == 1) return from_ppm(x / kMetresPerInch, y / kMetresPerInch);
            if (unit == 2) return from_ppm(x * 100.0, y * 100.0);
        } else if (marker == 0xDA || marker == 0xD9) {
            break;  // image data: no more header segments
        }
        at += std::uint64_t{length} + 2;
    }
    const ByteSpan exif = jpeg_exif(data, size);
    return first_directory_tags(exif.data, exif.size).resolution;
}

}  // namespace imageio
