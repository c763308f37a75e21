// TIFF files through libtiff, read from and written to memory. Errors of
// the decoder (a strip cut short, bad compressed data) are damage; its
// warnings (unknown tags and the like) are not.
#include <algorithm>
#include <cstring>

#include <tiffio.h>

#include "common/dib.h"
#include "common/grey_conversion.h"
#include "raster.h"
#include "tiff_codec.h"

namespace imageio {
namespace {

// A TIFF stream over a byte buffer: read-only over the caller's bytes, or
// growing into `out` when writing.
struct MemoryFile {
    const std::uint8_t* data = nullptr;
    std::vector<std::uint8_t>* out = nullptr;
    std::uint64_t size = 0;
    std::uint64_t at = 0;
    std::string problem;
};

tmsize_t mem_read(thandle_t h, void* buf, tmsize_t n) {
    auto* f = static_cast<MemoryFile*>(h);
    if (n < 0) return -1;
    const std::uint64_t left = f->at < f->size ? f->size - f->at : 0;
    const auto count = static_cast<std::uint64_t>(n) < left ? static_cast<std::uint64_t>(n) : left;
    const std::uint8_t* from = f->out ? f->out->data() : f->data;
    if (count > 0) std::memcpy(buf, from + f->at, count);
    f->at += count;
    return static_cast<tmsize_t>(count);
}

tmsize_t mem_write(thandle_t h, void* buf, tmsize_t n) {
    auto* f = static_cast<MemoryFile*>(h);
    if (f->out == nullptr || n < 0) return -1;
    const std::uint64_t end = f->at + static_cast<std::uint64_t>(n);
    if (end > f->out->size()) f->out->resize(end);
    std::memcpy(f->out->data() + f->at, buf, static_cast<std::size_t>(n));
    f->at = end;
    if (end > f->size) f->size = end;
    return n;
}

toff_t mem_seek(thandle_t h, toff_t offset, int whence) {
    auto* f = static_cast<MemoryFile*>(h);
    std::uint64_t base = whence == SEEK_CUR ? f->at : whence == SEEK_END ? f->size : 0;
    f->at = base + offset;
    return f->at;
}

int mem_close(thandle_t) { return 0; }
toff_t mem_size(thandle_t h) { return static_cast<MemoryFile*>(h)->size; }
int mem_map(thandle_t, void**, toff_t*) { return 0; }
void mem_unmap(thandle_t, void*, toff_t) {}

// The first error of the decoder, kept in the std::string `user`.
int on_error(TIFF*, void* user, const char* module, const char* format, va_list args) {
    auto* problem = static_cast<std::string*>(user);
    if (problem->empty()) {
        char text[256];
        std::vsnprintf(text, sizeof text, format, args);
        *problem = std::string(module ? module : "TIFF") + ": " + text;
    }
    return 1;
}

int on_warning(TIFF*, void*, const char*, const char*, va_list) { return 1; }

// Open options that keep the first error in `problem` and drop warnings;
// null when libtiff has no memory for them.
TIFFOpenOptions* open_options(std::string& problem) {
    TIFFOpenOptions* options = TIFFOpenOptionsAlloc();
    if (options == nullptr) return nullptr;
    TIFFOpenOptionsSetErrorHandlerExtR(options, on_error, &problem);
    TIFFOpenOptionsSetWarningHandlerExtR(options, on_warning, &problem);
    return options;
}

struct TiffHandle {
    TIFF* tif = nullptr;
    ~TiffHandle() {
        if (tif != nullptr) TIFFClose(tif);
    }
};

TIFF* open_memory(MemoryFile& f, const char* mode) {
    TIFFOpenOptions* options = open_options(f.problem);
    if (options == nullptr) return nullptr;
    TIFF* tif = TIFFClientOpenExt("page", mode, &f, mem_read, mem_write, mem_seek, mem_close, mem_size, mem_map,
                                  mem_unmap, options);
    TIFFOpenOptionsFree(options);
    return tif;
}

bool is_grey(TIFF* tif) {
    std::uint16_t photometric = 0, samples = 1;
    TIFFGetFieldDefaulted(tif, TIFFTAG_SAMPLESPERPIXEL, &samples);
    if (!TIFFGetField(tif, TIFFTAG_PHOTOMETRIC, &photometric)) return samples == 1;
    return samples <= 2 && (photometric == PHOTOMETRIC_MINISBLACK || photometric == PHOTOMETRIC_MINISWHITE);
}

// The orientation libtiff is asked for so that it turns nothing: the file's
// own, or the one of 1-4 with the same flips for 5-8, whose exchange of
// rows and columns libtiff does not do. The loader then turns the page
// itself, or leaves it as stored when asked to.
std::uint16_t stored_order(std::uint16_t orientation) {
    if (orientation < ORIENTATION_TOPLEFT || orientation > ORIENTATION_LEFTBOT) return ORIENTATION_TOPLEFT;
    return orientation <= ORIENTATION_BOTLEFT ? orientation : static_cast<std::uint16_t>(orientation - 4);
}

// Bytes of the open file at `at`, through libtiff's own reading of it
// (libtiff seeks before each read of its own).
bool read_at(TIFF* tif, std::uint64_t at, std::uint8_t* into, std::size_t n) {
    const thandle_t handle = TIFFClientdata(tif);
    if (TIFFGetSeekProc(tif)(handle, at, SEEK_SET) != at) return false;
    return TIFFGetReadProc(tif)(handle, into, static_cast<tmsize_t>(n)) == static_cast<tmsize_t>(n);
}

std::uint32_t word(const std::uint8_t* b, int bytes, bool big) {
    std::uint32_t v = 0;
    for (int i = 0; i < bytes; ++i) v |= std::uint32_t{b[big ? bytes - 1 - i : i]} << (8 * i);
    return v;
}

// Whether each of the `count` directories of the file's chain is a
// reduced-resolution copy of another image (a thumbnail or preview), by
// its NewSubfileType entry. Only the directories' entries are read, not
// parsed as libtiff reads a directory, so that counting a file of many
// pages stays cheap. A directory past a break in the chain is no copy.
std::vector<bool> reduced_directories(TIFF* tif, tdir_t count) {
    constexpr std::uint32_t kMaxEntries = 4096;
    std::vector<bool> reduced(count, false);
    const bool big = TIFFIsBigEndian(tif) != 0;
    std::uint8_t b[4];
    if (!read_at(tif, 4, b, 4)) return reduced;
    std::uint64_t ifd = word(b, 4, big);
    std::vector<std::uint8_t> entries;
    for (tdir_t d = 0; d < count && ifd != 0; ++d) {
        if (!read_at(tif, ifd, b, 2)) break;
        const std::uint32_t n = word(b, 2, big);
        if (n > kMaxEntries) break;
        entries.resize(12 * std::size_t{n} + 4);
        if (!read_at(tif, ifd + 2, entries.data(), entries.size())) break;
        for (std::uint32_t e = 0; e < n; ++e) {
            const std::uint8_t* entry = entries.data() + 12 * std::size_t{e};
            if (word(entry, 2, big) != TIFFTAG_SUBFILETYPE) continue;
            const std::uint32_t type = word(entry + 2, 2, big);  // LONG, or SHORT left-justified
            const std::uint32_t value = type == TIFF_SHORT ? word(entry + 8, 2, big) : word(entry + 8, 4, big);
            reduced[d] = (value & FILETYPE_REDUCEDIMAGE) != 0;
        }
        ifd = word(entries.data() + 12 * std::size_t{n}, 4, big);
    }
    return reduced;
}

// The directories that are pages, in file order: all but the reduced-
// resolution copies; a file of reduced images only has them all as its
// pages.
std::vector<tdir_t> page_directories(TIFF* tif) {
    const tdir_t count = std::min<tdir_t>(TIFFNumberOfDirectories(tif), 0x7FFFFFFF);
    const std::vector<bool> reduced = reduced_directories(tif, count);
    std::vector<tdir_t> pages;
    for (tdir_t d = 0; d < count; ++d)
        if (!reduced[d]) pages.push_back(d);
    if (pages.empty())
        for (tdir_t d = 0; d < count; ++d) pages.push_back(d);
    return pages;
}

// The pages of an open file and the size and colour of page `page`, from
// its image directories alone.
TiffHeader header_of(TIFF* tif, int page) {
    TiffHeader h;
    if (tif == nullptr) return h;
    const std::vector<tdir_t> pages = page_directories(tif);
    h.pages = static_cast<int>(pages.size());
    if (page < 1 || page > h.pages || !TIFFSetDirectory(tif, pages[static_cast<std::size_t>(page - 1)])) return h;
    std::uint32_t width = 0, height = 0;
    if (!TIFFGetField(tif, TIFFTAG_IMAGEWIDTH, &width) || !TIFFGetField(tif, TIFFTAG_IMAGELENGTH, &height)) return h;
    h.width = width, h.height = height;
    h.grey = is_grey(tif);
    return h;
}

}  // namespace

TiffHeader tiff_header_memory(const std::uint8_t* data, std::size_t size, int page) {
    MemoryFile f;
    f.data = data;
    f.size = size;
    TiffHandle h;
    h.tif = open_memory(f, "rm");
    return header_of(h.tif, page);
}

TiffHeader tiff_header_file(const std::string& path, int page) {
    std::string problem;
    TIFFOpenOptions* options = open_options(problem);
    if (options == nullptr) return {};
    TiffHandle h;
    h.tif = TIFFOpenExt(path.c_str(), "rm", options);  // not mapped: only the directories are read
    TIFFOpenOptionsFree(options);
    return header_of(h.tif, page);
}

Decoded decode_tiff(const std::uint8_t* data, std::size_t size, std::uint64_t max_pixels, int page) {
    MemoryFile f;
    f.data = data;
    f.size = size;
    TiffHandle h;
    h.tif = open_memory(f, "rm");
    if (h.tif == nullptr)
        return decode_failure(LoadStatus::damaged,
                              "damaged TIFF data: " + (f.problem.empty() ? "no image" : f.problem));
    // What counting the directories finds wrong further on (a chain that
    // loops) is no fault of this page.
    const std::string opened = f.problem;
    const std::vector<tdir_t> directories = page_directories(h.tif);
    f.problem = opened;
    const auto pages = static_cast<std::uint64_t>(directories.size());
    if (pages == 0)
        return decode_failure(LoadStatus::damaged,
                              "damaged TIFF data: " + (f.problem.empty() ? "no image directory" : f.problem));
    if (page < 1 || static_cast<std::uint64_t>(page) > pages) {
        Decoded missing = decode_failure(LoadStatus::no_such_page, "the file has " + std::to_string(pages) +
                                                                       (pages == 1 ? " page" : " pages") +
                                                                       ", not a page " + std::to_string(page));
        missing.pages = static_cast<int>(std::min<std::uint64_t>(pages, 0x7FFFFFFF));
        return missing;
    }
    if (!TIFFSetDirectory(h.tif, directories[static_cast<std::size_t>(page - 1)]))
        return decode_failure(LoadStatus::damaged,
                              "damaged TIFF data: " + (f.problem.empty() ? "unreadable page directory" : f.problem));
    std::uint32_t width = 0, height = 0;
    TIFFGetField(h.tif, TIFFTAG_IMAGEWIDTH, &width);
    TIFFGetField(h.tif, TIFFTAG_IMAGELENGTH, &height);
    const bool grey = is_grey(h.tif);
    if (auto refused = refuse_size(width, height, 4, max_pixels)) return std::move(*refused);
    std::uint16_t orientation = 0;
    if (!TIFFGetField(h.tif, TIFFTAG_ORIENTATION, &orientation)) orientation = 0;
    Decoded out;
    out.pages = static_cast<int>(pages);
    out.orientation = orientation >= 1 && orientation <= 8 ? orientation : 0;
    Raster& raster = out.raster;
    try {
        std::vector<std::uint32_t> rgba(static_cast<std::size_t>(width) * height);
        if (!TIFFReadRGBAImageOriented(h.tif, width, height, rgba.data(), stored_order(orientation), 1) ||
            !f.problem.empty())
            return decode_failure(LoadStatus::damaged,
                                  "damaged TIFF data: " + (f.problem.empty() ? "unreadable pixels" : f.problem));
        raster.reshape(static_cast<int>(width), static_cast<int>(height), grey ? 1 : 3);
        std::vector<std::uint8_t>& samples = raster.samples.cells;
        for (std::size_t i = 0; i < rgba.size(); ++i) {
            const std::uint32_t p = rgba[i];
            if (grey) {
                samples[i] = static_cast<std::uint8_t>(TIFFGetR(p));
            } else {
                samples[3 * i] = static_cast<std::uint8_t>(TIFFGetB(p));
                samples[3 * i + 1] = static_cast<std::uint8_t>(TIFFGetG(p));
                samples[3 * i + 2] = static_cast<std::uint8_t>(TIFFGetR(p));
            }
        }
    } catch (const std::bad_alloc&) {
        return decode_failure(LoadStatus::no_memory, "out of memory for the pixels");
    }
    float x = 0, y = 0;
    std::uint16_t unit = RESUNIT_INCH;
    TIFFGetFieldDefaulted(h.tif, TIFFTAG_RESOLUTIONUNIT, &unit);
    if (TIFFGetField(h.tif, TIFFTAG_XRESOLUTION, &x) && TIFFGetField(h.tif, TIFFTAG_YRESOLUTION, &y) && x > 0 &&
        y > 0 && x < 1e5f && y < 1e5f && (unit == RESUNIT_INCH || unit == RESUNIT_CENTIMETER)) {
        const double per_metre = unit == RESUNIT_INCH ? 1 / 0.0254 : 100.0;
        raster.resolution = Resolution{static_cast<int>(x * per_metre + 0.5), static_cast<int>(y * per_metre + 0.5)};
    }
    return out;
}

std::string encode_tiff(const BITMAPINFOHEADER* dib, const Resolution& res, std::vector<std::uint8_t>& bytes) {
    const int depth = dib->biBitCount;
    const int width = dib->biWidth, height = dib->biHeight;
    const bool bilevel = depth == 1;
    const bool colour = depth >= 24;
    bytes.clear();
    MemoryFile f;
    f.out = &bytes;
    TiffHandle h;
    h.tif = open_memory(f, "w");
    if (h.tif == nullptr) return "cannot start a TIFF stream";
    TIFFSetField(h.tif, TIFFTAG_IMAGEWIDTH, static_cast<std::uint32_t>(width));
    TIFFSetField(h.tif, TIFFTAG_IMAGELENGTH, static_cast<std::uint32_t>(height));
    TIFFSetField(h.tif, TIFFTAG_BITSPERSAMPLE, bilevel ? 1 : 8);
    TIFFSetField(h.tif, TIFFTAG_SAMPLESPERPIXEL, colour ? 3 : 1);
    TIFFSetField(h.tif, TIFFTAG_PHOTOMETRIC, colour ? PHOTOMETRIC_RGB : PHOTOMETRIC_MINISBLACK);
    TIFFSetField(h.tif, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
    TIFFSetField(h.tif, TIFFTAG_COMPRESSION, bilevel ? COMPRESSION_CCITTFAX4 : COMPRESSION_LZW);
    TIFFSetField(h.tif, TIFFTAG_ROWSPERSTRIP, bilevel ? static_cast<std::uint32_t>(height) : 64u);
    TIFFSetField(h.tif, TIFFTAG_RESOLUTIONUNIT, RESUNIT_INCH);
    TIFFSetField(h.tif, TIFFTAG_XRESOLUTION, static_cast<float>(res.x_ppm * 0.0254));
    TIFFSetField(h.tif, TIFFTAG_YRESOLUTION, static_cast<float>(res.y_ppm * 0.0254));
    const std::size_t stride = static_cast<std::size_t>(common::row_stride(depth, width));
    const std::uint8_t* rows = common::pixel_rows(dib);
    const std::size_t line_bytes =
        bilevel ? (static_cast<std::size_t>(width) + 7) / 8 : static_cast<std::size_t>(width) * (colour ? 3 : 1);
    std::vector<std::uint8_t> line(line_bytes);
    for (int y = 0; y < height; ++y) {
        const std::uint8_t* in = rows + static_cast<std::size_t>(height - 1 - y) * stride;
        if (!bilevel && !colour) {
            common::grey_row(depth, in, width, common::kGrey8Step17, line.data());
        } else {
            for (int x = 0; x < width; ++x) {
                const auto ux = static_cast<std::size_t>(x);
                if (bilevel) {
                    // Bit set = white in a min-is-black page, as in the DIB's kit table.
                    if (x % 8 == 0) line[ux / 8] = 0;
                    if (common::read_pixel(1, in, 0, x, 0)) line[ux / 8] |= static_cast<std::uint8_t>(0x80 >> (x % 8));
                } else {
                    const std::uint8_t* p = in + ux * static_cast<std::size_t>(depth / 8);
                    line[3 * ux] = p[2];
                    line[3 * ux + 1] = p[1];
                    line[3 * ux + 2] = p[0];
                }
            }
        }
        if (TIFFWriteScanline(h.tif, line.data(), static_cast<std::uint32_t>(y), 0) < 0)
            return "cannot encode the TIFF rows" + (f.problem.empty() ? std::string() : ": " + f.problem);
    }
    if (!TIFFWriteDirectory(h.tif)) return "cannot finish the TIFF file";
    TIFFClose(h.tif);
    h.tif = nullptr;
    bytes.resize(f.size);
    return {};
}

}  // namespace imageio
