// What a PDF417 symbol says about its data, in `scantk pdf417 --json`:
// "macro", "eci", "eci_truncated" and "reader_init" for libzint symbols of
// each kind, beside the data itself, which they never enter.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "imageio/image_file.h"
#include "lattix/high_level_zint.h"
#include "support/fixtures.h"
#include "tool_run.h"

namespace {

namespace fs = std::filesystem;
using high_level_test::ControlSymbol;
using high_level_test::Segment;

// Seventeen segments under alternating ECIs: one more than a record lists.
std::vector<Segment> seventeen_ecis() {
    std::vector<Segment> segments;
    for (int k = 0; k < 17; ++k) segments.push_back({std::string(1, static_cast<char>('A' + k)), k % 2 == 0 ? 3 : 4});
    return segments;
}

TEST(CliSymbolInfo, MacroEciAndReaderInitialisationBesideTheData) {
    const struct {
        const char* name;
        ControlSymbol symbol;
        std::string text;  // the record's "text"
        std::string macro, eci, eci_truncated, reader_init;
    } cases[] = {
        {"plain", {.segments = {{"PLAIN DATA 123"}}}, "\"PLAIN DATA 123\"", "null", "[]", "false", "false"},
        {"second of three segments under ECI 26",
         {.segments = {{"na\xC3\xAFve", 26}}, .index = 2, .count = 3, .file_id = "123"},
         "\"na\\u00c3\\u00afve\"",
         "{\"segment_index\": 1, \"segment_count\": 3, \"file_id\": \"123\", \"last_segment\": false, "
         "\"file_name\": null, \"time_stamp\": null, \"sender\": null, \"addressee\": null, \"file_size\": null, "
         "\"checksum\": null, \"truncated\": false}",
         "[{\"eci\": 26, \"offset\": 0}]",
         "false",
         "false"},
        {"reader initialisation",
         {.segments = {{"$I SET UP"}}, .data_columns = 3, .reader_init = true},
         "\"$I SET UP\"",
         "null",
         "[]",
         "false",
         "true"},
        {"seventeen ECIs", {.segments = seventeen_ecis()}, "\"ABCDEFGHIJKLMNOPQ\"", "null", "*16", "true", "false"},
    };
    const fs::path dir = fs::temp_directory_path() / ("scantk_symbol_info_" + std::to_string(::getpid()));
    fs::create_directories(dir);
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const fixtures::ModuleMatrix m = high_level_test::encode_control_symbol(c.symbol);
        ASSERT_EQ(m.error, "");
        fixtures::GreyPage page = fixtures::blank_page(fixtures::PageSize::Label, 300);
        fixtures::Placement where;
        where.module_px = 3;
        fixtures::draw_symbol(page, m, where);
        const std::string file = (dir / ("symbol_" + std::to_string(n++) + ".png")).string();
        ASSERT_EQ(imageio::save_image(file, fixtures::to_dib(page, 8).get()), "");

        const ToolRun run = scantk("pdf417 --json '" + file + "'");
        ASSERT_EQ(run.exit_code, 0) << run.err;
        const auto record = parse_json_object(lines_of(run.out).at(0));
        EXPECT_EQ(record.at("text"), c.text);
        EXPECT_EQ(record.at("macro"), c.macro);
        if (c.eci == "*16") {
            // The first sixteen, each where its one letter starts.
            std::string listed = "[";
            for (int k = 0; k < 16; ++k)
                listed += std::string(k > 0 ? ", " : "") + "{\"eci\": " + (k % 2 == 0 ? "3" : "4") +
                          ", \"offset\": " + std::to_string(k) + "}";
            EXPECT_EQ(record.at("eci"), listed + "]");
        } else {
            EXPECT_EQ(record.at("eci"), c.eci);
        }
        EXPECT_EQ(record.at("eci_truncated"), c.eci_truncated);
        EXPECT_EQ(record.at("reader_init"), c.reader_init);
    }
    // Nothing read: no symbol information either.
    const std::string blank = (dir / "blank.png").string();
    ASSERT_EQ(
        imageio::save_image(blank, fixtures::to_dib(fixtures::blank_page(fixtures::PageSize::Label, 300), 8).get()),
        "");
    const ToolRun none = scantk("pdf417 --json '" + blank + "'");
    EXPECT_EQ(none.exit_code, 1);
    const auto record = parse_json_object(lines_of(none.out).at(0));
    EXPECT_EQ(record.at("macro"), "null");
    EXPECT_EQ(record.at("eci"), "[]");
    EXPECT_EQ(record.at("eci_truncated"), "false");
    EXPECT_EQ(record.at("reader_init"), "false");
    fs::remove_all(dir);
}

}  // namespace
