// GIF files through giflib, read from memory. A GIF page is its first
// picture placed on the logical screen; uncovered and transparent pixels
// are white, as the paper under a scan would be. A file of several
// pictures (an animation) is refused rather than read on its first frame,
// since a page is one picture. A page whose colours are all grey becomes
// a grey page.
#include <gif_lib.h>

#include <algorithm>
#include <cstring>

#include "raster.h"

namespace imageio {
namespace {

struct Source {
    const std::uint8_t* data;
    std::size_t size;
    std::size_t at;
};

int read_bytes(GifFileType* gif, GifByteType* out, int n) {
    auto* src = static_cast<Source*>(gif->UserData);
    if (n <= 0) return 0;
    const std::size_t count = std::min(static_cast<std::size_t>(n), src->size - src->at);
    std::memcpy(out, src->data + src->at, count);
    src->at += count;
    return static_cast<int>(count);
}

struct GifHandle {
    GifFileType* gif = nullptr;
    ~GifHandle() {
        int error = 0;
        if (gif != nullptr) DGifCloseFile(gif, &error);
    }
};

Decoded gif_damage(const GifFileType* gif) {
    const char* why = GifErrorString(gif->Error);
    return decode_failure(LoadStatus::damaged, std::string("damaged GIF data: ") + (why ? why : "unreadable"));
}

// The transparent colour index a Graphic Control extension names, or -1.
int transparent_index(const GifByteType* block) {
    if (block == nullptr || block[0] < 4 || (block[1] & 1) == 0) return -1;
    return block[4];
}

// Reads the rest of the current extension, keeping the transparent index
// of a Graphic Control extension.
bool read_extension(GifFileType* gif, int& transparent) {
    int code = 0;
    GifByteType* block = nullptr;
    if (DGifGetExtension(gif, &code, &block) == GIF_ERROR) return false;
    if (code == GRAPHICS_EXT_FUNC_CODE) transparent = transparent_index(block);
    while (block != nullptr)
        if (DGifGetExtensionNext(gif, &block) == GIF_ERROR) return false;
    return true;
}

bool all_grey(const std::vector<std::uint8_t>& bgr) {
    for (std::size_t i = 0; i < bgr.size(); i += 3)
        if (bgr[i] != bgr[i + 1] || bgr[i] != bgr[i + 2]) return false;
    return true;
}

}  // namespace

Decoded decode_gif(const std::uint8_t* data, std::size_t size, std::uint64_t max_pixels) {
    Source src{data, size, 0};
    GifHandle h;
    int error = 0;
    h.gif = DGifOpen(&src, read_bytes, &error);
    if (h.gif == nullptr) {
        const char* why = GifErrorString(error);
        return decode_failure(LoadStatus::damaged, std::string("damaged GIF data: ") + (why ? why : "no image"));
    }
    GifFileType* gif = h.gif;
    Decoded out;
    Raster& raster = out.raster;
    int transparent = -1;
    int pictures = 0;
    GifRecordType record = UNDEFINED_RECORD_TYPE;
    do {
        if (DGifGetRecordType(gif, &record) == GIF_ERROR) return gif_damage(gif);
        if (record == EXTENSION_RECORD_TYPE) {
            if (!read_extension(gif, transparent)) return gif_damage(gif);
        } else if (record == IMAGE_DESC_RECORD_TYPE) {
            if (DGifGetImageDesc(gif) == GIF_ERROR) return gif_damage(gif);
            if (++pictures > 1)
                return decode_failure(LoadStatus::unsupported,
                                      "an animated GIF image (several pictures) is not supported");
            const GifImageDesc& desc = gif->Image;
            const ColorMapObject* colours = desc.ColorMap ? desc.ColorMap : gif->SColorMap;
            if (colours == nullptr) return decode_failure(LoadStatus::damaged, "damaged GIF data: no colour table");
            if (desc.Left < 0 || desc.Top < 0 || desc.Width <= 0 || desc.Height <= 0)
                return decode_failure(LoadStatus::damaged, "the header gives no pixels");
            const std::uint64_t right = static_cast<std::uint64_t>(desc.Left) + static_cast<std::uint64_t>(desc.Width);
            const std::uint64_t bottom = static_cast<std::uint64_t>(desc.Top) + static_cast<std::uint64_t>(desc.Height);
            const std::uint64_t width =
                std::max<std::uint64_t>(right, static_cast<std::uint64_t>(std::max(gif->SWidth, 0)));
            const std::uint64_t height =
                std::max<std::uint64_t>(bottom, static_cast<std::uint64_t>(std::max(gif->SHeight, 0)));
            if (auto refused = refuse_size(width, height, 3, max_pixels)) return std::move(*refused);
            try {
                raster.reshape(static_cast<int>(width), static_cast<int>(height), 3, 255);
                std::vector<GifPixelType> line(static_cast<std::size_t>(desc.Width));
                // Interlaced pictures store every 8th row from 0, every 8th from 4,
                // every 4th from 2, then every 2nd from 1.
                static const int kStart[] = {0, 4, 2, 1}, kStep[] = {8, 8, 4, 2};
                const int passes = desc.Interlace ? 4 : 1;
                for (int pass = 0; pass < passes; ++pass)
                    for (int y = desc.Interlace ? kStart[pass] : 0; y < desc.Height;
                         y += desc.Interlace ? kStep[pass] : 1) {
                        if (DGifGetLine(gif, line.data(), desc.Width) == GIF_ERROR) return gif_damage(gif);
                        std::uint8_t* row =
                            raster.samples.cells.data() +
                            ((static_cast<std::size_t>(desc.Top) + static_cast<std::size_t>(y)) * width +
                             static_cast<std::size_t>(desc.Left)) *
                                3;
                        for (std::size_t x = 0; x < line.size(); ++x) {
                            const int index = line[x];
                            if (index == transparent) continue;
                            if (index >= colours->ColorCount)
                                return decode_failure(LoadStatus::damaged,
                                                      "damaged GIF data: a colour outside the table");
                            const GifColorType& c = colours->Colors[index];
                            row[3 * x] = c.Blue;
                            row[3 * x + 1] = c.Green;
                            row[3 * x + 2] = c.Red;
                        }
                    }
            } catch (const std::bad_alloc&) {
                return decode_failure(LoadStatus::no_memory, "out of memory for the pixels");
            }
            transparent = -1;
        }
    } while (record != TERMINATE_RECORD_TYPE);
    if (pictures == 0) return decode_failure(LoadStatus::damaged, "damaged GIF data: no picture");
    if (all_grey(raster.samples.cells)) {
        std::vector<std::uint8_t>& samples = raster.samples.cells;
        for (std::size_t i = 0, n = samples.size() / 3; i < n; ++i) samples[i] = samples[3 * i];
        samples.resize(samples.size() / 3);
        raster.samples.width /= 3;
        raster.channels = 1;
    }
    return out;
}

}  // namespace imageio
