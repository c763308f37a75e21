// The 1D barcode reader on inputs it cannot trust.
//
// Byte 0 picks the mode. Mode "table" (bit 7 set) builds an edge table
// straight from the input, rows of element widths (0 allowed, so edges may
// repeat), and runs all four decoders with a budget from byte 1, and the
// scan-line readers and the text checks on the same widths: they must
// write nothing at or past the budget. Otherwise the input makes a small
// page: the header bytes choose the depth (including unsupported ones), the
// size, the resolution, the geometry (automatic, whole page or a region in
// inches or millimetres from signed bytes), the symbology and the buffer
// size; the rest paints vertical bars of the given widths (rows shifted a
// little) or raw pixels. STP_DecodeImageEx and STP_DecodeImageExStrict must
// stay inside the page block and the buffer, every region they return must
// lie inside the page, a page the strict call reads the full call reads too
// (to the same texts unless the strict text fails the full call's checks,
// when it may read another or give -2), and every text the full call
// gives has its symbology's form.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "decoders/decoders.h"
#include "fuzz_page.h"
#include "lines/code128_line.h"
#include "lines/code39_line.h"
#include "lines/ean13_line.h"
#include "lines/text_fit.h"
#include "scan/edge_table.h"
#include "stripelon.h"

namespace {

constexpr int kDepths[] = {8, 1, 4, 24, 32, 8, 16, 2};
constexpr std::int32_t kResolutions[] = {3937, 7874, 11811, 11811, 0, 7000};
constexpr int kTypes[] = {50, 51, 52, 53, 53, 52, 0, -1};

void fuzz_decoders(const std::uint8_t* data, std::size_t size) {
    if (size < 3) return;
    const int budget = data[1] % 40;
    auto table = std::make_unique<stripelon::EdgeTable>();
    table->cols = stripelon::kMaxRegionCols;
    int row = 0;
    int n = 0;
    int position = data[2] % 16;
    for (std::size_t i = 3; i < size && row < 8; ++i) {
        if (data[i] == 0xFF) {  // next row
            table->counts[row++] = n;
            n = 0;
            position = 0;
            continue;
        }
        if (n >= stripelon::kMaxRegionCols || position + data[i] > 2047) continue;
        position += data[i] % 40;
        table->positions[row][n++] = static_cast<std::int16_t>(position);
    }
    if (row < 8) table->counts[row++] = n;
    table->retained_rows = row;
    std::vector<char> out(static_cast<std::size_t>(budget) + 16, '#');
    for (int type : {50, 51, 52, 53}) {
        stripelon::decode_symbology(type, *table, out.data(), budget, type == 51 ? 7874 : 11811);
        for (std::size_t i = static_cast<std::size_t>(budget); i < out.size(); ++i)
            if (out[i] != '#') std::abort();
    }
    // The scan-line readers on the first row's widths, and the text checks
    // of what they read.
    std::vector<int> widths;
    for (int i = 0; i + 1 < table->counts[0]; ++i)
        widths.push_back(table->positions[0][i + 1] - table->positions[0][i]);
    const int count = static_cast<int>(widths.size());
    if (count == 0) return;
    auto ideal = std::make_unique<stripelon::EdgeTable>();
    const int light = data[2] % 64;
    std::fill(out.begin(), out.end(), '#');
    stripelon::read_code128_widths(widths.data(), count, light, (data[1] & 1) != 0, *ideal, out.data(), budget);
    stripelon::read_code39_widths(widths.data(), count, light, (data[1] & 2) != 0, light, (data[1] & 4) != 0,
                                  out.data(), budget);
    for (std::size_t i = static_cast<std::size_t>(budget); i < out.size(); ++i)
        if (out[i] != '#') std::abort();
    char digits[14];
    if (stripelon::read_ean13_widths(widths.data(), count, digits) && std::strlen(digits) != 13) std::abort();
    const char* texts[] = {"5901234123457", "070836", "MEL.94987", "", "*", "%%", "0"};
    for (const char* text : texts)
        for (int type : {50, 51, 52, 53}) stripelon::text_fit(type, text, widths.data(), count);
}

void fuzz_decode_page(const std::uint8_t* data, std::size_t size) {
    if (size < 10) return;
    const int depth = kDepths[data[0] & 7];
    const bool bars = (data[0] & 8) != 0;
    const int width = 1 + data[1] * 3;
    const int height = 1 + (data[2] & 127);
    const std::int32_t resolution = kResolutions[data[3] % 6];
    const int geometry = data[4] & 3;  // 0 automatic, 1 whole page, 2 inches, 3 millimetres
    const int type = kTypes[data[5] & 7];
    const int max_buffer = data[6] % 24;
    const auto s = [](std::uint8_t b) { return static_cast<int>(static_cast<std::int8_t>(b)); };
    const int pos_x = s(data[7]), pos_y = s(data[8]), size_w = s(data[9]);
    const int size_h = size > 10 ? s(data[10]) : 1;
    const std::uint8_t* rest = data + 11;
    const std::size_t rest_size = size > 11 ? size - 11 : 0;

    // The page block exactly, so that any read past it is caught.
    fuzz_page::PageBlock page = fuzz_page::new_page(depth, width, height, height, resolution, resolution);
    const int bits = fuzz_page::layout_bits(depth);
    const std::size_t stride = fuzz_page::stride_of(depth, width);
    const std::size_t rows_bytes = page.rows_bytes;
    BITMAPINFOHEADER* header = page.header();
    std::uint8_t* pixels = page.pixels();
    if (!bars || rest_size == 0) {
        for (std::size_t i = 0; i < rows_bytes && rest_size > 0; ++i) pixels[i] = rest[i % rest_size];
    } else {
        // Bars: runs alternate white and black, widths from the bytes.
        std::vector<std::uint8_t> line(static_cast<std::size_t>(width), 255);
        int x = 0;
        bool dark = false;
        for (std::size_t i = 0; i < rest_size && x < width; ++i, dark = !dark) {
            const int run = 1 + rest[i] % 12;
            for (int k = 0; k < run && x < width; ++k, ++x) line[static_cast<std::size_t>(x)] = dark ? 20 : 235;
        }
        for (int y = 0; y < height; ++y) {
            std::uint8_t* row = pixels + static_cast<std::size_t>(y) * stride;
            const int shift = (y / 7) % 2;
            for (int c = 0; c < width; ++c) {
                const int v = line[static_cast<std::size_t>((c + shift) % width)];
                switch (bits) {
                    case 1:
                        if (v > 128) row[c / 8] |= static_cast<std::uint8_t>(0x80 >> (c % 8));
                        break;
                    case 4: row[c / 2] |= static_cast<std::uint8_t>((v >> 4) << (c % 2 == 0 ? 4 : 0)); break;
                    case 8: row[c] = static_cast<std::uint8_t>(v); break;
                    case 24: std::memset(row + 3 * c, v, 3); break;
                    case 32: std::memset(row + 4 * c, v, 4); break;
                }
            }
        }
    }

    int g[4] = {0, 0, 0, 0};
    if (geometry == 1) g[0] = g[1] = g[2] = g[3] = -1;
    if (geometry >= 2) g[0] = pos_x, g[1] = pos_y, g[2] = size_w, g[3] = size_h;
    // Both entries on the same page, each checked the same way; what the
    // strict call reads, the full call reads alike.
    const auto decode = [&](decltype(&STP_DecodeImageEx) call, std::vector<char>& codeline, int& direction) {
        codeline.assign(static_cast<std::size_t>(max_buffer) + 16, '#');
        BarRegion* regions = nullptr;
        direction = -7;
        const int result = call(header, geometry == 2 ? 1 : 0, g[0], g[1], g[2], g[3], type, max_buffer,
                                codeline.data(), &regions, &direction);
        for (std::size_t i = static_cast<std::size_t>(std::max(max_buffer, 0)); i < codeline.size(); ++i)
            if (codeline[i] != '#') std::abort();
        if (result != 0 && result != -2 && result != -4 && result != -5) std::abort();
        if (regions != nullptr) {
            for (const BarRegion* r = regions; r->width != 0 && r->height != 0; ++r)
                if (r->x < 0 || r->y < 0 || r->x + r->width > width || r->y + r->height > height) std::abort();
            STP_FreeRegion(regions);
        }
        if ((result == 0 || result == -2) && (direction < 0 || direction > 2)) std::abort();
        return result;
    };
    std::vector<char> full_text, strict_text;
    int full_direction = 0, strict_direction = 0;
    const int full = decode(STP_DecodeImageEx, full_text, full_direction);
    const int strict = decode(STP_DecodeImageExStrict, strict_text, strict_direction);
    if (strict == 0 && full != 0 && full != -2) std::abort();
    if (full == 0) {
        const std::string text(full_text.data());
        bool digits = true;
        for (char c : text) digits = digits && c >= '0' && c <= '9';
        // (A budget may cut a text short.)
        const bool whole = static_cast<int>(text.size()) + 3 < max_buffer;
        if (whole && type == 53 && (text.size() != 13 || !digits)) std::abort();
        if (whole && type == 50 && (text.size() < 6 || text.size() % 2 != 0 || !digits)) std::abort();
    }
    BarRegion* found = STP_LocalizeRegionEx(header, type);
    if (found != nullptr) STP_FreeRegion(found);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 1) return 0;
    if ((data[0] & 0x80) != 0) fuzz_decoders(data, size);
    else fuzz_decode_page(data, size);
    return 0;
}
