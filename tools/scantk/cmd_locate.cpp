// scantk locate: prints the regions of a page where the Stripelon library
// would look for barcodes, in the units `scantk barcode --region` takes.
#include <string>
#include <vector>

#include "annotate.h"
#include "barcode_types.h"
#include "batch.h"
#include "command.h"
#include "commands.h"
#include "page.h"
#include "regions.h"
#include "status_text.h"
#include "stripelon.h"

namespace scantk_cli {

namespace {

Record locate(const Input& input, const Shared& shared, int type, Unit unit, bool legacy) {
    Page page;
    Record r;
    if (!load_fitted_page(input, shared, stp_accepted_resolutions, page, r)) return r;
    r.file = input.name;
    r.notes = page.notes;
    BarRegion* regions = STP_LocalizeRegionEx(page.dib.get(), type);
    if (regions == nullptr) {
        r.code = STP_REFUSED;
        r.outcome = Outcome::error;
        r.message = stripelon_status(STP_REFUSED);
        return r;
    }
    std::vector<BarRegion> found;
    for (const BarRegion* p = regions; p->width != 0 && p->height != 0; ++p) found.push_back(*p);
    STP_FreeRegion(regions);
    r.code = 0;
    r.outcome = found.empty() ? Outcome::not_found : Outcome::found;
    r.message = found.empty() ? "no barcode region found"
                              : std::to_string(found.size()) + " region" + (found.size() == 1 ? "" : "s") + " found";
    r.fields.key("unit").string(unit_name(unit));
    r.fields.key("regions").begin_array();
    std::vector<Mark> marks;
    const PageFrame frame = frame_of(page);
    for (const BarRegion& b : found) {
        std::string text;
        if (legacy) {
            int v[4];
            region_in_unit(page.dib.get(), b, unit, v);
            text = region_text(v);
        } else {
            text = user_region_text(frame, b, unit);
        }
        r.lines.push_back(text);
        marks.push_back({b, std::to_string(marks.size() + 1) + ": " + text + " " + unit_name(unit), Mark::region});
        r.fields.begin_object();
        r.fields.key("region").string(text);
        if (legacy) {
            r.fields.key("x").number(static_cast<long long>(b.x));
            r.fields.key("y").number(static_cast<long long>(b.y));
            r.fields.key("width").number(static_cast<long long>(b.width));
            r.fields.key("height").number(static_cast<long long>(b.height));
        } else {
            add_region_keys(frame, b, r.fields);
        }
        r.fields.end_object();
    }
    r.fields.end_array();
    hint_resolution(page, r);
    annotate(shared, input, page.dib.get(), marks, r);
    return r;
}

}  // namespace

const char* locate_help() {
    static const std::string text = [] {
        std::string t;
        t += "Finds the places on each page where a barcode may lie and prints one\n"
             "region per line, top of the page first, as X,Y,W,H in the unit that\n"
             "'scantk barcode --region X,Y,W,H --unit U' takes, so that a line can be\n"
             "given back to it: pixels of the image as shown from its top-left corner\n"
             "(rounded outwards), or mm or in from that corner. Pages at other\n"
             "resolutions than ";
        t += resampling_in_words(stp_accepted_resolutions, " ") + ";\n";
        t += "the regions are still those of the image as shown.\n"
             "\n"
             "  --type T         the clusters of bars must be as long as symbology T\n"
             "                   needs (ean13, itf, code39, code128)\n"
             "  --unit px|mm|in  unit of the regions (default px)\n"
             "  --region-legacy  the regions in the form of earlier versions (default\n"
             "                   unit mm; see 'scantk help barcode'), rounded outwards\n"
             "  JSON keys: unit, regions (region as text, and x, y, width, height in\n"
             "  pixels from the top-left corner).\n";
        return t;
    }();
    return text.c_str();
}

int run_locate(int argc, char** argv) {
    ParsedOptions parsed;
    Shared shared;
    const int early = parse_command(
        "locate", argc, argv, {{"--type", "T"}, {"--unit", "UNIT"}, {"--region-legacy", nullptr}}, parsed, shared);
    if (early >= 0) return early;
    int type = -1;
    if (auto t = parsed.value("--type")) {
        std::vector<int> types;
        std::string error;
        if (!parse_types(*t, types, error)) return usage_error("locate", error);
        if (types.size() != 1) return usage_error("locate", "--type takes one symbology here");
        type = types[0];
    }
    const bool legacy = parsed.has("--region-legacy");
    Unit unit = legacy ? Unit::mm : Unit::px;
    if (auto u = parsed.value("--unit"); u && !parse_unit(*u, unit))
        return usage_error("locate", "--unit takes px, mm or in, not '" + *u + "'");
    if (const int planned = plan_annotations("locate", shared); planned >= 0) return planned;
    return run_batch("locate", shared, shared.inputs.size(),
                     [&](std::size_t i) { return locate(shared.inputs[i], shared, type, unit, legacy); });
}

}  // namespace scantk_cli
