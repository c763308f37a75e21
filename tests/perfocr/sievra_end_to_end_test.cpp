// The two partners with Sievra itself: synthetic card pairs go through
// SV_CreateDocProcInstance (straightened by libskewfix.so) and are read
// by this engine, loaded by path as a caller would.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "garbage_pages.h"
#include "imageio/image_file.h"
#include "sievra.h"
#include "support/perforated_document.h"

namespace {

struct EngineModule {
    void* handle = dlopen(PERFOCR_LIBRARY_PATH, RTLD_NOW | RTLD_LOCAL);
    ~EngineModule() {
        if (handle) dlclose(handle);
    }
};

struct PairCase {
    const char* name;
    int dpi;
    int depth;
    fixtures::Perforation holes;
    bool pattern;
    double skew_deg;
    bool authentic_by_holes;  // expected verdict of methods 0 and 1
    double blur_sigma = 0;
    double pitch_mm = 0;  // 0: the nominal pitch
};

void PrintTo(const PairCase& c, std::ostream* os) { *os << c.name; }

class SievraReadsCard : public ::testing::TestWithParam<PairCase> {};

TEST_P(SievraReadsCard, VerdictsAndTextsOfEveryMethod) {
    const PairCase pc = GetParam();
    EngineModule engine;
    ASSERT_NE(engine.handle, nullptr) << dlerror();
    fixtures::PerforatedCardSpec spec;
    spec.dpi = pc.dpi;
    spec.holes = pc.holes;
    spec.reference_pattern = pc.pattern;
    spec.skew_deg = pc.skew_deg;
    spec.back_skew_deg = -pc.skew_deg;
    spec.blur_sigma = pc.blur_sigma;
    spec.hole_pitch_mm = pc.pitch_mm;
    spec.lines = {"IDX7042", "L898902C3"};
    spec.seed = 21;
    const fixtures::PerforatedCard card = fixtures::make_perforated_card(spec);
    auto front = fixtures::to_dib(card.front.page, pc.depth);
    auto back = fixtures::to_dib(card.back.page, pc.depth);
    int rc = 1;
    DocProcInstance* proc = SV_CreateDocProcInstance(front.get(), back.get(), &rc);
    ASSERT_NE(proc, nullptr) << "rc " << rc;
    EXPECT_EQ(rc, pc.pattern ? 0 : -5);
    for (int method = 0; method < 3; ++method) {
        SCOPED_TRACE(method);
        float region[4] = {card.region_mm[0], card.region_mm[1], card.region_mm[2], card.region_mm[3]};
        int read_rc = 1;
        DocReadInstance* reading = SV_CreateDocReadInstanceEx(proc, engine.handle, nullptr, region, method, &read_rc);
        ASSERT_NE(reading, nullptr) << "rc " << read_rc;
        EXPECT_EQ(read_rc, 0);
        // Two lines, each NUL-terminated, then an empty line; forgeries
        // read as the same text.
        const char* text = SV_GetTextFront(reading);
        EXPECT_STREQ(text, "IDX7042");
        EXPECT_STREQ(text + 8, "L898902C3");
        EXPECT_EQ(text[18], '\0');
        EXPECT_STREQ(SV_GetTextBack(reading), "IDX7042");
        unsigned char authentic = 2;
        EXPECT_EQ(SV_IsAuthenticText(reading, &authentic), 0);
        // Front and back agree on every card here, forged or not.
        const bool expected = method == 2 || pc.authentic_by_holes;
        EXPECT_EQ(authentic, expected ? 1 : 0);
        SV_CloseDocReadInstance(reading);
    }
    SV_CloseDocProcInstance(proc);
}

INSTANTIATE_TEST_SUITE_P(
    Pairs, SievraReadsCard,
    ::testing::Values(
        PairCase{"genuine_300dpi_8bit", 300, 8, fixtures::Perforation::Genuine, true, 0, true},
        PairCase{"genuine_200dpi_8bit", 200, 8, fixtures::Perforation::Genuine, true, 0, true},
        PairCase{"genuine_300dpi_4bit", 300, 4, fixtures::Perforation::Genuine, true, 0, true},
        PairCase{"genuine_200dpi_24bit", 200, 24, fixtures::Perforation::Genuine, true, 0, true},
        PairCase{"genuine_turned_300dpi", 300, 8, fixtures::Perforation::Genuine, true, 4, true},
        PairCase{"genuine_turned_0_84_300dpi", 300, 8, fixtures::Perforation::Genuine, true, 0.84, true},
        PairCase{"genuine_turned_0_84_200dpi", 200, 8, fixtures::Perforation::Genuine, true, 0.84, true},
        PairCase{"genuine_turned_back_2_5_200dpi", 200, 8, fixtures::Perforation::Genuine, true, -2.5, true},
        PairCase{"genuine_turned_9_5_300dpi", 300, 8, fixtures::Perforation::Genuine, true, 9.5, true},
        PairCase{"genuine_blurred_300dpi", 300, 8, fixtures::Perforation::Genuine, true, 0, true, 0.6},
        // Cells one pixel larger than the hole template (a 0.635 mm pitch at 200 dpi), and
        // other pitches the glyph grid still matches.
        PairCase{"genuine_200dpi_5px_cells", 200, 8, fixtures::Perforation::Genuine, true, 0, true, 0, 0.635},
        PairCase{"genuine_200dpi_5px_cells_turned", 200, 8, fixtures::Perforation::Genuine, true, 1.5, true, 0, 0.635},
        PairCase{"genuine_200dpi_fine_0_42mm", 200, 8, fixtures::Perforation::Genuine, true, 0, true, 0, 0.42},
        PairCase{"genuine_300dpi_coarse_0_55mm", 300, 8, fixtures::Perforation::Genuine, true, 0, true, 0, 0.55},
        PairCase{"printed_dots_200dpi_5px_cells", 200, 8, fixtures::Perforation::PrintedDots, true, 0, false, 0, 0.635},
        PairCase{"printed_dots_300dpi", 300, 8, fixtures::Perforation::PrintedDots, true, 0, false},
        PairCase{"printed_dots_200dpi_4bit", 200, 4, fixtures::Perforation::PrintedDots, true, 0, false},
        PairCase{"missing_holes_300dpi", 300, 8, fixtures::Perforation::MissingHoles, true, 0, false},
        PairCase{"no_pattern_300dpi", 300, 8, fixtures::Perforation::Genuine, false, 0, false}),
    [](const auto& info) { return std::string(info.param.name); });

// Blur of 0.8 pixel at 200 dpi makes the holes of the light bands faint and
// runs neighbours together; the field still reads exactly on both sides,
// and the glyph grid and the front/back agreement find it genuine. (The
// correlation method's criteria turn such scans down whatever the reading.)
TEST(BlurredScans, At200DpiReadAndPassTheGridAndAgreementMethods) {
    EngineModule engine;
    ASSERT_NE(engine.handle, nullptr) << dlerror();
    fixtures::PerforatedCardSpec spec;
    spec.dpi = 200;
    spec.lines = {"TZ9J71CQ7Q", "AB123456"};
    spec.blur_sigma = 0.8;
    spec.seed = 23;
    const fixtures::PerforatedCard card = fixtures::make_perforated_card(spec);
    auto front = fixtures::to_dib(card.front.page, 8);
    auto back = fixtures::to_dib(card.back.page, 8);
    int rc = 1;
    DocProcInstance* proc = SV_CreateDocProcInstance(front.get(), back.get(), &rc);
    ASSERT_NE(proc, nullptr) << "rc " << rc;
    for (const int method : {0, 2}) {
        SCOPED_TRACE(method);
        float region[4] = {card.region_mm[0], card.region_mm[1], card.region_mm[2], card.region_mm[3]};
        DocReadInstance* reading = SV_CreateDocReadInstanceEx(proc, engine.handle, nullptr, region, method, &rc);
        ASSERT_NE(reading, nullptr) << "rc " << rc;
        EXPECT_STREQ(SV_GetTextFront(reading), "TZ9J71CQ7Q");
        EXPECT_STREQ(SV_GetTextFront(reading) + 11, "AB123456");
        EXPECT_STREQ(SV_GetTextBack(reading), "TZ9J71CQ7Q");
        unsigned char authentic = 2;
        EXPECT_EQ(SV_IsAuthenticText(reading, &authentic), 0);
        EXPECT_EQ(authentic, 1);
        SV_CloseDocReadInstance(reading);
    }
    SV_CloseDocProcInstance(proc);
}

// A pair of pages without perforation is never authentic, whatever the
// method or the region, and reads no text.
void expect_never_authentic(void* engine, const fixtures::GreyPage& front_page, const fixtures::GreyPage& back_page) {
    const auto front = fixtures::to_dib(front_page, 8);
    const auto back = fixtures::to_dib(back_page, 8);
    int rc = 1;
    DocProcInstance* proc = SV_CreateDocProcInstance(front.get(), back.get(), &rc);
    ASSERT_NE(proc, nullptr) << "rc " << rc;
    float whole[4] = {0, 0, 85.6f, 54};
    float field[4] = {10, 8, 50, 12};
    for (float* region : {whole, field})
        for (int method = -1; method < 3; ++method) {
            DocReadInstance* reading = method < 0
                                           ? SV_CreateDocReadInstance(proc, engine, nullptr, region, &rc)
                                           : SV_CreateDocReadInstanceEx(proc, engine, nullptr, region, method, &rc);
            ASSERT_NE(reading, nullptr) << "rc " << rc;
            unsigned char authentic = 2;
            EXPECT_EQ(SV_IsAuthenticText(reading, &authentic), 0);
            EXPECT_EQ(authentic, 0) << "method " << method;
            EXPECT_STREQ(SV_GetTextFront(reading), "") << "method " << method;
            SV_CloseDocReadInstance(reading);
        }
    SV_CloseDocProcInstance(proc);
}

// Pairs of pages without perforation, front and back independent, are
// never authentic, whatever the method, the resolution or the region.
TEST(GarbagePairs, AreNeverAuthentic) {
    EngineModule engine;
    ASSERT_NE(engine.handle, nullptr) << dlerror();
    for (const garbage::Kind kind : garbage::kAllKinds)
        for (const int dpi : {200, 300}) {
            SCOPED_TRACE(testing::Message() << kind << " at " << dpi << " dpi");
            expect_never_authentic(engine.handle, garbage::make_page(kind, dpi, 101),
                                   garbage::make_page(kind, dpi, 202));
        }
}

// So are pairs of dots spaced like perforation but not on its lattice.
TEST(GarbagePairs, DotPatternsOfAPerforationPitchAreNeverAuthentic) {
    EngineModule engine;
    ASSERT_NE(engine.handle, nullptr) << dlerror();
    for (const garbage::DotPattern pattern : garbage::kAllDotPatterns)
        for (const int dpi : {200, 300}) {
            SCOPED_TRACE(testing::Message() << pattern << " at " << dpi << " dpi");
            expect_never_authentic(engine.handle, garbage::make_dot_page(pattern, dpi, 0.5, 1, 101),
                                   garbage::make_dot_page(pattern, dpi, 0.5, 1, 202));
        }
}

}  // namespace

