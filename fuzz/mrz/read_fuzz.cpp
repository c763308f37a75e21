// The zone reader on what the input makes of it. The first byte chooses:
//
//   even  the rest is zone text for mrz_parse (cut at the first NUL);
//   odd   a page: four more bytes choose the depth (1, 4, 8, 24, 32 or 16),
//         the width and height (0 to 255, or four times that; negative
//         heights too) and the resolution (0, 100, 200, 300 or 600 dpi,
//         or 2400); the rest of the input is the pixel rows, repeated.
//         The block holds exactly the header, the table and the rows.
//
// Whatever the input, the status is one of the library's codes; a refused
// call leaves a cleared result; a result read holds lines of its format's
// length, `valid` only with every check of the format passed and no
// unread character, and a region inside the page.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "fuzz_page.h"
#include "mrz.h"

namespace {

constexpr int kDepths[] = {8, 8, 8, 1, 4, 24, 32, 16};
constexpr std::int32_t kResolutions[] = {11811, 7874, 3937, 23622, 0, 94488, 11811, 5906};

void check_result(int status, const MrzResult& r, int width, int height) {
    if (status != MRZ_OK) {
        if (status < MRZ_FAILED || status > MRZ_NOT_FOUND) std::abort();
        const MrzResult zero{};
        if (std::memcmp(&r, &zero, sizeof r) != 0) std::abort();
        return;
    }
    if (r.format < MRZ_TD1 || r.format > MRZ_MRVB) std::abort();
    const int length = r.format == MRZ_TD1 ? 30 : r.format == MRZ_TD2 || r.format == MRZ_MRVB ? 36 : 44;
    if (r.line_count != (r.format == MRZ_TD1 ? 3 : 2)) std::abort();
    bool unread = false;
    for (int l = 0; l < r.line_count; ++l) {
        if (r.lines[l].length != length || std::strlen(r.lines[l].text) != static_cast<std::size_t>(length))
            std::abort();
        for (int i = 0; i < length; ++i) unread = unread || r.lines[l].text[i] == '?';
    }
    if (r.valid) {
        if (unread) std::abort();
        for (const MrzCheck& c : r.checks)
            if (c.present && !c.passed) std::abort();
    }
    if (r.finding_count < 0 || r.finding_count > MRZ_MAX_FINDINGS) std::abort();
    if (width > 0 && (r.region.x < 0 || r.region.y < 0 || r.region.x + r.region.width > width ||
                      r.region.y + r.region.height > height))
        std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 1) return 0;
    MrzResult result;
    if ((data[0] & 1) == 0) {
        const std::string text(reinterpret_cast<const char*>(data + 1), size - 1);
        check_result(mrz_parse(text.c_str(), &result), result, 0, 0);
        return 0;
    }
    if (size < 5) return 0;
    const int depth = kDepths[(data[1] >> 4) & 7];
    const int width = data[2] * ((data[1] & 1) != 0 ? 4 : 1);
    const int rows = data[3] * ((data[1] & 2) != 0 ? 4 : 1);
    const int stored = (data[1] & 4) != 0 ? -rows : rows;
    const std::int32_t resolution = kResolutions[data[4] & 7];
    fuzz_page::PageBlock page = fuzz_page::new_page(depth, width, rows, stored, resolution, resolution);
    const std::uint8_t* rest = data + 5;
    const std::size_t rest_size = size - 5;
    std::uint8_t* pixels = page.pixels();
    for (std::size_t i = 0; i < page.rows_bytes && rest_size > 0; ++i) pixels[i] = rest[i % rest_size];
    for (std::size_t i = 0; i < page.table; ++i) page.block[40 + i] = static_cast<std::uint8_t>(i / 4);
    check_result(mrz_read(page.header(), &result), result, width, rows);
    return 0;
}
