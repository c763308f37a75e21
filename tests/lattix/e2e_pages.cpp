/*
 * Builds a test page from a LicencePage and reads pages back through one of the export entries.
 * Rendering encodes generated data, draws the symbol, scratches it if asked, degrades the page and
 * packs it as a DIB, in that order. The reading side prefills the outputs, so that a result also
 * tells what the call left alone, and two results can then be compared field by field.
 */
#include "e2e_pages.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "lattix.h"

namespace lattix_test {

namespace {

// Darkens a 3-pixel-wide line from (x0, y0) to (x1, y1).
void draw_scratch(fixtures::GreyPage& page, double x0, double y0, double x1, double y1) {
    // Adding one keeps steps at least 1, so the division below is defined, and puts successive
    // points less than a pixel apart: a length of 100.4 gives 101 steps.
    const int steps = static_cast<int>(std::hypot(x1 - x0, y1 - y0)) + 1;
    for (int k = 0; k <= steps; ++k) {
        const double t = static_cast<double>(k) / steps;
        const int x = static_cast<int>(std::lround(x0 + t * (x1 - x0)));
        const int y = static_cast<int>(std::lround(y0 + t * (y1 - y0)));
        for (int dy = -1; dy <= 1; ++dy)
            if (x >= 0 && x < page.width && y + dy >= 0 && y + dy < page.height) page.at(x, y + dy) = 20;
    }
}

}  // namespace

RenderedPage render_licence_page(const LicencePage& how) {
    RenderedPage out;
    out.data = fixtures::licence_data(how.bytes, how.seed);
    const fixtures::ModuleMatrix symbol = fixtures::encode_pdf417({out.data, how.ec_level, how.data_columns});
    // Zero rows mean that encoding failed; the caller then gets the error and a null dib.
    if (symbol.rows == 0) {
        out.error = symbol.error;
        return out;
    }
    fixtures::GreyPage page = fixtures::blank_page(how.size, how.dpi);
    fixtures::Placement where;
    where.module_px = how.module_px;
    fixtures::draw_symbol(page, symbol, where);
    if (how.scratch > 0) {
        const double width = symbol.cols * how.module_px;
        const double height = symbol.rows * 3.0 * how.module_px;
        const double left = (page.width - width) / 2, top = (page.height - height) / 2;
        // The line overshoots the symbol by 5 pixels above and below, so it crosses every row.
        // With a width of 717 and a scratch of 0.25 it runs from about 215 to 394 pixels right of
        // the symbol's left edge.
        draw_scratch(page, left + 0.3 * width, top - 5, left + (0.3 + how.scratch) * width, top + height + 5);
    }
    fixtures::degrade(page, how.degradation);
    out.dib = fixtures::to_dib(page, how.depth);
    return out;
}

ExportResult run_export(BITMAPINFOHEADER* dib, Entry entry) {
    ExportResult r;
    std::vector<char> text(2700, '\x5a');
    short length = r.text_length;
    short corrected = r.corrected;
    switch (entry) {
        case Entry::Decorated: r.status = ReadPDF417DriverLicense(dib, text.data(), &length, &corrected); break;
        case Entry::Plain: r.status = lattix_read_licence(dib, text.data(), &length, &corrected); break;
        case Entry::Strict: r.status = lattix_read_licence_strict(dib, text.data(), &length, &corrected); break;
    }
    r.text_length = length;
    r.corrected = corrected;
    r.text_untouched = std::all_of(text.begin(), text.end(), [](char c) { return c == '\x5a'; });
    // An untouched -123 or a length beyond the buffer leaves the text empty. Copying by length
    // keeps any zero bytes in the data.
    if (length > 0 && length <= 2700) r.text.assign(text.data(), static_cast<std::size_t>(length));
    return r;
}

bool same_outputs(const ExportResult& a, const ExportResult& b) {
    return a.status == b.status && a.text == b.text && a.text_length == b.text_length && a.corrected == b.corrected &&
           a.text_untouched == b.text_untouched;
}

}  // namespace lattix_test
