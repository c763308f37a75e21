// The licence fields through the scantk tool: `pdf417 --fields`, the
// "fields" and "findings" of the JSON record, and `scantk aamva`.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include <unistd.h>

#include "payloads.h"
#include "tool_run.h"

namespace {

const std::string kSample = std::string(SCANTK_SOURCE_DIR) + "/samples/licence_back.png";

// Paths of this process alone: other test programs, and other builds' runs of
// this one, may be writing the same names into the temporary folder at once.
std::string temp_path(const std::string& name) {
    return (std::filesystem::temp_directory_path() / ("scantk_fields_" + std::to_string(::getpid()) + "_" + name))
        .string();
}

std::string temp_file(const std::string& name, const std::string& bytes) {
    const std::string path = temp_path(name);
    std::ofstream(path, std::ios::binary) << bytes;
    return path;
}

TEST(ToolFields, Pdf417FieldsTableAndJsonKeys) {
    const ToolRun table = scantk("pdf417 --fields '" + kSample + "'");
    ASSERT_EQ(table.exit_code, 0) << table.err;
    const auto lines = lines_of(table.out);
    ASSERT_GE(lines.size(), 10u);
    EXPECT_EQ(lines[0], "Family name             WILSON");
    EXPECT_NE(table.out.find("\nDate of birth           1951-11-23\n"), std::string::npos);
    EXPECT_NE(table.out.find("\nHeight                  64 in\n"), std::string::npos);
    // The sample's address lies outside its issuer's state: a check's
    // finding after the fields (and once the clock has passed its expiry
    // date, it has expired).
    EXPECT_NE(table.out.find("\nfinding: jurisdiction_mismatch: the address is in OH but issuer number 636000 is "
                             "that of Virginia (VA) (warning)\n"),
              std::string::npos);

    const ToolRun json = scantk("pdf417 --json '" + kSample + "'");
    ASSERT_EQ(json.exit_code, 0);
    const auto record = parse_json_object(lines_of(json.out).at(0));
    ASSERT_TRUE(record.count("fields"));
    EXPECT_NE(record.at("fields").find("\"licence_number\": \"A74999074\""), std::string::npos);
    EXPECT_NE(record.at("fields").find("\"height\": {\"value\": 64, \"unit\": \"in\"}"), std::string::npos);
    // No fault of the payload; the check's finding is in the same list,
    // with its category.
    EXPECT_NE(record.at("findings")
                  .find("{\"kind\": \"jurisdiction_mismatch\", \"severity\": \"warning\", "
                        "\"category\": \"check\", \"element\": \"DAJ\""),
              std::string::npos);
    EXPECT_EQ(record.at("findings").find("\"category\": \"payload\""), std::string::npos);
    EXPECT_EQ(record.count("checks"), 0u);
    EXPECT_NE(record.at("fields").find("\"valid\": "), std::string::npos);
    EXPECT_EQ(record.at("failure"), "\"\"");
    // The keys the record had before stay as they were.
    EXPECT_EQ(record.at("length"), "260");

    EXPECT_EQ(scantk("pdf417 --fields --hex '" + kSample + "'").exit_code, 2);
}

TEST(ToolFields, AamvaCommandOnBytesFilesAndStandardInput) {
    const ToolRun piped = scantk("pdf417 '" + kSample + "' | " SCANTK_TOOL " aamva -");
    ASSERT_EQ(piped.exit_code, 0) << piped.err;
    EXPECT_EQ(lines_of(piped.out).at(0), "Family name             WILSON");

    // A faulty payload: its findings are listed after the fields.
    const std::string faulty = aamva_test::payload(9, "636000", {{"DL", {"DAQX1", "DBB13131990", "DZZ1"}}});
    const ToolRun table = scantk("aamva '" + temp_file("faulty.txt", faulty) + "'");
    EXPECT_EQ(table.exit_code, 0);
    EXPECT_NE(table.out.find("\nLicence number          X1\n"), std::string::npos);
    EXPECT_NE(table.out.find("finding: bad_date: DBB '13131990' is not a date"), std::string::npos);
    EXPECT_NE(table.out.find("finding: unknown_element: DZZ"), std::string::npos);
    EXPECT_NE(table.out.find("finding: missing_element: DCS"), std::string::npos);

    const ToolRun json = scantk("aamva --json < '" + temp_file("faulty2.txt", faulty) + "' -");
    const auto record = parse_json_object(lines_of(json.out).at(0));
    EXPECT_EQ(record.at("aamva"), "true");
    EXPECT_NE(record.at("header").find("\"version\": 9"), std::string::npos);
    EXPECT_NE(record.at("subfiles").find("\"type\": \"DL\""), std::string::npos);
    EXPECT_NE(record.at("findings").find("\"kind\": \"bad_date\""), std::string::npos);

    const ToolRun hex = scantk("pdf417 --hex '" + kSample + "' | " SCANTK_TOOL " aamva --hex -");
    EXPECT_EQ(hex.exit_code, 0);
    EXPECT_EQ(hex.out, piped.out);
}

TEST(ToolFields, TextThatIsNotAamvaIsReportedWithItsBytes) {
    const std::string path = temp_file("plain.txt", "HELLO WORLD");
    const ToolRun table = scantk("aamva '" + path + "'");
    EXPECT_EQ(table.exit_code, 1);
    EXPECT_EQ(table.out, "");
    EXPECT_NE(table.err.find("not an AAMVA DL/ID payload"), std::string::npos);
    const ToolRun json = scantk("aamva --json '" + path + "'");
    const auto record = parse_json_object(lines_of(json.out).at(0));
    EXPECT_EQ(record.at("aamva"), "false");
    EXPECT_EQ(record.at("text"), "\"HELLO WORLD\"");
    EXPECT_EQ(record.at("status"), "\"not_found\"");
    EXPECT_EQ(scantk("aamva --hex '" + path + "'").exit_code, 3);
    EXPECT_EQ(scantk("aamva '/no/such/payload'").exit_code, 3);
}

// A header with nothing readable behind it is a failure with its reason,
// never "ok" with no fields; the checks run against --today.
TEST(ToolFields, NoFieldIsAFailureAndExpiryIsCheckedOnTheGivenDay) {
    const std::string empty = temp_file("empty_dl.txt", "@\n\x1e\rANSI 636000090001DL00310010\r\r\r");
    const ToolRun failed = scantk("aamva --json '" + empty + "'");
    EXPECT_EQ(failed.exit_code, 3);
    const auto record = parse_json_object(lines_of(failed.out).at(0));
    EXPECT_EQ(record.at("status"), "\"error\"");
    EXPECT_NE(record.at("message").find("no licence fields: subfile DL is declared at offset 31"), std::string::npos);
    EXPECT_NE(record.at("failure").find("subfile DL"), std::string::npos);

    const std::string good =
        temp_file("good.txt", aamva_test::payload(10, "636000", {{"DL", aamva_test::us_licence_elements()}}));
    const ToolRun before = scantk("aamva --json --today 2030-07-31 '" + good + "'");
    EXPECT_EQ(before.exit_code, 0);
    EXPECT_NE(before.out.find("\"valid\": true"), std::string::npos);
    EXPECT_NE(before.out.find("\"findings\": []"), std::string::npos);
    const ToolRun after = scantk("aamva --today 2030-08-01 '" + good + "'");
    EXPECT_EQ(after.exit_code, 0);
    EXPECT_NE(after.out.find("\nfinding: expired: the document expired on 2030-07-31 (checked on 2030-08-01) (error)"),
              std::string::npos);
    EXPECT_EQ(scantk("aamva --today 2030-02-30 '" + good + "'").exit_code, 2);
}

// Folders of payload files of any name, below them with --recursive; an
// image is pointed to the command that reads it.
TEST(ToolFields, AamvaReadsFoldersOfPayloadFilesAndPointsImagesToPdf417) {
    namespace fs = std::filesystem;
    const fs::path folder = temp_path("aamva_payloads");
    fs::remove_all(folder);
    fs::create_directories(folder / "below");
    const std::string text = aamva_test::payload(10, "636000", {{"DL", aamva_test::us_licence_elements()}});
    std::ofstream(folder / "a.txt", std::ios::binary) << text;
    std::ofstream(folder / "b.bin", std::ios::binary) << text;
    std::ofstream(folder / "c", std::ios::binary) << text;
    std::ofstream(folder / "below" / "d.txt", std::ios::binary) << text;

    const ToolRun flat = scantk("aamva --json --today 2026-01-01 '" + folder.string() + "'");
    EXPECT_EQ(flat.exit_code, 0) << flat.err;
    const auto records = lines_of(flat.out);
    ASSERT_EQ(records.size(), 3u);
    EXPECT_NE(records[0].find("a.txt\", \"status\": \"ok\""), std::string::npos) << records[0];
    EXPECT_NE(records[2].find("/c\", \"status\": \"ok\""), std::string::npos) << records[2];
    const ToolRun deep = scantk("aamva --recursive '" + folder.string() + "'");
    EXPECT_EQ(deep.exit_code, 0);
    EXPECT_NE(deep.out.find("d.txt"), std::string::npos);
    fs::remove_all(folder / "below");
    fs::remove(folder / "a.txt");
    fs::remove(folder / "b.bin");
    fs::remove(folder / "c");
    EXPECT_EQ(scantk("aamva '" + folder.string() + "'").exit_code, 3);

    const ToolRun image = scantk("aamva '" + kSample + "'");
    EXPECT_EQ(image.exit_code, 1);
    EXPECT_NE(image.err.find("not an AAMVA DL/ID payload but a PNG image: read the licence in it with `scantk "
                             "pdf417 --fields`"),
              std::string::npos)
        << image.err;
}

}  // namespace
