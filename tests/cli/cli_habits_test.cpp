// The habits of the scantk command line: inputs (files, folders, standard
// input), one record per input, JSON Lines, usage errors, damaged files,
// the pixel limit, resampling, symbologies and regions, parallel jobs.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "common/dib.h"
#include "imageio/image_file.h"
#include "png_chunk.h"
#include "support/fixtures.h"
#include "support/label_set.h"
#include "tool_run.h"

namespace {

namespace fs = std::filesystem;

std::vector<std::uint8_t> read_bytes(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void write_bytes(const fs::path& file, const std::vector<std::uint8_t>& bytes) {
    std::ofstream out(file, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// Pages made once for the whole suite: labels from the fixtures' encoder,
// and files damaged in the ways real files are.
class CliHabits : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        dir_ = fs::temp_directory_path() / ("scantk_habits_" + std::to_string(::getpid()));
        fs::create_directories(dir_ / "folder" / "sub");
        save("label.png", label({{fixtures::Linear::Code128, "SCANTK-42", -1}}, 300));
        save("two.png",
             label({{fixtures::Linear::Ean13, "5901234123457", 13}, {fixtures::Linear::Code128, "MIX-2", 37}}, 300));
        save("low150.png", label({{fixtures::Linear::Code128, "LOW-150", -1}}, 150));
        save("high600.png", label({{fixtures::Linear::Ean13, "4006381333931", -1}}, 600));
        save("blank.png", fixtures::blank_page(fixtures::PageSize::Label, 300));
        save("fine39.png", fine_code39("27MZ+G", 0.70, 467));
        save("label.jpg", label({{fixtures::Linear::Code128, "SCANTK-42", -1}}, 300));
        save("label.tif", label({{fixtures::Linear::Code128, "SCANTK-42", -1}}, 300));
        for (const char* name : {"label.png", "label.jpg", "label.tif"}) {
            std::vector<std::uint8_t> bytes = read_bytes(dir_ / name);
            bytes.resize(bytes.size() / 2);
            write_bytes(dir_ / ("half_" + std::string(name)), bytes);
        }
        // A JPEG whose frame header claims twice the rows its data holds.
        std::vector<std::uint8_t> jpeg = read_bytes(dir_ / "label.jpg");
        for (std::size_t i = 2; i + 9 < jpeg.size(); ++i)
            if (jpeg[i] == 0xFF && jpeg[i + 1] == 0xC0) {
                const int rows = jpeg[i + 5] << 8 | jpeg[i + 6];
                jpeg[i + 5] = static_cast<std::uint8_t>((rows * 2) >> 8);
                jpeg[i + 6] = static_cast<std::uint8_t>(rows * 2);
                break;
            }
        write_bytes(dir_ / "lying.jpg", jpeg);
        // A small PNG whose header claims 30000 x 30000 pixels.
        std::vector<std::uint8_t> png = read_bytes(dir_ / "blank.png");
        imageio::put_be32(png.data() + 16, 30000);
        imageio::put_be32(png.data() + 20, 30000);
        imageio::seal_png_chunk(png.data() + 8);
        write_bytes(dir_ / "bomb.png", png);
        for (const char* name : {"label.png", "blank.png", "two.png"})
            fs::copy_file(dir_ / name, dir_ / "folder" / name);
        fs::copy_file(dir_ / "low150.png", dir_ / "folder" / "sub" / "low150.png");
        write_bytes(dir_ / "folder" / "notes.txt", {'h', 'i'});
        // The licence back, a 200 dpi scan, in a file that says 72 dpi.
        imageio::LoadedImage licence = imageio::load_image(SCANTK_SOURCE_DIR "/samples/licence_back.png");
        ASSERT_TRUE(licence);
        licence.dib->biXPelsPerMeter = licence.dib->biYPelsPerMeter = 2835;
        ASSERT_EQ(imageio::save_image((dir_ / "lic72.png").string(), licence.dib.get()), "");
    }
    static void TearDownTestSuite() { fs::remove_all(dir_); }

    struct Bar {
        fixtures::Linear type;
        const char* text;
        double centre_y_mm;
    };
    static fixtures::GreyPage label(const std::vector<Bar>& bars, int dpi) {
        fixtures::GreyPage page = fixtures::blank_page(fixtures::PageSize::Label, dpi);
        for (const Bar& bar : bars) {
            fixtures::Placement where;
            where.module_px = dpi >= 600 ? 6 : dpi >= 300 ? 3 : 2;
            where.row_height_px = dpi * 12 / 25;
            where.centre_y_mm = bar.centre_y_mm;
            fixtures::draw_symbol(page, fixtures::encode_linear(bar.type, bar.text), where);
        }
        fixtures::Degradation d;
        d.noise_sigma = 3;
        d.blur_sigma = 0.5;
        fixtures::degrade(page, d);
        return page;
    }
    // A Code 39 label of one-pixel modules at 200 dpi, turned a little:
    // only the library's second chance reads it.
    static fixtures::GreyPage fine_code39(const char* text, double angle, std::uint32_t seed) {
        fixtures::LabelSpec spec;
        spec.type = fixtures::Linear::Code39;
        spec.data = spec.expected = text;
        spec.dpi = 200;
        spec.module_px = 1.0;
        spec.angle_deg = angle;
        spec.degradation.seed = seed;
        spec.degradation.rotate_deg = angle;
        spec.degradation.blur_sigma = 0.5;
        spec.degradation.noise_sigma = 5;
        return fixtures::render_label(spec).page;
    }
    static void save(const char* name, const fixtures::GreyPage& page) {
        ASSERT_EQ(imageio::save_image((dir_ / name).string(), fixtures::to_dib(page, 8).get()), "") << name;
    }
    static std::string at(const char* name) { return "'" + (dir_ / name).string() + "'"; }
    static std::string name(const char* file) { return (dir_ / file).string(); }

    static fs::path dir_;
};

fs::path CliHabits::dir_;

TEST_F(CliHabits, InvocationsGiveTheirExitCodeOutputAndMessage) {
    const struct {
        std::string arguments;
        int exit_code;
        std::string out;  // expected exactly, or "*" for anything
        std::string in_err;
    } cases[] = {
        {"barcode " + at("label.png"), 0, "SCANTK-42\n", ""},
        {"barcode - < " + at("label.png"), 0, "SCANTK-42\n", ""},
        {"barcode --type=CODE128 " + at("label.png"), 0, "SCANTK-42\n", ""},
        {"barcode --type Code128,ean13 --jobs=1 " + at("label.png"), 0, "SCANTK-42\n", ""},
        {"barcode --type ean13 " + at("label.png"), 1, "", "no barcode found (-2)"},
        {"barcode " + at("blank.png"), 1, "", "no barcode found (-2)"},
        {"barcode " + at("low150.png"), 0, "LOW-150\n", "page at 150 dpi: resampled to 300 dpi"},
        {"barcode " + at("high600.png"), 0, "4006381333931\n", "page at 600 dpi: resampled to 300 dpi"},
        {"locate --json " + at("high600.png"), 0, "*", ""},
        {"pdf417 --hex - < " + at("blank.png"), 1, "", "-: no PDF417 symbol found (-30)"},
        {"barcode " + at("two.png"), 0, "5901234123457\nMIX-2\n", ""},
        {"barcode --type ean13 " + at("two.png"), 0, "5901234123457\n", ""},
        {"pdf417 " + at("blank.png"), 1, "", "no PDF417 symbol found (-30)"},
        {"pdf417 --strict --hex " + at("blank.png"), 1, "", "no PDF417 symbol found (-30)"},
        {"barcode --strict " + at("two.png"), 0, "5901234123457\nMIX-2\n", ""},
        {"barcode --strict --type code128 --page " + at("label.png"), 0, "SCANTK-42\n", ""},
        {"barcode --type code39 " + at("fine39.png"), 0, "27MZ+G\n", ""},
        {"barcode --strict --type code39 " + at("fine39.png"), 1, "", "no barcode found (-2)"},
        {"barcode --strict=yes " + at("label.png"), 2, "", "--strict takes no value"},
        // A resolution the file records wrongly: a hint, and the override.
        {"pdf417 --hex " + at("lic72.png"), 1, "",
         "no PDF417 symbol found (-30); the file records 72 dpi, which may be wrong: give the scan's resolution "
         "with --force-dpi N"},
        {"pdf417 --json --force-dpi 200 " + at("lic72.png"), 0, "*", ""},
        {"pdf417 --json --force-dpi 200 --dpi 72 " + at("lic72.png"), 0, "*", ""},
        {"locate --force-dpi 0 " + at("lic72.png"), 2, "", "--force-dpi needs a whole number"},
        // Usage errors.
        {"barcode --type code128 --type ean13 " + at("label.png"), 2, "", "--type is given twice"},
        {"barcode --type code128,code128 " + at("label.png"), 2, "", "twice"},
        {"barcode --page --auto " + at("label.png"), 2, "", "--page and --auto cannot be used together"},
        {"barcode --unit px " + at("label.png"), 2, "", "--unit goes with --region"},
        {"pdf417 --hex --json " + at("label.png"), 2, "", "--json and --hex cannot be used together"},
        {"pdf417 --json=yes " + at("label.png"), 2, "", "--json takes no value"},
        {"locate --json", 2, "", "no input given"},
        {"locate --dpi x " + at("label.png"), 2, "", "--dpi needs a whole number"},
        {"barcode - - < " + at("label.png"), 2, "", "only once"},
        {"binarize " + at("label.png") + " out.jpg", 2, "", "JPEG is lossy"},
        {"binarize " + at("label.png") + " out.gif", 2, "", "cannot write"},
        {"perforation --region 1,2,3,4 a.png", 2, "", "pairs"},
        {"perforation --region-legacy --region 12,16.51,22.5,5.5 --ocr /nonexistent/libocr.so " + at("label.png") +
             " " + at("label.png"),
         3, "", "cannot load the OCR engine"},
        {"--help", 0, "*", ""},
        {"help barcode", 0, "*", ""},
        {"help frobnicate", 2, "", "unknown command"},
        // Damaged files and the pixel limit: errors, never a page.
        {"barcode " + at("half_label.jpg"), 3, "", "damaged"},
        {"locate " + at("half_label.png"), 3, "", "damaged"},
        {"binarize " + at("half_label.tif") + " " + at("out.bmp"), 3, "", "damaged"},
        {"binarize " + at("lying.jpg") + " " + at("out.bmp"), 3, "", "damaged"},
        {"locate " + at("bomb.png"), 3, "", "--max-pixels"},
        {"binarize " + at("bomb.png") + " " + at("out.png"), 3, "", "more than the limit"},
        {"barcode --max-pixels 1000 " + at("label.png"), 3, "", "more than the limit"},
        {"barcode " + at("folder/notes.txt"), 3, "", "not a BMP, PNG, JPEG, TIFF, WebP or GIF image"},
        // Limits from the header, before decoding: the library's own, the
        // memory budget.
        {"binarize --max-pixels 2000000000 " + at("bomb.png") + " " + at("out.png"), 3, "",
         "the page of 30000 x 30000 pixels is more than the binarizer takes (200000000 pixels)"},
        {"barcode --max-memory 1M " + at("label.png"), 3, "",
         "more than the memory budget of 1.0 MiB; raise --max-memory"},
        {"barcode --max-memory 1x " + at("label.png"), 2, "", "--max-memory needs a size"},
        {"barcode " + at("nothing-here.png"), 3, "", "nothing-here.png: cannot open"},
    };
    for (const auto& c : cases) {
        const ToolRun run = scantk(c.arguments);
        EXPECT_EQ(run.exit_code, c.exit_code) << c.arguments << "\n" << run.err;
        if (c.out != "*") {
            EXPECT_EQ(run.out, c.out) << c.arguments;
        }
        EXPECT_NE(run.err.find(c.in_err), std::string::npos) << c.arguments << ": " << run.err;
    }
}

TEST_F(CliHabits, EveryInputHasItsRecordInInputOrder) {
    const ToolRun run = scantk("barcode " + at("label.png") + " " + at("missing.png") + " " + at("blank.png"));
    EXPECT_EQ(run.exit_code, 3);  // one input could not be read
    EXPECT_EQ(run.out, name("label.png") + ": SCANTK-42\n" + name("missing.png") + ": \n" + name("blank.png") + ": \n");
    EXPECT_NE(run.err.find(name("missing.png") + ": cannot open"), std::string::npos) << run.err;
    EXPECT_EQ(run.err.find(name("missing.png") + ": " + name("missing.png")), std::string::npos) << run.err;

    const ToolRun hex = scantk("pdf417 --hex " + at("blank.png") + " " + at("label.png"));
    EXPECT_EQ(hex.exit_code, 1);
    EXPECT_EQ(hex.out, name("blank.png") + ": \n" + name("label.png") + ": \n");
}

TEST_F(CliHabits, FoldersGiveTheirImageFilesInNameOrder) {
    const ToolRun flat = scantk("barcode --jobs 1 " + at("folder"));
    EXPECT_EQ(flat.exit_code, 1);  // the blank page has nothing
    EXPECT_EQ(flat.out, name("folder/blank.png") + ": \n" + name("folder/label.png") + ": SCANTK-42\n" +
                            name("folder/two.png") + ": 5901234123457\n" + name("folder/two.png") + ": MIX-2\n");
    const ToolRun deep = scantk("barcode --recursive " + at("folder"));
    EXPECT_NE(deep.out.find(name("folder/sub/low150.png") + ": LOW-150\n"), std::string::npos) << deep.out;
    const ToolRun empty = scantk("barcode " + at("folder/sub") + "/..");  // the folder again, another spelling
    EXPECT_EQ(empty.exit_code, 1);
}

TEST_F(CliHabits, JsonLinesHaveTheSameKeysInEveryCommand) {
    const std::string pair = std::string("'") + SCANTK_SOURCE_DIR + "/samples/perforation_front.png' '" +
                             SCANTK_SOURCE_DIR + "/samples/perforation_back.png'";
    const struct {
        std::string arguments;
        std::vector<std::string> statuses;
    } cases[] = {
        {"barcode --json " + at("label.png") + " " + at("missing.png") + " " + at("blank.png") + " " +
             at("half_label.jpg"),
         {"\"ok\"", "\"error\"", "\"not_found\"", "\"error\""}},
        {"pdf417 --json " + at("blank.png") + " " + at("bomb.png"), {"\"not_found\"", "\"error\""}},
        {"locate --json " + at("label.png") + " " + at("blank.png"), {"\"ok\"", "\"not_found\""}},
        {"binarize --json --output-dir " + at("json_out") + " " + at("label.png") + " " + at("missing.png"),
         {"\"ok\"", "\"error\""}},
        {"perforation --json --region 142,449,266,65 " + pair, {"\"ok\""}},
    };
    for (const auto& c : cases) {
        const ToolRun run = scantk(c.arguments);
        const std::vector<std::string> lines = lines_of(run.out);
        ASSERT_EQ(lines.size(), c.statuses.size()) << c.arguments << "\n" << run.out;
        for (std::size_t i = 0; i < lines.size(); ++i) {
            const auto keys = parse_json_object(lines[i]);
            ASSERT_FALSE(keys.empty()) << "not one JSON object: " << lines[i];
            for (const char* key : {"file", "status", "code", "message", "notes"})
                EXPECT_EQ(keys.count(key), 1u) << key << " in " << lines[i];
            EXPECT_EQ(keys.at("status"), c.statuses[i]) << lines[i];
            EXPECT_GT(keys.at("message").size(), 2u) << lines[i];
        }
        EXPECT_TRUE(run.err.empty()) << c.arguments << ": " << run.err;
    }
}

// Regions are those of the image as shown, from its top-left corner, in
// every command: what locate prints reads back through barcode --region,
// in each unit and in the legacy form, and barcode's JSON gives the same
// pixels; a 600 dpi page, read resampled, keeps its own pixels.
TEST_F(CliHabits, LocatedRegionsFeedTheRegionOption) {
    for (const std::string form : {"--unit mm ", "--unit in ", "--unit px ", "--region-legacy "}) {
        const ToolRun located = scantk("locate " + form + at("two.png"));
        ASSERT_EQ(located.exit_code, 0) << located.err;
        std::string texts;
        for (const std::string& region : lines_of(located.out)) {
            const ToolRun read = scantk("barcode --region " + region + " " + form + at("two.png"));
            EXPECT_EQ(read.exit_code, 0) << form << region << ": " << read.err;
            texts += read.out;
        }
        EXPECT_EQ(texts, "5901234123457\nMIX-2\n") << form << ": " << located.out;
    }
    for (const char* page : {"two.png", "high600.png"}) {
        const ToolRun located = scantk(std::string("locate --json ") + at(page));
        const ToolRun read = scantk(std::string("barcode --json ") + at(page));
        const imageio::LoadedImage image = imageio::load_image(name(page));
        ASSERT_TRUE(image);
        const std::string regions = parse_json_object(located.out).at("regions");
        const std::string symbols = parse_json_object(read.out).at("symbols");
        // Every symbol's region is one that locate gave, and lies on the image.
        std::size_t found = 0;
        for (std::size_t at = symbols.find("\"region\": {"); at != std::string::npos;
             at = symbols.find("\"region\": {", at + 1), ++found) {
            const std::string box = symbols.substr(at + 10, symbols.find('}', at) - at - 9);
            EXPECT_NE(regions.find(box.substr(1, box.size() - 2)), std::string::npos) << page << ": " << box;
            int x = -1, y = -1, w = -1, h = -1;
            ASSERT_EQ(std::sscanf(box.c_str(), "{\"x\": %d, \"y\": %d, \"width\": %d, \"height\": %d}", &x, &y, &w, &h),
                      4)
                << box;
            EXPECT_TRUE(x >= 0 && y >= 0 && x + w <= image.dib->biWidth && y + h <= image.dib->biHeight) << box;
        }
        EXPECT_GE(found, 1u) << page << ": " << read.out;
    }
    const ToolRun high = scantk("locate " + at("high600.png"));
    ASSERT_EQ(lines_of(high.out).size(), 1u) << high.out;
    EXPECT_EQ(scantk("barcode --region " + high.out.substr(0, high.out.size() - 1) + " " + at("high600.png")).out,
              "4006381333931\n");
}

// Sixteen pages under --jobs 16 with room for one at a time: each waits
// for its turn, none fails for want of memory. A page takes a few bytes a
// pixel while it is read (more than 5, fewer than 10 for a grey page).
TEST_F(CliHabits, ParallelPagesWaitForRoomInTheMemoryBudget) {
    const imageio::LoadedImage page = imageio::load_image(name("label.png"));
    ASSERT_TRUE(page);
    const long pixels = static_cast<long>(page.dib->biWidth) * page.dib->biHeight;
    fs::create_directories(dir_ / "sixteen");
    for (int i = 0; i < 16; ++i)
        fs::create_hard_link(dir_ / "label.png", dir_ / "sixteen" / (std::to_string(i) + ".png"));
    const ToolRun one_at_a_time =
        scantk("barcode --jobs 16 --max-memory " + std::to_string(10 * pixels) + " " + at("sixteen"));
    EXPECT_EQ(one_at_a_time.exit_code, 0) << one_at_a_time.err;
    EXPECT_EQ(lines_of(one_at_a_time.out).size(), 16u) << one_at_a_time.out;
    EXPECT_EQ(one_at_a_time.out, scantk("barcode --jobs 1 " + at("sixteen")).out);
    const ToolRun too_small =
        scantk("barcode --jobs 16 --max-memory " + std::to_string(5 * pixels) + " " + at("sixteen"));
    EXPECT_EQ(too_small.exit_code, 3);
    EXPECT_EQ(lines_of(too_small.err).size(), 16u) << too_small.err;
    // Standard input is told by its first bytes, not read whole.
    const ToolRun zeros = scantk("pdf417 -", "head -c 300000000 /dev/zero | ");
    EXPECT_EQ(zeros.exit_code, 3);
    EXPECT_NE(zeros.err.find("-: not a BMP, PNG, JPEG, TIFF, WebP or GIF image"), std::string::npos) << zeros.err;
}

TEST_F(CliHabits, QuietAndVerboseKeepTheRecordsAndChangeTheMessages) {
    const std::string inputs = at("low150.png") + " " + at("blank.png") + " " + at("missing.png");
    const ToolRun normal = scantk("barcode " + inputs);
    const ToolRun quiet = scantk("barcode -q " + inputs);
    EXPECT_EQ(quiet.exit_code, 3);
    EXPECT_EQ(quiet.out, normal.out);
    EXPECT_EQ(lines_of(normal.err).size(), 3u) << normal.err;  // the note, nothing found, the failure
    EXPECT_EQ(quiet.err, "scantk barcode: " + name("missing.png") + ": cannot open: No such file or directory\n");
    const ToolRun verbose = scantk("barcode --json --verbose " + at("low150.png"));
    EXPECT_EQ(verbose.exit_code, 0);
    EXPECT_EQ(verbose.out, scantk("barcode --json " + at("low150.png")).out);
    EXPECT_NE(verbose.err.find("page at 150 dpi: resampled to 300 dpi"), std::string::npos) << verbose.err;
    EXPECT_NE(verbose.err.find(" ms (ok)"), std::string::npos) << verbose.err;
    EXPECT_EQ(scantk("locate -q -v " + at("low150.png")).exit_code, 2);
}

// Raw bytes of several inputs: one line each, control bytes escaped.
TEST(CliRaw, SeveralPdf417InputsGiveOneLineEach) {
    const std::string back = std::string("'") + SCANTK_SOURCE_DIR + "/samples/licence_back.png'";
    const ToolRun one = scantk("pdf417 " + back);
    const ToolRun two = scantk("pdf417 " + back + " " + back);
    ASSERT_EQ(two.exit_code, 0) << two.err;
    const std::vector<std::string> lines = lines_of(two.out);
    ASSERT_EQ(lines.size(), 2u) << two.out;
    EXPECT_EQ(lines[0], lines[1]);
    const std::string prefix = std::string(SCANTK_SOURCE_DIR) + "/samples/licence_back.png: ";
    ASSERT_EQ(lines[0].rfind(prefix + "@\\n\\x1e\\rANSI ", 0), 0u) << lines[0].substr(0, 80);
    std::string unescaped;  // the escapes read back give the raw bytes
    for (std::size_t i = prefix.size(); i < lines[0].size(); ++i) {
        if (lines[0][i] != '\\') {
            unescaped += lines[0][i];
            continue;
        }
        const char c = lines[0][++i];
        if (c == 'x') {
            unescaped += static_cast<char>(std::stoi(lines[0].substr(i + 1, 2), nullptr, 16));
            i += 2;
        } else {
            unescaped += c == 'n' ? '\n' : c == 'r' ? '\r' : c == 't' ? '\t' : c;
        }
    }
    EXPECT_EQ(unescaped, one.out);
}

TEST_F(CliHabits, ParallelJobsGiveTheSameRecords) {
    const std::string inputs = at("folder") + " " + at("label.png") + " " + at("missing.png") + " " + at("two.png") +
                               " " + at("low150.png") + " " + at("half_label.png");
    for (const char* command : {"barcode --json --recursive ", "locate --recursive ", "pdf417 --json "}) {
        const ToolRun one = scantk(command + std::string("--jobs 1 ") + inputs);
        const ToolRun four = scantk(command + std::string("--jobs 4 ") + inputs);
        EXPECT_EQ(one.exit_code, 3) << command;
        EXPECT_EQ(four.exit_code, one.exit_code) << command;
        EXPECT_EQ(four.out, one.out) << command;
        EXPECT_EQ(four.err, one.err) << command;
        EXPECT_GE(lines_of(one.out).size(), 8u) << command;
    }
}

// BitsPerSample of a little-endian TIFF's first image, or 0.
int tiff_bits(const std::vector<std::uint8_t>& b) {
    const auto u16 = [&](std::size_t at) { return at + 1 < b.size() ? b[at] | b[at + 1] << 8 : 0; };
    const auto u32 = [&](std::size_t at) {
        return at + 3 < b.size() ? static_cast<std::size_t>(u16(at) | u16(at + 2) << 16) : std::size_t{0};
    };
    if (b.size() < 8 || b[0] != 'I') return 0;
    const std::size_t ifd = u32(4);
    for (int i = 0; i < u16(ifd); ++i)
        if (u16(ifd + 2 + 12 * static_cast<std::size_t>(i)) == 258)
            return u16(ifd + 2 + 12 * static_cast<std::size_t>(i) + 8);
    return 0;
}

TEST_F(CliHabits, BinarizeWritesOneBitFilesOnly) {
    const ToolRun png = scantk("binarize " + at("label.png") + " " + at("bw.png"));
    ASSERT_EQ(png.exit_code, 0) << png.err;
    EXPECT_EQ(read_bytes(dir_ / "bw.png").at(24), 1) << "PNG bit depth";
    const ToolRun tif = scantk("binarize " + at("label.png") + " " + at("bw.tif"));
    ASSERT_EQ(tif.exit_code, 0) << tif.err;
    EXPECT_EQ(tiff_bits(read_bytes(dir_ / "bw.tif")), 1);
    const ToolRun piped = scantk("binarize --format png - - < " + at("label.png") + " > " + at("piped.png"));
    ASSERT_EQ(piped.exit_code, 0) << piped.err;
    EXPECT_EQ(read_bytes(dir_ / "piped.png"), read_bytes(dir_ / "bw.png"));
    for (const char* name : {"bw.png", "bw.tif"}) {
        const imageio::LoadedImage page = imageio::load_image(CliHabits::name(name));
        ASSERT_TRUE(page) << page.error;
        EXPECT_EQ(page.dib->biXPelsPerMeter, 11811) << name;
    }
}

}  // namespace

namespace {

// Pixels of a colour (B, G, R) in a picture the tool drew.
long count_colour(const std::string& file, int b, int g, int r) {
    const imageio::LoadedImage picture = imageio::load_image(file);
    if (!picture || picture.dib->biBitCount != 24) return -1;
    const std::uint8_t* rows = reinterpret_cast<const std::uint8_t*>(picture.dib.get() + 1);
    const long stride = (picture.dib->biWidth * 3L + 3) / 4 * 4;
    long n = 0;
    for (long y = 0; y < picture.dib->biHeight; ++y)
        for (long x = 0; x < picture.dib->biWidth; ++x) {
            const std::uint8_t* p = rows + y * stride + 3 * x;
            n += p[0] == b && p[1] == g && p[2] == r;
        }
    return n;
}

TEST_F(CliHabits, AnnotateDrawsWhatWasFoundAndWhatWasNot) {
    const std::string read = name("read.png"), missed = name("missed.png");
    const ToolRun found = scantk("barcode --annotate " + at("read.png") + " " + at("two.png"));
    ASSERT_EQ(found.exit_code, 0) << found.err;
    EXPECT_NE(found.err.find("picture written to " + read), std::string::npos) << found.err;
    EXPECT_GT(count_colour(read, 0, 170, 0), 500);  // green boxes of the symbols read
    const ToolRun nothing = scantk("barcode --type itf --annotate " + at("missed.png") + " " + at("two.png"));
    EXPECT_EQ(nothing.exit_code, 1);
    EXPECT_GT(count_colour(missed, 0, 0, 230), 500);  // red boxes of the regions that did not read
    EXPECT_EQ(count_colour(missed, 0, 170, 0), 0);

    fs::create_directories(dir_ / "pictures");
    const ToolRun several = scantk("locate --annotate " + at("pictures") + " " + at("two.png") + " " + at("label.png"));
    EXPECT_EQ(several.exit_code, 0) << several.err;
    EXPECT_TRUE(fs::exists(dir_ / "pictures" / "two.png"));
    EXPECT_TRUE(fs::exists(dir_ / "pictures" / "label.png"));
    const ToolRun unwritable = scantk("locate --annotate /nonexistent/dir/x.png " + at("two.png"));
    EXPECT_EQ(unwritable.exit_code, 3);
    EXPECT_NE(unwritable.err.find("the picture was not written"), std::string::npos) << unwritable.err;
}

// The picture shows a page's own greys: a 1-bit value n as 255 n, a 4-bit
// value as 17 n, an 8-bit one as it is. Every pixel the marks and the
// heading leave alone is compared.
TEST_F(CliHabits, AnnotatePicturesKeepThePageGreys) {
    constexpr int kWidth = 61, kHeight = 90, kHeading = 40;  // the heading band stays within the top rows
    for (const int depth : {1, 4, 8}) {
        SCOPED_TRACE(depth);
        const common::DibPtr page(common::new_dib(kWidth, kHeight, depth, 11811, 11811));
        ASSERT_TRUE(page);
        const auto stride = static_cast<std::size_t>(common::row_stride(depth, kWidth));
        const int levels = 1 << depth;
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x)
                common::write_pixel(depth, common::pixel_rows(page.get()), stride, x, y, (x * 7 + y * 3) % levels);
        const std::string file = "greys" + std::to_string(depth);
        ASSERT_TRUE(common::write_bmp_file(name((file + ".bmp").c_str()).c_str(), page.get()));
        const ToolRun run =
            scantk("locate --annotate " + at((file + ".png").c_str()) + " " + at((file + ".bmp").c_str()));
        ASSERT_NE(run.err.find("picture written to"), std::string::npos) << run.err;

        const imageio::LoadedImage picture = imageio::load_image(name((file + ".png").c_str()));
        ASSERT_TRUE(picture) << picture.error;
        ASSERT_EQ(picture.dib->biBitCount, 24);
        const std::uint8_t* rows = common::pixel_rows(picture.dib.get());
        const auto picture_stride = static_cast<std::size_t>(common::row_stride(24, kWidth));
        const int scale = depth == 1 ? 255 : depth == 4 ? 17 : 1;
        int compared = 0;
        for (int y = 0; y < kHeight - kHeading; ++y)
            for (int x = 0; x < kWidth; ++x) {
                const std::uint8_t* p = rows + static_cast<std::size_t>(y) * picture_stride + 3 * x;
                if (p[0] != p[1] || p[1] != p[2]) continue;  // a mark's colour
                ASSERT_EQ(p[0], (x * 7 + y * 3) % levels * scale) << x << "," << y;
                ++compared;
            }
        EXPECT_GT(compared, kWidth * (kHeight - kHeading) * 9 / 10);
    }
}

}  // namespace
