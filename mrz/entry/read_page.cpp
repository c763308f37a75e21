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
#include "read/strip.h"

namespace mrz {

namespace {

// At most this many zones found on a page are read.
constexpr std::size_t kZonesRead = 4;
constexpr double kPi = 3.14159265358979323846;

// The zone's lines cut out upright, first line first.
std::vector<Strip> cut_lines(const PageView& page, const ZoneGrid& zone) {
    std::vector<Strip> strips;
    for (int l = 0; l < zone.lines; ++l) strips.push_back(cut_line(page, zone, l));
    return strips;
}

// The same lines read the other way: each turned, their order reversed.
std::vector<Strip> turned_lines(const std::vector<Strip>& strips) {
    std::vector<Strip> out;
    for (auto it = strips.rbegin(); it != strips.rend(); ++it) out.push_back(turned(*it));
    return out;
}

double zone_upright_score(const std::vector<Strip>& strips) {
    double score = 0;
    for (const Strip& s : strips) score += upright_score(s);
    return score;
}

// The characters of the lines, and the result parsed; false when they
// make no format.
bool read_lines(const std::vector<Strip>& strips, const Date& today, MrzResult& r, double& score) {
    r = MrzResult{};
    r.line_count = static_cast<int>(strips.size());
    score = 0;
    for (std::size_t l = 0; l < strips.size(); ++l) {
        r.lines[l].length = strips[l].length;
        score += read_line(strips[l], r.lines[l].characters);
    }
    return parse_zone(r, today);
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
    region.x = static_cast<int>(std::clamp(std::floor(x0), 0.0, page.grey.width - 1.0));
    region.y = static_cast<int>(std::clamp(std::floor(y0), 0.0, page.grey.height - 1.0));
    region.width = static_cast<int>(std::clamp(std::ceil(x1), 0.0, page.grey.width - 1.0)) - region.x + 1;
    region.height = static_cast<int>(std::clamp(std::ceil(y1), 0.0, page.grey.height - 1.0)) - region.y + 1;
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
    double best_rank = 0;
    for (std::size_t z = 0; z < zones.size() && z < kZonesRead; ++z) {
        // The way up that matches better is read first; the other only
        // when the first gives no valid zone.
        const std::vector<Strip> as_cut = cut_lines(view, zones[z]);
        const std::vector<Strip> round = turned_lines(as_cut);
        const bool turn = zone_upright_score(round) > zone_upright_score(as_cut);
        for (int attempt = 0; attempt < 2; ++attempt) {
            const bool turned_way = turn != (attempt == 1);
            MrzResult candidate;
            double score = 0;
            if (!read_lines(turned_way ? round : as_cut, today, candidate, score)) continue;
            // A zone whose checks pass wins over one that only matches better.
            const double rank = score + (candidate.valid ? 1e6 : 0);
            if (!found || rank > best_rank) {
                candidate.region = region_of(turned_way ? turned_round(zones[z]) : zones[z], view);
                result = candidate;
                best_rank = rank;
                found = true;
            }
            if (candidate.valid) break;
        }
        if (found && result.valid) break;
    }
    return found ? MRZ_OK : MRZ_NOT_FOUND;
}

}  // namespace mrz
