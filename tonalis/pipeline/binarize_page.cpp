/*
 * Decides a page in passes over horizontal strips of rows: boosted grey, paper mask, background
 * surface, then the answer bits. Each pass has to finish over the whole page before the next
 * begins, because windows reach into rows of neighbouring strips and the paper mean and ink
 * contrast are page-wide totals.
 */
#include <vector>

#include "pipeline/background_rules.h"
#include "pipeline/bit_rows.h"
#include "pipeline/exact_background.h"
#include "pipeline/parameters.h"
#include "pipeline/passes.h"
#include "pipeline/pipeline.h"
#include "pipeline/row_strips.h"
#include "pipeline/working_plane.h"

namespace tonalis {
namespace {

// The totals of all strips, added in strip order.
template <class T>
T total(const std::vector<T>& parts) {
    T sum{};
    for (const T& p : parts) sum += p;
    return sum;
}

}  // namespace

bool binarize_page(const cv::Mat& grey, const BitRows& out) {
    if (grey.empty() || grey.type() != CV_8UC1 || out.data == nullptr) return false;
    const int width = grey.cols;
    const int height = grey.rows;
    const int strip_total = strip_count(height);
    const std::size_t strips = static_cast<std::size_t>(strip_total);

    // One factor is widened first, so the product is not computed in int.
    const std::size_t pixels = static_cast<std::size_t>(height) * width;
    // The one 8-bit working plane.
    const WorkingPlane<std::uint8_t> boosted_plane(pixels);
    cv::Mat boosted(height, width, CV_8UC1, boosted_plane.data());
    for_each_strip(height, strip_total, [&](int first, int end, int) { boost_rows(grey, boosted, first, end); });

    // Each row starts on its own byte (10 pixels take 2 bytes), so strips never share a mask byte.
    const std::size_t mask_stride = (static_cast<std::size_t>(width) + 7) / 8;
    const WorkingPlane<std::uint8_t> mask_bits(mask_stride * height);
    const BitRows mask{mask_bits.data(), mask_stride};
    // One slot per strip lets strips store their tallies without locking; they are added up
    // afterwards.
    std::vector<std::int64_t> paper_sums(strips), paper_counts(strips);
    for_each_strip(height, strip_total, [&](int first, int end, int strip) {
        const PaperTally t = mask_rows(boosted, first, end, mask);
        paper_sums[static_cast<std::size_t>(strip)] = t.grey_sum;
        paper_counts[static_cast<std::size_t>(strip)] = t.count;
    });
    const std::int64_t paper_count = total(paper_counts);
    const std::uint8_t paper_mean =
        truncated_mean(static_cast<double>(total(paper_sums)), static_cast<double>(paper_count));

    const BlurKernels kernels(grey.size());
    // The mean is truncated, so a page without paper pixels and one averaging below 1 both end
    // here. Returning now also keeps the division by the mean in background_factor away from zero.
    if (paper_mean == 0) {
        // The threshold is 0 everywhere: white is every pixel above 0.
        for_each_strip(height, strip_total, [&](int first, int end, int) {
            std::vector<std::uint8_t> flags(static_cast<std::size_t>(width));
            for (int y = first; y < end; ++y) {
                const std::uint8_t* g = boosted.ptr<std::uint8_t>(y);
                for (int x = 0; x < width; ++x) flags[x] = g[x] > 0;
                pack_flags(flags.data(), width, out.row(y));
            }
        });
        return true;
    }

    // The surface, kept to 1/256 of a level between the two uses.
    const WorkingPlane<std::uint16_t> surface(pixels);
    std::vector<std::int64_t> contrasts(strips);
    for_each_strip(height, strip_total, [&](int first, int end, int strip) {
        // Built per strip because it caches a row as it works; the kernels are only read and can
        // be shared.
        ExactBackground exact(boosted, mask, paper_mean, kernels);
        contrasts[static_cast<std::size_t>(strip)] = background_rows(exact, first, end, surface.data());
    });
    // Every pixel that is not paper counts as ink. Without ink the contrast is 0 and the factor 1.
    const std::int64_t ink_count = static_cast<std::int64_t>(width) * height - paper_count;
    const std::uint8_t ink_contrast =
        truncated_mean(static_cast<double>(total(contrasts)), static_cast<double>(ink_count));
    // With a paper mean of 200 and a contrast of 100 this is 1 - 100 * 0.5 / 200 = 0.75.
    const double factor = background_factor(paper_mean, ink_contrast, kBackgroundK);
    for_each_strip(height, strip_total, [&](int first, int end, int) {
        ExactBackground exact(boosted, mask, paper_mean, kernels);
        decide_rows(exact, surface.data(), factor, first, end, out);
    });
    return true;
}

}  // namespace tonalis
