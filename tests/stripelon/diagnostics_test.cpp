// Diagnostic files: switched on by the folder beside the module, the
// parameter file of every call with the decoders' trace lines, the slice
// dumps, and the call counter.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "diag/diagnostics.h"
#include "diag/trace.h"
#include "scenes.h"

namespace {

namespace fs = std::filesystem;
using fixtures::Linear;

// Returns the whole file as one string. A file that can't be opened gives an empty string rather
// than an error, so a missing file shows up as a failed comparison in the test that reads it.
std::string read_file(const fs::path& path) {
    std::ifstream in(path);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Gives each test its own diagnostics folder and a call counter at 0, by pointing the module's
// global state at a temporary directory. Files are then numbered from 0000 in every test.
class Diagnostics : public ::testing::Test {
protected:
    void SetUp() override {
        const std::string& current = stripelon::diag::folder();
        // The module folder is the current path without the folder name at its end. It must be
        // copied before load_state below replaces the state that `current` refers to.
        saved_module_folder_ = current.substr(0, current.size() - std::string(stripelon::diag::kFolderName).size());
        // The process id keeps test programs running at the same time out of each other's
        // directories.
        root_ = fs::temp_directory_path() / ("stripelon_diag_" + std::to_string(::getpid()));
        fs::remove_all(root_);
        // The folder has to exist before load_state runs, because its presence is what switches
        // diagnostics on.
        fs::create_directories(root_ / stripelon::diag::kFolderName);
        stripelon::diag::load_state(root_.string() + "/");
        ASSERT_TRUE(stripelon::diag::enabled());
    }
    void TearDown() override {
        // The module's state goes back first, so that it no longer points into the directory
        // removed next.
        stripelon::diag::load_state(saved_module_folder_);
        fs::remove_all(root_);
    }
    fs::path folder() const { return root_ / stripelon::diag::kFolderName; }

    // The number the next decode call takes, as the name of its parameter
    // file shows: a call refused for its small buffer writes its file under
    // that number and gives the number back, so that asking changes nothing
    // but that file, which is then removed.
    int next_call_number() const {
        // This value marks the probe's own file among those of earlier calls. If the last call was
        // refused too, the probe takes the same number, overwrites that call's file and then
        // removes it, so read such a file before asking.
        constexpr int kProbeType = 4242;
        const auto dib = fixtures::to_dib(fixtures::blank_page(fixtures::PageSize::Label, 100), 8);
        char codeline[4];
        int direction = 0;
        if (STP_DecodeImage(dib.get(), 0, -1, -1, -1, -1, kProbeType, 2, codeline, &direction) != STP_NO_ROOM)
            return -1;
        // The line break ends the number, so a longer type that begins with the same digits
        // doesn't match.
        const std::string probe = "barcodeType = " + std::to_string(kProbeType) + "\n";
        for (const auto& entry : fs::directory_iterator(folder())) {
            const std::string name = entry.path().filename().string();
            if (name.rfind("parameters_", 0) != 0 || read_file(entry.path()).find(probe) == std::string::npos) continue;
            fs::remove(entry.path());
            // stoi stops at the first character that is no digit: "0001.txt" gives 1. Returning
            // here also ends the directory walk right after the removal.
            return std::stoi(name.substr(std::string("parameters_").size()));
        }
        // No test expects -1, so a probe that fails in either way makes the comparison fail.
        return -1;
    }

    fs::path root_;
    std::string saved_module_folder_;
};

// An EAN-13 label of 8 bits per pixel. Twelve digits are passed and libzint adds the check digit
// 1.
fixtures::DibPtr ean_label() {
    auto page = fixtures::blank_page(fixtures::PageSize::Label, 200);
    stripelon_test::place(page, fixtures::encode_linear(Linear::Ean13, "400638133393"), 3, 50, 39);
    return fixtures::to_dib(page, 8);
}

TEST_F(Diagnostics, ParameterFileHoldsTheArgumentsAndTraceLines) {
    auto dib = ean_label();
    char codeline[64];
    int direction = 0;
    // The unit 0x70001 has bits set above its low 16. The file must show "unit = 1", so they may
    // not reach the output.
    ASSERT_EQ(STP_DecodeImage(dib.get(), 0x70001, -1, -1, -1, -1, STP_EAN13, 64, codeline, &direction), STP_OK);
    const std::string text = read_file(folder() / "parameters_0000.txt");
    std::ostringstream page_address, codeline_address;
    page_address << std::hex << reinterpret_cast<std::uintptr_t>(dib.get());
    codeline_address << std::hex << reinterpret_cast<std::uintptr_t>(codeline);
    const std::string head = "Stripelon.dll  --  Version 2.3.0.0, date 06/10/2015\n\npBMP = " + page_address.str() +
                             " (hex)\nunit = 1\npos_x = -1\npos_y = -1\nsizeW = -1\nsizeH = -1\n"
                             "barcodeType = 53\nmaxBufferSize = 64\nmszCodeline = " +
                             codeline_address.str() + " (hex)\n";
    EXPECT_EQ(text.substr(0, head.size()), head);
    // The EAN-13 decoder's lines follow in the same file.
    EXPECT_NE(text.find("<DecodeAlgorithmEAN13>: [minWidth = "), std::string::npos);
    // The leading 4 has no elements of its own, so the first character drawn is the second digit,
    // 0, with widths 3+2+1+1 = 7 modules.
    EXPECT_NE(text.find("<DecodeAlgorithmEAN13>: [Processing row = 0] <START>[3,2,1,1](0)"), std::string::npos);
    EXPECT_NE(text.find("<MID>"), std::string::npos);
    // The 4 is the leading digit, which follows from the choice of set A or B for the six left
    // digits.
    EXPECT_NE(text.find("<END>-FST(4)\n"), std::string::npos);
    EXPECT_TRUE(fs::exists(folder() / "slice_0000_00.bmp"));
    // The probe wrote and removed parameters_0001.txt, so the first call's file is still there for
    // the check below.
    EXPECT_EQ(next_call_number(), 1);
    // Nothing reaches the stream once the call is over.
    EXPECT_FALSE(stripelon::diag::tracing());
    stripelon::diag::trace_printf("late line\n");
    EXPECT_EQ(read_file(folder() / "parameters_0000.txt").find("late line"), std::string::npos);
}

TEST_F(Diagnostics, EarlyFailuresDoNotAdvanceTheCounter) {
    auto dib = ean_label();
    char codeline[64];
    int direction = 0;
    EXPECT_EQ(STP_DecodeImage(dib.get(), 0, -1, -1, -1, -1, STP_EAN13, 2, codeline, &direction), STP_NO_ROOM);
    EXPECT_NE(read_file(folder() / "parameters_0000.txt").find("maxBufferSize = 2\n"), std::string::npos);
    EXPECT_EQ(next_call_number(), 0);
    // An Interleaved 2 of 5 row has 7 elements plus 10 for each digit pair. An EAN-13 row has
    // 3+24+5+24+3 = 59, which no number of pairs gives. Unlike the refused call, this one reaches
    // the decoder and uses up number 0.
    EXPECT_EQ(STP_DecodeImage(dib.get(), 0, -1, -1, -1, -1, STP_ITF, 64, codeline, &direction), STP_NOTHING_DECODED);
    const std::string second = read_file(folder() / "parameters_0000.txt");
    EXPECT_NE(second.find("maxBufferSize = 64\n"), std::string::npos);
    EXPECT_NE(second.find("Invalid length\n"), std::string::npos);
    EXPECT_EQ(next_call_number(), 1);
    EXPECT_FALSE(fs::exists(folder() / "parameters_0001.txt"));
}

TEST_F(Diagnostics, OneSliceFilePerRegionAsCut) {
    auto page = fixtures::blank_page(fixtures::PageSize::Label, 200);
    const struct {
        const char* text;
        double y;
    } symbols[] = {{"R10", 10}, {"R25", 25}, {"R40", 40}};
    for (const auto& s : symbols)
        stripelon_test::place(page, fixtures::encode_linear(Linear::Code128, s.text), 3, 50, s.y);
    auto dib = fixtures::to_dib(page, 24);
    const auto out = stripelon_test::decode(dib.get(), 0, 0, 0, 0, 0, STP_CODE128);
    ASSERT_EQ(out.texts.size(), 3u);
    for (const char* name : {"slice_0000_00.bmp", "slice_0000_01.bmp", "slice_0000_02.bmp"}) {
        const fs::path path = folder() / name;
        ASSERT_TRUE(fs::exists(path)) << name;
        const std::string bytes = read_file(path);
        // The file header takes 14 bytes and the info header 40, so more than 54 means pixel data
        // follows. It also keeps the index below inside the string.
        ASSERT_GT(bytes.size(), 54u);
        EXPECT_EQ(bytes.substr(0, 2), "BM");
        // The bit count lies 14 bytes into the info header, low byte first, so one byte is enough
        // for 24.
        EXPECT_EQ(static_cast<unsigned char>(bytes[14 + 14]), 24) << "written before the grey conversion";
    }
    // Regions count from 00, so three symbols end at 02.
    EXPECT_FALSE(fs::exists(folder() / "slice_0000_03.bmp"));
}

// The EAN-13 decoder leaves one "[minWidth" line per call, so the trace
// counts the attempts of the decode loop on a region it cannot read.
TEST_F(Diagnostics, AttemptsPerDepth) {
    // The products are 2, 28, 36 and 36 attempts. A page of 1 bit per pixel has a single threshold
    // and a single pass.
    const struct {
        int depth;
        int attempts;  // passes x directions x thresholds
    } cases[] = {{1, 1 * 2 * 1}, {4, 2 * 2 * 7}, {8, 2 * 2 * 9}, {24, 2 * 2 * 9}};
    auto page = fixtures::blank_page(fixtures::PageSize::Label, 200);
    // A Code 128 symbol never succeeds as EAN-13, so the loop runs through all its attempts
    // instead of stopping at a hit.
    stripelon_test::place(page, fixtures::encode_linear(Linear::Code128, "NOT AN EAN"), 3, 50, 39);
    for (const auto& k : cases) {
        auto dib = fixtures::to_dib(page, k.depth);
        char codeline[64];
        int direction = 0;
        ASSERT_EQ(STP_DecodeImage(dib.get(), 0, -1, -1, -1, -1, STP_EAN13, 64, codeline, &direction),
                  STP_NOTHING_DECODED);
        const std::string text = read_file(folder() / "parameters_0000.txt");
        std::size_t count = 0;
        for (std::size_t at = text.find("[minWidth = "); at != std::string::npos;
             at = text.find("[minWidth = ", at + 1))
            ++count;
        EXPECT_EQ(count, static_cast<std::size_t>(k.attempts)) << k.depth;
        // Without this the next depth would write parameters_0001.txt, while the loop reads 0000
        // each time.
        stripelon::diag::load_state(root_.string() + "/");  // counter back to 0
    }
}

// Every call takes its own number when it starts: calls on eight threads
// at once leave one parameter file each.
TEST_F(Diagnostics, ConcurrentCallsLeaveOneParameterFileEach) {
    auto page = fixtures::blank_page(fixtures::PageSize::Label, 200);
    page.width = 64;  // a small page: fast calls, still a whole region each
    page.height = 16;
    // The pixel count must follow the new width and height. All 255 leaves the page blank, and the
    // results of the calls don't matter here.
    page.pixels.assign(static_cast<std::size_t>(page.width) * page.height, 255);
    auto dib = fixtures::to_dib(page, 8);
    constexpr int kThreads = 8;
    constexpr int kCalls = 50;
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&] {
            // Each thread has its own output buffers; only the bitmap is shared.
            char codeline[16];
            int direction = 0;
            for (int i = 0; i < kCalls; ++i)
                STP_DecodeImage(dib.get(), 0, -1, -1, -1, -1, STP_CODE128, 16, codeline, &direction);
        });
    }
    for (auto& th : threads) th.join();
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder()))
        if (entry.path().filename().string().rfind("parameters_", 0) == 0) names.insert(entry.path().filename());
    // Two calls with the same number would write to one file name, leaving fewer than 8 x 50 = 400
    // names. Counting from 0, the last is 0399.
    EXPECT_EQ(names.size(), static_cast<std::size_t>(kThreads * kCalls));
    EXPECT_TRUE(names.count("parameters_0399.txt"));
    EXPECT_EQ(next_call_number(), kThreads * kCalls);
}

TEST_F(Diagnostics, NoFolderNoFiles) {
    fs::remove_all(folder());
    // The state is loaded again so that the module notices the folder is gone.
    stripelon::diag::load_state(root_.string() + "/");
    EXPECT_FALSE(stripelon::diag::enabled());
    auto dib = ean_label();
    char codeline[64];
    int direction = 0;
    // Decoding must give the same result with diagnostics off.
    EXPECT_EQ(STP_DecodeImage(dib.get(), 0, -1, -1, -1, -1, STP_EAN13, 64, codeline, &direction), STP_OK);
    // An empty root shows that the call didn't create the folder again either.
    EXPECT_TRUE(fs::is_empty(root_));
    // A folder path too long for the platform switches diagnostics off.
    stripelon::diag::load_state(std::string(5000, 'x') + "/");
    EXPECT_FALSE(stripelon::diag::enabled());
}

}  // namespace
