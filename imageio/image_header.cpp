// Image headers without decoding: each format's page size and colour from
// the bytes that carry them, read from a buffer or at their offsets in a
// file, and a TIFF file's directories through libtiff as the decoder
// reads them.
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <functional>

#include "imageio/image_file.h"
#include "tiff_codec.h"

namespace imageio {

namespace {

// Bytes at an offset of a file or a buffer: false when fewer are there.
using ReadAt = std::function<bool(std::uint64_t offset, std::uint8_t* into, std::size_t n)>;

struct Reader {
    ReadAt read;
    bool u8(std::uint64_t at, unsigned& v) const {
        std::uint8_t b[1];
        if (!read(at, b, 1)) return false;
        v = b[0];
        return true;
    }
    bool u16(std::uint64_t at, bool big, unsigned& v) const {
        std::uint8_t b[2];
        if (!read(at, b, 2)) return false;
        v = big ? (b[0] << 8 | b[1]) : (b[1] << 8 | b[0]);
        return true;
    }
    bool u32(std::uint64_t at, bool big, std::uint32_t& v) const {
        std::uint8_t b[4];
        if (!read(at, b, 4)) return false;
        v = big ? (std::uint32_t{b[0]} << 24 | std::uint32_t{b[1]} << 16 | std::uint32_t{b[2]} << 8 | b[3])
                : (std::uint32_t{b[3]} << 24 | std::uint32_t{b[2]} << 16 | std::uint32_t{b[1]} << 8 | b[0]);
        return true;
    }
    bool starts(const char* magic, std::size_t n, std::uint64_t at = 0) const {
        std::uint8_t b[16];
        return n <= sizeof b && read(at, b, n) && std::memcmp(b, magic, n) == 0;
    }
};

void png(const Reader& r, ImageHeader& h) {
    std::uint32_t w = 0, height = 0;
    unsigned colour = 0;
    if (!r.starts("IHDR", 4, 12) || !r.u32(16, true, w) || !r.u32(20, true, height) || !r.u8(25, colour)) return;
    h.width = w, h.height = height;
    h.channels = colour == 0 || colour == 4 ? 1 : 3;
}

void bmp(const Reader& r, ImageHeader& h) {
    std::uint32_t w = 0, height = 0;
    unsigned depth = 0;
    if (!r.u32(18, false, w) || !r.u32(22, false, height) || !r.u16(28, false, depth)) return;
    const auto sw = static_cast<std::int32_t>(w), sh = static_cast<std::int32_t>(height);
    if (sw <= 0 || sh == 0 || sh == INT32_MIN) return;
    h.width = static_cast<std::uint64_t>(sw);
    h.height = static_cast<std::uint64_t>(sh < 0 ? -static_cast<std::int64_t>(sh) : sh);
    h.channels = depth < 8 ? 1 : 3;  // a palette page may become colour
}

// The logical screen, grown to hold the first picture as the decoder
// places it there: the walk goes over the colour table and the extensions
// before the picture's descriptor. A file cut short before it gives the
// screen (the decoder refuses such a file); a walk too long, no size.
void gif(const Reader& r, ImageHeader& h) {
    constexpr int kMaxReads = 1 << 16;
    unsigned w = 0, height = 0, flags = 0;
    if (!r.u16(6, false, w) || !r.u16(8, false, height) || !r.u8(10, flags)) return;
    std::uint64_t at = 13 + ((flags & 0x80) != 0 ? 3u * (2u << (flags & 7)) : 0u);
    int reads = 0;
    for (; reads < kMaxReads; ++reads) {
        unsigned kind = 0, left = 0, top = 0, pw = 0, ph = 0;
        if (!r.u8(at, kind)) break;
        if (kind == 0x2C) {
            if (!r.u16(at + 1, false, left) || !r.u16(at + 3, false, top) || !r.u16(at + 5, false, pw) ||
                !r.u16(at + 7, false, ph))
                break;
            h.width = std::max(w, left + pw), h.height = std::max(height, top + ph);
            return;
        }
        if (kind != 0x21) break;  // the trailer or no block at all: no picture to read
        // An extension: its label, then sub-blocks up to one of length 0.
        at += 2;
        unsigned length = 1;
        while (reads < kMaxReads && r.u8(at, length) && length != 0) {
            at += 1 + length;
            ++reads;
        }
        if (length != 0) {
            if (reads >= kMaxReads) return;
            break;
        }
        ++at;
    }
    if (reads >= kMaxReads) return;
    h.width = w, h.height = height;
}

void webp(const Reader& r, ImageHeader& h) {
    unsigned a = 0, b = 0, c = 0;
    if (r.starts("VP8X", 4, 12)) {
        std::uint32_t w = 0, height = 0;
        if (!r.u32(24, false, w) || !r.u32(27, false, height)) return;
        h.width = (w & 0xFFFFFF) + 1, h.height = (height & 0xFFFFFF) + 1;
    } else if (r.starts("VP8L", 4, 12)) {
        std::uint32_t bits = 0;
        if (!r.u8(20, a) || a != 0x2F || !r.u32(21, false, bits)) return;
        h.width = (bits & 0x3FFF) + 1, h.height = ((bits >> 14) & 0x3FFF) + 1;
    } else if (r.starts("VP8 ", 4, 12)) {
        if (!r.u16(26, false, b) || !r.u16(28, false, c)) return;
        h.width = b & 0x3FFF, h.height = c & 0x3FFF;
    }
}

// The first frame header (SOF0 to SOF15 but DHT, JPG and DAC) after the
// segments before it; at most a few hundred segments are walked.
void jpeg(const Reader& r, ImageHeader& h) {
    std::uint64_t at = 2;
    for (int segment = 0; segment < 512; ++segment) {
        unsigned mark = 0, marker = 0, length = 0;
        if (!r.u8(at, mark) || mark != 0xFF || !r.u8(at + 1, marker)) return;
        if (marker == 0xFF) {  // fill byte
            ++at;
            continue;
        }
        if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD8)) {
            at += 2;
            continue;
        }
        if (!r.u16(at + 2, true, length) || length < 2) return;
        if (marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC) {
            unsigned rows = 0, columns = 0, components = 0;
            if (!r.u16(at + 5, true, rows) || !r.u16(at + 7, true, columns) || !r.u8(at + 9, components)) return;
            h.width = columns, h.height = rows;
            h.channels = components == 1 ? 1 : 3;
            return;
        }
        at += 2 + length;
    }
}

