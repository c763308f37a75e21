// scantk barcode: decodes EAN-13, Interleaved 2 of 5, Code 39 and Code 128
// barcodes through the Stripelon library, in the regions it finds itself,
// on the whole page or in a region given in millimetres, inches or pixels.
#include <algorithm>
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

enum class Where { Automatic, Page, Region };

struct Options {
    std::vector<int> types;
    Where where = Where::Automatic;
    UserRegion user;      // the region from the top-left corner
    bool legacy = false;  // --region-legacy: the library's form, in `region`
    int region[4] = {0, 0, 0, 0};
    Unit unit = Unit::px;
    bool strict = false;  // the library's first attempt only, no second chance
};

struct Symbol {
    int type;
    std::string text;
    BarRegion region;  // in page pixels
};

struct Reading {
    int direction = 0;
    std::vector<Symbol> symbols;
    bool nothing = false;  // a call decoded nothing
    int refusal = 0;       // the last refusal or failure of a call
    // Success beats "nothing", which beats a refusal.
    int status() const { return !symbols.empty() ? STP_OK : refusal != 0 && !nothing ? refusal : STP_NOTHING_DECODED; }
};

// One library call, the strict entry when `strict`; texts and the regions
// they came from, offset by (dx, dy) when `page` is a cut-out.
int decode_call(BITMAPINFOHEADER* page, int unit, const int (&g)[4], int type, bool strict, int dx, int dy,
                Reading& out) {
    std::vector<char> codeline(4096);
    BarRegion* regions = nullptr;
    int direction = 0;
    const auto call = strict ? STP_DecodeImageExStrict : STP_DecodeImageEx;
    const int status = call(page, unit, g[0], g[1], g[2], g[3], type, static_cast<int>(codeline.size()),
                            codeline.data(), &regions, &direction);
    std::vector<BarRegion> found;
    if (regions != nullptr) {
        for (const BarRegion* r = regions; r->width != 0 && r->height != 0; ++r) found.push_back(*r);
        STP_FreeRegion(regions);
    }
    if (status == STP_OK) {
        std::size_t n = 0;
        for (const char* p = codeline.data(); *p != '\0' && p < codeline.data() + codeline.size(); ++n) {
            const std::string text(p);
            BarRegion r = n < found.size() ? found[n] : BarRegion{0, 0, 0, 0};
            r.x += dx;
            r.y += dy;
            out.symbols.push_back({type, text, r});
            p += text.size() + 1;
        }
        if (out.direction == 0) out.direction = direction;
    }
    if (status == STP_NOTHING_DECODED) out.nothing = true;
    else if (status != STP_OK) out.refusal = status;
    return status;
}

const int kPageGeometry[4] = {-1, -1, -1, -1};

// Several symbologies without a region: the page is located once and
// each region is tried with every symbology until one reads it.
void decode_located(BITMAPINFOHEADER* page, const std::vector<int>& types, bool strict, Reading& out) {
    BarRegion* regions = STP_LocalizeRegionEx(page, -1);
    if (regions == nullptr) {
        out.refusal = STP_REFUSED;
        return;
    }
    out.nothing = true;  // unless a region reads
    std::vector<BarRegion> list;
    for (const BarRegion* r = regions; r->width != 0 && r->height != 0; ++r) list.push_back(*r);
    STP_FreeRegion(regions);
    for (const BarRegion& region : list) {
        imageio::DibPtr cut = cut_out(page, region);
        if (!cut) continue;
        for (int type : types)
            if (decode_call(cut.get(), 0, kPageGeometry, type, strict, region.x, region.y, out) == STP_OK) break;
    }
}

// The page pixels of a region the tool cuts out itself (all but the
// library's own millimetre and inch form).
BarRegion cut_region(const PageFrame& frame, const Options& o) {
    if (!o.legacy) return page_region(frame, o.user);
    const BITMAPINFOHEADER* page = frame.page;
    return {o.region[0], o.region[1], std::min(o.region[2], page->biWidth - o.region[0]),
            std::min(o.region[3], page->biHeight - o.region[1])};
}

