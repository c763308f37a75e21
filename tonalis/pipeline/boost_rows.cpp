#include <algorithm>
#include <cstdint>
#include <vector>

#include "pipeline/passes.h"

namespace tonalis {

void boost_rows(const cv::Mat& grey, cv::Mat& boosted, int first, int end) {
    const int width = grey.cols;
    const int last_row = grey.rows - 1;
    // The 5-row maximum of a row, two edge copies on either side: copies of
    // an edge value never change a maximum, so the window needs no bounds.
    std::vector<std::uint8_t> padded(static_cast<std::size_t>(width) + 4);
    std::uint8_t* column_max = padded.data() + 2;
    for (int y = first; y < end; ++y) {
        const std::uint8_t* r0 = grey.ptr<std::uint8_t>(std::max(y - 2, 0));
        const std::uint8_t* r1 = grey.ptr<std::uint8_t>(std::max(y - 1, 0));
        const std::uint8_t* r2 = grey.ptr<std::uint8_t>(y);
        const std::uint8_t* r3 = grey.ptr<std::uint8_t>(std::min(y + 1, last_row));
        const std::uint8_t* r4 = grey.ptr<std::uint8_t>(std::min(y + 2, last_row));
        for (int x = 0; x < width; ++x) {
            column_max[x] = std::max(std::max(std::max(r0[x], r1[x]), std::max(r3[x], r4[x])), r2[x]);
        }
        column_max[-2] = column_max[-1] = column_max[0];
        column_max[width] = column_max[width + 1] = column_max[width - 1];
        std::uint8_t* out = boosted.ptr<std::uint8_t>(y);
        for (int x = 0; x < width; ++x) {
            const std::uint8_t* m = column_max + x - 2;
            const std::uint16_t top = std::max(std::max(std::max(m[0], m[1]), std::max(m[3], m[4])), m[2]);
            const std::uint16_t grey_level = r2[x];
            // 0.2 * (top - grey) never lies on a half, so rounding it is
            // (d + 2) / 5, here as a product (exact for d + 2 < 1024; in 16
            // bits, since 257 * 205 < 2^16).
            const std::uint16_t lift =
                static_cast<std::uint16_t>(static_cast<std::uint16_t>((top - grey_level + 2) * 205) >> 10);
            out[x] = static_cast<std::uint8_t>(grey_level > lift ? grey_level - lift : 0);
        }
    }
}

}  // namespace tonalis
