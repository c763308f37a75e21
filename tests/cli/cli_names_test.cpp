// File names in the records of the scantk tool keep their bytes: UTF-8
// names as they are in JSON, other bytes escaped reversibly with the name's
// bytes beside them, and names that hold line breaks on one line of text.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tool_run.h"

namespace {

namespace fs = std::filesystem;

std::string hex_of(const std::string& bytes) {
    static const char digits[] = "0123456789abcdef";
    std::string out;
    for (unsigned char c : bytes) {
        out += digits[c >> 4];
        out += digits[c & 15];
    }
    return out;
}

class CliNames : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = fs::temp_directory_path() / ("scantk_names_" + std::to_string(::getpid()));
        fs::create_directories(dir_);
        for (const std::string& name : names_)
            fs::copy_file(fs::path(SCANTK_SOURCE_DIR) / "samples" / "barcode_label.jpg", dir_ / name);
    }
    void TearDown() override { fs::remove_all(dir_); }
    std::string all() const {
        std::string arguments;
        for (const std::string& name : names_) arguments += " '" + (dir_ / name).string() + "'";
        return arguments;
    }
    fs::path dir_;
    const std::vector<std::string> names_ = {"caf\xc3\xa9.jpg", "bad\xff\xfe.jpg", "two\nlines.jpg", "tab\there.jpg"};
};

TEST_F(CliNames, JsonNamesAreUtf8AndOtherBytesComeBackExactly) {
    const ToolRun run = scantk("barcode --json --type code128" + all());
    ASSERT_EQ(run.exit_code, 0) << run.err;
    const std::vector<std::string> lines = lines_of(run.out);
    ASSERT_EQ(lines.size(), 4u) << run.out;
    const std::string folder = dir_.string() + "/";
    const auto quoted = [](const std::string& text) { return std::string(1, '"') + text + '"'; };
    const struct {
        std::string file;        // the JSON text of the key
        std::string file_bytes;  // "" when the key must be absent
    } expected[] = {
        {quoted(folder + "caf\xc3\xa9.jpg"), ""},
        {quoted(folder + "bad\\udcff\\udcfe.jpg"), quoted(hex_of(folder + "bad\xff\xfe.jpg"))},
        {quoted(folder + "two\\u000alines.jpg"), ""},
        {quoted(folder + "tab\\u0009here.jpg"), ""},
    };
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const auto keys = parse_json_object(lines[i]);
        ASSERT_FALSE(keys.empty()) << lines[i];
        EXPECT_EQ(keys.at("file"), expected[i].file);
        EXPECT_EQ(keys.count("file_bytes") ? keys.at("file_bytes") : "", expected[i].file_bytes) << lines[i];
        EXPECT_EQ(keys.at("status"), "\"ok\"");
    }
}

TEST_F(CliNames, TextRecordsKeepEveryNameOnItsLine) {
    const ToolRun run = scantk("barcode --type code128" + all());
    ASSERT_EQ(run.exit_code, 0) << run.err;
    const std::string folder = dir_.string() + "/";
    const std::vector<std::string> shown = {folder + "caf\xc3\xa9.jpg", folder + "bad\xff\xfe.jpg",
                                            folder + "two\\nlines.jpg", folder + "tab\\there.jpg"};
    std::string expected;
    for (const std::string& name : shown) expected += name + ": SCANTK-2026-12\n" + name + ": LOT 4711/B\n";
    EXPECT_EQ(run.out, expected);
    const ToolRun missing = scantk("locate '" + folder + "no\nsuch.png'");
    EXPECT_EQ(missing.exit_code, 3);
    EXPECT_EQ(lines_of(missing.err).size(), 1u) << missing.err;
    EXPECT_NE(missing.err.find(folder + "no\\nsuch.png: cannot open"), std::string::npos) << missing.err;
}

}  // namespace
