// Readings through a scripted OCR engine: return codes, the calls the
// engine gets, text and box handling, the three methods and the region
// judgement.
#include <gtest/gtest.h>

#include <cstring>
#include <thread>

#include "platform/event.h"
#include "reading/judge.h"
#include "sievra.h"
#include "sievra_test_support.h"

namespace {

using fake_engine::Box;
using sievra_test::DibPtr;

// A 200 dpi scene: rows alternate dark and light in 15-row bands from the
// bottom (dark first), shown in the 5-column strip at the left edge; the
// card is grey 215 elsewhere. Holes of 2 x 2 pixels let the band light
// through: 90 in a light band, 5 in a dark one (or 60 everywhere for
// printed dots).
constexpr int kW = 200, kH = 150;
// Rows 0 to 14 are dark (0 / 15 is even) and rows 15 to 29 light, so the 150 rows hold ten bands.
bool light_row(int y) { return (y / 15) % 2 == 1; }

struct Hole {
    int x, y;  // lower-left pixel, storage order
};

// Holes are tested first, so they win over the strip and the grey card. Leaving out the strip does
// not change the holes: they still follow the bands, but the scan shows no pattern to find them
// by. Printed dots are 60 in both bands and so lack the difference between light and dark.
DibPtr scene(bool strip, const std::vector<Hole>& holes, bool printed = false) {
    return sievra_test::make_scan(kW, kH, 8, 200, [=](int x, int y) {
        for (const Hole& h : holes)
            if (x >= h.x && x <= h.x + 1 && y >= h.y && y <= h.y + 1) return printed ? 60 : light_row(y) ? 90 : 5;
        if (x < 5 && strip) return light_row(y) ? 220 : 30;
        return 215;
    });
}

// The holes of an apostrophe (two 4 x 4 cells stacked) whose box has its
// lower-left corner at (x, 11): lower cell rows 11..14 (dark band), upper
// 15..18 (light band).
std::vector<Hole> apostrophe(int x) { return {{x + 1, 12}, {x + 1, 16}}; }

// The engine's view of a stored-order box (front: mirrored both ways;
// back: mirrored vertically), with no margins.
Box engine_box(int x0, int x1, int y0, int y1, char code, bool front) {
    // Mirroring swaps the ends, so the right edge yields the new left one: front columns 60 to 63
    // become 136 to 139.
    const int ex0 = front ? kW - 1 - x1 : x0;
    const int ex1 = front ? kW - 1 - x0 : x1;
    // The rows swap in the same way: 11 to 18 become 131 to 138. The box helper takes the two row
    // bounds before the two column bounds.
    return sievra_test::box(kH - 1 - y1, kH - 1 - y0, ex0, ex1, code);
}

// Replaces the text and the boxes and leaves the side's other settings alone, such as its result
// and end marker. The text and the boxes must fit the script's fixed arrays.
void set_side(fake_engine::SideScript& s, const char* text, std::vector<Box> boxes) {
    std::strcpy(s.text, text);
    s.box_count = static_cast<int>(boxes.size());
    for (std::size_t i = 0; i < boxes.size(); ++i) s.boxes[i] = boxes[i];
}

class Reading : public testing::Test {
protected:
    sievra_test::StraightenerOverride identity{sievra_test::identity_straightener()};
    sievra_test::FakeEngine engine{SIEVRA_FAKE_ENGINE};
    float region[4] = {5, 5, 10, 5};

