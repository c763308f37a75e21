// The worker of every decode export.
#pragma once

#include "diag/diagnostics.h"
#include "lines/table_confirm.h"
#include "stripelon.h"

namespace stripelon {

struct DecodeRequest {
    BITMAPINFOHEADER* page;
    int unit;
    int pos_x, pos_y, size_w, size_h;
    int barcode_type;
    int max_buffer_size;
    char* codeline;
    BarRegion** regions;  // may be null: the list is then released here
    int* direction;
    // A page that gives no text is read once more from finer slices
    // (scan/fine_slice.h), and an automatic call's regions widened to hold
    // their quiet zones (or the whole page when none was located) before
    // that; the strict exports turn it off.
    bool second_chance;
    // Every text a region decoder reads must also fit a row of its edge
    // table as a whole symbol (lines/table_confirm.h); the strict exports
    // take the decoders' texts as they are.
    TextChecks checks;
    // Reading along scan lines when the regions give nothing
    // (api/line_pass.h), and Code 39 full ASCII.
    bool scan_lines;
    bool full_ascii;
    // EAN-13 with its add-on: read along scan lines first.
    bool ean_addons;
};

// Selects the regions (automatic, whole page or the caller's), decodes
// each, appends the texts to the codeline and hands back the list of the
// regions that decoded. Result codes as in stripelon.h.
int decode_image(const DecodeRequest& request);

// How a region is read: as cut from the page, or from its fine copy; a
// widened region as cut, without slice files.
enum class SliceForm { kAsCut, kFine, kAsCutThenFine, kWidened };

// The decode loop over a region list (global heap, ended by a record with
// width or height 0) of an accepted page. Decoded texts are appended to the
// codeline; on completion the list is rewritten in place to hold the
// decoded regions in decoding order and its closing record, two NULs end
// the codeline and *direction is set. Returns 0 or -2, or -5 (with neither
// the closing NULs nor the direction written) when memory runs out. The
// fine form reads each region of an 8-bit (or colour) page from its fine
// copy and skips regions that have none; the last form reads each region
// as cut and then, when that fails, from its fine copy. Only the first
// form writes slice files. With checks.confirm, a decoder's text counts
// only when text_confirmed() accepts it.
int decode_region_list(BITMAPINFOHEADER* page, int barcode_type, BarRegion* list, char* codeline, int max_buffer_size,
                       diag::CallDiagnostics& diagnostics, int* direction, SliceForm form = SliceForm::kAsCut,
                       const TextChecks& checks = TextChecks{});

// The grey thresholds tried for a slice of the given depth, ascending.
struct ThresholdSweep {
    int first;
    int last;
    int step;
};
ThresholdSweep threshold_sweep(int depth);

}  // namespace stripelon
