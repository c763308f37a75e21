// The tool's whole-file writer on its own, both ways a file reaches its
// name (the unnamed file, and the hidden temporary file that file systems
// without unnamed files or systems without /proc get): whole or absent,
// an existing file replaced only when asked and keeping its permission
// bits, nothing left beside the target on any way out.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "output_file.h"

namespace {

namespace fs = std::filesystem;
using scantk_cli::Temporary;
using scantk_cli::write_file_whole;

std::string contents(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::vector<std::string> names_in(const fs::path& folder) {
    std::vector<std::string> names;
    for (const fs::directory_entry& e : fs::directory_iterator(folder)) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

std::string write(const fs::path& path, const std::string& bytes, bool replace, Temporary temporary,
                  bool make_folders = false) {
    return write_file_whole(path.string(), reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size(), replace,
                            make_folders, temporary);
}

class OutputFile : public ::testing::TestWithParam<Temporary> {
protected:
    void SetUp() override {
        dir_ = fs::temp_directory_path() / ("scantk_output_file_" + std::to_string(::getpid()) + "_" +
                                            std::to_string(static_cast<int>(GetParam())));
        fs::remove_all(dir_);
        fs::create_directories(dir_);
    }
    void TearDown() override { fs::remove_all(dir_); }
    fs::path dir_;
};

TEST_P(OutputFile, NewFilesAreWholeAndExistingOnesReplacedOnlyWhenAsked) {
    const Temporary way = GetParam();
    EXPECT_EQ(write(dir_ / "a.png", "first", false, way), "");
    EXPECT_EQ(contents(dir_ / "a.png"), "first");
    EXPECT_EQ(write(dir_ / "a.png", "second", false, way), "the file exists (--force replaces it)");
    EXPECT_EQ(contents(dir_ / "a.png"), "first");

    // Replaced, it keeps its permission bits (not those a new file gets).
    ASSERT_EQ(::chmod((dir_ / "a.png").c_str(), 0640), 0);
    EXPECT_EQ(write(dir_ / "a.png", "third", true, way), "");
    EXPECT_EQ(contents(dir_ / "a.png"), "third");
    struct stat info {};
    ASSERT_EQ(::stat((dir_ / "a.png").c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, 0640u);

    EXPECT_EQ(write(dir_ / "below" / "b.png", "made", false, way, true), "");
    EXPECT_EQ(contents(dir_ / "below" / "b.png"), "made");
    EXPECT_EQ(names_in(dir_), (std::vector<std::string>{"a.png", "below"}));
    EXPECT_EQ(names_in(dir_ / "below"), (std::vector<std::string>{"b.png"}));
}

TEST_P(OutputFile, FailuresLeaveNothingBesideTheTarget) {
    const Temporary way = GetParam();
    // A folder where the file should go cannot be replaced by it; a
    // missing folder is not made unless asked.
    fs::create_directories(dir_ / "taken");
    EXPECT_NE(write(dir_ / "taken", "bytes", true, way), "");
    EXPECT_TRUE(fs::is_directory(dir_ / "taken"));
    EXPECT_NE(write(dir_ / "missing" / "c.png", "bytes", false, way), "");
    EXPECT_EQ(names_in(dir_), (std::vector<std::string>{"taken"}));

    // Every temporary name taken (by files of this process's names): said
    // so, not as the target existing, and the target left as it was.
    fs::remove_all(dir_ / "taken");
    ASSERT_EQ(write(dir_ / "d.png", "old", false, way), "");
    std::vector<std::string> expected = {"d.png"};
    for (int attempt = 0; attempt < 100; ++attempt) {
        const std::string decoy = ".d.png.scantk-" + std::to_string(::getpid()) + "-" + std::to_string(attempt);
        std::ofstream(dir_ / decoy) << "decoy";
        expected.push_back(decoy);
    }
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(write(dir_ / "d.png", "new", true, way), "no free temporary name in the folder");
    EXPECT_EQ(contents(dir_ / "d.png"), "old");
    EXPECT_EQ(names_in(dir_), expected);
}

INSTANTIATE_TEST_SUITE_P(BothWays, OutputFile, ::testing::Values(Temporary::unnamed_first, Temporary::named),
                         [](const ::testing::TestParamInfo<Temporary>& info) {
                             return info.param == Temporary::named ? std::string("Named") : std::string("Unnamed");
                         });

}  // namespace
