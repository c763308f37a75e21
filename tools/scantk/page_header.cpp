#include "page_header.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <set>

#include "imageio/image_file.h"

namespace scantk_cli {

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

void png(const Reader& r, PageHeader& h) {
    std::uint32_t w = 0, height = 0;
    unsigned colour = 0;
    if (!r.starts("IHDR", 4, 12) || !r.u32(16, true, w) || !r.u32(20, true, height) || !r.u8(25, colour)) return;
    h.width = w, h.height = height;
    h.channels = colour == 0 || colour == 4 ? 1 : 3;
}

void bmp(const Reader& r, PageHeader& h) {
    std::uint32_t w = 0, height = 0;
    unsigned depth = 0;
    if (!r.u32(18, false, w) || !r.u32(22, false, height) || !r.u16(28, false, depth)) return;
    const auto sw = static_cast<std::int32_t>(w), sh = static_cast<std::int32_t>(height);
    if (sw <= 0 || sh == 0 || sh == INT32_MIN) return;
    h.width = static_cast<std::uint64_t>(sw);
    h.height = static_cast<std::uint64_t>(sh < 0 ? -static_cast<std::int64_t>(sh) : sh);
    h.channels = depth < 8 ? 1 : 3;  // a palette page may become colour
}

void gif(const Reader& r, PageHeader& h) {
    unsigned w = 0, height = 0;
    if (!r.u16(6, false, w) || !r.u16(8, false, height)) return;
    h.width = w, h.height = height;
}

void webp(const Reader& r, PageHeader& h) {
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
void jpeg(const Reader& r, PageHeader& h) {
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

// The size of one image directory of a classic TIFF.
void tiff_directory(const Reader& r, bool big, std::uint32_t ifd, PageHeader& h) {
    unsigned entries = 0;
    if (!r.u16(ifd, big, entries)) return;
    unsigned samples = 1, photometric = 1;
    for (unsigned i = 0; i < entries && i < 1024; ++i) {
        const std::uint64_t entry = std::uint64_t{ifd} + 2 + 12 * std::uint64_t{i};
        unsigned tag = 0, type = 0;
        if (!r.u16(entry, big, tag) || !r.u16(entry + 2, big, type)) return;
        std::uint32_t value = 0;
        if (type == 3) {  // SHORT, left-justified in the value field
            unsigned v = 0;
            if (!r.u16(entry + 8, big, v)) return;
            value = v;
        } else if (!r.u32(entry + 8, big, value)) {
            return;
        }
        if (tag == 256) h.width = value;
        if (tag == 257) h.height = value;
        if (tag == 262) photometric = value;
        if (tag == 277) samples = value;
    }
    h.channels = samples == 1 && photometric <= 1 ? 1 : 3;
}

// Page `page` of a classic TIFF, and the count of its pages: the chain of
// image directories, each at most once.
void tiff(const Reader& r, int page, PageHeader& h) {
    constexpr int kMaxPages = 10000;
    unsigned order = 0;
    std::uint32_t ifd = 0;
    if (!r.u16(0, false, order)) return;
    const bool big = order == 0x4D4D;
    if (!r.u32(4, big, ifd)) return;
    std::set<std::uint32_t> seen;
    while (ifd != 0 && static_cast<int>(seen.size()) < kMaxPages && seen.insert(ifd).second) {
        if (static_cast<int>(seen.size()) == page) tiff_directory(r, big, ifd, h);
        unsigned entries = 0;
        if (!r.u16(ifd, big, entries) || !r.u32(std::uint64_t{ifd} + 2 + 12 * std::uint64_t{entries}, big, ifd)) break;
    }
    h.pages = std::max<int>(1, static_cast<int>(seen.size()));
}

PageHeader read_header(const Reader& r, int page) {
    PageHeader h;
    std::uint8_t first[16] = {};
    std::size_t n = sizeof first;
    while (n > 0 && !r.read(0, first, n)) --n;  // a file shorter than 16 bytes
    h.format = imageio::format_of_bytes(first, n);
    if (h.format == "png") png(r, h);
    else if (h.format == "bmp") bmp(r, h);
    else if (h.format == "jpeg") jpeg(r, h);
    else if (h.format == "tiff") tiff(r, page, h);
    else if (h.format == "webp") webp(r, h);
    else if (h.format == "gif") gif(r, h);
    if (!h.known_size()) h.width = h.height = 0;
    return h;
}

}  // namespace

PageHeader read_page_header(const std::uint8_t* data, std::size_t size, int page) {
    return read_header(Reader{[&](std::uint64_t at, std::uint8_t* into, std::size_t n) {
                           if (at > size || n > size - at) return false;
                           std::memcpy(into, data + at, n);
                           return true;
                       }},
                       page);
}

PageHeader read_page_header(const std::string& path, int page) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return {};
    const PageHeader h = read_header(Reader{[&](std::uint64_t at, std::uint8_t* into, std::size_t n) {
                                         return ::pread(fd, into, n, static_cast<off_t>(at)) == static_cast<ssize_t>(n);
                                     }},
                                     page);
    ::close(fd);
    return h;
}

}  // namespace scantk_cli
