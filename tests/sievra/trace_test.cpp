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

// Reads a little-endian dump field by field, in the order the dump lays
// them out; reading past the end gives zeros and marks the cursor.
class DumpCursor {
public:
    explicit DumpCursor(const std::vector<char>& bytes) : bytes_(bytes) {}
    std::uint8_t u8() { return at_ < bytes_.size() ? static_cast<std::uint8_t>(bytes_[at_++]) : (overrun_ = true, 0); }
    std::int32_t i32() {
        std::uint32_t v = 0;
        for (int i = 0; i < 4; ++i) v |= static_cast<std::uint32_t>(u8()) << (8 * i);
        return static_cast<std::int32_t>(v);
    }
    float f32() {
        const std::int32_t bits = i32();
        float v = 0;
        std::memcpy(&v, &bits, sizeof v);
        return v;
    }
    std::string text(std::size_t bytes) {  // a NUL-padded field
        std::string s;
        for (std::size_t i = 0; i < bytes; ++i) s.push_back(static_cast<char>(u8()));
        return s.substr(0, s.find('\0'));
    }
    std::size_t offset() const { return at_; }
    bool overrun() const { return overrun_; }

private:
    const std::vector<char>& bytes_;
    std::size_t at_ = 0;
    bool overrun_ = false;
};

struct DumpedFrame {
    float u1x, u1y, u2x, u2y, ox, oy;
    std::uint8_t origin_flag;
};

DumpedFrame read_frame(DumpCursor& c) {
    DumpedFrame f{c.f32(), c.f32(), c.f32(), c.f32(), c.f32(), c.f32(), c.u8()};
    for (int i = 0; i < 3; ++i) c.u8();  // padding
    return f;
}

// The document dump (trace.bin of a document).
struct DocumentDump {
    std::string version;
    std::int32_t mode, bit_count, pattern_side, default_method;
    std::uint8_t pattern_present;
    std::int32_t proc_number;
    std::int32_t threshold, light_count;
    sievra::Band light[sievra::kMaxBands];
    std::int32_t dark_count;
    sievra::Band dark[sievra::kMaxBands];
    DumpedFrame front, back;
};

DocumentDump read_document_dump(DumpCursor& c) {
    DocumentDump d{};
    d.version = c.text(17);
    d.mode = c.i32();
    d.bit_count = c.i32();
    d.pattern_side = c.i32();
    d.default_method = c.i32();
    d.pattern_present = c.u8();
    d.proc_number = c.i32();
    d.threshold = c.i32();
    d.light_count = c.i32();
    for (sievra::Band& b : d.light) b = {c.i32(), c.i32()};
    d.dark_count = c.i32();
    for (sievra::Band& b : d.dark) b = {c.i32(), c.i32()};
    d.front = read_frame(c);
    d.back = read_frame(c);
    return d;
}

// The head of a reading dump: everything up to the mode-specific part.
struct ReadingDumpHead {
    std::string version;
    std::int32_t read_number, proc_number;
    std::int32_t mode, bit_count, side, method;  // the first four criteria
    std::uint8_t authentic, text_mode;
};