// The bundled sample pair, made by docgen (region printed by the tool).
TEST(BundledSample, IsGenuineForEveryMethod) {
    EngineModule engine;
    ASSERT_NE(engine.handle, nullptr) << dlerror();
    const std::string folder = std::string(SCANTK_SOURCE_DIR) + "/samples/";
    imageio::LoadedImage front = imageio::load_image(folder + "perforation_front.png");
    imageio::LoadedImage back = imageio::load_image(folder + "perforation_back.png");
    ASSERT_TRUE(front) << front.error;
    ASSERT_TRUE(back) << back.error;
    EXPECT_EQ(front.dib->biXPelsPerMeter, 11811);
    int rc = 1;
    DocProcInstance* proc = SV_CreateDocProcInstance(front.dib.get(), back.dib.get(), &rc);
    ASSERT_NE(proc, nullptr) << "rc " << rc;
    EXPECT_EQ(rc, 0);
    for (int method = 0; method < 3; ++method) {
        float region[4] = {12.0f, 11.51f, 28.5f, 10.5f};
        DocReadInstance* reading = SV_CreateDocReadInstanceEx(proc, engine.handle, nullptr, region, method, &rc);
        ASSERT_NE(reading, nullptr) << "rc " << rc;
        EXPECT_STREQ(SV_GetTextFront(reading), "IDX7042");
        unsigned char authentic = 0;
        SV_IsAuthenticText(reading, &authentic);
        EXPECT_EQ(authentic, 1) << "method " << method;
        SV_CloseDocReadInstance(reading);
    }
    SV_CloseDocProcInstance(proc);
}
