#include "exif.h"

#include <cstring>

#include "byte_reader.h"

namespace imageio {
DirectoryTags first_directory_tags(const std::uint8_t* data, std::size_t size) {
    const ByteReader r(data, size);
    DirectoryTags tags;
    if (!r.has(0, 8)) return tags;
    bool big;
    if (data[0] == 'I' && data[1] == 'I') big = false;
    else if (data[0] == 'M' && data[1] == 'M') big = true;
    else return tags;
    std::uint32_t magic = 0, ifd = 0, count = 0;
    if (!r.u16(2, big, magic) || magic != 42 || !r.u32(4, big, ifd) || !r.u16(ifd, big, count)) return tags;
    double x = 0, y = 0;
    std::uint32_t unit = 2;  // the TIFF default
    for (std::uint32_t i = 0; i < count; ++i) {
        const std::uint64_t entry = static_cast<std::uint64_t>(ifd) + 2 + 12ull * i;
        std::uint32_t tag = 0, type = 0, n = 0, value = 0;
        if (!r.u16(entry, big, tag) || !r.u16(entry + 2, big, type) || !r.u32(entry + 4, big, n)) break;
        if ((tag == 282 || tag == 283) && type == 5 && n >= 1) {  // RATIONAL at an offset
            std::uint32_t at = 0, num = 0, den = 0;
            if (!r.u32(entry + 8, big, at) || !r.u32(at, big, num) || !r.u32(std::uint64_t{at} + 4, big, den) ||
                den == 0)
                continue;
            (tag == 282 ? x : y) = static_cast<double>(num) / den;
        } else if (tag == 296 && type == 3 && r.u16(entry + 8, big, value)) {
            unit = value;
        } else if (tag == 274 && type == 3 && n == 1 && r.u16(entry + 8, big, value) && value >= 1 && value <= 8) {
            tags.orientation = static_cast<int>(value);
        }
    }
    tags.resolution = resolution_in_unit(x, y, unit);
    return tags;
}

ByteSpan jpeg_exif(const std::uint8_t* data, std::size_t size) {
    const ByteReader r(data, size);
    if (!r.has(0, 2) || data[0] != 0xFF || data[1] != 0xD8) return {};
    std::uint64_t at = 2;
    std::uint32_t length = 0;
    while (r.has(at, 4) && data[at] == 0xFF && r.be16(at + 2, length) && length >= 2 && r.has(at + 2, length)) {
        const std::uint8_t marker = data[at + 1];
        const std::uint8_t* body = data + at + 4;
        const std::size_t body_size = length - 2;
        if (marker == 0xE1 && body_size > 6 && std::memcmp(body, "Exif\0\0", 6) == 0) return {body + 6, body_size - 6};
        if (marker == 0xDA || marker == 0xD9) break;  // image data: no more header segments
        at += std::uint64_t{length} + 2;
    }
    return {};
}

ByteSpan png_exif(const std::uint8_t* data, std::size_t size) {
    const ByteReader r(data, size);
    static const std::uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    if (!r.has(0, 8) || std::memcmp(data, kSignature, 8) != 0) return {};
    std::uint64_t at = 8;
    std::uint32_t length = 0;
    while (r.be32(at, length) && r.has(at + 8, std::uint64_t{length} + 4)) {
        const std::uint8_t* type = data + at + 4;
        if (std::memcmp(type, "eXIf", 4) == 0) return {data + at + 8, length};
        if (std::memcmp(type, "IDAT", 4) == 0 || std::memcmp(type, "IEND", 4) == 0) break;
        at += std::uint64_t{length} + 12;
    }
    return {};
}

ByteSpan webp_exif(const std::uint8_t* data, std::size_t size) {
    const ByteReader r(data, size);
    if (!r.has(0, 12) || std::memcmp(data, "RIFF", 4) != 0 || std::memcmp(data + 8, "WEBP", 4) != 0) return {};
    std::uint64_t at = 12;
    std::uint32_t length = 0;
    while (r.le32(at + 4, length) && r.has(at + 8, length)) {
        if (std::memcmp(data + at, "EXIF", 4) == 0) {
            // Some writers keep the JPEG segment's "Exif\0\0" before the structure.
            if (length > 6 && std::memcmp(data + at + 8, "Exif\0\0", 6) == 0) return {data + at + 14, length - 6};
            return {data + at + 8, length};
        }
        at += 8 + std::uint64_t{length} + (length & 1);  // chunks are padded to even sizes
    }
    return {};
}

}  // namespace imageio
