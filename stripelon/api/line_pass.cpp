#include "api/line_pass.h"

#include <algorithm>
#include <cstring>

#include "common/grey_conversion.h"
#include "common/grey_image.h"
#include "diag/trace.h"
#include "lines/line_reader.h"
#include "locate/bar_patch.h"
#include "locate/localize_regions.h"
#include "platform/heap.h"
#include "scan/workspace.h"

namespace stripelon {
namespace {

// Pages from this size on are read along lines over the whole page only
// when they show a patch of bars (locate/bar_patch.h): the look costs a
// tenth of the lines there. Smaller pages (tight crops, whose bars may be
// cut shorter than a patch needs) are read along lines as they are.
constexpr long long kJudgedPagePixels = 1LL << 20;

// The page's grey on the lines' scale, in storage order: an 8-bit page's
// rows in place, any other page through a copy held in `copy`. False when
// no copy can be made.
bool page_grey(const BITMAPINFOHEADER* page, common::GreyImagePtr& copy, common::GreyView& view) {
    if (page->biBitCount == 8) {
        PageStorage none;  // an 8-bit page needs none
        if (fill_page_grey_image(page, none, view)) return true;
    }
    copy.reset(common::new_grey_image_of(page, common::kGrey8Step17));
    if (!copy) return false;
    view = copy->view();
    return true;
}

}  // namespace

bool page_shows_bars(const BITMAPINFOHEADER* page) {
    if (page == nullptr || static_cast<long long>(page->biWidth) * page->biHeight < kJudgedPagePixels) return true;
    common::GreyImagePtr copy;
    common::GreyView view{};
    // Without a copy to look at, the page is read as if it showed bars.
    return !page_grey(page, copy, view) || shows_bar_patch(view, page->biXPelsPerMeter);
}

BarRegion widened_area(const BarRegion& r, int cols, int rows) {
    const long long x0 = std::max(0LL, static_cast<long long>(r.x) - r.width / 8);
    const long long y0 = std::max(0LL, static_cast<long long>(r.y));
    const long long x1 = std::min(static_cast<long long>(cols), static_cast<long long>(r.x) + r.width + r.width / 8);
    const long long y1 = std::min(static_cast<long long>(rows), static_cast<long long>(r.y) + r.height);
    if (x1 <= x0 || y1 <= y0) return BarRegion{0, 0, 0, 0};
    return {static_cast<int>(x0), static_cast<int>(y0), static_cast<int>(x1 - x0), static_cast<int>(y1 - y0)};
}

int read_lines_of_page(BITMAPINFOHEADER* page, const BarRegion& area, int barcode_type, const LineOptions& options,
                       char* codeline, int max_buffer_size, BarRegion*& list, int* direction) {
    // Two bytes stay for the closing NULs, as in the region loop.
    const int budget = max_buffer_size - 2;
    if (budget < 2) return STP_NOTHING_DECODED;
    Workspace* work = thread_workspace();
    if (work == nullptr) return STP_NOTHING_DECODED;
    common::GreyImagePtr copy;
    common::GreyView view{};
    if (!page_grey(page, copy, view)) return STP_NOTHING_DECODED;
    // The decoders' trace lines belong to the region loop's attempts.
    const diag::TracePause pause;
    LineReading reading;
    if (!read_along_lines(view, area, barcode_type, page->biXPelsPerMeter, options, codeline, budget, *work, reading))
        return STP_NOTHING_DECODED;
    auto* found = static_cast<BarRegion*>(platform::global_alloc(2 * sizeof(BarRegion)));
    if (found == nullptr) {
        codeline[0] = '\0';
        codeline[1] = '\0';
        return STP_NOTHING_DECODED;
    }
    found[0] = reading.region;
    if (list != nullptr) platform::global_free(list);
    list = found;
    const std::size_t length = strnlen(codeline, static_cast<std::size_t>(budget));
    codeline[length + 1] = '\0';
    codeline[length + 2] = '\0';
    *direction = reading.direction;
    return STP_OK;
}

}  // namespace stripelon