ImageHeader read_header(const Reader& r, int page, const std::function<TiffHeader(int)>& tiff) {
    ImageHeader h;
    std::uint8_t first[16] = {};
    std::size_t n = sizeof first;
    while (n > 0 && !r.read(0, first, n)) --n;  // a file shorter than 16 bytes
    h.format = format_of_bytes(first, n);
    if (h.format.empty()) return h;
    if (h.format == "tiff") {
        const TiffHeader t = tiff(page);
        h.pages = t.pages;
        h.width = t.width, h.height = t.height;
        h.channels = t.grey ? 1 : 3;
    } else {
        h.pages = 1;  // only a TIFF file holds several
        if (page != 1) return h;
        if (h.format == "png") png(r, h);
        else if (h.format == "bmp") bmp(r, h);
        else if (h.format == "jpeg") jpeg(r, h);
        else if (h.format == "webp") webp(r, h);
        else if (h.format == "gif") gif(r, h);
    }
    if (!h.known_size()) h.width = h.height = 0;
    return h;
}

}  // namespace

ImageHeader read_header_memory(const std::uint8_t* data, std::size_t size, int page) {
    if (data == nullptr) size = 0;
    const Reader r{[&](std::uint64_t at, std::uint8_t* into, std::size_t n) {
        if (at > size || n > size - at) return false;
        std::memcpy(into, data + at, n);
        return true;
    }};
    return read_header(r, page, [&](int p) { return tiff_header_memory(data, size, p); });
}

ImageHeader read_header(const std::string& path, int page) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return {};
    const Reader r{[&](std::uint64_t at, std::uint8_t* into, std::size_t n) {
        return ::pread(fd, into, n, static_cast<off_t>(at)) == static_cast<ssize_t>(n);
    }};
    const ImageHeader h = read_header(r, page, [&](int p) { return tiff_header_file(path, p); });
    ::close(fd);
    return h;
}

}  // namespace imageio
