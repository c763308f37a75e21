// The scantk command line: exit codes, messages and outputs of every
// subcommand on real files.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "imageio/image_file.h"
#include "support/fixtures.h"
#include "tool_run.h"

namespace {

namespace fs = std::filesystem;

std::string sample(const char* name) { return std::string("'") + SCANTK_SOURCE_DIR + "/samples/" + name + "'"; }

class CliFiles : public ::testing::Test {
protected:
    void SetUp() override {
        folder_ = fs::temp_directory_path() / ("scantk_cli_" + std::to_string(::getpid()));
        fs::create_directories(folder_);
    }
    void TearDown() override { fs::remove_all(folder_); }
    std::string path(const char* name) const { return (folder_ / name).string(); }
    fs::path folder_;
};

TEST(Cli, UsageVersionAndUnknownCommands) {
    const struct {
        const char* arguments;
        int exit_code;
        const char* in_out;  // expected on standard output ("" = nothing checked)
        const char* in_err;  // expected on standard error
    } cases[] = {
        {"--version", 0, "scantk ", ""},
        {"-V", 0, "scantk ", ""},
        {"--help", 0, "commands:", ""},
        {"", 2, "", "usage: scantk"},
        {"frobnicate", 2, "", "unknown command"},
        {"pdf417", 2, "", "scantk pdf417"},
        {"pdf417 --bogus x", 2, "", "scantk pdf417"},
        {"barcode --type bogus x.png", 2, "", "--type"},
        {"binarize only-one", 2, "", "scantk binarize"},
        {"perforation a b", 2, "", "--region"},
    };
    for (const auto& c : cases) {
        const ToolRun run = scantk(c.arguments);
        EXPECT_EQ(run.exit_code, c.exit_code) << c.arguments;
        EXPECT_NE(run.out.find(c.in_out), std::string::npos) << c.arguments << ": " << run.out;
        EXPECT_NE(run.err.find(c.in_err), std::string::npos) << c.arguments << ": " << run.err;
    }
}

TEST(Cli, Pdf417DecodesTheBundledLicenceBack) {
    const ToolRun json = scantk("pdf417 --json " + sample("licence_back.png"));
    EXPECT_EQ(json.exit_code, 0) << json.err;
    EXPECT_NE(json.out.find("\"status\": \"ok\", \"code\": 0"), std::string::npos) << json.out;
    const ToolRun raw = scantk("pdf417 " + sample("licence_back.png"));
    EXPECT_EQ(raw.exit_code, 0);
    EXPECT_EQ(raw.out.rfind("@\n\x1e\rANSI ", 0), 0u) << raw.out.substr(0, 40);
    const ToolRun strict = scantk("pdf417 --strict " + sample("licence_back.png"));
    EXPECT_EQ(strict.exit_code, 0) << strict.err;
    EXPECT_EQ(strict.out, raw.out);
}

// The bundled label holds two Code 128 barcodes; both must read exactly,
// top of the page first, with nothing else (a misread is a failure too).
TEST(Cli, BarcodeReadsTheBundledLabelExactly) {
    const ToolRun run = scantk("barcode --type code128 " + sample("barcode_label.jpg"));
    EXPECT_EQ(run.exit_code, 0) << run.err;
    EXPECT_EQ(run.out, "SCANTK-2026-12\nLOT 4711/B\n");
}

TEST(Cli, UnreadableFilesFailWithAMessage) {
    const char* commands[] = {"pdf417 /nonexistent/page.png", "barcode --type ean13 /nonexistent/page.png",
                              "locate /nonexistent/page.png", "binarize /nonexistent/page.png out.bmp"};
    for (const char* command : commands) {
        const ToolRun run = scantk(command);
        EXPECT_EQ(run.exit_code, 3) << command;
        EXPECT_NE(run.err.find("/nonexistent/page.png: cannot open"), std::string::npos) << command << ": " << run.err;
    }
}

TEST_F(CliFiles, BarcodeAndLocateOnARenderedLabel) {
    fixtures::GreyPage page = fixtures::blank_page(fixtures::PageSize::Label, 300);
    fixtures::Placement where;
    where.module_px = 3;
    fixtures::draw_symbol(page, fixtures::encode_linear(fixtures::Linear::Code128, "SCANTK-42"), where);
    fixtures::Degradation d;
    d.noise_sigma = 4;
    d.blur_sigma = 0.6;
    fixtures::degrade(page, d);
    const std::string file = path("label.png");
    ASSERT_EQ(imageio::save_image(file, fixtures::to_dib(page, 8).get()), "");

    const ToolRun text = scantk("barcode --type code128 '" + file + "'");
    EXPECT_EQ(text.exit_code, 0) << text.err;
    EXPECT_NE(text.out.find("SCANTK-42"), std::string::npos) << text.out;
    const ToolRun json = scantk("barcode --json --type code128 '" + file + "'");
    EXPECT_NE(json.out.find("\"SCANTK-42\""), std::string::npos) << json.out;
    const ToolRun wrong = scantk("barcode --type ean13 '" + file + "'");
    EXPECT_EQ(wrong.exit_code, 1);
    const ToolRun regions = scantk("locate '" + file + "'");
    EXPECT_EQ(regions.exit_code, 0) << regions.err;
    EXPECT_FALSE(regions.out.empty());
}

TEST_F(CliFiles, BinarizeWritesA1BitPageOfTheSameSize) {
    const imageio::LoadedImage input = imageio::load_image(SCANTK_SOURCE_DIR "/samples/licence_back.png");
    ASSERT_TRUE(input) << input.error;
    for (const char* name : {"page.bmp", "page.png"}) {
        const std::string out = path(name);
        const ToolRun run = scantk("binarize " + sample("licence_back.png") + " '" + out + "'");
        ASSERT_EQ(run.exit_code, 0) << name << ": " << run.err;
        const imageio::LoadedImage written = imageio::load_image(out);
        ASSERT_TRUE(written) << written.error;
        if (fs::path(name).extension() == ".bmp") {
            EXPECT_EQ(written.dib->biBitCount, 1) << name;
        } else {  // a 1-bit PNG reads back as grey: black and white only
            const fixtures::GreyPage grey = fixtures::from_dib(written.dib.get());
            for (std::uint8_t v : grey.pixels) ASSERT_TRUE(v == 0 || v == 255) << name << ": " << int{v};
        }
        EXPECT_EQ(written.dib->biWidth, input.dib->biWidth) << name;
        EXPECT_EQ(written.dib->biHeight, input.dib->biHeight) << name;
    }
    EXPECT_EQ(scantk("binarize " + sample("licence_back.png") + " /nonexistent/folder/out.bmp").exit_code, 3);
}

// The field of the bundled card (front 1082 x 709 pixels at 300 dpi) in
// every form the tool takes: pixels and millimetres from the top-left
// corner, and the legacy millimetres from the bottom edge.
TEST(Cli, PerforationJudgesTheBundledPair) {
    const std::string pair = sample("perforation_front.png") + " " + sample("perforation_back.png");
    const ToolRun legacy = scantk("perforation " + pair + " --region-legacy --region 12,16.51,22.5,5.5");
    EXPECT_EQ(legacy.exit_code, 0) << legacy.err;
    for (const char* form : {"--region 142,449,266,65", "--unit mm --region 12.02,38.02,22.52,5.5"}) {
        const ToolRun run = scantk("perforation " + pair + " " + form);
        EXPECT_EQ(run.exit_code, 0) << form << ": " << run.err;
        EXPECT_EQ(run.out, legacy.out) << form;
    }
    for (const char* method : {"0", "1", "2"}) {
        const ToolRun run = scantk("perforation " + pair + " --region 142,449,266,65 --method " + method);
        EXPECT_EQ(run.exit_code, 0) << method << ": " << run.err;
        EXPECT_NE(run.out.find("verdict: authentic"), std::string::npos) << method << ": " << run.out;
    }
    // An empty field is a usage error that names it, in every form.
    for (const char* form :
         {"--region 142,449,0,65", "--unit mm --region 12,38,0.01,5.5", "--region-legacy --region 12,16.51,0,5.5"}) {
        const ToolRun empty = scantk("perforation " + pair + " " + form);
        EXPECT_EQ(empty.exit_code, 2) << form;
        EXPECT_NE(empty.err.find(" is empty"), std::string::npos) << form << ": " << empty.err;
    }
}

// Each command fits its pages to the resolutions its library lists: the
// barcode reader takes 100 dpi as it is, the perforation check has it
// resampled to its finest, 300 dpi; both take 200 dpi.
TEST(Cli, PagesAreResampledForTheLibrariesThatDoNotListTheirResolution) {
    const std::string label = sample("barcode_label.jpg");
    const std::string pair =
        sample("perforation_front.png") + " " + sample("perforation_back.png") + " --region 142,449,266,65";
    const struct {
        std::string arguments;
        int dpi;
        bool resampled;
    } cases[] = {
        {"barcode " + label, 100, false},   {"barcode " + label, 150, true},    {"locate " + label, 200, false},
        {"locate " + label, 600, true},     {"perforation " + pair, 100, true}, {"perforation " + pair, 200, false},
        {"perforation " + pair, 150, true},
    };
    for (const auto& k : cases) {
        const std::string dpi = std::to_string(k.dpi);
        const ToolRun run = scantk(k.arguments + " --force-dpi " + dpi);
        const std::string note = "page at " + dpi + " dpi: resampled to 300 dpi";
        EXPECT_EQ(run.err.find(note) != std::string::npos, k.resampled) << k.arguments << " " << dpi << ": " << run.err;
        EXPECT_EQ(run.err.find("resampled") != std::string::npos, k.resampled) << k.arguments << " " << dpi;
    }
}

}  // namespace
