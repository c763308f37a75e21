// Output files of the scantk tool: an input is never overwritten, two
// inputs never share an output, an existing file is replaced only with
// --force, outputs below a folder keep the inputs' places, and a write
// that fails or is killed leaves no half file.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "imageio/image_file.h"
#include "tool_run.h"

namespace {

namespace fs = std::filesystem;

std::vector<std::uint8_t> read_bytes(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Every regular file below `folder`, as paths relative to it.
std::vector<std::string> files_below(const fs::path& folder) {
    std::vector<std::string> files;
    std::error_code ec;
    for (fs::recursive_directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec))
        if (it->is_regular_file()) files.push_back(it->path().lexically_relative(folder).string());
    std::sort(files.begin(), files.end());
    return files;
}

// A folder of pages laid out as users' collections are: the same name in
// two subfolders, and two files that differ only by their extension.
class CliOutputs : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = fs::temp_directory_path() / ("scantk_outputs_" + std::to_string(::getpid()));
        fs::remove_all(dir_);
        fs::create_directories(dir_ / "coll" / "a");
        fs::create_directories(dir_ / "coll" / "b");
        const fs::path page = fs::path(SCANTK_SOURCE_DIR) / "samples" / "licence_back.png";
        fs::copy_file(page, dir_ / "lic.png");
        fs::copy_file(page, dir_ / "coll" / "a" / "x.png");
        fs::copy_file(page, dir_ / "coll" / "b" / "x.png");
        const imageio::LoadedImage loaded = imageio::load_image(page.string());
        ASSERT_TRUE(loaded);
        ASSERT_EQ(imageio::save_image((dir_ / "coll" / "b" / "x.bmp").string(), loaded.dib.get()), "");
        std::ofstream(dir_ / "plain.txt") << "a file, not a folder";
    }
    void TearDown() override { fs::remove_all(dir_); }
    std::string at(const std::string& name) const { return "'" + (dir_ / name).string() + "'"; }
    std::string name(const std::string& file) const { return (dir_ / file).string(); }
    fs::path dir_;
};

TEST_F(CliOutputs, OutputsThatWouldLoseDataAreRefusedBeforeAnythingIsWritten) {
    fs::create_hard_link(dir_ / "lic.png", dir_ / "link.png");
    const std::vector<std::uint8_t> original = read_bytes(dir_ / "lic.png");
    const struct {
        std::string arguments;
        std::vector<std::string> in_err;  // every name the message must give
    } cases[] = {
        {"pdf417 --annotate " + at("lic.png") + " " + at("lic.png"), {name("lic.png"), "is the input"}},
        {"binarize " + at("lic.png") + " " + at("lic.png"), {"is the input"}},
        {"binarize --force " + at("lic.png") + " " + at("link.png"), {name("link.png"), "is the input"}},
        {"binarize --output-dir " + at("") + " " + at("lic.png"), {"lic.png is the input"}},
        {"binarize --output-dir " + at("coll/b") + " --format bmp " + at("coll/b/x.png") + " " + at("coll/b/x.bmp"),
         {"x.bmp is the input"}},
        {"locate --annotate " + at("coll") + " --recursive " + at("coll"), {"is the input"}},
        {"binarize --output-dir " + at("out") + " " + at("coll/a/x.png") + " " + at("coll/b/x.png"),
         {name("coll/a/x.png"), name("coll/b/x.png"), "would both be written to " + name("out/x.png")}},
        {"barcode --annotate " + at("out") + " " + at("lic.png") + " " + at("lic.png"), {"would both be written"}},
        {"binarize " + at("coll/a/x.png") + " " + at("coll/b/x.bmp"), {name("coll/b/x.bmp") + " exists; --force"}},
    };
    for (const auto& c : cases) {
        const ToolRun run = scantk(c.arguments);
        EXPECT_EQ(run.exit_code, 2) << c.arguments << "\n" << run.err;
        for (const std::string& part : c.in_err) EXPECT_NE(run.err.find(part), std::string::npos) << run.err;
        EXPECT_TRUE(run.out.empty()) << run.out;
        EXPECT_FALSE(fs::exists(dir_ / "out")) << c.arguments;
        EXPECT_EQ(read_bytes(dir_ / "lic.png"), original) << c.arguments;
    }
    EXPECT_EQ(files_below(dir_), (std::vector<std::string>{"coll/a/x.png", "coll/b/x.bmp", "coll/b/x.png", "lic.png",
                                                           "link.png", "plain.txt"}));
}

