#include "entry/read_page.h"

#include <algorithm>
#include <cmath>

#include "common/grey_conversion.h"
#include "common/grey_image.h"
#include "find/cut_out.h"
#include "find/page_view.h"
#include "find/zones.h"
#include "parse/parse_zone.h"
#include "read/read_line.h"

namespace mrz {

namespace {

// At most this many zones found on a page are read.
constexpr std::size_t kZonesRead = 4;
constexpr double kPi = 3.14159265358979323846;

// The characters of a zone read in one direction; the sum of the lines'
// scores.
double read_zone(const PageView& page, const ZoneGrid& zone, MrzResult& r) {
    r = MrzResult{};
    r.line_count = zone.lines;
    double score = 0;
    for (int l = 0; l < zone.lines; ++l) {
        r.lines[l].length = zone.length;
        score += read_line(cut_line(page, zone, l), r.lines[l].characters);
    }
    return score;
}

// The smallest upright rectangle around every cell, and the direction of
// the lines, counter-clockwise from the page's x axis.
MrzRegion region_of(const ZoneGrid& zone, const PageView& page) {
    double x0 = 1e300, y0 = 1e300, x1 = -1e300, y1 = -1e300;
    for (int l = 0; l < zone.lines; ++l) {
        const ZoneLine& line = zone.line[static_cast<std::size_t>(l)];
        // A cell reaches half a pitch along the line and 0.6 pitch across.
        const double ax = line.sx / 2, ay = line.sy / 2, cx = -line.sy * 0.6, cy = line.sx * 0.6;
        for (double k : {0.0, zone.length - 1.0})
            for (double a : {-1.0, 1.0})
                for (double c : {-1.0, 1.0}) {
                    const double x = line.x0 + k * line.sx + a * ax + c * cx;
                    const double y = line.y0 + k * line.sy + a * ay + c * cy;
                    x0 = std::min(x0, x), y0 = std::min(y0, y), x1 = std::max(x1, x), y1 = std::max(y1, y);
                }
    }
    MrzRegion region;
    region.x = static_cast<int>(std::clamp(std::floor(x0), 0.0, page.grey.cols - 1.0));
    region.y = static_cast<int>(std::clamp(std::floor(y0), 0.0, page.grey.rows - 1.0));
    region.width = static_cast<int>(std::clamp(std::ceil(x1), 0.0, page.grey.cols - 1.0)) - region.x + 1;
    region.height = static_cast<int>(std::clamp(std::ceil(y1), 0.0, page.grey.rows - 1.0)) - region.y + 1;
    const ZoneLine& first = zone.line[0];
    double angle = std::atan2(-first.sy, first.sx) * 180 / kPi;
    if (angle <= -180) angle += 360;
    region.angle = static_cast<float>(angle);
    return region;
}

}  // namespace

int read_page(const BITMAPINFOHEADER& page, const Date& today, MrzResult& result) {
    const common::GreyImagePtr grey(common::new_grey_image_of(&page, common::kGrey8Step17));
    if (!grey) throw std::bad_alloc();
    PageView view{grey->view(), page.biYPelsPerMeter / 1000.0};
    const std::vector<ZoneGrid> zones = find_zones(view);

    bool found = false;
    double best_score = 0;
    MrzResult candidate;
    for (std::size_t z = 0; z < zones.size() && z < kZonesRead; ++z) {
        // Both reading directions; the one whose characters match better.
        const ZoneGrid ways[2] = {zones[z], turned_round(zones[z])};
        int way = 0;
        double score = read_zone(view, ways[0], candidate);
        MrzResult other;
        const double other_score = read_zone(view, ways[1], other);
        if (other_score > score) {
            candidate = other;
            score = other_score;
            way = 1;
        }
        if (!parse_zone(candidate, today)) continue;
        // A zone whose checks pass wins over one that only matches better.
        const double rank = score + (candidate.valid ? 1e6 : 0);
        if (found && rank <= best_score) continue;
        candidate.region = region_of(ways[way], view);
        result = candidate;
        best_score = rank;
        found = true;
    }
    return found ? MRZ_OK : MRZ_NOT_FOUND;
}

}  // namespace mrz
