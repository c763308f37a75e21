// scantk perforation: validates the micro-perforated field of documents
// from their front and back scans through the Sievra library.
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "annotate.h"
#include "batch.h"
#include "command.h"
#include "commands.h"
#include "common/text_lines.h"
#include "page.h"
#include "platform/modules.h"
#include "platform/paths.h"
#include "regions.h"
#include "sievra.h"
#include "status_text.h"

namespace scantk_cli {

namespace {

constexpr const char* kReferenceEngine = "libperfocr.so";

struct Options {
    UserRegion user;      // the field from the top-left corner of the front
    bool legacy = false;  // --region-legacy: `region` in mm from the left and bottom edges
    float region[4] = {0, 0, 0, 0};
    int method = -1;  // -1: the document's default
};

// The words of the help for each method.
const char* method_words(int method) {
    switch (method) {
        case SV_HOLES_AREA_METHOD: return "holes of the glyph grid";
        case SV_HOLES_RECOGNITION_METHOD: return "holes found by correlation";
        case SV_CHARS_MATCHING_METHOD: return "front/back agreement";
        default: return "unknown";
    }
}

// The engine named on the command line, or the reference engine beside
// this program, beside the scantk libraries, or on the loader's path.
void* load_engine(const std::string& named, std::string& tried) {
    if (!named.empty()) {
        tried = named;
        // A bare file name is looked up like any library; a path is taken as is.
        return platform::load_module(named.c_str());
    }
    std::vector<std::string> candidates;
    if (const auto host = platform::host_executable_folder()) candidates.push_back(*host + kReferenceEngine);
    if (const auto lib = platform::module_folder(reinterpret_cast<const void*>(&SV_GetLibraryVersion)))
        candidates.push_back(*lib + kReferenceEngine);
    candidates.emplace_back(kReferenceEngine);
    for (const std::string& path : candidates) {
        if (!tried.empty()) tried += ", ";
        tried += path;
        if (void* module = platform::load_module(path.c_str())) return module;
    }
    return nullptr;
}

bool prepare(const Input& input, const Shared& shared, Page& page, Record& failure) {
    if (!load_page(input, shared, page, failure)) return false;
    std::string error;
    if (!keep_or_grey8(page, {4, 8, 24, 32})) {
        failure = error_record(input.name, "out of memory");
        return false;
    }
    if (!fit_resolution(page, sv_accepted_resolutions, shared, error)) {
        failure = error_record(input.name, error);
        return false;
    }
    return true;
}

Record validate(const Input& front_in, const Input& back_in, const Shared& shared, const Options& o, void* engine) {
    Page front, back;
    Record r;
    if (!prepare(front_in, shared, front, r) || !prepare(back_in, shared, back, r)) return r;
    r.file = front_in.name;
    for (const std::string& note : front.notes) r.notes.push_back("front: " + note);
    for (const std::string& note : back.notes) r.notes.push_back("back: " + note);
    r.fields.key("back_file").utf8(back_in.name);
    int rc = 0;
    DocProcInstance* proc = SV_CreateDocProcInstance(front.dib.get(), back.dib.get(), &rc);
    if (proc == nullptr) {
        r.code = rc;
        r.message = "document: " + sievra_status(rc);
        return r;
    }
    const int document_rc = rc;
    float region[4] = {o.region[0], o.region[1], o.region[2], o.region[3]};
    if (!o.legacy) sievra_region(frame_of(front), o.user, region);
    DocReadInstance* read = o.method < 0 ? SV_CreateDocReadInstance(proc, engine, nullptr, region, &rc)
                                         : SV_CreateDocReadInstanceEx(proc, engine, nullptr, region, o.method, &rc);
    if (read == nullptr) {
        SV_CloseDocProcInstance(proc);
        r.code = rc;
        r.message = "reading: " + sievra_status(rc);
        return r;
    }
    const std::vector<std::string> front_lines = common::lines_of(SV_GetTextFront(read));
    const std::vector<std::string> back_lines = common::lines_of(SV_GetTextBack(read));
    unsigned char authentic = 0;
    SV_IsAuthenticText(read, &authentic);
    int method = 0;
    float score = 0;
    SV_GetScore(read, &method, &score);
    SV_CloseDocReadInstance(read);
    SV_CloseDocProcInstance(proc);

    r.code = 0;
    r.outcome = authentic ? Outcome::found : Outcome::not_authentic;
    r.message = std::string(authentic ? "authentic" : "not authentic") + " by " + method_words(method);
    if (document_rc == SV_NO_PATTERN) {
        r.lines.push_back("pattern: not found (judged by front/back agreement)");
        r.notes.push_back("no reference pattern on the scans: judged by front/back agreement");
    }
    for (const std::string& line : front_lines) r.lines.push_back("front: " + line);
    if (front_lines.empty()) r.lines.push_back("front:");
    for (const std::string& line : back_lines) r.lines.push_back("back:  " + line);
    if (back_lines.empty()) r.lines.push_back("back:");
    r.lines.push_back("method: " + std::to_string(method) + " (" + method_words(method) + ")");
    char score_text[32];
    std::snprintf(score_text, sizeof score_text, "%.3f", score);
    r.lines.push_back(std::string("score: ") + score_text);
    r.lines.push_back(std::string("verdict: ") + (authentic ? "authentic" : "not authentic"));
    r.fields.key("pattern").boolean(document_rc == 0);
    r.fields.key("method").number(static_cast<long long>(method));
    r.fields.key("method_name").string(method_words(method));
    r.fields.key("front").strings(front_lines);
    r.fields.key("back").strings(back_lines);
    r.fields.key("authentic").boolean(authentic != 0);
    r.fields.key("score").number(static_cast<double>(score), 6);
    hint_resolution(front, r);
    if (!shared.annotate.empty()) {
        // The field on the front, as the library read it.
        const double ppmm_x = front.dib->biXPelsPerMeter / 1000.0, ppmm_y = front.dib->biYPelsPerMeter / 1000.0;
        const BarRegion box{static_cast<int>(region[0] * ppmm_x), static_cast<int>(region[1] * ppmm_y),
                            static_cast<int>(region[2] * ppmm_x), static_cast<int>(region[3] * ppmm_y)};
        const std::string text = front_lines.empty() ? std::string() : ": " + front_lines[0];
        annotate(shared, front_in, front.dib.get(),
                 {{box, (authentic ? "authentic" : "not authentic") + text, authentic ? Mark::found : Mark::failed}},
                 r);
    }
    return r;
}

}  // namespace

const char* perforation_help() {
    static const std::string text = [] {
        std::string t;
        t += "Straightens the front and back scans of each document (";
        t += resolutions_in_words(sv_accepted_resolutions) + ";\n";
        t += "others are resampled to " + std::to_string(finest_dpi(sv_accepted_resolutions));
        t += " dpi), has the OCR engine read the perforated\n"
             "field on both sides and judges it. Prints the texts, the method, the\n"
             "score and the verdict. Inputs come in pairs: FRONT BACK [FRONT BACK ...].\n"
             "\n"
             "  --region X,Y,W,H  the field on the front (required), from the top-left\n"
             "                    corner of the image as shown: X right, Y down\n"
             "  --unit px|mm|in   unit of --region (default px; mm and in take decimals)\n"
             "  --region-legacy   --region in the form of earlier versions: millimetres,\n"
             "                    x from the left edge, y from the bottom edge of the\n"
             "                    front scan\n"
             "  --method N        0 holes of the glyph grid, 1 holes found by correlation,\n"
             "                    2 front/back agreement (default: 0, or 2 when the scans\n"
             "                    show no reference pattern)\n"
             "  --ocr MODULE      the OCR engine library (default: libperfocr.so beside\n"
             "                    this program or the scantk libraries)\n"
             "  JSON keys: back_file, pattern, method, method_name, front, back,\n"
             "  authentic, score.\n";
        return t;
    }();
    return text.c_str();
}

int run_perforation(int argc, char** argv) {
    ParsedOptions parsed;
    Shared shared;
    const int early = parse_command("perforation", argc, argv,
                                    {{"--region", "X,Y,W,H"},
                                     {"--unit", "UNIT"},
                                     {"--region-legacy", nullptr},
                                     {"--method", "N"},
                                     {"--ocr", "MODULE"}},
                                    parsed, shared);
    if (early >= 0) return early;
    shared.inputs_per_record = 2;
    Options o;
    o.legacy = parsed.has("--region-legacy");
    Unit unit = o.legacy ? Unit::mm : Unit::px;
    if (auto u = parsed.value("--unit"); u && (!parse_unit(*u, unit) || (o.legacy && unit != Unit::mm)))
        return usage_error("perforation", o.legacy ? "--region-legacy takes millimetres only"
                                                   : "--unit takes px, mm or in, not '" + *u + "'");
    const auto region = parsed.value("--region");
    if (!region) return usage_error("perforation", "--region X,Y,W,H (the field on the front) is required");
    double width = 0, height = 0;  // in units of `unit`
    if (o.legacy) {
        double v[4];
        if (!parse_four(*region, false, v))
            return usage_error("perforation", "--region needs x,y,w,h in millimetres, not '" + *region + "'");
        for (int i = 0; i < 4; ++i) o.region[i] = static_cast<float>(v[i]);
        width = v[2], height = v[3];
    } else {
        if (const std::string bad = parse_user_region(*region, unit, o.user); !bad.empty())
            return usage_error("perforation", bad);
        width = o.user.v[2], height = o.user.v[3];
    }
    // A field under one pixel wide or high at the finest resolution read
    // is empty on every page.
    const int finest = finest_dpi(sv_accepted_resolutions);
    const double per_unit = unit == Unit::px ? 1.0 : unit == Unit::in ? finest : finest / 25.4;
    if (std::round(width * per_unit) < 1 || std::round(height * per_unit) < 1)
        return usage_error("perforation", "the region " + *region +
                                              " is empty: its width or height is under one pixel at " +
                                              std::to_string(finest) + " dpi");
    if (auto m = parsed.value("--method"); m && !parse_int(*m, 0, 2, o.method))
        return usage_error("perforation", "--method takes 0, 1 or 2, not '" + *m + "'");
    if (shared.inputs.size() % 2 != 0)
        return usage_error("perforation", "inputs come in pairs: FRONT BACK [FRONT BACK ...]");
    if (const int planned = plan_annotations("perforation", shared); planned >= 0) return planned;

    std::string tried;
    void* engine = load_engine(parsed.value("--ocr").value_or(""), tried);
    if (engine == nullptr) {
        std::fprintf(stderr, "scantk perforation: cannot load the OCR engine (tried %s); name one with --ocr\n",
                     tried.c_str());
        return kExitError;
    }
    const int code = run_batch("perforation", shared, shared.inputs.size() / 2, [&](std::size_t i) {
        return validate(shared.inputs[2 * i], shared.inputs[2 * i + 1], shared, o, engine);
    });
    platform::free_module(engine);
    return code;
}

}  // namespace scantk_cli
