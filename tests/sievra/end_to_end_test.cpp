// Whole documents: synthetic card scans straightened by the reference
// straightener and read by the reference OCR engine.
#include <gtest/gtest.h>

#include <thread>

#include "platform/modules.h"
#include "sievra.h"
#include "sievra_test_support.h"
#include "support/perforated_document.h"

#ifdef SIEVRA_REFERENCE_ENGINE

namespace {

using fixtures::PerforatedCardSpec;
using fixtures::Perforation;

struct Engine {
    void* module = platform::load_module(SIEVRA_REFERENCE_ENGINE);
    ~Engine() { platform::free_module(module); }
};

struct Scans {
    fixtures::PerforatedCard card;
    fixtures::DibPtr front, back;
};

Scans scan(const PerforatedCardSpec& spec, int depth) {
    Scans s{fixtures::make_perforated_card(spec), nullptr, nullptr};
    s.front = fixtures::to_dib(s.card.front.page, depth);
    s.back = fixtures::to_dib(s.card.back.page, depth);
    return s;
}

struct Outcome {
    int rc = 0;
    std::vector<std::string> front, back;
    unsigned char authentic = 0;
    float score = -1;
};

Outcome read(DocProcInstance* proc, void* engine, float* region, int method) {
    Outcome out;
    DocReadInstance* r = method < 0 ? SV_CreateDocReadInstance(proc, engine, nullptr, region, &out.rc)
                                    : SV_CreateDocReadInstanceEx(proc, engine, nullptr, region, method, &out.rc);
    if (r == nullptr) return out;
    out.front = sievra_test::lines_of(SV_GetTextFront(r));
    out.back = sievra_test::lines_of(SV_GetTextBack(r));
    SV_IsAuthenticText(r, &out.authentic);
    int m = 0;
    SV_GetScore(r, &m, &out.score);
    SV_CloseDocReadInstance(r);
    return out;
}

class Documents : public testing::Test {
protected:
    Engine engine;
    void SetUp() override {
        ASSERT_TRUE(sievra::library().loaded) << "the straightener must be found when the program starts";
        ASSERT_NE(engine.module, nullptr);
    }
};

TEST_F(Documents, GenuineCardsAreAuthenticByEveryMethod) {
    struct Case {
        const char* name;
        int dpi, depth;
        std::vector<std::string> lines;
        double skew, back_skew;
    };
    // clang-format off
    const Case cases[] = {
        {"300 dpi 8-bit", 300, 8, {"AB123456"}, 0, 0},
        {"200 dpi 8-bit two lines", 200, 8, {"P-D7", "XZ/09"}, 0, 0},
        {"300 dpi every glyph", 300, 8, {"#&'*-/0123456", "789@ABCDEFGHI", "JKLMNOPQRSTUVWXYZ"}, 0, 0},
        {"300 dpi 4-bit", 300, 4, {"Q0JW8"}, 0, 0},
        {"200 dpi 24-bit", 200, 24, {"MN45"}, 0, 0},
        {"300 dpi skewed both sides", 300, 8, {"KR2468"}, 4.0, -3.0},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PerforatedCardSpec spec;
        spec.dpi = c.dpi;
        spec.lines = c.lines;
        spec.skew_deg = c.skew;
        spec.back_skew_deg = c.back_skew;
        Scans s = scan(spec, c.depth);
        int rc = 99;
        DocProcInstance* proc = SV_CreateDocProcInstance(s.front.get(), s.back.get(), &rc);
        ASSERT_NE(proc, nullptr);
        EXPECT_EQ(rc, 0);
        for (int method : {0, 1, 2}) {
            SCOPED_TRACE(method);
            const Outcome o = read(proc, engine.module, s.card.region_mm, method);
            ASSERT_EQ(o.rc, 0);
            EXPECT_EQ(o.front, c.lines);
            EXPECT_EQ(o.back, c.lines);
            EXPECT_EQ(o.authentic, 1);
            EXPECT_GE(o.score, method == 2 ? 0.99f : 0.8f);
        }
        unsigned char verdict = 0;
        EXPECT_EQ(SV_IsAuthenticRgn(proc, s.card.region_mm, &verdict), 0);
        EXPECT_EQ(verdict, 1);
        SV_CloseDocProcInstance(proc);
    }
}

TEST_F(Documents, ForgedCardsAreNotAuthenticByHoles) {
    for (Perforation forgery : {Perforation::PrintedDots, Perforation::MissingHoles}) {
        for (int dpi : {200, 300}) {
            SCOPED_TRACE(testing::Message()
                         << (forgery == Perforation::PrintedDots ? "printed dots " : "missing holes ") << dpi);
            PerforatedCardSpec spec;
            spec.dpi = dpi;
            spec.lines = {"AB1234"};
            spec.holes = forgery;
            Scans s = scan(spec, 8);
            int rc = 99;
            DocProcInstance* proc = SV_CreateDocProcInstance(s.front.get(), s.back.get(), &rc);
            ASSERT_NE(proc, nullptr);
            EXPECT_EQ(rc, 0);
            for (int method : {0, 1}) {
                SCOPED_TRACE(method);
                const Outcome o = read(proc, engine.module, s.card.region_mm, method);
                ASSERT_EQ(o.rc, 0);
                EXPECT_EQ(o.authentic, 0);
                EXPECT_LT(o.score, 0.5f);
            }
            SV_CloseDocProcInstance(proc);
        }
    }
}

TEST_F(Documents, WithoutThePatternMethod2IsTheDefault) {
    PerforatedCardSpec spec;
    spec.dpi = 300;
    spec.lines = {"ZX4"};
    spec.reference_pattern = false;
    Scans s = scan(spec, 8);
    int rc = 0;
    DocProcInstance* proc = SV_CreateDocProcInstance(s.front.get(), s.back.get(), &rc);
    ASSERT_NE(proc, nullptr);
    EXPECT_EQ(rc, -5);
    const Outcome by_default = read(proc, engine.module, s.card.region_mm, -1);
    ASSERT_EQ(by_default.rc, 0);
    EXPECT_EQ(by_default.front, std::vector<std::string>{"ZX4"});
    EXPECT_EQ(by_default.authentic, 1);
    DocReadInstance* r = SV_CreateDocReadInstance(proc, engine.module, nullptr, s.card.region_mm, &rc);
    ASSERT_NE(r, nullptr);
    int method = -1;
    float score = 0;
    EXPECT_EQ(SV_GetScore(r, &method, &score), 0);
    EXPECT_EQ(method, 2);
    SV_CloseDocReadInstance(r);
    // The hole methods find every hole outside the bands: score 0.
    const Outcome by_holes = read(proc, engine.module, s.card.region_mm, 0);
    EXPECT_EQ(by_holes.score, 0.0f);
    EXPECT_EQ(by_holes.authentic, 0);
    SV_CloseDocProcInstance(proc);
}

TEST_F(Documents, ParallelReadingsAgree) {
    PerforatedCardSpec spec;
    spec.dpi = 300;
    spec.lines = {"H7K2"};
    Scans s = scan(spec, 8);
    int rc = 0;
    DocProcInstance* proc = SV_CreateDocProcInstance(s.front.get(), s.back.get(), &rc);
    ASSERT_NE(proc, nullptr);
    std::vector<Outcome> outcomes(6);
    std::vector<std::thread> threads;
    for (int t = 0; t < 6; ++t)
        threads.emplace_back([&, t] { outcomes[t] = read(proc, engine.module, s.card.region_mm, t % 3); });
    for (auto& th : threads) th.join();
    for (const Outcome& o : outcomes) {
        EXPECT_EQ(o.rc, 0);
        EXPECT_EQ(o.front, std::vector<std::string>{"H7K2"});
        EXPECT_EQ(o.authentic, 1);
    }
    EXPECT_EQ(proc->read_counter, 6);
    SV_CloseDocProcInstance(proc);
}

}  // namespace

#endif  // SIEVRA_REFERENCE_ENGINE