    // Takes over both scans and frees them on return, so the instance has to live without them. A
    // wrong code does not stop the test here; callers assert on the pointer themselves. Scenes
    // without a strip on either side need -5 as the expected code.
    DocProcInstance* document(DibPtr front, DibPtr back, int expected_rc = 0) {
        int rc = 99;
        DocProcInstance* proc = SV_CreateDocProcInstance(front.get(), back.get(), &rc);
        EXPECT_EQ(rc, expected_rc);
        return proc;
    }
    fake_engine::Script& script() { return *engine.script; }
    // Stops the test before script() can dereference a null pointer.
    void SetUp() override { ASSERT_NE(engine.script, nullptr); }
};

TEST_F(Reading, ArgumentCodes) {
    int rc = 0;
    EXPECT_EQ(SV_CreateDocReadInstanceEx(nullptr, engine.module, nullptr, region, 3, &rc), nullptr);
    EXPECT_EQ(rc, -13) << "the method is checked before anything else";
    EXPECT_EQ(SV_CreateDocReadInstanceEx(nullptr, engine.module, nullptr, region, -1, &rc), nullptr);
    EXPECT_EQ(rc, -13);
    // With a valid method the null document is the next thing to be noticed, giving -1 in place of
    // -13.
    EXPECT_EQ(SV_CreateDocReadInstanceEx(nullptr, engine.module, nullptr, region, 0, &rc), nullptr);
    EXPECT_EQ(rc, -1);
    EXPECT_EQ(SV_CreateDocReadInstance(nullptr, engine.module, nullptr, region, &rc), nullptr);
    EXPECT_EQ(rc, -1);
    unsigned char verdict = 7;
    EXPECT_EQ(SV_IsAuthenticRgn(nullptr, region, &verdict), -1);
    EXPECT_EQ(verdict, 0);
    EXPECT_EQ(SV_IsAuthenticText(nullptr, &verdict), -1);
    EXPECT_EQ(verdict, 0);
    // Unlike the verdict, which is set to 0 on failure, the method output keeps its old value.
    int method = 5;
    float score = 5;
    EXPECT_EQ(SV_GetScore(nullptr, &method, &score), -1);
    EXPECT_EQ(method, 5);
    EXPECT_EQ(SV_GetTextFront(nullptr), nullptr);
    EXPECT_EQ(SV_GetTextBack(nullptr), nullptr);
    EXPECT_EQ(SV_GetDocFront(nullptr), nullptr);
    EXPECT_EQ(SV_GetDocBack(nullptr), nullptr);
    SV_CloseDocReadInstance(nullptr);
    SV_CloseDocProcInstance(nullptr);
    EXPECT_STREQ(SV_GetLibraryVersion(), "1.5.0.0_20160309");
}

TEST_F(Reading, EngineFailuresAndEmptyRegions) {
    DocProcInstance* proc = document(scene(true, {}), scene(false, {}));
    ASSERT_NE(proc, nullptr);
    // A second engine that loads but has no read entry; it must give the same -7 as a null module.
    sievra_test::FakeEngine no_read(SIEVRA_FAKE_ENGINE_NO_READ);
    ASSERT_NE(no_read.module, nullptr);
    struct Case {
        const char* name;
        void* module;
        // Negative results are failures: -1 and -2 lead to -8, and -4 leads to -9. A positive
        // result such as 1 counts as success, which is why the back is still read after it.
        std::int32_t front_result, back_result;
        float region[4];
        // `reads` counts engine calls, one per side. A front failure stops at 1, a back failure at
        // 2, and a missing entry or an empty region means 0.
        int rc, reads;
    };
    // clang-format off
    const Case cases[] = {
        {"no DECODE_ReadText", no_read.module, 0, 0, {5, 5, 10, 5}, -7, 0},
        {"no module", nullptr, 0, 0, {5, 5, 10, 5}, -7, 0},
        {"front fails with -1: the back is not read", engine.module, -1, 0, {5, 5, 10, 5}, -8, 1},
        {"front fails with -4", engine.module, -4, 0, {5, 5, 10, 5}, -9, 1},
        {"back fails with -2", engine.module, 0, -2, {5, 5, 10, 5}, -8, 2},
        {"back fails with -4", engine.module, 1, -4, {5, 5, 10, 5}, -9, 2},
        {"width below half a pixel", engine.module, 0, 0, {5, 5, 0.05f, 5}, -3, 0},
        {"height below half a pixel", engine.module, 0, 0, {5, 5, 10, 0.05f}, -3, 0},
    };
    // clang-format on
    int expected_number = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Reset before the results are scripted, so neither counts nor results of the previous
        // case carry over.
        engine.reset();
        script().sides[0].result = c.front_result;
        script().sides[1].result = c.back_result;
        float r[4];
        std::memcpy(r, c.region, sizeof r);
        int rc = 0;
        EXPECT_EQ(SV_CreateDocReadInstanceEx(proc, c.module, nullptr, r, 0, &rc), nullptr);
        EXPECT_EQ(rc, c.rc);
        EXPECT_EQ(script().calls.read_text, c.reads);
        // The counter goes up even when there is no module or the region is empty, so a number is
        // taken before those checks end the call.
        EXPECT_EQ(proc->read_counter, ++expected_number) << "failed readings consume a number";
    }
    unsigned char verdict = 1;
    // 0.01 mm is 0.08 px, which rounds to no width at all.
    float empty[4] = {5, 5, 0.01f, 5};
    EXPECT_EQ(SV_IsAuthenticRgn(proc, empty, &verdict), -3);
    EXPECT_EQ(verdict, 0);
    // A region judgement draws from the same counter as the readings, also when it is refused.
    EXPECT_EQ(proc->read_counter, expected_number + 1);
    // A successful reading gets the next number.
    engine.reset();
    int rc = 0;
    DocReadInstance* read = SV_CreateDocReadInstanceEx(proc, engine.module, nullptr, region, 2, &rc);
    ASSERT_NE(read, nullptr);
    // Numbers start at 0, and a reading gets the value from before the increment. The eight failed
    // cases and the region judgement used 0 to 8, so this reading is number 9.
    EXPECT_EQ(read->read_number, expected_number + 1);
    EXPECT_EQ(read->proc_number, proc->proc_number);
    SV_CloseDocReadInstance(read);
    SV_CloseDocProcInstance(proc);
}

