// scantk aamva: parses licence payloads given as bytes (files, folders of
// them or standard input), as `scantk pdf417` writes them.
#include <cctype>
#include <fstream>
#include <iterator>
#include <string>

#include "aamva.h"
#include "batch.h"
#include "command.h"
#include "commands.h"
#include "imageio/image_file.h"
#include "licence_fields.h"
#include "record.h"

namespace scantk_cli {

namespace {

// A payload is at most 2700 bytes; anything far larger is not one.
constexpr std::size_t kMaxPayloadBytes = 1 << 20;

bool read_payload(const Input& input, std::string& out, std::string& error) {
    if (input.bytes) {
        out.assign(input.bytes->begin(), input.bytes->end());
    } else {
        std::ifstream file(input.path, std::ios::binary);
        if (!file) {
            error = "cannot open the file";
            return false;
        }
        out.clear();
        char buffer[4096];
        while (file.read(buffer, sizeof buffer) || file.gcount() > 0) {
            out.append(buffer, static_cast<std::size_t>(file.gcount()));
            if (out.size() > kMaxPayloadBytes) break;
        }
    }
    if (out.size() > kMaxPayloadBytes) {
        error = "more than 1 MiB: not a licence payload";
        return false;
    }
    return true;
}

// "1 finding", "2 findings".
std::string count(std::size_t n, const char* what) { return std::to_string(n) + " " + what + (n == 1 ? "" : "s"); }

// Hexadecimal text (as `pdf417 --hex` writes it, white space ignored) to
// bytes; false for any other character or an odd count of digits.
bool from_hex(const std::string& text, std::string& out) {
    out.clear();
    int high = -1;
    for (unsigned char c : text) {
        if (std::isspace(c)) continue;
        if (!std::isxdigit(c)) return false;
        const int v = std::isdigit(c) ? c - '0' : std::tolower(c) - 'a' + 10;
        if (high < 0) {
            high = v;
        } else {
            out += static_cast<char>(high * 16 + v);
            high = -1;
        }
    }
    return high < 0;
}

Record parse_input(const Input& input, bool json, bool hex, const aamva::ParseOptions& options) {
    std::string payload, error;
    if (!input.error.empty()) return error_record(input.name, input.error);
    if (!read_payload(input, payload, error)) return error_record(input.name, error);
    if (hex) {
        std::string bytes;
        if (!from_hex(payload, bytes)) return error_record(input.name, "--hex: the input is not hexadecimal");
        payload = std::move(bytes);
    }
    const aamva::Licence licence = aamva::parse(payload, options);
    Record r;
    r.file = input.name;
    if (!licence.is_aamva) {
        r.outcome = Outcome::not_found;
        std::string image =
            imageio::format_of_bytes(reinterpret_cast<const std::uint8_t*>(payload.data()), payload.size());
        for (char& c : image) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        r.message = image.empty() ? "not an AAMVA DL/ID payload"
                                  : "not an AAMVA DL/ID payload but a " + image +
                                        " image: read the licence in it with `scantk pdf417 --fields`";
    } else if (!licence.failure.empty()) {
        // A header with nothing readable behind it is no success.
        r.outcome = Outcome::error;
        r.message = "no licence fields: " + licence.failure;
    } else {
        r.outcome = Outcome::found;
        r.message = count(licence.findings.size(), "finding") + " raised" + (licence.fields.valid ? "" : ", not valid");
    }
    if (json) add_payload_keys(licence, r.fields);
    else if (licence.is_aamva) r.lines = field_table(licence);
    return r;
}

}  // namespace

const char* const kAamvaHelp =
    "Parses licence payloads: the bytes of a driving licence's PDF417 symbol (as\n"
    "`scantk pdf417` writes them), from files of any name (.txt, .bin, ...),\n"
    "folders of them (every file in them) or - for standard input; the image of a\n"
    "licence is read with `scantk pdf417 --fields` instead. Prints the holder's\n"
    "fields as a labelled table, then the findings, each with its severity: the\n"
    "payload's problems and what the verifier's checks found (expiry, the order\n"
    "of the dates, the issuer's formats); or with --json one object per input\n"
    "with the header, the subfiles and their elements, the fields (\"valid\" when\n"
    "no finding is an error) and the findings (category \"payload\" or \"check\").\n"
    "A payload with the AAMVA header but no readable field is an error.\n"
    "\n"
    "  --hex            the input holds the bytes in hexadecimal (pdf417 --hex)\n"
    "  --today DATE     check expiry and age against DATE (YYYY-MM-DD) instead of\n"
    "                   today's date\n";

int run_aamva(int argc, char** argv) {
    ParsedOptions parsed;
    Shared shared;
    const int early = parse_command("aamva", argc, argv, {{"--hex", nullptr}, {"--today", "DATE"}}, parsed, shared);
    if (early >= 0) return early;
    const bool hex = parsed.has("--hex");
    aamva::ParseOptions options;
    if (auto v = parsed.value("--today")) {
        options.today = aamva::parse_date(*v);
        if (!options.today) return usage_error("aamva", "--today needs a date as YYYY-MM-DD, not '" + *v + "'");
    }
    return run_batch("aamva", shared, shared.inputs.size(),
                     [&](std::size_t i) { return parse_input(shared.inputs[i], shared.json, hex, options); });
}

}  // namespace scantk_cli
