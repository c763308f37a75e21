// The size a page image will have once decoded, read from the first bytes
// and the header of its file without decoding it, so that the tool can
// refuse a page over a limit, and wait for room in its memory budget,
// before any pixel is allocated. A header this cannot read is left to the
// image loader, which reports what is wrong with the file.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace scantk_cli {

struct PageHeader {
    std::string format;  // "bmp", "png", "jpeg", "tiff", "webp", "gif"; "" when the bytes start as none of them
    std::uint64_t width = 0, height = 0;  // 0 when the header could not be read
    int channels = 3;                     // 1 for a grey page, 3 for colour (what the loader makes of it)
    int pages = 1;                        // the pages of a TIFF file (its image directories)

    bool known_size() const { return width > 0 && height > 0; }
    std::uint64_t pixels() const { return width * height; }
};

// The header of a file held in memory (all of it, or its first bytes),
// with the size of its page `page` (counting from 1; only TIFF files hold
// several).
PageHeader read_page_header(const std::uint8_t* data, std::size_t size, int page = 1);

// The same of a file on disk, reading only the parts it needs; a file
// that cannot be opened gives an empty format.
PageHeader read_page_header(const std::string& path, int page = 1);

}  // namespace scantk_cli