Reading read_page(const PageFrame& frame, BITMAPINFOHEADER* page, const Options& o) {
    Reading out;
    if (o.where == Where::Region && (!o.legacy || o.unit == Unit::px)) {
        const BarRegion r = cut_region(frame, o);
        imageio::DibPtr cut = cut_out(page, r);
        if (!cut) {
            out.refusal = STP_REFUSED;
            return out;
        }
        for (int type : o.types) decode_call(cut.get(), 0, kPageGeometry, type, o.strict, r.x, r.y, out);
        return out;
    }
    if (o.where == Where::Automatic && o.types.size() > 1) {
        decode_located(page, o.types, o.strict, out);
        return out;
    }
    int g[4] = {0, 0, 0, 0};
    if (o.where == Where::Page) std::copy(kPageGeometry, kPageGeometry + 4, g);
    if (o.where == Where::Region) std::copy(o.region, o.region + 4, g);
    const int unit = o.unit == Unit::in ? 1 : 0;
    for (int type : o.types) decode_call(page, unit, g, type, o.strict, 0, 0, out);
    return out;
}

bool overlaps(const BarRegion& a, const BarRegion& b) {
    return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;
}

// The symbols read, and the places looked at that gave none.
std::vector<Mark> marks_of(const PageFrame& frame, BITMAPINFOHEADER* page, const Options& o, const Reading& reading) {
    std::vector<Mark> marks;
    for (const Symbol& s : reading.symbols)
        marks.push_back({s.region, std::string(type_name(s.type)) + ": " + s.text, Mark::found});
    std::vector<BarRegion> looked;
    if (o.where == Where::Region) {
        looked.push_back(!o.legacy || o.unit == Unit::px ? cut_region(frame, o)
                                                         : region_pixels(page, o.unit, o.region));
    } else if (o.where == Where::Page) {
        looked.push_back(whole_page_pixels(page));
    } else if (BarRegion* regions = STP_LocalizeRegionEx(page, o.types.size() == 1 ? o.types[0] : -1)) {
        for (const BarRegion* r = regions; r->width != 0 && r->height != 0; ++r) looked.push_back(*r);
        STP_FreeRegion(regions);
    }
    for (const BarRegion& r : looked) {
        const bool read = std::any_of(reading.symbols.begin(), reading.symbols.end(),
                                      [&](const Symbol& s) { return overlaps(s.region, r); });
        if (!read && r.width > 0 && r.height > 0) marks.push_back({r, "not read", Mark::failed});
    }
    return marks;
}

Record decode(const Input& input, const Shared& shared, const Options& o) {
    Page page;
    Record r;
    if (!load_fitted_page(input, shared, stp_accepted_resolutions, page, r)) return r;
    r.file = input.name;
    r.notes = page.notes;
    const PageFrame frame = frame_of(page);
    const Reading reading = read_page(frame, page.dib.get(), o);
    const int status = reading.status();
    r.code = status;
    r.outcome = status == STP_OK ? Outcome::found : status == STP_NOTHING_DECODED ? Outcome::not_found : Outcome::error;
    r.message = status == STP_OK ? "decoded " + std::to_string(reading.symbols.size()) + " barcode" +
                                       (reading.symbols.size() == 1 ? "" : "s")
                                 : stripelon_status(status);
    for (const Symbol& s : reading.symbols) r.lines.push_back(s.text);
    r.fields.key("direction").number(static_cast<long long>(reading.direction));
    r.fields.key("texts").begin_array();
    for (const Symbol& s : reading.symbols) r.fields.string(s.text);
    r.fields.end_array();
    r.fields.key("symbols").begin_array();
    for (const Symbol& s : reading.symbols) {
        r.fields.begin_object();
        r.fields.key("type").string(type_name(s.type));
        r.fields.key("text").string(s.text);
        r.fields.key("region").begin_object();
        if (o.legacy) {
            r.fields.key("x").number(static_cast<long long>(s.region.x));
            r.fields.key("y").number(static_cast<long long>(s.region.y));
            r.fields.key("width").number(static_cast<long long>(s.region.width));
            r.fields.key("height").number(static_cast<long long>(s.region.height));
        } else {
            add_region_keys(frame, s.region, r.fields);
        }
        r.fields.end_object();
        r.fields.end_object();
    }
    r.fields.end_array();
    hint_resolution(page, r);
    if (!shared.annotate.empty())
        annotate(shared, input, page.dib.get(), marks_of(frame, page.dib.get(), o, reading), r);
    return r;
}

}  // namespace