TEST_F(CliOutputs, OutputsBelowAFolderKeepTheInputsPlaces) {
    const ToolRun bw =
        scantk("binarize --recursive --output-dir " + at("out") + " " + at("coll") + " " + at("lic.png"));
    ASSERT_EQ(bw.exit_code, 0) << bw.err;
    EXPECT_EQ(files_below(dir_ / "out"), (std::vector<std::string>{"a/x.png", "b/x.bmp.png", "b/x.png", "lic.png"}));
    EXPECT_EQ(lines_of(bw.out).size(), 4u) << bw.out;
    const ToolRun pictures = scantk("locate --recursive --annotate " + at("pictures") + " " + at("coll"));
    ASSERT_EQ(pictures.exit_code, 0) << pictures.err;
    EXPECT_EQ(files_below(dir_ / "pictures"), (std::vector<std::string>{"a/x.png", "b/x.bmp.png", "b/x.png"}));

    // Written again: refused as a whole without --force, replaced with it.
    const auto written = fs::last_write_time(dir_ / "out" / "a" / "x.png");
    fs::last_write_time(dir_ / "out" / "a" / "x.png", written - std::chrono::hours(1));
    const ToolRun again = scantk("binarize --recursive --output-dir " + at("out") + " " + at("coll"));
    EXPECT_EQ(again.exit_code, 2);
    EXPECT_NE(again.err.find("exist; --force replaces them"), std::string::npos) << again.err;
    EXPECT_EQ(fs::last_write_time(dir_ / "out" / "a" / "x.png"), written - std::chrono::hours(1));
    // A file replaced keeps who may read it.
    fs::permissions(dir_ / "out" / "a" / "x.png",
                    fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    const ToolRun forced = scantk("binarize --force --recursive --output-dir " + at("out") + " " + at("coll"));
    EXPECT_EQ(forced.exit_code, 0) << forced.err;
    EXPECT_GT(fs::last_write_time(dir_ / "out" / "a" / "x.png"), written - std::chrono::hours(1));
    EXPECT_EQ(fs::status(dir_ / "out" / "a" / "x.png").permissions(),
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    EXPECT_EQ(files_below(dir_ / "out"),
              (std::vector<std::string>{"a/x.png", "b/x.bmp.png", "b/x.png", "lic.png"}));  // no temporary left
}

TEST_F(CliOutputs, WriteErrorsNameTheFileAndLeaveNoHalfFile) {
    ASSERT_EQ(scantk("binarize " + at("lic.png") + " " + at("old.png")).exit_code, 0);
    const std::vector<std::uint8_t> old = read_bytes(dir_ / "old.png");
    const struct {
        std::string arguments;
        std::string in_err;
    } cases[] = {
        {"pdf417 --hex " + at("lic.png") + " " + at("lic.png") + " > /dev/full",
         "cannot write to standard output: No space left on device"},
        {"binarize --format png " + at("lic.png") + " - > /dev/full", "cannot write to standard output"},
        {"pdf417 --json " + at("lic.png") + " >&-", "standard output is closed"},
        {"binarize " + at("lic.png") + " " + at("plain.txt/x.png"), name("plain.txt/x.png") + ": Not a directory"},
        {"binarize --output-dir " + at("plain.txt/sub") + " " + at("lic.png"), name("plain.txt/sub/lic.png")},
        {"barcode --annotate " + at("plain.txt/x.png") + " " + at("lic.png"), "the picture was not written"},
        // A file size limit fails the write as a full disk does; the old
        // file stays whole.
        {"--force " + at("lic.png") + " " + at("old.png"), "cannot write " + name("old.png") + ": File too large"},
    };
    for (const auto& c : cases) {
        const bool limited = c.arguments.rfind("--force", 0) == 0;
        const ToolRun run =
            limited ? scantk("binarize " + c.arguments, "ulimit -f 8; trap '' XFSZ; ") : scantk(c.arguments);
        EXPECT_EQ(run.exit_code, 3) << c.arguments << "\n" << run.err;
        EXPECT_NE(run.err.find(c.in_err), std::string::npos) << c.arguments << ": " << run.err;
    }
    EXPECT_EQ(read_bytes(dir_ / "old.png"), old);
    EXPECT_EQ(files_below(dir_), (std::vector<std::string>{"coll/a/x.png", "coll/b/x.bmp", "coll/b/x.png", "lic.png",
                                                           "old.png", "plain.txt"}));
}

// However far a killed run got, every output it left is a whole page and
// nothing else is left beside them.
TEST_F(CliOutputs, AKilledRunLeavesWholeFilesOnly) {
    // Pages four times as large as the sample, so that the run is killed
    // while it writes.
    fs::create_directories(dir_ / "many");
    const imageio::LoadedImage small = imageio::load_image(name("lic.png"));
    ASSERT_TRUE(small);
    const imageio::DibPtr large = imageio::resample(small.dib.get(), 1200, 1200);
    ASSERT_TRUE(large);
    ASSERT_EQ(imageio::save_image(name("many/0.png"), large.get()), "");
    for (int i = 1; i < 16; ++i)
        fs::create_hard_link(dir_ / "many" / "0.png", dir_ / "many" / (std::to_string(i) + ".png"));
    const std::string command = "timeout -s KILL 0.3 '" + std::string(SCANTK_TOOL) +
                                "' binarize --jobs 2 --output-dir " + at("out") + " " + at("many") +
                                " > /dev/null 2>&1";
    const int status = std::system(command.c_str());
    ASSERT_TRUE(WIFEXITED(status)) << status;
    for (const std::string& file : files_below(dir_ / "out")) {
        EXPECT_NE(file[0], '.') << file;
        const imageio::LoadedImage page = imageio::load_image(name("out/" + file));
        EXPECT_TRUE(page) << file << ": " << page.error;
    }
}

}  // namespace