TEST_F(Reading, InstanceLockFailureGivesMinus4) {
    DocProcInstance* proc = document(scene(true, {}), scene(false, {}));
    ASSERT_NE(proc, nullptr);
    platform::Semaphore* lock = proc->lock;
    // A null lock stands for one that cannot be taken. The checks up to the restore are EXPECTs,
    // so a failing one does not leave the test with the lock still missing.
    proc->lock = nullptr;
    int rc = 0;
    unsigned char verdict = 1;
    EXPECT_EQ(SV_CreateDocReadInstanceEx(proc, engine.module, nullptr, region, 0, &rc), nullptr);
    EXPECT_EQ(rc, -4);
    EXPECT_EQ(SV_IsAuthenticRgn(proc, region, &verdict), -4);
    EXPECT_EQ(verdict, 0);
    // The instance lock comes before the engine: without it no side is read.
    EXPECT_EQ(script().calls.read_text, 0);
    proc->lock = lock;
    // The global lock guards the dump of a reading.
    platform::Semaphore* global = sievra::library().lock;
    // This state belongs to the whole process, so the lock is put back before anything is checked;
    // leaving early would break the tests that run afterwards.
    sievra::library().lock = nullptr;
    DocReadInstance* read = SV_CreateDocReadInstanceEx(proc, engine.module, nullptr, region, 2, &rc);
    const int region_rc = SV_IsAuthenticRgn(proc, region, &verdict);
    sievra::library().lock = global;
    EXPECT_EQ(read, nullptr);
    EXPECT_EQ(rc, -4);
    EXPECT_EQ(region_rc, -4);
    SV_CloseDocProcInstance(proc);
}