ReadingDumpHead read_reading_head(DumpCursor& c) {
    ReadingDumpHead h{};
    h.version = c.text(17);
    h.read_number = c.i32();
    h.proc_number = c.i32();
    h.mode = c.i32();
    h.bit_count = c.i32();
    h.side = c.i32();
    h.method = c.i32();
    for (int i = 0; i < 9; ++i) c.i32();  // the other criteria
    h.authentic = c.u8();
    h.text_mode = c.u8();
    return h;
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
    EXPECT_EQ(sievra::library().proc_counter, 0) << "switching on resets the counter";
    proc = SV_CreateDocProcInstance(front.get(), plain.get(), &rc);
    ASSERT_NE(proc, nullptr);
    ASSERT_EQ(SV_EnableTracing(), 0);
    EXPECT_EQ(sievra::library().proc_counter, 1) << "only the first switch-on resets";
    DocProcInstance* bare = SV_CreateDocProcInstance(plain.get(), plain.get(), &rc);
    ASSERT_NE(bare, nullptr);
    EXPECT_EQ(rc, -5);

    // A reading with empty texts and a region judgement of document 0.
    DocReadInstance* read = SV_CreateDocReadInstanceEx(proc, engine.module, nullptr, region, 2, &rc);
    ASSERT_NE(read, nullptr);
    unsigned char verdict = 0;
    ASSERT_EQ(SV_IsAuthenticRgn(proc, region, &verdict), 0);

    const std::set<std::string> expected = {
        "F00000_imgF.bmp",         "F00000_imgB.bmp",         "F00000_docF.bmp",         "F00000_docB.bmp",
        "F00000_trace.bin",        "F00000_trace.txt",        "F00001_imgF.bmp",         "F00001_imgB.bmp",
        "F00001_docF.bmp",         "F00001_docB.bmp",         "F00001_trace.bin",        "F00001_trace.txt",
        "F00000_C00000_trace.bin", "F00000_C00000_trace.txt", "F00000_C00001_trace.bin", "F00000_C00001_trace.txt"};
    EXPECT_EQ(names_in(folder), expected);

    // BMP files: file header + header + 1024-byte table + 160 rows of 60.
    EXPECT_EQ(fs::file_size(folder / "F00000_imgF.bmp"), 14u + 40 + 1024 + 60 * 160);
    EXPECT_EQ(fs::file_size(folder / "F00000_docB.bmp"), 14u + 40 + 1024 + 60 * 160);

    // Document dump: 1706 bytes, fields in order without gaps.
    const std::vector<char> doc_bytes = bytes_of(folder / "F00000_trace.bin");
    ASSERT_EQ(doc_bytes.size(), 1706u);
    DumpCursor doc_cursor(doc_bytes);
    const DocumentDump doc = read_document_dump(doc_cursor);
    EXPECT_FALSE(doc_cursor.overrun());
    EXPECT_EQ(doc_cursor.offset(), doc_bytes.size()) << "no field left over";
    EXPECT_EQ(doc.version, "1.5.0.0_20160309");
    EXPECT_EQ(doc.mode, 0);
    EXPECT_EQ(doc.bit_count, 8);
    EXPECT_EQ(doc.pattern_side, 0);
    EXPECT_EQ(doc.default_method, 0);
    EXPECT_EQ(doc.pattern_present, 1);
    EXPECT_EQ(doc.proc_number, 0);
    EXPECT_EQ(doc.threshold, proc->pattern.threshold);
    EXPECT_EQ(doc.light_count, proc->pattern.light_count);
    EXPECT_EQ(doc.light[0].first, 15);  // first light band starts at row 15
    EXPECT_EQ(doc.dark_count, proc->pattern.dark_count);
    EXPECT_EQ(doc.dark[0].last, 14);  // first dark band ends at row 14
    EXPECT_EQ(doc.front.u1x, 1.0f);
    const std::vector<char> bare_bytes = bytes_of(folder / "F00001_trace.bin");
    ASSERT_EQ(bare_bytes.size(), 1706u);
    DumpCursor bare_cursor(bare_bytes);
    const DocumentDump bare_doc = read_document_dump(bare_cursor);
    EXPECT_EQ(bare_doc.default_method, 2);
    EXPECT_EQ(bare_doc.pattern_present, 0);
    EXPECT_EQ(bare_doc.proc_number, 1);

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
    const std::vector<char> reading_bytes = bytes_of(folder / "F00000_C00000_trace.bin");
    ASSERT_EQ(reading_bytes.size(), 667u);
    DumpCursor reading(reading_bytes);
    const ReadingDumpHead head = read_reading_head(reading);
    EXPECT_EQ(head.read_number, 0);
    EXPECT_EQ(head.proc_number, 0);
    EXPECT_EQ(head.method, 2);
    EXPECT_EQ(head.text_mode, 1);
    reading.f32();                                // score
    for (int i = 0; i < 8; ++i) reading.i32();    // the two regions
    EXPECT_EQ(reading.text(256), "");             // front text
    EXPECT_EQ(reading.text(256), "");             // back text
    for (const char* side : {"front", "back"}) {  // one box each: the end marker
        for (int i = 0; i < 4; ++i) reading.i32();
        EXPECT_EQ(reading.u8(), 0xFF) << side << " end marker";
        for (int i = 0; i < 3; ++i) reading.u8();
    }
    EXPECT_EQ(reading.offset(), reading_bytes.size()) << "no results after the boxes";
    const std::vector<std::string> reading_report = lines_in(folder / "F00000_C00000_trace.txt");
    const std::vector<std::string> expected_report = {"<version Sievra.dll>: 1.5.0.0_20160309",
                                                      "",
                                                      "<criteria>:",
                                                      "   mode = 200DPI",
                                                      "   bitCount = 8",
                                                      "   side = FRONT",
                                                      "   method = SV_CHARS_MATCHING_METHOD",
                                                      "",
                                                      "<authentic>: NO",
                                                      "",
                                                      "<score>: 0.000000",
                                                      "",
                                                      "<front>:",
                                                      "   <region>: [x=8, y=8, width=24, height=24]",
                                                      "   <text>  : ",
                                                      "",
                                                      "<back>:",
                                                      "   <region>: [x=28, y=8, width=24, height=24]",
                                                      "   <text>  : "};
    EXPECT_EQ(reading_report, expected_report);

    // Region dump: the region and its hole set (no holes: the count only).
    const std::vector<char> area_bytes = bytes_of(folder / "F00000_C00001_trace.bin");
    ASSERT_EQ(area_bytes.size(), 17u + 8 + 52 + 2 + 16 + 4);
    DumpCursor area(area_bytes);
    EXPECT_EQ(read_reading_head(area).text_mode, 0);
    EXPECT_EQ(area.i32(), 8);  // region x
    for (int i = 0; i < 3; ++i) area.i32();
    EXPECT_EQ(area.i32(), 0);  // hole count, and nothing after it
    EXPECT_EQ(area.offset(), area_bytes.size());
    const std::vector<std::string> area_report = lines_in(folder / "F00000_C00001_trace.txt");
    EXPECT_EQ(area_report[6], "   method = SV_HOLES_RECOGNITION_METHOD");
    EXPECT_EQ(area_report.back(), "<region>: [x=8, y=8, width=24, height=24]");

    // A folder path too long for the names: nothing more is written and
    // the calls still succeed.
    char saved[sizeof sievra::library().trace_folder];
    std::memcpy(saved, sievra::library().trace_folder, sizeof saved);
    const std::string long_path = folder.string() + "/" + std::string(sizeof saved - folder.string().size() - 10, 'x');
    std::memcpy(sievra::library().trace_folder, long_path.c_str(), long_path.size() + 1);
    DocProcInstance* third = SV_CreateDocProcInstance(front.get(), plain.get(), &rc);
    std::memcpy(sievra::library().trace_folder, saved, sizeof saved);
    EXPECT_NE(third, nullptr);
    EXPECT_EQ(rc, 0);
    EXPECT_EQ(names_in(folder), expected);

    // A folder path beyond 260 characters but within the platform's limit
    // is written to like any other.
    const fs::path deep_root = folder.string() + "_deep";
    const fs::path deep = deep_root / std::string(200, 'd') / std::string(100, 'e');
    ASSERT_GT(deep.string().size(), 300u);
    fs::create_directories(deep);
    std::memcpy(sievra::library().trace_folder, deep.c_str(), deep.string().size() + 1);
    DocProcInstance* deep_doc = SV_CreateDocProcInstance(front.get(), plain.get(), &rc);
    std::memcpy(sievra::library().trace_folder, saved, sizeof saved);
    EXPECT_NE(deep_doc, nullptr);
    const std::set<std::string> deep_expected = {"F00003_imgF.bmp", "F00003_imgB.bmp",  "F00003_docF.bmp",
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
    const std::string long_folder(300, 'x');
    EXPECT_EQ(sievra::trace_prefix(long_folder.c_str(), 1, -1), long_folder + "/F00001_");
    EXPECT_EQ(sievra::trace_prefix(std::string(sievra::kMaxPathChars, 'x').c_str(), 1, -1), "");
}

}  // namespace
