#include "document/pattern_search.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <new>

#include "common/dib.h"
#include "core/rounding.h"
#include "core/working_image.h"

namespace sievra {

std::int32_t strip_threshold(double mean, double sd, int bit_count) {
    const std::int32_t t = round_half_away(mean - 0.2 * sd);
    return bit_count == 4 ? std::clamp(t, 2, 11) : std::clamp(t, 32, 190);
}

void split_bands(const std::int32_t* strip_sums, int rows, std::int32_t threshold, PatternRecord& record) {
    std::memset(&record, 0, sizeof record);
    record.threshold = threshold;
    // light when threshold <= sum / 5, i.e. 5 * threshold <= sum (exact).
    const std::int64_t bar = 5 * static_cast<std::int64_t>(threshold);
    int y = 0;
    while (y < rows) {
        const bool light = strip_sums[y] >= bar;
        int end = y;
        while (end + 1 < rows && (strip_sums[end + 1] >= bar) == light) ++end;
        std::int32_t& count = light ? record.light_count : record.dark_count;
        Band* bands = light ? record.light : record.dark;
        if (count < kMaxBands) bands[count++] = Band{y, end};
        y = end + 1;
    }
}

BandLimits band_limits(int resolution) {
    return {round_half_away(resolution * 1.4 / 1000.0), round_half_away(resolution * 2.4 / 1000.0)};
}

bool bands_accepted(const PatternRecord& record, int resolution) {
    if (record.dark_count < 3 || record.light_count < 1) return false;
    const BandLimits limits = band_limits(resolution);
    const auto bad = [&](const Band& b) {
        const std::int64_t length = static_cast<std::int64_t>(b.last) - b.first + 1;
        return length < limits.shortest || length > limits.longest;
    };
    int bad_count = 0;
    for (int i = 1; i < record.dark_count - 1; ++i) bad_count += bad(record.dark[i]);
    for (int i = 0; i < record.light_count; ++i) bad_count += bad(record.light[i]);
    const int judged = record.dark_count - 2 + record.light_count;
    return static_cast<double>(bad_count) / judged <= 0.3;
}

PatternOutcome search_reference_pattern(const BITMAPINFOHEADER* image, PatternRecord& record) {
    std::memset(&record, 0, sizeof record);
    const int width = image->biWidth;
    const int height = image->biHeight;
    const int depth = image->biBitCount;
    if (width < kStripColumns) return PatternOutcome::kNotFound;
    WorkingImagePtr strip(new_working_image(kStripColumns, height, depth, image->biYPelsPerMeter));
    if (!strip) return PatternOutcome::kFailed;
    const std::uint8_t* rows = common::pixel_rows(image);
    const auto stride = static_cast<std::size_t>(common::row_stride(depth, width));
    // The strip's row sums; allocated without throwing, so that running out
    // of memory is the search's failure.
    const std::unique_ptr<std::int32_t[]> sums(new (std::nothrow) std::int32_t[static_cast<std::size_t>(height)]());
    if (!sums) return PatternOutcome::kFailed;
    double total = 0;
    double total_squares = 0;
    for (int y = 0; y < height; ++y) {
        const std::uint8_t* row = rows + static_cast<std::size_t>(y) * stride;
        for (int x = 0; x < kStripColumns; ++x) strip->write_grey(x, y, common::read_pixel(depth, row, stride, x, 0));
        std::int32_t sum = 0;
        for (int x = 0; x < kStripColumns; ++x) {
            const int v = strip->read(x, y);
            sum += v;
            total_squares += static_cast<double>(v) * v;
        }
        sums[static_cast<std::size_t>(y)] = sum;
        total += sum;
    }
    const double n = static_cast<double>(kStripColumns) * height;
    const double mean = total / n;
    const double sd = std::sqrt(std::max(0.0, total_squares / n - mean * mean));
    split_bands(sums.get(), height, strip_threshold(mean, sd, depth), record);
    if (!bands_accepted(record, image->biYPelsPerMeter)) {
        std::memset(&record, 0, sizeof record);
        return PatternOutcome::kNotFound;
    }
    return PatternOutcome::kFound;
}

}  // namespace sievra