TEST_F(Reading, WhatTheEngineIsGiven) {
    DocProcInstance* proc = document(scene(true, {}), scene(false, {}));
    ASSERT_NE(proc, nullptr);
    void* event = platform::create_event();
    ASSERT_NE(event, nullptr);
    // The script gets the same handle as the reading, so the fake engine can see whether the event
    // was signalled before it was asked to read.
    script().event = event;
    int rc = 0;
    DocReadInstance* read = SV_CreateDocReadInstanceEx(proc, engine.module, event, region, 0, &rc);
    ASSERT_NE(read, nullptr);
    const fake_engine::Calls& calls = script().calls;
    EXPECT_EQ(calls.read_text, 2);
    EXPECT_EQ(calls.event_signalled_before_read, 1);
    EXPECT_EQ(calls.capture_off, 2);
    EXPECT_EQ(calls.fast_off, 2);
    EXPECT_EQ(calls.capture_on + calls.fast_on, 0) << "the On entries are only looked up";
    EXPECT_EQ(calls.capacity, 254);
    // The initializer sets five bytes and the language zeroes the other 23; the comparison covers
    // all 28, so stray bytes behind the first five would fail too.
    const std::uint8_t options[28] = {'M', 'N', 'S', 1, 1};
    EXPECT_EQ(std::memcmp(calls.options, options, sizeof options), 0);
    // 5 mm = 39.37 -> 39 px, 10 mm -> 79 px; the back is mirrored.
    EXPECT_EQ(calls.x[0], 39);
    EXPECT_EQ(calls.y[0], 39);
    EXPECT_EQ(calls.width[0], 79);
    EXPECT_EQ(calls.height[0], 39);
    EXPECT_EQ(calls.side[0], 0);
    // The back's left edge is counted from the other side: 200 - 79 - 39 = 82. Width and height
    // stay as on the front.
    EXPECT_EQ(calls.x[1], kW - 79 - 39);
    EXPECT_EQ(calls.side[1], 1);
    // The reading keeps the regions in the same pixels the engine was given, mirrored back
    // included.
    EXPECT_EQ(read->text.front_region.x, 39);
    EXPECT_EQ(read->text.back_region.x, kW - 79 - 39);
    SV_CloseDocReadInstance(read);
    platform::close_event(event);

    // Without both "On" entries the "Off" ones are not called.
    sievra_test::FakeEngine partial(SIEVRA_FAKE_ENGINE_NO_MODE_ON);
    ASSERT_NE(partial.script, nullptr);
    read = SV_CreateDocReadInstanceEx(proc, partial.module, nullptr, region, 0, &rc);
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(partial.script->calls.read_text, 2);
    EXPECT_EQ(partial.script->calls.capture_off, 0);
    EXPECT_EQ(partial.script->calls.fast_off, 0);
    SV_CloseDocReadInstance(read);
    SV_CloseDocProcInstance(proc);
}

TEST_F(Reading, TextsAndBoxesStayWithinTheirCapacity) {
    DocProcInstance* proc = document(scene(true, {}), scene(false, {}));
    ASSERT_NE(proc, nullptr);
    // Front: 256 bytes without a terminator and 256 boxes without an end
    // marker; back: an engine that reports no box at all.
    fake_engine::SideScript& f = script().sides[0];
    // Exactly 256 bytes and no terminator, so code that ran strlen on the raw buffer would read on
    // past it.
    std::memset(f.text, 'A', 256);
    f.text_bytes = 256;
    f.box_count = 256;
    for (int i = 0; i < 256; ++i) f.boxes[i] = sievra_test::box(10, 20, 10, 20, 'A');
    f.end_marker = false;
    fake_engine::SideScript& b = script().sides[1];
    // '#' disappears and each '_' ends a line. The lines are stored one after another, each with
    // its own terminator, so the result is an empty line at 0, "A" at 1 and "B" at 3.
    std::strcpy(b.text, "#_A_B");
    b.end_marker = false;
    for (int method : {0, 1, 2}) {
        SCOPED_TRACE(method);
        int rc = 0;
        DocReadInstance* read = SV_CreateDocReadInstanceEx(proc, engine.module, nullptr, region, method, &rc);
        ASSERT_NE(read, nullptr);
        EXPECT_EQ(rc, 0);
        // 253 characters and a terminator make up the 254 that the engine is told as its capacity.
        EXPECT_EQ(std::strlen(SV_GetTextFront(read)), 253u);
        const char* back_text = SV_GetTextBack(read);
        EXPECT_EQ(back_text[0], '\0') << "'#_A_B' starts with an empty line";
        EXPECT_STREQ(back_text + 1, "A");
        EXPECT_STREQ(back_text + 3, "B");
        // 0xFF marks the end of a box list. With 256 boxes reported, the last slot is given up for
        // the marker, so 255 remain; with none reported, the marker sits at index 0.
        EXPECT_EQ(read->text.front_boxes[255].code, 0xFF);
        EXPECT_EQ(read->text.back_boxes[0].code, 0xFF);
        SV_CloseDocReadInstance(read);
    }
    SV_CloseDocProcInstance(proc);
}

