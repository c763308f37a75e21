#include "straighten.h"

#include <cmath>
#include <cstring>
#include <numbers>

#include "edge_points.h"
#include "frame_search.h"
#include "resample.h"
#include "skew_search.h"

namespace skewfix {
namespace {

constexpr double kDegree = std::numbers::pi / 180.0;
constexpr double kMaxSkew = 12.0 * kDegree;     // search range of the coarse pass
constexpr double kNegligible = 0.05 * kDegree;  // below this the page stays as it is
constexpr double kMinContrast = 1.15;           // best profile over the median
constexpr std::size_t kMaxPoints = 60000;

}  // namespace

SkewEstimate estimate_skew(const common::GreyView& page, double pixels_per_mm) {
    SkewEstimate none;
    none.centre_x = 0.5 * (page.width - 1);
    none.centre_y = 0.5 * (page.height - 1);
    // The fine pass works on pixels of at most a sixth of a millimetre, the
    // coarse pass on pixels twice that size.
    const int fine_factor = pixels_per_mm >= 10 ? 2 : 1;
    const int coarse_factor = 2 * fine_factor;
    const common::Raster<std::uint8_t> fine_image =
        fine_factor > 1 ? reduce(page, fine_factor) : common::Raster<std::uint8_t>{};
    const common::GreyView fine_view = fine_factor > 1 ? common::grey_view(fine_image.view()) : page;
    const common::Raster<std::uint8_t> coarse_image = reduce(fine_view, 2);
    if (coarse_image.width < 8 || coarse_image.height < 8) return none;
    const EdgeSet coarse_edges = find_edges(common::grey_view(coarse_image.view()), coarse_factor, kMaxPoints);
    const AngleEstimate coarse =
        search_angle(coarse_edges, AngleSearch{0, kMaxSkew, 0.75 * kDegree, static_cast<double>(coarse_factor)},
                     page.width, page.height);
    if (!coarse.found || coarse.contrast < kMinContrast) return none;
    const EdgeSet fine_edges = find_edges(fine_view, fine_factor, kMaxPoints);
    // Two fine rounds: steps of 0.15 degree over the coarse step around the
    // coarse answer, then of 0.03 degree around the better one.
    const double bin = fine_factor;
    const AngleEstimate medium = search_angle(
        fine_edges, AngleSearch{coarse.angle, 0.75 * kDegree, 0.15 * kDegree, bin}, page.width, page.height);
    const double around = medium.found ? medium.angle : coarse.angle;
    const AngleEstimate fine =
        search_angle(fine_edges, AngleSearch{around, 0.15 * kDegree, 0.03 * kDegree, bin}, page.width, page.height);
    const double angle = fine.found ? fine.angle : around;
    if (std::abs(angle) < kNegligible || std::abs(angle) > kMaxSkew) return none;
    SkewEstimate skew = none;
    skew.angle = angle;
    const FrameCentre frame = find_frame_centre(fine_edges, angle, bin, page.width, page.height);
    if (frame.found) {
        skew.centre_x = frame.x;
        skew.centre_y = frame.y;
    }
    return skew;
}

StraightFrame frame_for(const SkewEstimate& skew, int width) {
    StraightFrame frame;
    frame.angle1 = static_cast<float>(skew.angle);
    frame.angle2 = static_cast<float>(skew.angle + std::numbers::pi / 2);
    if (skew.angle == 0) {
        frame.angle2 = static_cast<float>(std::numbers::pi / 2);
        frame.origin2_x = width - 1;
        return frame;
    }
    frame.identity = false;
    // The sines and cosines of the angles as the caller will compute them.
    const double c1 = std::cos(static_cast<double>(frame.angle1));
    const double s1 = std::sin(static_cast<double>(frame.angle1));
    const double c2 = std::cos(static_cast<double>(frame.angle2));
    const double s2 = std::sin(static_cast<double>(frame.angle2));
    const double cx = skew.centre_x;
    const double cy = skew.centre_y;
    frame.origin1_x = static_cast<int>(std::lround(cx - (c1 * cx + c2 * cy)));
    frame.origin1_y = static_cast<int>(std::lround(cy - (s1 * cx + s2 * cy)));
    frame.origin2_x = static_cast<int>(std::lround(frame.origin1_x + c1 * (width - 1)));
    frame.origin2_y = static_cast<int>(std::lround(frame.origin1_y + s1 * (width - 1)));
    return frame;
}

void straighten_into(const common::GreyView& page, const StraightFrame& frame, std::uint8_t* out) {
    const std::size_t out_stride = padded_row(page.width);
    if (frame.identity) {
        for (int y = 0; y < page.height; ++y)
            std::memcpy(out + static_cast<std::size_t>(y) * out_stride,
                        page.pixels + static_cast<std::size_t>(y) * page.row_step(), out_stride);
        return;
    }
    SampleFrame sample;
    sample.u1x = std::cos(static_cast<double>(frame.angle1));
    sample.u1y = std::sin(static_cast<double>(frame.angle1));
    sample.u2x = std::cos(static_cast<double>(frame.angle2));
    sample.u2y = std::sin(static_cast<double>(frame.angle2));
    sample.ox = frame.origin1_x;
    sample.oy = frame.origin1_y;
    resample(page, sample, out, page.width, page.height, out_stride);
}

}  // namespace skewfix
