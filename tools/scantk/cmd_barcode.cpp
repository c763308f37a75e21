// scantk barcode FILE... --type T: decodes EAN-13, Interleaved 2 of 5,
// Code 39 or Code 128 barcodes through the Stripelon library, in a region
// given in inches or millimetres, on the whole page or in the regions the
// library finds itself.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "cli_text.h"
#include "commands.h"
#include "imageio/image_file.h"
#include "stripelon.h"

namespace scantk_cli {

namespace {

enum class Where { Automatic, Page, Region };

struct Options {
    int type = 0;
    Where where = Where::Automatic;
    int region[4] = {0, 0, 0, 0};
    bool region_given = false;
    int unit = 0;  // 1 inches, 0 millimetres
    bool unit_given = false;
    bool json = false;
    int dpi = 0;
    std::vector<std::string> files;
};

void print_barcode_usage(std::FILE* out) {
    std::fputs(
        "usage: scantk barcode FILE... --type ean13|itf|code39|code128\n"
        "                      [--region X,Y,W,H [--unit in|mm] | --page | --auto]\n"
        "                      [--json] [--dpi N]\n"
        "\n"
        "Decodes the barcodes of one symbology on each page image (BMP, PNG, JPEG,\n"
        "TIFF) and prints every decoded text on a line of its own (prefixed with\n"
        "the file name when there are several files).\n"
        "\n"
        "  --type T         ean13, itf (Interleaved 2 of 5), code39 or code128\n"
        "  --auto           look for barcode regions over the whole page (default)\n"
        "  --page           the whole page, at most 2048 x 256 pixels from the\n"
        "                   bottom-left corner\n"
        "  --region X,Y,W,H a region in whole units: X from the right edge of the\n"
        "                   page to the right edge of the region, Y from the bottom\n"
        "                   edge, W wide (40 pixels are added on the left), H high\n"
        "  --unit in|mm     unit of --region (default mm)\n"
        "  --json           one JSON object per file: result, direction (1 left to\n"
        "                   right, 2 right to left, 0 none), texts and regions\n"
        "  --dpi N          resolution of files that do not record one (default 300)\n"
        "\n"
        "Pages must be of 100, 200 or 300 dpi.\n"
        "Exit status: 0 when every file gave a text, 1 otherwise, 2 on bad usage.\n",
        out);
}

bool parse_region(const char* text, int (&region)[4]) {
    std::string s = text;
    for (int i = 0; i < 4; ++i) {
        const std::size_t comma = s.find(',');
        if ((comma == std::string::npos) != (i == 3)) return false;
        if (!parse_int(s.substr(0, comma).c_str(), -1, 100000, region[i])) return false;
        s = comma == std::string::npos ? std::string() : s.substr(comma + 1);
    }
    return true;
}

int usage_error(const char* message, const char* value = nullptr) {
    std::fprintf(stderr, "scantk barcode: %s%s%s\n", message, value ? " " : "", value ? value : "");
    return 2;
}

// Returns -1 to continue, else the exit code.
int parse(int argc, char** argv, Options& o) {
    int where_options = 0;
    for (int i = 0; i < argc; ++i) {
        const char* arg = argv[i];
        const bool has_value = i + 1 < argc;
        if (std::strcmp(arg, "--help") == 0 || std::strcmp(arg, "-h") == 0) {
            print_barcode_usage(stdout);
            return 0;
        } else if (std::strcmp(arg, "--type") == 0) {
            if (!has_value || (o.type = barcode_type_of(argv[++i])) == 0)
                return usage_error("--type needs ean13, itf, code39 or code128");
        } else if (std::strcmp(arg, "--region") == 0) {
            if (!has_value || !parse_region(argv[++i], o.region))
                return usage_error("--region needs X,Y,W,H (whole numbers)");
            o.where = Where::Region;
            o.region_given = true;
            ++where_options;
        } else if (std::strcmp(arg, "--unit") == 0) {
            if (!has_value) return usage_error("--unit needs in or mm");
            const char* unit = argv[++i];
            if (std::strcmp(unit, "in") == 0) o.unit = 1;
            else if (std::strcmp(unit, "mm") == 0) o.unit = 0;
            else return usage_error("--unit needs in or mm, not", unit);
            o.unit_given = true;
        } else if (std::strcmp(arg, "--page") == 0) {
            o.where = Where::Page;
            ++where_options;
        } else if (std::strcmp(arg, "--auto") == 0) {
            o.where = Where::Automatic;
            ++where_options;
        } else if (std::strcmp(arg, "--json") == 0) {
            o.json = true;
        } else if (std::strcmp(arg, "--dpi") == 0) {
            if (!has_value || !parse_int(argv[++i], 1, 100000, o.dpi)) return usage_error("bad --dpi value");
        } else if (arg[0] == '-' && arg[1] != '\0') {
            return usage_error("unknown option", arg);
        } else {
            o.files.emplace_back(arg);
        }
    }
    if (o.type == 0) return usage_error("--type is required");
    if (where_options > 1) return usage_error("use only one of --region, --page and --auto");
    if (o.unit_given && !o.region_given) return usage_error("--unit goes with --region");
    if (o.where == Where::Region && o.region[0] == 0 && o.region[1] == 0 && o.region[2] == 0 &&
        o.region[3] == 0)
        return usage_error("--region 0,0,0,0 would mean --auto; say --auto");
    if (o.where == Where::Region && o.region[0] == -1 && o.region[1] == -1 && o.region[2] == -1 &&
        o.region[3] == -1)
        return usage_error("--region -1,-1,-1,-1 would mean --page; say --page");
    if (o.files.empty()) return usage_error("no file given");
    return -1;
}

const char* describe(int result) {
    switch (result) {
        case STP_OK: return "decoded";
        case STP_NOTHING_DECODED: return "no barcode decoded";
        case STP_REFUSED: return "page refused (depth or resolution) or region outside the page";
        case STP_NO_ROOM: return "out of memory";
        default: return "failed";
    }
}

bool decode_file(const std::string& path, const Options& o, bool several) {
    imageio::LoadedImage loaded = imageio::load_image(path, o.dpi);
    if (!loaded) {
        std::fprintf(stderr, "%s: %s\n", path.c_str(), loaded.error.c_str());
        if (o.json)
            std::printf("{\"file\": %s, \"result\": null, \"error\": %s}\n", json_string(path).c_str(),
                        json_string(loaded.error).c_str());
        return false;
    }
    int geometry[4] = {0, 0, 0, 0};
    if (o.where == Where::Page) std::fill(geometry, geometry + 4, -1);
    if (o.where == Where::Region) std::copy(o.region, o.region + 4, geometry);

    std::vector<char> codeline(4096);
    BarRegion* regions = nullptr;
    int direction = 0;
    const int result = STP_DecodeImageEx(loaded.dib.get(), o.unit, geometry[0], geometry[1], geometry[2],
                                         geometry[3], o.type, static_cast<int>(codeline.size()),
                                         codeline.data(), &regions, &direction);
    std::vector<std::string> texts;
    if (result == STP_OK || result == STP_NOTHING_DECODED) {
        for (const char* p = codeline.data(); *p != '\0'; p += texts.back().size() + 1) texts.emplace_back(p);
    }
    std::vector<BarRegion> found;
    if (regions != nullptr) {
        for (const BarRegion* r = regions; r->width != 0 && r->height != 0; ++r) found.push_back(*r);
        STP_FreeRegion(regions);
    }

    if (o.json) {
        std::string line = "{\"file\": " + json_string(path) + ", \"result\": " + std::to_string(result) +
                           ", \"direction\": " + std::to_string(result == STP_OK ? direction : 0) +
                           ", \"texts\": [";
        for (std::size_t i = 0; i < texts.size(); ++i) line += (i ? ", " : "") + json_string(texts[i]);
        line += "], \"regions\": [";
        for (std::size_t i = 0; i < found.size(); ++i)
            line += std::string(i ? ", " : "") + "{\"x\": " + std::to_string(found[i].x) +
                    ", \"y\": " + std::to_string(found[i].y) + ", \"width\": " + std::to_string(found[i].width) +
                    ", \"height\": " + std::to_string(found[i].height) + "}";
        line += "]}";
        std::printf("%s\n", line.c_str());
    } else {
        for (const std::string& text : texts) {
            if (several) std::printf("%s: ", path.c_str());
            std::printf("%s\n", text.c_str());
        }
    }
    if (result != STP_OK) std::fprintf(stderr, "%s: %s (%d)\n", path.c_str(), describe(result), result);
    return result == STP_OK;
}

}  // namespace

int run_barcode(int argc, char** argv) {
    Options options;
    const int early = parse(argc, argv, options);
    if (early >= 0) return early;
    bool all = true;
    for (const std::string& file : options.files)
        all = decode_file(file, options, options.files.size() > 1) && all;
    std::fflush(stdout);
    return all ? 0 : 1;
}

}  // namespace scantk_cli
