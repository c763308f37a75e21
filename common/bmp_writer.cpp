#include <cstdio>
#include <cstring>

#include "common/dib.h"

namespace common {
namespace {

void put32(unsigned char* p, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) p[i] = static_cast<unsigned char>(v >> (8 * i));
}

}  // namespace

bool write_bmp_file(const char* path, const BITMAPINFOHEADER* dib) {
    if (path == nullptr || dib == nullptr) return false;
    const int depth = dib->biBitCount;
    const auto block = dib_block_bytes(depth, dib->biWidth, dib->biHeight);
    if (!block) return false;
    const auto table = static_cast<std::uint32_t>(colour_table_bytes(depth));

    unsigned char file_header[14] = {'B', 'M'};
    put32(file_header + 2, static_cast<std::uint32_t>(*block + 14));
    put32(file_header + 10, table + 54);

    std::FILE* f = std::fopen(path, "wb");
    if (f == nullptr) return false;
    const bool ok = std::fwrite(file_header, 1, sizeof file_header, f) == sizeof file_header &&
                    std::fwrite(dib, 1, *block, f) == *block;
    return std::fclose(f) == 0 && ok;
}

}  // namespace common
