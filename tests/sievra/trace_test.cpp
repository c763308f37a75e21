// The trace folder: which files appear, their names, report lines and dump
// sizes, and that nothing is written without the folder.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

#include "platform/paths.h"
#include "sievra.h"
#include "sievra_test_support.h"
#include "trace/dumps.h"

namespace {

namespace fs = std::filesystem;
using sievra_test::DibPtr;

std::vector<std::string> lines_in(const fs::path& file) {
    std::ifstream in(file);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

std::int32_t i32_at(const std::vector<char>& bytes, std::size_t at) {
    std::uint32_t v = 0;
    for (int i = 0; i < 4; ++i) v |= static_cast<std::uint32_t>(static_cast<std::uint8_t>(bytes[at + i])) << (8 * i);
    return static_cast<std::int32_t>(v);
}

std::vector<char> bytes_of(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::set<std::string> names_in(const fs::path& folder) {
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) names.insert(entry.path().filename().string());
    return names;
}

DibPtr banded_side(bool bands) {
    return sievra_test::make_scan(60, 160, 8, 200, [=](int x, int y) {
        if (bands && x < 5) return (y / 15) % 2 ? 220 : 30;
        return 215;
    });
}

// One test, because the folder is shared by everything in this program.
TEST(Tracing, FilesNamesReportsAndDumps) {
    sievra_test::StraightenerOverride identity{sievra_test::identity_straightener()};
    sievra_test::FakeEngine engine(SIEVRA_FAKE_ENGINE);
    ASSERT_NE(engine.script, nullptr);
    const fs::path folder = fs::path(*platform::host_executable_folder()) / "Images_Sievra";
    fs::remove_all(folder);
    DibPtr front = banded_side(true);
    DibPtr plain = banded_side(false);
    float region[4] = {1, 1, 3, 3};

    // Without the folder: enabling changes nothing and nothing is written.
    ASSERT_EQ(SV_EnableTracing(), 0);
    EXPECT_FALSE(sievra::library().tracing);
    int rc = 0;
    DocProcInstance* proc = SV_CreateDocProcInstance(front.get(), plain.get(), &rc);
    ASSERT_NE(proc, nullptr);
    SV_CloseDocProcInstance(proc);
    EXPECT_FALSE(fs::exists(folder));

    ASSERT_TRUE(fs::create_directory(folder));
    ASSERT_EQ(SV_EnableTracing(), 0);
    EXPECT_TRUE(sievra::library().tracing);
    EXPECT_EQ(sievra::library().procCounter, 0) << "switching on resets the counter";
    proc = SV_CreateDocProcInstance(front.get(), plain.get(), &rc);
    ASSERT_NE(proc, nullptr);
    ASSERT_EQ(SV_EnableTracing(), 0);
    EXPECT_EQ(sievra::library().procCounter, 1) << "only the first switch-on resets";
    DocProcInstance* bare = SV_CreateDocProcInstance(plain.get(), plain.get(), &rc);
    ASSERT_NE(bare, nullptr);
    EXPECT_EQ(rc, -5);

    // A reading with empty texts and a region judgement of document 0.
    DocReadInstance* read = SV_CreateDocReadInstanceEx(proc, engine.module, nullptr, region, 2, &rc);
    ASSERT_NE(read, nullptr);
    unsigned char verdict = 0;
    ASSERT_EQ(SV_IsAuthenticRgn(proc, region, &verdict), 0);

    const std::set<std::string> expected = {
        "F00000_imgF.bmp", "F00000_imgB.bmp", "F00000_docF.bmp", "F00000_docB.bmp", "F00000_trace.bin",
        "F00000_trace.txt", "F00001_imgF.bmp", "F00001_imgB.bmp", "F00001_docF.bmp", "F00001_docB.bmp",
        "F00001_trace.bin", "F00001_trace.txt", "F00000_C00000_trace.bin", "F00000_C00000_trace.txt",
        "F00000_C00001_trace.bin", "F00000_C00001_trace.txt"};
    EXPECT_EQ(names_in(folder), expected);

    // BMP files: file header + header + 1024-byte table + 160 rows of 60.
    EXPECT_EQ(fs::file_size(folder / "F00000_imgF.bmp"), 14u + 40 + 1024 + 60 * 160);
    EXPECT_EQ(fs::file_size(folder / "F00000_docB.bmp"), 14u + 40 + 1024 + 60 * 160);

    // Document dump: 1706 bytes, fields in order without gaps.
    const std::vector<char> doc = bytes_of(folder / "F00000_trace.bin");
    ASSERT_EQ(doc.size(), 1706u);
    EXPECT_STREQ(doc.data(), "1.5.0.0_20160309");
    EXPECT_EQ(i32_at(doc, 17), 0);   // mode
    EXPECT_EQ(i32_at(doc, 21), 8);   // bitCount
    EXPECT_EQ(i32_at(doc, 25), 0);   // patternSide
    EXPECT_EQ(i32_at(doc, 29), 0);   // defaultMethod
    EXPECT_EQ(doc[33], 1);           // patternPresent
    EXPECT_EQ(i32_at(doc, 34), 0);   // procNumber
    EXPECT_EQ(i32_at(doc, 38), proc->pattern.threshold);
    EXPECT_EQ(i32_at(doc, 42), proc->pattern.lightCount);
    EXPECT_EQ(i32_at(doc, 46), 15);  // first light band starts at row 15
    EXPECT_EQ(i32_at(doc, 846), proc->pattern.darkCount);
    EXPECT_EQ(i32_at(doc, 850 + 4), 14);  // first dark band ends at row 14
    float u1x = 0;
    std::memcpy(&u1x, doc.data() + 1650, 4);
    EXPECT_EQ(u1x, 1.0f);
    const std::vector<char> bare_doc = bytes_of(folder / "F00001_trace.bin");
    ASSERT_EQ(bare_doc.size(), 1706u);
    EXPECT_EQ(i32_at(bare_doc, 29), 2);
    EXPECT_EQ(bare_doc[33], 0);
    EXPECT_EQ(i32_at(bare_doc, 34), 1);

    // Document report.
    const std::vector<std::string> report = lines_in(folder / "F00000_trace.txt");
    ASSERT_EQ(report.size(), 17u);
    EXPECT_EQ(report[0], "<library version>: Sievra.dll 1.5.0.0_20160309");
    EXPECT_EQ(report[1], "");
    EXPECT_EQ(report[2], "<input bitmap>:");
    EXPECT_EQ(report[3], "   resolution = 200DPI");
    EXPECT_EQ(report[4], "   bitCount = 8");
    EXPECT_EQ(report[6], "<system>:");
    EXPECT_EQ(report[7], "   <front>:");
    EXPECT_EQ(report[8], "      u1 = [1.000000, 0.000000]");
    EXPECT_EQ(report[10], "      o  = [0.000000, 0.000000]");
    EXPECT_EQ(report[11], "   <back>:");
    EXPECT_EQ(report[15], "");
    EXPECT_EQ(report[16], "<pattern side>: FRONT");
    EXPECT_EQ(lines_in(folder / "F00001_trace.txt").back(), "PATTERN NOT PRESENT");

    // Reading dump with empty texts: only the first box of each side, no
    // results: 17 + 8 + 52 + 2 + 4 + 32 + 512 + 20 + 20 bytes.
    const std::vector<char> reading = bytes_of(folder / "F00000_C00000_trace.bin");
    ASSERT_EQ(reading.size(), 667u);
    EXPECT_EQ(i32_at(reading, 17), 0);   // readNumber
    EXPECT_EQ(i32_at(reading, 21), 0);   // procNumber
    EXPECT_EQ(i32_at(reading, 25 + 12), 2);  // criteria.method
    EXPECT_EQ(reading[78], 1);           // textMode
    EXPECT_EQ(static_cast<std::uint8_t>(reading[647 + 16]), 0xFF) << "front end marker";
    const std::vector<std::string> reading_report = lines_in(folder / "F00000_C00000_trace.txt");
    const std::vector<std::string> expected_report = {
        "<version Sievra.dll>: 1.5.0.0_20160309", "", "<criteria>:", "   mode = 200DPI", "   bitCount = 8",
        "   side = FRONT", "   method = SV_CHARS_MATCHING_METHOD", "", "<authentic>: NO", "", "<score>: 0.000000",
        "", "<front>:", "   <region>: [x=8, y=8, width=24, height=24]", "   <text>  : ", "", "<back>:",
        "   <region>: [x=28, y=8, width=24, height=24]", "   <text>  : "};
    EXPECT_EQ(reading_report, expected_report);

    // Region dump: the region and its hole set (no holes: the count only).
    const std::vector<char> area = bytes_of(folder / "F00000_C00001_trace.bin");
    ASSERT_EQ(area.size(), 17u + 8 + 52 + 2 + 16 + 4);
    EXPECT_EQ(area[78], 0);
    EXPECT_EQ(i32_at(area, 79), 8);
    const std::vector<std::string> area_report = lines_in(folder / "F00000_C00001_trace.txt");
    EXPECT_EQ(area_report[6], "   method = SV_HOLES_RECOGNITION_METHOD");
    EXPECT_EQ(area_report.back(), "<region>: [x=8, y=8, width=24, height=24]");

    // A folder path too long for the names: nothing more is written and
    // the calls still succeed.
    char saved[sizeof sievra::library().traceFolder];
    std::memcpy(saved, sievra::library().traceFolder, sizeof saved);
    const std::string long_path =
        folder.string() + "/" + std::string(sizeof saved - folder.string().size() - 10, 'x');
    std::memcpy(sievra::library().traceFolder, long_path.c_str(), long_path.size() + 1);
    DocProcInstance* third = SV_CreateDocProcInstance(front.get(), plain.get(), &rc);
    std::memcpy(sievra::library().traceFolder, saved, sizeof saved);
    EXPECT_NE(third, nullptr);
    EXPECT_EQ(rc, 0);
    EXPECT_EQ(names_in(folder), expected);

    // A folder path beyond 260 characters but within the platform's limit
    // is written to like any other.
    const fs::path deep_root = folder.string() + "_deep";
    const fs::path deep = deep_root / std::string(200, 'd') / std::string(100, 'e');
    ASSERT_GT(deep.string().size(), 300u);
    fs::create_directories(deep);
    std::memcpy(sievra::library().traceFolder, deep.c_str(), deep.string().size() + 1);
    DocProcInstance* deep_doc = SV_CreateDocProcInstance(front.get(), plain.get(), &rc);
    std::memcpy(sievra::library().traceFolder, saved, sizeof saved);
    EXPECT_NE(deep_doc, nullptr);
    const std::set<std::string> deep_expected = {"F00003_imgF.bmp", "F00003_imgB.bmp", "F00003_docF.bmp",
                                                 "F00003_docB.bmp", "F00003_trace.bin", "F00003_trace.txt"};
    EXPECT_EQ(names_in(deep), deep_expected);
    SV_CloseDocProcInstance(deep_doc);
    fs::remove_all(deep_root);

    ASSERT_EQ(SV_DisableTracing(), 0);
    EXPECT_FALSE(sievra::library().tracing);
    DocProcInstance* fourth = SV_CreateDocProcInstance(front.get(), plain.get(), &rc);
    EXPECT_EQ(names_in(folder), expected) << "nothing written once switched off";
    for (DocProcInstance* p : {proc, bare, third, fourth}) SV_CloseDocProcInstance(p);
    SV_CloseDocReadInstance(read);
    fs::remove_all(folder);
}

TEST(Tracing, NamesFitTheirBuffer) {
    EXPECT_EQ(sievra::trace_prefix("/d", 3, -1), "/d/F00003_");
    EXPECT_EQ(sievra::trace_prefix("/d", 3, 1), "/d/F00003_C00001_");
    EXPECT_EQ(sievra::trace_prefix("/d", 123456, 7), "/d/F123456_C00007_");
    EXPECT_EQ(sievra::trace_prefix(std::string(300, 'x').c_str(), 1, -1), std::string(300, 'x') + "/F00001_");
    EXPECT_EQ(sievra::trace_prefix(std::string(sievra::kMaxPathChars, 'x').c_str(), 1, -1), "");
}

}  // namespace
