// scantk perforation FRONT BACK --region x,y,w,h: validates the
// micro-perforated field of a document from its front and back scans.
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "cli_text.h"
#include "commands.h"
#include "common/dib.h"
#include "imageio/image_file.h"
#include "platform/modules.h"
#include "platform/paths.h"
#include "sievra.h"

namespace scantk_cli {

namespace {

constexpr const char* kCommand = "scantk perforation";
constexpr const char* kReferenceEngine = "libperfocr.so";

struct Options {
    std::string front;
    std::string back;
    float region[4] = {0, 0, 0, 0};
    bool have_region = false;
    int method = -1;  // -1: the document's default
    std::string ocr;  // empty: the reference engine
    bool json = false;
    int dpi = 0;
};

void print_perforation_usage(std::FILE* out) {
    std::fputs(
        "usage: scantk perforation FRONT BACK --region x,y,w,h [--method 0|1|2]\n"
        "                          [--ocr MODULE] [--json] [--dpi N]\n"
        "\n"
        "Straightens the front and back scans of a document (BMP, PNG, TIFF, JPEG at\n"
        "200 or 300 dpi), has the OCR engine read the perforated field on both sides\n"
        "and judges it. Prints the texts, the verdict and the score.\n"
        "\n"
        "  --region x,y,w,h  the field on the front in millimetres: x from the left\n"
        "                    edge, y from the bottom edge of the scan\n"
        "  --method N        0 holes of the glyph grid, 1 holes found by correlation,\n"
        "                    2 front/back agreement (default: 0, or 2 when the scans\n"
        "                    show no reference pattern)\n"
        "  --ocr MODULE      the OCR engine library (default: libperfocr.so beside\n"
        "                    this program or the scantk libraries)\n"
        "  --json            one JSON object instead of text\n"
        "  --dpi N           resolution of files that do not record one (default 300)\n"
        "\n"
        "Exit status: 0 authentic, 1 not authentic or failed, 2 on bad usage.\n",
        out);
}

bool parse_region(const char* text, float out[4]) {
    const char* p = text;
    for (int i = 0; i < 4; ++i) {
        char* end = nullptr;
        const float v = std::strtof(p, &end);
        if (end == p || !std::isfinite(v)) return false;
        out[i] = v;
        p = end;
        if (i < 3) {
            if (*p != ',') return false;
            ++p;
        }
    }
    return *p == '\0';
}

// Returns -1 to continue, else the exit code.
int parse(int argc, char** argv, Options& o) {
    std::vector<std::string> files;
    for (int i = 0; i < argc; ++i) {
        const char* arg = argv[i];
        const auto value = [&](const char* name) -> const char* {
            if (i + 1 >= argc) {
                std::fprintf(stderr, "%s: %s needs a value\n", kCommand, name);
                return nullptr;
            }
            return argv[++i];
        };
        if (std::strcmp(arg, "--help") == 0 || std::strcmp(arg, "-h") == 0) {
            print_perforation_usage(stdout);
            return 0;
        }
        if (std::strcmp(arg, "--json") == 0) {
            o.json = true;
        } else if (std::strcmp(arg, "--region") == 0) {
            const char* v = value("--region");
            if (v == nullptr) return 2;
            if (!parse_region(v, o.region)) {
                std::fprintf(stderr, "%s: bad --region '%s' (want x,y,w,h in mm)\n", kCommand, v);
                return 2;
            }
            o.have_region = true;
        } else if (std::strcmp(arg, "--method") == 0) {
            const char* v = value("--method");
            if (v == nullptr) return 2;
            if (std::strlen(v) != 1 || v[0] < '0' || v[0] > '2') {
                std::fprintf(stderr, "%s: bad --method '%s' (0, 1 or 2)\n", kCommand, v);
                return 2;
            }
            o.method = v[0] - '0';
        } else if (std::strcmp(arg, "--ocr") == 0) {
            const char* v = value("--ocr");
            if (v == nullptr) return 2;
            o.ocr = v;
        } else if (std::strcmp(arg, "--dpi") == 0) {
            const char* v = value("--dpi");
            if (v == nullptr) return 2;
            char* end = nullptr;
            const long dpi = std::strtol(v, &end, 10);
            if (end == v || *end != '\0' || dpi < 1 || dpi > 100000) {
                std::fprintf(stderr, "%s: bad --dpi value '%s'\n", kCommand, v);
                return 2;
            }
            o.dpi = static_cast<int>(dpi);
        } else if (arg[0] == '-' && arg[1] != '\0') {
            std::fprintf(stderr, "%s: unknown option '%s'\n", kCommand, arg);
            print_perforation_usage(stderr);
            return 2;
        } else {
            files.emplace_back(arg);
        }
    }
    if (files.size() != 2 || !o.have_region) {
        print_perforation_usage(stderr);
        return 2;
    }
    o.front = files[0];
    o.back = files[1];
    return -1;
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

// Scans Sievra does not take (1 bit) become 8-bit grey.
imageio::DibPtr acceptable(imageio::DibPtr dib) {
    if (dib->biBitCount != 1) return dib;
    return imageio::DibPtr(common::convert_to_grey8(dib.get()));
}

std::vector<std::string> lines_of(const char* text) {
    std::vector<std::string> lines;
    if (text == nullptr) return lines;
    for (int guard = 0; guard < 256 && *text != '\0'; ++guard) {
        lines.emplace_back(text);
        text += lines.back().size() + 1;
    }
    return lines;
}

std::string json_lines(const std::vector<std::string>& lines) {
    std::string out = "[";
    for (std::size_t i = 0; i < lines.size(); ++i) out += (i ? ", " : "") + json_string(lines[i]);
    return out + "]";
}

const char* method_name(int method) {
    switch (method) {
        case 0: return "SV_HOLES_AREA_METHOD";
        case 1: return "SV_HOLES_RECOGNITION_METHOD";
        case 2: return "SV_CHARS_MATCHING_METHOD";
        default: return "UNKNOWN";
    }
}

const char* code_meaning(int rc) {
    switch (rc) {
        case SV_NULL_INSTANCE: return "no document";
        case SV_BAD_IMAGES: return "the two scans are not a usable pair (4/8/24/32 bits, 200 or 300 dpi, alike)";
        case SV_EMPTY_REGION: return "the region is empty on at least one side";
        case SV_FAILURE: return "internal failure (memory, lock or straightener missing)";
        case SV_NO_STRAIGHTENED_IMAGE: return "the straightener returned no image";
        case SV_NO_READ_ENTRY: return "the OCR module has no DECODE_ReadText entry";
        case SV_READ_FAILED: return "the OCR engine failed to read";
        case SV_READ_FAILED_4: return "the OCR engine ran out of memory";
        case SV_BAD_METHOD: return "unknown method";
        default: return "failure";
    }
}

int report_failure(const Options& o, const char* stage, int rc) {
    if (o.json) {
        std::printf("{\"front_file\": %s, \"back_file\": %s, \"stage\": %s, \"rc\": %d, \"error\": %s}\n",
                    json_string(o.front).c_str(), json_string(o.back).c_str(), json_string(stage).c_str(), rc,
                    json_string(code_meaning(rc)).c_str());
    } else {
        std::fprintf(stderr, "%s: %s failed with %d: %s\n", kCommand, stage, rc, code_meaning(rc));
    }
    return 1;
}

}  // namespace

int run_perforation(int argc, char** argv) {
    Options o;
    const int parsed = parse(argc, argv, o);
    if (parsed >= 0) return parsed;

    imageio::LoadedImage front = imageio::load_image(o.front, o.dpi);
    if (!front) {
        std::fprintf(stderr, "%s: %s\n", o.front.c_str(), front.error.c_str());
        return 1;
    }
    imageio::LoadedImage back = imageio::load_image(o.back, o.dpi);
    if (!back) {
        std::fprintf(stderr, "%s: %s\n", o.back.c_str(), back.error.c_str());
        return 1;
    }
    imageio::DibPtr front_dib = acceptable(std::move(front.dib));
    imageio::DibPtr back_dib = acceptable(std::move(back.dib));
    if (!front_dib || !back_dib) {
        std::fprintf(stderr, "%s: out of memory\n", kCommand);
        return 1;
    }

    std::string tried;
    void* engine = load_engine(o.ocr, tried);
    if (engine == nullptr) {
        std::fprintf(stderr, "%s: cannot load the OCR engine (tried %s)\n", kCommand, tried.c_str());
        return 1;
    }

    int rc = 0;
    DocProcInstance* proc = SV_CreateDocProcInstance(front_dib.get(), back_dib.get(), &rc);
    if (proc == nullptr) {
        platform::free_module(engine);
        return report_failure(o, "document", rc);
    }
    const int document_rc = rc;
    DocReadInstance* read = o.method < 0 ? SV_CreateDocReadInstance(proc, engine, nullptr, o.region, &rc)
                                         : SV_CreateDocReadInstanceEx(proc, engine, nullptr, o.region, o.method, &rc);
    if (read == nullptr) {
        SV_CloseDocProcInstance(proc);
        platform::free_module(engine);
        return report_failure(o, "reading", rc);
    }
    const std::vector<std::string> front_lines = lines_of(SV_GetTextFront(read));
    const std::vector<std::string> back_lines = lines_of(SV_GetTextBack(read));
    unsigned char authentic = 0;
    SV_IsAuthenticText(read, &authentic);
    int method = 0;
    float score = 0;
    SV_GetScore(read, &method, &score);
    SV_CloseDocReadInstance(read);
    SV_CloseDocProcInstance(proc);
    platform::free_module(engine);

    if (o.json) {
        std::printf(
            "{\"front_file\": %s, \"back_file\": %s, \"pattern\": %s, \"method\": %d, \"method_name\": %s, "
            "\"front\": %s, \"back\": %s, \"authentic\": %s, \"score\": %.6f}\n",
            json_string(o.front).c_str(), json_string(o.back).c_str(), document_rc == 0 ? "true" : "false", method,
            json_string(method_name(method)).c_str(), json_lines(front_lines).c_str(), json_lines(back_lines).c_str(),
            authentic ? "true" : "false", score);
    } else {
        if (document_rc == SV_NO_PATTERN) std::puts("pattern: not found (judged by front/back agreement)");
        for (const std::string& line : front_lines) std::printf("front: %s\n", line.c_str());
        if (front_lines.empty()) std::puts("front:");
        for (const std::string& line : back_lines) std::printf("back:  %s\n", line.c_str());
        if (back_lines.empty()) std::puts("back:");
        std::printf("method: %d (%s)\n", method, method_name(method));
        std::printf("score: %.3f\n", score);
        std::printf("verdict: %s\n", authentic ? "authentic" : "not authentic");
    }
    return authentic ? 0 : 1;
}

}  // namespace scantk_cli