TEST_F(Reading, HoleMethodsJudgeThePatternSide) {
    // Three apostrophes on the front at x = 60, 80, 100 (box 4 x 8 px).
    std::vector<Hole> holes;
    for (int x : {60, 80, 100})
        for (const Hole& h : apostrophe(x)) holes.push_back(h);
    DocProcInstance* genuine = document(scene(true, holes), scene(false, {}));
    DocProcInstance* printed = document(scene(true, holes, true), scene(false, {}));
    // The same holes as in the genuine scene but no strip, so creation reports -5 and still
    // returns a usable instance.
    DocProcInstance* no_pattern = document(scene(false, holes), scene(false, {}), -5);
    ASSERT_TRUE(genuine && printed && no_pattern);
    std::vector<Box> boxes;
    for (int x : {60, 80, 100}) boxes.push_back(engine_box(x, x + 3, 11, 18, '\'', true));
    // One box per apostrophe, in the engine's mirrored coordinates, so the library has to convert
    // them back before it can find the holes.
    set_side(script().sides[0], "#'''", boxes);
    set_side(script().sides[1], "#'''", {});
    struct Case {
        const char* name;
        DocProcInstance* proc;
        int method;
        float score;
    };
    // clang-format off
    const Case cases[] = {
        {"genuine, grid", genuine, 0, 1.0f},         {"genuine, correlation", genuine, 1, 1.0f},
        {"printed dots, grid", printed, 0, 0.0f},    {"printed dots, correlation", printed, 1, 0.0f},
        {"no pattern, grid", no_pattern, 0, 0.0f},   {"no pattern, correlation", no_pattern, 1, 0.0f},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        int rc = 0;
        DocReadInstance* read = SV_CreateDocReadInstanceEx(c.proc, engine.module, nullptr, region, c.method, &rc);
        ASSERT_NE(read, nullptr);
        int method = -1;
        float score = -1;
        ASSERT_EQ(SV_GetScore(read, &method, &score), 0);
        EXPECT_EQ(method, c.method);
        EXPECT_EQ(score, c.score);
        unsigned char verdict = 9;
        EXPECT_EQ(SV_IsAuthenticText(read, &verdict), 0);
        // The verdict follows the score, with 0.5 as the lowest that passes. The scores here are
        // exactly 0 or 1, which is why they can be compared without a tolerance.
        EXPECT_EQ(verdict, c.score >= 0.5f ? 1 : 0);
        EXPECT_EQ(sievra_test::lines_of(SV_GetTextFront(read)), std::vector<std::string>{"'''"});
        EXPECT_EQ(read->criteria.side, 0);
        if (c.proc == genuine) {
            // Each apostrophe has one hole per band: rows 12 and 13 are dark and show 5, rows 16
            // and 17 are light and show 90. That difference is what the printed dots, 60 in both,
            // do not have.
            EXPECT_EQ(read->text.results[0].holes.count, 2);
            EXPECT_EQ(read->text.results[0].holes.light_average, 90);
            EXPECT_EQ(read->text.results[0].holes.dark_average, 5);
        }
        SV_CloseDocReadInstance(read);
    }
    // The default method: 0 with a pattern, 2 without.
    int rc = 0;
    DocReadInstance* read = SV_CreateDocReadInstance(no_pattern, engine.module, nullptr, region, &rc);
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->criteria.method, 2);
    SV_CloseDocReadInstance(read);
    read = SV_CreateDocReadInstance(genuine, engine.module, nullptr, region, &rc);
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->criteria.method, 0);
    SV_CloseDocReadInstance(read);
    for (DocProcInstance* p : {genuine, printed, no_pattern}) SV_CloseDocProcInstance(p);
}

TEST_F(Reading, RegionJudgementUsesThePatternSideMirrored) {
    // Holes on the back at the mirror image of the front region; the
    // pattern only on the back.
    std::vector<Hole> back_holes;
    // These are the front boxes at columns 60 to 63 and 80 to 83 seen from behind: they start at
    // 199 - 63 = 136 and 199 - 83 = 116.
    for (int x : {kW - 1 - 63, kW - 1 - 83})
        for (const Hole& h : apostrophe(x)) back_holes.push_back(h);
    DocProcInstance* proc = document(scene(false, {}), scene(true, back_holes));
    ASSERT_NE(proc, nullptr);
    EXPECT_EQ(proc->pattern_side, 1);
    // Front column 55 mirrors to back column 144, and the holes that start at back columns 117 and
    // 137 fall inside the mirrored field. Looking at the same columns without mirroring would miss
    // them.
    float field[4] = {7, 1, 5, 2};  // x 55..94, y 8..23 on the front
    unsigned char verdict = 0;
    EXPECT_EQ(SV_IsAuthenticRgn(proc, field, &verdict), 0);
    EXPECT_EQ(verdict, 1);
    EXPECT_EQ(proc->read_counter, 1);
    // Starts at column 126 and row 79, which mirrors to back column 73 and below, where there are
    // no holes. The call succeeds and the verdict is 0.
    float elsewhere[4] = {16, 10, 5, 2};
    EXPECT_EQ(SV_IsAuthenticRgn(proc, elsewhere, &verdict), 0);
    EXPECT_EQ(verdict, 0);
    SV_CloseDocProcInstance(proc);
}

