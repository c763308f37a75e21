#include "api/decode_loop.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "api/line_pass.h"
#include "api/page_check.h"
#include "api/region_conversion.h"
#include "decoders/decoders.h"
#include "decoders/full_ascii.h"
#include "diag/diagnostics.h"
#include "diag/trace.h"
#include "lines/table_confirm.h"
#include "locate/localize_regions.h"
#include "platform/heap.h"
#include "scan/fine_slice.h"
#include "scan/slice.h"
#include "scan/slice_edges.h"
#include "scan/workspace.h"

namespace stripelon {
namespace {

// Room kept for the two closing NULs of the codeline.
constexpr int kClosingNuls = 2;
// A decoder needs room for at least one character and its NUL.
constexpr int kSmallestTextBudget = 2;
// Resolution from which scan lines over the whole page leave the second
// chance nothing to add.
constexpr int kLinesSufficeDpi = 150;

struct RegionList {
    BarRegion* list = nullptr;
    ~RegionList() {
        if (list != nullptr) platform::global_free(list);
    }
    BarRegion* release() {
        BarRegion* out = list;
        list = nullptr;
        return out;
    }
};

BarRegion* single_region(const BarRegion& region) {
    auto* list = static_cast<BarRegion*>(platform::global_alloc(2 * sizeof(BarRegion)));
    if (list != nullptr) list[0] = region;
    return list;
}

bool inside_page(const BarRegion& r, const BITMAPINFOHEADER* page) {
    return r.x >= 0 && r.y >= 0 && r.width > 0 && r.height > 0 &&
           static_cast<long long>(r.x) + r.width <= page->biWidth &&
           static_cast<long long>(r.y) + r.height <= page->biHeight;
}

// Every pass, direction and threshold on one slice until a decoder reads
// it. Returns the direction of the success, or 0.
int decode_slice(BITMAPINFOHEADER* slice, int barcode_type, char* out, int budget, Workspace& work,
                 const TextChecks& checks, const RegionGrey& grey) {
    const int depth = slice->biBitCount;
    const ThresholdSweep sweep = threshold_sweep(depth);
    for (int pass = 1; pass <= 2; ++pass) {
        if (pass == 2 && (depth == 1 || !sharpen_slice(slice))) break;
        for (const Direction direction : {Direction::LeftToRight, Direction::RightToLeft}) {
            for (int t = sweep.first; t <= sweep.last; t += sweep.step) {
                const SliceEdges found = find_slice_edges(slice, direction, t, work.edges);
                if (found == SliceEdges::kUnreadable) return 0;
                if (found == SliceEdges::kUnusable) continue;
                if (decode_symbology(barcode_type, work.edges, out, budget, slice->biXPelsPerMeter) != 0) continue;
                if (!checks.confirm ||
                    text_confirmed(barcode_type, work.edges, out, checks.shortest_itf, &grey, direction))
                    return static_cast<int>(direction);
                // Not the row's text after all: the attempt counts as failed.
                out[0] = '\0';
            }
        }
    }
    return 0;
}

// A region list as it came: automatic lists hold at most ten regions.
using RegionArray = std::array<BarRegion, common::kMaxLocatorCandidates + 1>;

// Copies a list up to its closing record into `copy`; false when it is longer.
bool copy_list(const BarRegion* list, RegionArray& copy) {
    for (std::size_t i = 0; i < copy.size(); ++i) {
        copy[i] = list[i];
        if (list[i].width == 0 || list[i].height == 0) return true;
    }
    return false;
}

// The second chance of a call whose regions gave nothing: those regions
// from their fine copies, then, for automatic regions, the regions that the
// fine localization finds, as cut and fine. `list` is the first pass's list
// (the decoded regions on success); the results are decode_region_list's.
int read_second_chance(const DecodeRequest& q, bool automatic, const RegionArray& as_given, BarRegion*& list,
                       diag::CallDiagnostics& diagnostics) {
    const diag::TracePause pause;
    for (std::size_t i = 0; i < as_given.size(); ++i) {
        list[i] = as_given[i];
        if (as_given[i].width == 0 || as_given[i].height == 0) break;
    }
    const int result = decode_region_list(q.page, q.barcode_type, list, q.codeline, q.max_buffer_size, diagnostics,
                                          q.direction, SliceForm::kFine, q.checks);
    if (result != STP_NOTHING_DECODED || !automatic) return result;
    RegionList fine_regions;
    fine_regions.list = localize_regions_fine(q.page, q.barcode_type);
    if (fine_regions.list == nullptr) return result;
    const int fine_result = decode_region_list(q.page, q.barcode_type, fine_regions.list, q.codeline, q.max_buffer_size,
                                               diagnostics, q.direction, SliceForm::kAsCutThenFine, q.checks);
    if (fine_result == STP_OK) std::swap(list, fine_regions.list);
    return fine_result;
}

// The located regions widened by an eighth of their width on each side
// (at most 2048 columns about their middle), or the whole page (its middle
// 2048 x 256 pixels at most) when nothing was located: a region cut close
// to its bars has no quiet zones, and a tight crop shows too few bars to
// be located.
BarRegion* widened_regions(const RegionArray& as_given, const BITMAPINFOHEADER* page) {
    RegionArray widened{};
    std::size_t count = 0;
    for (const BarRegion& r : as_given) {
        if (r.width == 0 || r.height == 0) break;
        BarRegion w = widened_area(r, page->biWidth, page->biHeight);
        if (w.width > kMaxRegionCols) {
            w.x += (w.width - kMaxRegionCols) / 2;
            w.width = kMaxRegionCols;
        }
        if (w.width > 0 && (w.x != r.x || w.width != r.width)) widened[count++] = w;
    }
    if (as_given[0].width == 0 || as_given[0].height == 0) {
        const int width = std::min(page->biWidth, kMaxRegionCols), height = std::min(page->biHeight, kMaxRegionRows);
        widened[count++] = {(page->biWidth - width) / 2, (page->biHeight - height) / 2, width, height};
    }
    if (count == 0) return nullptr;
    auto* list = static_cast<BarRegion*>(platform::global_alloc((count + 1) * sizeof(BarRegion)));
    if (list != nullptr) std::copy(widened.begin(), widened.begin() + static_cast<long>(count), list);
    return list;
}

// Reads the widened regions of an automatic call whose regions and lines
// gave nothing; on success `list` becomes the widened regions that
// decoded. Results as decode_region_list's.
int read_widened(const DecodeRequest& q, const RegionArray& as_given, BarRegion*& list,
                 diag::CallDiagnostics& diagnostics) {
    RegionList widened;
    widened.list = widened_regions(as_given, q.page);
    if (widened.list == nullptr) return STP_NOTHING_DECODED;
    const diag::TracePause pause;
    const int result = decode_region_list(q.page, q.barcode_type, widened.list, q.codeline, q.max_buffer_size,
                                          diagnostics, q.direction, SliceForm::kWidened, q.checks);
    if (result == STP_OK) std::swap(list, widened.list);
    return result;
}

// Ends a call whose later reading ran out of memory as its first pass left
// it, with nothing read: the list cleared up to its closing record, the
// codeline empty, no direction.
void nothing_read(const RegionArray& as_given, BarRegion* list, const DecodeRequest& q) {
    for (std::size_t i = 0; i < as_given.size(); ++i) {
        const bool closing = as_given[i].width == 0 || as_given[i].height == 0;
        list[i] = BarRegion{0, 0, 0, 0};
        if (closing) break;
    }
    q.codeline[0] = '\0';
    q.codeline[1] = '\0';
    *q.direction = 0;
}

}  // namespace

ThresholdSweep threshold_sweep(int depth) {
    switch (depth) {
        case 1: return {0, 0, 1};
        case 4: return {2, 8, 1};
        default: return {50, 130, 10};
    }
}

int decode_image(const DecodeRequest& q) {
    if (q.regions != nullptr) *q.regions = nullptr;
    diag::CallDiagnostics diagnostics(
        {q.page, q.unit, q.pos_x, q.pos_y, q.size_w, q.size_h, q.barcode_type, q.max_buffer_size, q.codeline});
    if (!page_accepted(q.page)) return STP_REFUSED;
    if (q.max_buffer_size < 4 || q.codeline == nullptr || q.direction == nullptr) return STP_NO_ROOM;
    BITMAPINFOHEADER* page = q.page;

    RegionList regions;
    const bool automatic = q.pos_x == 0 && q.pos_y == 0 && q.size_w == 0 && q.size_h == 0;
    if (automatic) {
        regions.list = localize_regions(page, q.barcode_type);
        if (regions.list == nullptr) return STP_REFUSED;
    } else if (q.pos_x == -1 && q.pos_y == -1 && q.size_w == -1 && q.size_h == -1) {
        regions.list = single_region(whole_page_region(page->biWidth, page->biHeight));
        if (regions.list == nullptr) return STP_NO_ROOM;
    } else {
        const ConvertedRegion converted =
            convert_region({q.unit, q.pos_x, q.pos_y, q.size_w, q.size_h}, page->biWidth, page->biHeight,
                           nominal_dpi(page->biXPelsPerMeter), nominal_dpi(page->biYPelsPerMeter));
        if (!converted.inside) return STP_REFUSED;
        regions.list = single_region(converted.region);
        if (regions.list == nullptr) return STP_NO_ROOM;
    }
    // The list is read again by the second chance, but the first pass
    // rewrites it.
    RegionArray as_given{};
    const bool read_again = known_symbology(q.barcode_type) && copy_list(regions.list, as_given);
    const bool whole_page = automatic || (q.pos_x == -1 && q.pos_y == -1 && q.size_w == -1 && q.size_h == -1);
    // Whether the whole page shows bars, looked at once when first asked.
    int bars = -1;
    const auto shows_bars = [&] {
        if (bars < 0) bars = page_shows_bars(page) ? 1 : 0;
        return bars == 1;
    };
    const auto read_lines = [&]() -> int {
        if (whole_page && !shows_bars()) return STP_NOTHING_DECODED;
        const BarRegion area = whole_page ? BarRegion{0, 0, page->biWidth, page->biHeight}
                                          : widened_area(as_given[0], page->biWidth, page->biHeight);
        return read_lines_of_page(page, area, q.barcode_type, {q.checks.shortest_itf, q.ean_addons}, q.codeline,
                                  q.max_buffer_size, regions.list, q.direction);
    };
    // An add-on is found only along scan lines, so they come first then.
    const bool lines_first = q.ean_addons && q.barcode_type == STP_EAN13 && read_again;
    int result = lines_first ? read_lines() : STP_NOTHING_DECODED;
    if (result == STP_OK) {
        diagnostics.complete();
    } else {
        result = decode_region_list(page, q.barcode_type, regions.list, q.codeline, q.max_buffer_size, diagnostics,
                                    q.direction, SliceForm::kAsCut, q.checks);
    }
    const bool lines_read = q.scan_lines && read_again && !lines_first;
    if (result == STP_NOTHING_DECODED && lines_read) result = read_lines();
    if (result == STP_NOTHING_DECODED && q.second_chance && read_again && automatic && shows_bars()) {
        result = read_widened(q, as_given, regions.list, diagnostics);
        if (result == STP_NO_ROOM) {
            nothing_read(as_given, regions.list, q);
            result = STP_NOTHING_DECODED;
        }
    }
    // After scan lines over the whole page, the second chance (doubled
    // copies of the regions) is left to pages whose modules can be about a
    // pixel: the lines find edges to a quarter pixel, and at 150 dpi or more
    // the smallest printed modules are more than a pixel wide.
    const int dpi = nominal_dpi(page->biXPelsPerMeter);
    const bool lines_suffice = lines_read && whole_page && dpi >= kLinesSufficeDpi;
    if (result == STP_NOTHING_DECODED && q.second_chance && read_again && !lines_suffice) {
        result = read_second_chance(q, automatic, as_given, regions.list, diagnostics);
        if (result == STP_NO_ROOM) {
            // The second chance ran out of memory: the call ends as the
            // first pass left it, with nothing read.
            nothing_read(as_given, regions.list, q);
            result = STP_NOTHING_DECODED;
        }
    }
    if (result == STP_NO_ROOM) return result;
    if (result == STP_OK && q.full_ascii && q.barcode_type == STP_CODE39) expand_codeline_full_ascii(q.codeline);
    if (q.regions != nullptr) *q.regions = regions.release();
    return result;
}

int decode_region_list(BITMAPINFOHEADER* page, int barcode_type, BarRegion* list, char* codeline, int max_buffer_size,
                       diag::CallDiagnostics& diagnostics, int* direction_out, SliceForm form,
                       const TextChecks& checks) {
    Workspace* work = thread_workspace();
    if (work == nullptr) return STP_NO_ROOM;

    char* out = codeline;
    int budget = max_buffer_size - kClosingNuls;
    int direction = 0;
    int decoded = 0;
    int index = 0;
    for (; list[index].width != 0 && list[index].height != 0; ++index) {
        // Once no text and its NUL fit any more, further regions could only
        // be read without a place to put their text.
        if (budget < kSmallestTextBudget) break;
        const BarRegion region = list[index];
        if (!inside_page(region, page)) continue;
        DibPtr slice = extract_slice(page, region.x, region.y, region.width, region.height);
        if (!slice) return STP_NO_ROOM;
        if (form == SliceForm::kAsCut) diagnostics.dump_slice(index, slice.get());
        if (slice->biBitCount == 24 || slice->biBitCount == 32) {
            slice.reset(common::convert_to_grey8(slice.get()));
            if (!slice) return STP_NO_ROOM;
        }
        if (!known_symbology(barcode_type)) continue;
        // The fine copy is made before the first reading sharpens the slice.
        DibPtr fine;
        if (form == SliceForm::kFine || form == SliceForm::kAsCutThenFine) fine = fine_slice(slice.get());
        // The page's grey beyond the region, for the quiet zones of texts
        // without a check character.
        const bool no_check_character = barcode_type == STP_ITF || barcode_type == STP_CODE39;
        const RegionGrey grey = checks.confirm && no_check_character ? region_grey(page, region) : RegionGrey{};
        int read = 0;
        if (form != SliceForm::kFine) read = decode_slice(slice.get(), barcode_type, out, budget, *work, checks, grey);
        // Only what can be doubled gets the second chance.
        if (read == 0 && fine) read = decode_slice(fine.get(), barcode_type, out, budget, *work, checks, grey);
        if (read == 0) continue;
        const int length = static_cast<int>(strnlen(out, static_cast<std::size_t>(budget)));
        out += length + 1;
        budget -= length + 1;
        list[decoded++] = region;
        if (direction == 0) direction = read;
    }
    // Skip to the closing record of the list as it came.
    while (list[index].width != 0 && list[index].height != 0) ++index;

    diagnostics.complete();
    // The decoded regions, in decoding order, then the closing record; the
    // records after it are cleared so that nothing stale follows.
    for (int i = decoded; i <= index; ++i) list[i] = BarRegion{0, 0, 0, 0};
    out[0] = '\0';
    out[1] = '\0';
    *direction_out = direction;
    return decoded > 0 ? STP_OK : STP_NOTHING_DECODED;
}

}  // namespace stripelon
