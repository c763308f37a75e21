// scantk pdf417: decodes the PDF417 symbol of licence backs through the
// Lattix library.
#include <algorithm>
#include <string>
#include <vector>

#include "aamva.h"
#include "annotate.h"
#include "batch.h"
#include "command.h"
#include "commands.h"
#include "common/grey_conversion.h"
#include "common/locator/locator.h"
#include "lattix.h"
#include "licence_fields.h"
#include "page.h"
#include "regions.h"
#include "status_text.h"
#include "text_util.h"

namespace scantk_cli {

namespace {

enum class Output { Raw, Hex, Fields };

// Pages whose pixels do not fit 32-bit sizes are refused by the reader.
constexpr std::uint64_t kLattixMaxPixels = 0x7FFFFFFF;

// The places the reader looks at (its locator with its own parameters),
// each read again on its own to show which one holds the symbol.
std::vector<Mark> candidate_marks(const BITMAPINFOHEADER* page, const std::string& decoded, bool read) {
    std::vector<Mark> marks;
    const common::GreyImagePtr grey(common::new_grey_image_of(page, common::kGrey8Step16));
    if (!grey) return marks;
    common::CandidateRectangle found[common::kMaxLocatorCandidates];
    const int n = common::locate_candidates(common::pdf417_locator_parameters(page->biYPelsPerMeter), *grey, found,
                                            common::kMaxLocatorCandidates);
    for (int k = 0; k < n; ++k) {
        const common::CandidateRectangle& c = found[k];
        const BarRegion box{c.x0, c.y0, c.x1 - c.x0 + 1, c.y1 - c.y0 + 1};
        bool holds = false;
        if (read) {
            // A margin of a quarter of the box keeps the quiet zone.
            const int mx = box.width / 4, my = box.height / 4;
            const int x0 = std::max(0, box.x - mx), y0 = std::max(0, box.y - my);
            const BarRegion wide{x0, y0, std::min(page->biWidth, box.x + box.width + mx) - x0,
                                 std::min(page->biHeight, box.y + box.height + my) - y0};
            if (imageio::DibPtr cut = cut_out(page, wide)) {
                std::vector<char> text(2700);
                short length = 0, corrected = -1;
                holds = lattix_read_licence_strict(cut.get(), text.data(), &length, &corrected) == 0 &&
                        std::string(text.data(), static_cast<std::size_t>(length)) == decoded;
            }
        }
        marks.push_back({box, holds ? decoded : "candidate " + std::to_string(k + 1) + ": not read",
                         holds ? Mark::found : Mark::failed});
    }
    return marks;
}

// What the symbol says about its data, beside it: "macro" (null, or the
// segment's fields with null for those it lacks), "eci" (each with the byte
// offset it applies from), "eci_truncated" (the symbol holds more ECIs
// than the list) and "reader_init". `info` is null when nothing was read.
void add_symbol_info_keys(const LattixSymbolInfo* info, JsonWriter& out) {
    const auto number = [&](const char* name, long long value) {
        out.key(name);
        value < 0 ? out.null() : out.number(value);
    };
    const auto text = [&](const char* name, const char* value) {
        out.key(name);
        value[0] == '\0' ? out.null() : out.string(value);
    };
    out.key("macro");
    if (info == nullptr || !info->macro) {
        out.null();
    } else {
        out.begin_object();
        number("segment_index", info->segment_index);
        number("segment_count", info->segment_count);
        text("file_id", info->file_id);
        out.key("last_segment").boolean(info->last_segment != 0);
        text("file_name", info->file_name);
        number("time_stamp", info->time_stamp);
        text("sender", info->sender);
        text("addressee", info->addressee);
        number("file_size", info->file_size);
        number("checksum", info->checksum);
        out.key("truncated").boolean(info->truncated != 0);
        out.end_object();
    }
    out.key("eci").begin_array();
    const int listed = info == nullptr ? 0 : std::min(info->eci_count, static_cast<int>(LATTIX_INFO_ECIS));
    for (int k = 0; k < listed; ++k) {
        out.begin_object();
        out.key("eci").number(static_cast<long long>(info->eci[k]));
        out.key("offset").number(static_cast<long long>(info->eci_offset[k]));
        out.end_object();
    }
    out.end_array();
    out.key("eci_truncated").boolean(info != nullptr && info->eci_count > listed);
    out.key("reader_init").boolean(info != nullptr && info->reader_init != 0);
}

Record decode(const Input& input, const Shared& shared, Output output, bool strict) {
    Page page;
    Record r;
    if (!load_page(input, shared, page, r)) return r;
    r.file = input.name;
    // One input's bytes go out raw; with several, each record is one line
    // with its line breaks and other control bytes escaped.
    const bool several = shared.inputs.size() > 1;
    r.raw = output == Output::Raw && !several;
    if (!keep_or_grey8(page, {4, 8, 24})) return error_record(input.name, "out of memory");
    r.notes = page.notes;
    std::vector<char> text(2700);
    short length = 0;
    short corrected = -1;
    LattixSymbolInfo info;
    const int status = strict ? lattix_read_licence_strict_info(page.dib.get(), text.data(), &length, &corrected, &info)
                              : lattix_read_licence_info(page.dib.get(), text.data(), &length, &corrected, &info);
    const int bytes = status == 0 ? length : 0;
    r.code = status;
    if (status == 0) {
        r.outcome = Outcome::found;
        r.message =
            "decoded: " + std::to_string(bytes) + " bytes, " + std::to_string(corrected) + " codewords corrected";
    } else {
        r.outcome = status <= LATTIX_BAD_ARGUMENT ? Outcome::error : Outcome::not_found;
        r.message = lattix_status(status);
        if (status == LATTIX_NO_CANDIDATE && !page.resolution_recorded)
            r.message += "; the file records no resolution: give the scan's with --dpi";
    }
    aamva::Licence licence;
    if (status == 0) licence = aamva::parse(std::string_view(text.data(), static_cast<std::size_t>(bytes)));
    if (status == 0 && output == Output::Fields) r.lines = field_table(licence);
    else if (status == 0)
        r.lines.push_back(output == Output::Hex ? hex_bytes(text.data(), bytes)
                          : several             ? one_line(std::string(text.data(), static_cast<std::size_t>(bytes)))
                                                : std::string(text.data(), static_cast<std::size_t>(bytes)));
    r.fields.key("corrected").number(static_cast<long long>(status == 0 ? corrected : -1));
    r.fields.key("length").number(static_cast<long long>(bytes));
    r.fields.key("hex").string(hex_bytes(text.data(), bytes));
    r.fields.key("text").string(std::string(text.data(), static_cast<std::size_t>(bytes)));
    add_symbol_info_keys(status == 0 ? &info : nullptr, r.fields);
    if (status == 0) add_field_keys(licence, r.fields);
    hint_resolution(page, r);
    if (!shared.annotate.empty())
        annotate(
            shared, input, page.dib.get(),
            candidate_marks(page.dib.get(), std::string(text.data(), static_cast<std::size_t>(bytes)), status == 0), r);
    return r;
}

}  // namespace

const char* const kPdf417Help =
    "Decodes the PDF417 symbol on each page (the back of a driving licence or\n"
    "identity card) and writes its bytes to standard output: raw for one\n"
    "input; with several, one line per input after \"FILE: \", its backslashes,\n"
    "tabs, line breaks and other control bytes written \\\\, \\t, \\n, \\r,\n"
    "\\xHH; one hexadecimal line per input with --hex, or one JSON object per input\n"
    "with --json (corrected codewords, byte length, the bytes in hex and as\n"
    "text, and for an AAMVA licence payload its fields and findings). An input\n"
    "that gave nothing still has its record: an empty line.\n"
    "\n"
    "  --hex            the bytes in hexadecimal, one line per input\n"
    "  --fields         the licence fields as a labelled table (name, dates,\n"
    "                   address, ...) and the payload's findings\n"
    "  --strict         no second chance when no candidate region reads (the\n"
    "                   library's first attempt only)\n";

int run_pdf417(int argc, char** argv) {
    ParsedOptions parsed;
    Shared shared;
    const int early = parse_command(
        "pdf417", argc, argv, {{"--hex", nullptr, 1}, {"--fields", nullptr, 1}, {"--strict", nullptr}}, parsed, shared);
    if (early >= 0) return early;
    if (shared.json && parsed.has("--hex")) return usage_error("pdf417", "--json and --hex cannot be used together");
    const Output output = parsed.has("--hex") ? Output::Hex : parsed.has("--fields") ? Output::Fields : Output::Raw;
    const bool strict = parsed.has("--strict");
    shared.library_limit = {kLattixMaxPixels, "the PDF417 reader"};
    if (const int planned = plan_annotations("pdf417", shared); planned >= 0) return planned;
    return run_batch("pdf417", shared, shared.inputs.size(),
                     [&](std::size_t i) { return decode(shared.inputs[i], shared, output, strict); });
}

}  // namespace scantk_cli