struct MatchCase {
    const char* name;
    std::vector<Box> front, back;  // converted boxes (stored order)
    int side;
    float score;
    // One entry per judged box: the index of its partner in the other side's list. It is set even
    // when the codes differ or the partner is too far off; -1 means no partner, as for '!' or an
    // empty list.
    std::vector<int> nearest;
    // Authentic needs the score threshold and at least three characters
    // agreeing: one or two agreeing characters are no evidence.
    int authentic = 0;
};

TEST(CharsMatching, PairsEachCharacterWithItsMirroredPartner) {
    sievra_test::HandDocument doc(0, kW, kH);
    // Makes boxes that reach from y0 to y0 + 10. A front box starting at 10 belongs with a back
    // box ending at 199 - 10 = 189, hence the pairs of 10..15 with 184..189 in the table.
    auto b = [](int x0, int x1, int y0, char code) { return sievra_test::box(y0, y0 + 10, x0, x1, code); };
    // A front box at x0 pairs with a back box whose x1 is W - 1 - x0.
    // clang-format off
    const MatchCase cases[] = {
        {"equal counts judge the front", {b(10, 15, 20, 'A'), b(20, 25, 20, 'B')}, {b(184, 189, 20, 'A'), b(174, 179, 20, 'B')}, 0, 1.0f, {0, 1}},
        {"more back boxes judge the back", {b(10, 15, 20, 'A')}, {b(184, 189, 20, 'A'), b(174, 179, 20, 'B')}, 1, 0.5f, {0, 0}},
        {"codes must agree", {b(10, 15, 20, 'A')}, {b(184, 189, 20, 'X')}, 0, 0.0f, {0}},
        {"'!' never passes", {b(10, 15, 20, '!')}, {b(184, 189, 20, '!')}, 0, 0.0f, {-1}},
        // 0.6 mm at 200 dpi is 4.72 px: 4 px off passes, 5 px does not.
        {"within 0.6 mm", {b(10, 15, 20, 'A')}, {b(184, 189, 24, 'A')}, 0, 1.0f, {0}},
        {"beyond 0.6 mm", {b(10, 15, 20, 'A')}, {b(184, 189, 25, 'A')}, 0, 0.0f, {0}},
        {"ties go to the first in list order", {b(10, 15, 20, 'A'), b(100, 105, 90, 'C')}, {b(184, 189, 17, 'B'), b(184, 189, 23, 'A')}, 0, 0.0f, {0, 1}},
        {"empty reference list", {b(10, 15, 20, 'A')}, {}, 0, 0.0f, {-1}},
        {"empty judged list", {}, {}, 0, 0.0f, {}},
        {"three agreeing characters", {b(10, 15, 20, 'A'), b(20, 25, 20, 'B'), b(30, 35, 20, 'C')},
         {b(184, 189, 20, 'A'), b(174, 179, 20, 'B'), b(164, 169, 20, 'C')}, 0, 1.0f, {0, 1, 2}, 1},
        {"three of five agreeing", {b(10, 15, 20, 'A'), b(20, 25, 20, 'B'), b(30, 35, 20, 'C'), b(40, 45, 20, 'D'), b(50, 55, 20, 'E')},
         {b(184, 189, 20, 'A'), b(174, 179, 20, 'B'), b(164, 169, 20, 'C'), b(154, 159, 20, 'X'), b(144, 149, 20, 'Y')}, 0, 0.6f, {0, 1, 2, 3, 4}, 1},
    };
    // clang-format on
    for (const MatchCase& c : cases) {
        SCOPED_TRACE(c.name);
        auto read = std::make_unique<DocReadInstance>();
        // Clears the whole struct, padding included, which is only valid while DocReadInstance
        // stays a trivial type.
        std::memset(read.get(), 0, sizeof(DocReadInstance));
        read->text_mode = 1;
        auto fill = [](sievra::CharBox* out, const std::vector<Box>& in) {
            // Copied as raw bytes, so the fake engine's Box and the library's CharBox must keep
            // the same layout.
            for (std::size_t i = 0; i < in.size(); ++i) std::memcpy(&out[i], &in[i], sizeof(Box));
            // Ends the list right behind the last box, or at index 0 when it is empty; without it
            // the judge would have no end to stop at.
            out[in.size()].code = 0xFF;
        };
        fill(read->text.front_boxes, c.front);
        fill(read->text.back_boxes, c.back);
        // The side with more boxes is judged, and the front when both have the same number. In the
        // tie case the two candidates are 3 rows off either way; the first wins, its code is 'B',
        // and so the 'A' fails.
        sievra::judge_by_matching(doc.proc, *read);
        EXPECT_EQ(read->criteria.side, c.side);
        EXPECT_EQ(read->criteria.method, 2);
        EXPECT_FLOAT_EQ(read->text.score, c.score);
        // Two of two agreeing scores 1.0 and is still not authentic, while three of five scores
        // 0.6 and is: both conditions count.
        EXPECT_EQ(read->authentic, c.authentic);
        for (std::size_t k = 0; k < c.nearest.size(); ++k)
            EXPECT_EQ(read->text.results[k].nearest_index, c.nearest[k]) << k;
        if (!c.nearest.empty() && c.nearest[0] == -1) {
            // Without a partner the distance is set to the scan's width in millimetres, 199 * 1000
            // / 7874 = 25.27, far beyond the 0.6 mm limit.
            EXPECT_FLOAT_EQ(read->text.results[0].distance, (kW - 1) * 1000.0f / 7874.0f);
        }
    }
}