const char* barcode_help() {
    static const std::string text = [] {
        const std::string largest_region =
            std::to_string(STP_MAX_REGION_WIDTH) + " x " + std::to_string(STP_MAX_REGION_HEIGHT);
        std::string t;
        t += "Decodes EAN-13, Interleaved 2 of 5, Code 39 and Code 128 barcodes on each\n"
             "page and prints every text on a line of its own (after \"FILE: \" when\n"
             "there are several inputs; an input that gave nothing has an empty line).\n"
             "Pages at a resolution other than ";
        t += resampling_in_words(stp_accepted_resolutions, "\n") + ", and the tool says so.\n";
        t += "\n"
             "  --type T,...     symbologies: any (default: all four on every region\n"
             "                   found), ean13, itf, code39, code128; any case\n"
             "  --auto           look for barcode regions over the whole page (default)\n"
             "  --page           the whole page, at most ";
        t += largest_region + " pixels from the\n";
        t += "                   bottom-left corner\n"
             "  --region X,Y,W,H one region of the image as shown, from its top-left\n"
             "                   corner: X right, Y down, W wide, H high (at most\n"
             "                   ";
        t += largest_region + " pixels of it are read, from its bottom-left\n";
        t += "                   corner). 'scantk locate' prints these.\n"
             "  --unit px|mm|in  unit of --region (default px; mm and in take decimals)\n"
             "  --region-legacy  --region in the form of earlier versions: in mm or in\n"
             "                   (the default then), X from the right edge of the page\n"
             "                   to the right edge of the region, Y from the bottom edge,\n"
             "                   W wide (";
        t += std::to_string(STP_REGION_MARGIN) + " pixels are added on the left), H high, whole\n";
        t += "                   units; in px, Y from the bottom row; and the symbols'\n"
             "                   JSON regions with y from the bottom row\n"
             "  --strict         no second chance when nothing reads (the library's\n"
             "                   first attempt only, for every symbology)\n"
             "  JSON keys: direction (1 left to right, 2 right to left, 0 none), texts,\n"
             "  symbols (type, text and region of each: x, y, width, height in pixels\n"
             "  from the top-left corner).\n";
        return t;
    }();
    return text.c_str();
}

int run_barcode(int argc, char** argv) {
    ParsedOptions parsed;
    Shared shared;
    const int early = parse_command("barcode", argc, argv,
                                    {{"--type", "T"},
                                     {"--region", "X,Y,W,H", 1},
                                     {"--page", nullptr, 1},
                                     {"--auto", nullptr, 1},
                                     {"--unit", "UNIT"},
                                     {"--region-legacy", nullptr},
                                     {"--strict", nullptr}},
                                    parsed, shared);
    if (early >= 0) return early;
    Options o;
    o.strict = parsed.has("--strict");
    std::string error;
    if (!parse_types(parsed.value("--type").value_or("any"), o.types, error)) return usage_error("barcode", error);
    o.legacy = parsed.has("--region-legacy");
    if (o.legacy) o.unit = Unit::mm;
    if (auto unit = parsed.value("--unit")) {
        if (!parse_unit(*unit, o.unit)) return usage_error("barcode", "--unit takes px, mm or in, not '" + *unit + "'");
        if (!parsed.has("--region")) return usage_error("barcode", "--unit goes with --region");
    }
    if (o.legacy && !parsed.has("--region")) return usage_error("barcode", "--region-legacy goes with --region");
    if (parsed.has("--page")) o.where = Where::Page;
    if (auto region = parsed.value("--region"); region && !o.legacy) {
        o.where = Where::Region;
        if (const std::string bad = parse_user_region(*region, o.unit, o.user); !bad.empty())
            return usage_error("barcode", bad);
    } else if (region) {
        if (!parse_region(*region, o.region))
            return usage_error("barcode", "--region needs X,Y,W,H (whole numbers), not '" + *region + "'");
        o.where = Where::Region;
        const bool zeros = std::all_of(o.region, o.region + 4, [](int v) { return v == 0; });
        const bool minus = std::all_of(o.region, o.region + 4, [](int v) { return v == -1; });
        if (o.unit != Unit::px && zeros)
            return usage_error("barcode", "--region 0,0,0,0 would mean --auto; say --auto");
        if (o.unit != Unit::px && minus)
            return usage_error("barcode", "--region -1,-1,-1,-1 would mean --page; say --page");
        if (o.unit == Unit::px && (o.region[0] < 0 || o.region[1] < 0 || o.region[2] < 1 || o.region[3] < 1))
            return usage_error("barcode", "--region in px needs X,Y of 0 or more and W,H of 1 or more");
    }
    if (const int planned = plan_annotations("barcode", shared); planned >= 0) return planned;
    return run_batch("barcode", shared, shared.inputs.size(),
                     [&](std::size_t i) { return decode(shared.inputs[i], shared, o); });
}

}  // namespace scantk_cli