TEST_F(Reading, ParallelReadingsOfOneDocument) {
    std::vector<Hole> holes;
    for (int x : {60, 80, 100})
        for (const Hole& h : apostrophe(x)) holes.push_back(h);
    DocProcInstance* proc = document(scene(true, holes), scene(false, {}));
    ASSERT_NE(proc, nullptr);
    std::vector<Box> boxes;
    for (int x : {60, 80, 100}) boxes.push_back(engine_box(x, x + 3, 11, 18, '\'', true));
    set_side(script().sides[0], "#'''", boxes);
    constexpr int kThreads = 4, kEach = 5;
    // Each thread writes to its own slot, and both vectors have their full size before the first
    // thread starts, so the slots need no lock.
    std::vector<std::vector<int>> numbers(kThreads);
    std::vector<int> failures(kThreads, 0);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([&, t] {
            for (int i = 0; i < kEach; ++i) {
                int rc = 0;
                float r[4] = {5, 5, 10, 5};
                // Even threads use method 0 and odd ones method 1, so both hole methods run on the
                // shared document at the same time. The script is set up beforehand and not
                // changed by the threads.
                DocReadInstance* read = SV_CreateDocReadInstanceEx(proc, engine.module, nullptr, r, t % 2, &rc);
                unsigned char verdict = 0;
                // Counted here and checked after the join. The null test comes first, so the
                // verdict is only asked of a real reading, and it must be 1 each time.
                if (read == nullptr || SV_IsAuthenticText(read, &verdict) != 0 || verdict != 1) ++failures[t];
                if (read != nullptr) numbers[t].push_back(read->read_number);
                SV_CloseDocReadInstance(read);
            }
        });
    // The results may only be read, and the document only closed, once every thread has finished.
    for (auto& th : threads) th.join();
    std::vector<int> all;
    for (int t = 0; t < kThreads; ++t) {
        EXPECT_EQ(failures[t], 0);
        all.insert(all.end(), numbers[t].begin(), numbers[t].end());
    }
    // The threads take numbers in an unpredictable order, so only the sorted list can be compared:
    // 4 * 5 readings must yield 0 to 19 without a gap or a duplicate.
    std::sort(all.begin(), all.end());
    std::vector<int> expected(kThreads * kEach);
    for (int i = 0; i < kThreads * kEach; ++i) expected[i] = i;
    EXPECT_EQ(all, expected) << "every reading gets its own number";
    SV_CloseDocProcInstance(proc);
}

}  // namespace
