// Malformed pages, lying straighteners and impossible regions: each gets
// its documented code, and the caller's scans are left as they were.
#include <gtest/gtest.h>

#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "sievra.h"
#include "sievra_test_support.h"

namespace {

using sievra_test::DibPtr;

// At 200 dpi this page measures 40 * 25.4 / 200 = 5.08 mm by 7.62 mm, so the regions used further
// down, which are given in millimetres, lie close to its edges or beyond them.
constexpr int kWidth = 40;
constexpr int kHeight = 60;

// A page block of exactly `bytes` bytes (header, table and as many pixel
// bytes as fit), so that reading past it is a heap overflow the sanitizer
// reports.
struct ExactBlock {
    // header() points into this storage, so fetch the pointer again after anything that may
    // reallocate the vector.
    std::vector<std::uint8_t> bytes;
    BITMAPINFOHEADER* header() { return reinterpret_cast<BITMAPINFOHEADER*>(bytes.data()); }
};

// The caller must pass a `bytes` count that the source block really holds. The result owns its
// copy, so the source may be freed at once.
ExactBlock copy_of(const BITMAPINFOHEADER* dib, std::size_t bytes) {
    ExactBlock b;
    b.bytes.assign(reinterpret_cast<const std::uint8_t*>(dib), reinterpret_cast<const std::uint8_t*>(dib) + bytes);
    return b;
}

// Needs a depth that has a pixel offset, because the result is dereferenced unchecked, and a
// positive height, because a negative one would wrap when multiplied as size_t. The 8-bit page of
// 40 x 60 has 40 * 60 = 2400 bytes of rows after its header and table.
std::size_t block_bytes(const BITMAPINFOHEADER* dib) {
    return *common::pixel_offset(dib->biBitCount) +
           static_cast<std::size_t>(common::row_stride(dib->biBitCount, dib->biWidth)) * dib->biHeight;
}

// A light 8-bit (or `depth`) 200 dpi page as an exact block.
ExactBlock page(int depth = 8) {
    // Every pixel is 200, so neither side shows a pattern. That is why a page that passes the
    // header checks ends in -5 in these tests and not in 0.
    const DibPtr dib = sievra_test::make_scan(kWidth, kHeight, depth, 200, [](int, int) { return 200; });
    return copy_of(dib.get(), block_bytes(dib.get()));
}

struct PageCase {
    const char* name;
    // A plain function pointer, so the lambdas in the table must capture nothing; they may still
    // use the file's constants.
    void (*tweak)(ExactBlock& page);
    int rc;  // of SV_CreateDocProcInstance with the page as front and back
};

// Shortens the claimed size and the real block together, so code that trusts width and height
// alone would read past the end. With 40 missing, biSizeImage becomes 2360; with 1 it becomes
// 2399. Works for 8-bit pages, since the offset is taken for that depth.
void set_rows_short(ExactBlock& p, std::uint32_t missing) {
    const std::uint32_t rows = static_cast<std::uint32_t>(p.bytes.size() - *common::pixel_offset(8));
    p.header()->biSizeImage = rows - missing;
    p.bytes.resize(p.bytes.size() - missing);
}

TEST(MalformedPages, EachGetsItsCodeAndStaysUntouched) {
    sievra_test::StraightenerOverride identity{sievra_test::identity_straightener()};
    // clang-format off
    const PageCase cases[] = {
        {"well-formed", [](ExactBlock&) {}, -5},
        {"zero width", [](ExactBlock& p) { p.header()->biWidth = 0; }, -2},
        {"negative width", [](ExactBlock& p) { p.header()->biWidth = -kWidth; }, -2},
        {"zero height", [](ExactBlock& p) { p.header()->biHeight = 0; }, -2},
        {"top-down", [](ExactBlock& p) { p.header()->biHeight = -kHeight; }, -2},
        {"largest sizes", [](ExactBlock& p) { p.header()->biWidth = p.header()->biHeight = INT32_MAX; }, -2},
        {"biSizeImage one row short, block as short",
         [](ExactBlock& p) { set_rows_short(p, static_cast<std::uint32_t>(common::row_stride(8, kWidth))); }, -2},
        {"biSizeImage one byte short, block as short", [](ExactBlock& p) { set_rows_short(p, 1); }, -2},
        {"biSizeImage a single byte", [](ExactBlock& p) {
             // The block keeps its header and colour table but just one pixel byte, so the claimed
             // size is truthful while the dimensions still ask for 2400.
             p.header()->biSizeImage = 1;
             p.bytes.resize(*common::pixel_offset(8) + 1);
         }, -2},
        {"biSizeImage larger than the rows", [](ExactBlock& p) { p.header()->biSizeImage = 0xFFFFFFFFu; }, -5},
        {"biSizeImage exact", [](ExactBlock& p) {
             p.header()->biSizeImage = static_cast<std::uint32_t>(p.bytes.size() - *common::pixel_offset(8));
         }, -5},
        {"run-length compressed", [](ExactBlock& p) { p.header()->biCompression = 1; }, -2},
        {"4-bit run lengths", [](ExactBlock& p) { p.header()->biCompression = 2; }, -2},
        {"bit fields", [](ExactBlock& p) { p.header()->biCompression = 3; }, -2},
        {"JPEG", [](ExactBlock& p) { p.header()->biCompression = 4; }, -2},
        {"resolution 0", [](ExactBlock& p) { p.header()->biXPelsPerMeter = p.header()->biYPelsPerMeter = 0; }, -2},
        {"resolution huge", [](ExactBlock& p) { p.header()->biXPelsPerMeter = p.header()->biYPelsPerMeter = INT32_MAX; }, -2},
        {"resolution negative", [](ExactBlock& p) { p.header()->biXPelsPerMeter = p.header()->biYPelsPerMeter = -7874; }, -2},
    };
    // clang-format on
    for (const PageCase& c : cases) {
        SCOPED_TRACE(c.name);
        ExactBlock front = page();
        c.tweak(front);
        // Copied after the tweak, so both sides carry the same defect in separate storage, and a
        // write to either one shows up in the comparisons below.
        ExactBlock back = front;
        const std::vector<std::uint8_t> before = front.bytes;
        // 99 is none of the expected codes, so a call that forgot to write rc would fail the
        // check.
        int rc = 99;
        DocProcInstance* proc = SV_CreateDocProcInstance(front.header(), back.header(), &rc);
        EXPECT_EQ(rc, c.rc);
        // -5 still hands back an instance, while -2 gives null. The close that follows therefore
        // also runs on null for the refused pages.
        EXPECT_EQ(proc != nullptr, c.rc == -5);
        SV_CloseDocProcInstance(proc);
        EXPECT_EQ(front.bytes, before);
        EXPECT_EQ(back.bytes, before);
    }
}

TEST(MalformedPages, OnlyDepths4To32AreTakenAmongAllUpTo64) {
    sievra_test::StraightenerOverride identity{sievra_test::identity_straightener()};
    for (int depth = 0; depth <= 64; ++depth) {
        SCOPED_TRACE(depth);
        const bool supported = depth == 4 || depth == 8 || depth == 24 || depth == 32;
        ExactBlock p;
        if (supported) {
            p = page(depth);
        } else {
            // An unsupported depth is written into the header of an 8-bit block, so apart from
            // that one field the page is well formed and the refusal can be put down to the depth.
            p = page(8);
            p.header()->biBitCount = static_cast<std::uint16_t>(depth);
        }
        // 32-bit pages with bit fields are refused like any compression.
        const std::vector<std::uint8_t> before = p.bytes;
        int rc = 99;
        DocProcInstance* proc = SV_CreateDocProcInstance(p.header(), p.header(), &rc);
        EXPECT_EQ(rc, supported ? -5 : -2);
        SV_CloseDocProcInstance(proc);
        if (depth == 32) {
            p.header()->biCompression = 3;
            EXPECT_EQ(SV_CreateDocProcInstance(p.header(), p.header(), &rc), nullptr);
            EXPECT_EQ(rc, -2);
            // Put back because the snapshot was taken with compression 0; the comparison below
            // should see only changes made by the library.
            p.header()->biCompression = 0;
        }
        EXPECT_EQ(p.bytes, before);
    }
}

// The list a caller gets is the one the check of the scans reads: a pair
// at a listed resolution gets past it (to -5 on these blank scans), every
// other resolution is refused.
TEST(MalformedPages, TheResolutionsTakenAreTheListedOnes) {
    sievra_test::StraightenerOverride identity{sievra_test::identity_straightener()};
    const std::int32_t* list = nullptr;
    // The return value is the number of entries. Both asserts have to hold before list + 2 may be
    // read.
    ASSERT_EQ(sv_accepted_resolutions(&list), 2);
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(std::vector<std::int32_t>(list, list + 2), (std::vector<std::int32_t>{7874, 11811}));
    // The out pointer is optional: with null the count is still returned.
    EXPECT_EQ(sv_accepted_resolutions(nullptr), 2);
    // The listed values are 200 and 300 dpi in pixels per metre (200 / 0.0254 = 7874). The match
    // is exact, as 7873 is refused, and the two axes must agree, as 7874 x 11811 is refused
    // although each value is listed.
    const struct {
        std::int32_t x, y;
        int rc;
    } cases[] = {{7874, 7874, -5},   {11811, 11811, -5}, {3937, 3937, -2}, {5906, 5906, -2},
                 {23622, 23622, -2}, {7873, 7873, -2},   {7874, 11811, -2}};
    for (const auto& k : cases) {
        SCOPED_TRACE(std::to_string(k.x) + " x " + std::to_string(k.y));
        ExactBlock p = page();
        p.header()->biXPelsPerMeter = k.x;
        p.header()->biYPelsPerMeter = k.y;
        int rc = 99;
        DocProcInstance* proc = SV_CreateDocProcInstance(p.header(), p.header(), &rc);
        EXPECT_EQ(rc, k.rc);
        SV_CloseDocProcInstance(proc);
    }
}

TEST(LyingStraightener, ALargerImageThanItWasGivenIsRefused) {
    ExactBlock front = page();
    ExactBlock back = page();
    struct Case {
        int extra_width, extra_height, rc;
    };
    // One extra row is enough for a refusal. The last case adds nothing and shows that the same
    // straightener is accepted when it keeps to the size it was given.
    for (const Case c : {Case{512, 0, -6}, Case{0, 1, -6}, Case{1, 1, -6}, Case{0, 0, -5}}) {
        // Gives each case a distinct number in the trace: 512000, 1, 1001 and 0.
        SCOPED_TRACE(c.extra_width * 1000 + c.extra_height);
        sievra_test::StraightenerOverride lying{sievra_test::oversized_straightener(c.extra_width, c.extra_height)};
        // The counter is cleared for each case, so the count checked at the end belongs to this
        // one call.
        sievra_test::reset_straightener_calls();
        int rc = 99;
        DocProcInstance* proc = SV_CreateDocProcInstance(front.header(), back.header(), &rc);
        EXPECT_EQ(rc, c.rc);
        EXPECT_EQ(proc != nullptr, c.rc == -5);
        SV_CloseDocProcInstance(proc);
        // Counted after the close, so a buffer may be given back during creation or with the
        // instance. An accepted pair gives back one buffer per side.
        EXPECT_EQ(sievra_test::released_buffers(), c.rc == -5 ? 2 : 1) << "a refused buffer is still given back";
    }
}

// Holds one document made from blank pages and an engine for the region tests. The page block dies
// at the end of SetUp while proc lives on, so the instance must not depend on the caller's scans.
class MalformedRegions : public testing::Test {
protected:
    sievra_test::StraightenerOverride identity{sievra_test::identity_straightener()};
    sievra_test::FakeEngine engine{SIEVRA_FAKE_ENGINE};
    DocProcInstance* proc = nullptr;
    void SetUp() override {
        ASSERT_NE(engine.script, nullptr);
        ExactBlock p = page();
        int rc = 0;
        proc = SV_CreateDocProcInstance(p.header(), p.header(), &rc);
        ASSERT_NE(proc, nullptr);
    }
    // Runs even when an assert in SetUp failed, in which case proc may still be null. The engine
    // and the straightener override are members, so they outlive this close.
    void TearDown() override { SV_CloseDocProcInstance(proc); }
};

TEST_F(MalformedRegions, NonFiniteAreRefusedHugeAreClippedToTheEdge) {
    constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
    constexpr float kInf = std::numeric_limits<float>::infinity();
    // Finite, so it has to get past the check for NaN and infinity, yet far outside the range of
    // int: converting it to pixels before clipping would be undefined.
    constexpr float kHuge = std::numeric_limits<float>::max();
    struct Case {
        const char* name;
        // x, y, width, height in millimetres, with y counted from the bottom edge of the scan.
        float region[4];
        int rc;
        // 2 mm is 15.75 px, which rounds to 16. An x of 1 mm is 7.87 px, so the region starts at
        // column 8 and a huge width is cut to 40 - 8 = 32.
        int pixel_width;  // of the front region when it is read (rc 0)
    };
    // clang-format off
    const Case cases[] = {
        {"inside", {1, 1, 2, 2}, 0, 16},
        {"NaN x", {kNaN, 1, 2, 2}, -3, 0},
        {"NaN y", {1, kNaN, 2, 2}, -3, 0},
        {"NaN width", {1, 1, kNaN, 2}, -3, 0},
        {"NaN height", {1, 1, 2, kNaN}, -3, 0},
        {"infinite x", {kInf, 1, 2, 2}, -3, 0},
        {"minus infinite y", {1, -kInf, 2, 2}, -3, 0},
        {"infinite width", {1, 1, kInf, 2}, -3, 0},
        {"infinite height", {1, 1, 2, kInf}, -3, 0},
        {"zero width", {1, 1, 0, 2}, -3, 0},
        {"negative height", {1, 1, 2, -2}, -3, 0},
        {"huge width, cut at the edge", {1, 1, kHuge, 2}, 0, kWidth - 8},
        {"wholly right of the scan: the last column", {kHuge, 1, 2, 2}, 0, 1},
        {"wholly left of the scan: the first column", {-kHuge, 1, 2, 2}, 0, 1},
        {"wholly above the scan: the top row", {1, 1000, 2, 2}, 0, 16},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (int method = 0; method < 3; ++method) {
            float region[4];
            std::memcpy(region, c.region, sizeof region);
            int rc = 99;
            DocReadInstance* read = SV_CreateDocReadInstanceEx(proc, engine.module, nullptr, region, method, &rc);
            EXPECT_EQ(rc, c.rc);
            EXPECT_EQ(read != nullptr, c.rc == 0);
            if (read != nullptr) {
                EXPECT_EQ(read->text.front_region.width, c.pixel_width);
                EXPECT_GE(read->text.front_region.height, 1);
            }
            SV_CloseDocReadInstance(read);
            // Compared as bytes because NaN is unequal to itself, so comparing the floats would
            // fail even on an untouched region.
            EXPECT_EQ(std::memcmp(region, c.region, sizeof region), 0) << "the region is left as it was";
        }
        float region[4];
        std::memcpy(region, c.region, sizeof region);
        // Starts at a value that is neither verdict, so the check for 0 proves that the call wrote
        // it, on refusal as well as on success.
        unsigned char verdict = 7;
        EXPECT_EQ(SV_IsAuthenticRgn(proc, region, &verdict), c.rc);
        EXPECT_EQ(verdict, 0);
    }
}

// A region of no width or height is refused wherever it lies: inside, on
// each edge and corner, and beyond each edge, where clipping would
// otherwise make a one-pixel strip of it. Regions of some size at the same
// places are read, so the refusal is the size's and not the place's. The
// engine is never asked to read an empty region.
TEST_F(MalformedRegions, EmptyRegionsAreRefusedAtEveryEdgeAndCorner) {
    // These come to 5.08 mm and 7.62 mm. A region that starts at `right` begins at column 40, one
    // past the last column 39, so it is only readable after clipping.
    const float right = kWidth * 25.4f / 200, top = kHeight * 25.4f / 200;  // the scan's far edges, mm
    struct Place {
        const char* name;
        float x, y;
    };
    // clang-format off
    const Place places[] = {
        {"inside", 2, 3},
        {"left edge", 0, 3}, {"right edge", right, 3}, {"bottom edge", 2, 0}, {"top edge", 2, top},
        {"bottom-left corner", 0, 0}, {"bottom-right corner", right, 0},
        {"top-left corner", 0, top}, {"top-right corner", right, top},
        {"beyond the left edge", -3, 3}, {"beyond the right edge", right + 3, 3},
        {"below the bottom edge", 2, -3}, {"above the top edge", 2, top + 3},
        {"beyond the bottom-left corner", -3, -3}, {"beyond the top-right corner", right + 3, top + 3},
    };
    struct Size {
        const char* name;
        float width, height;
    };
    // 0.06 mm is 0.47 px at 200 dpi, which rounds to 0, so emptiness is decided on the size in
    // pixels and not on the millimetres.
    const Size empty_sizes[] = {
        {"no width or height", 0, 0}, {"no width", 0, 2}, {"negative width", -1, 2},
        {"no height", 2, 0}, {"negative height", 2, -1}, {"a width that rounds to 0", 0.06f, 2},
        {"both negative", -1, -1},
    };
    // clang-format on
    auto check = [&](const float(&given)[4], int expected_rc) {
        // The read count is checked per call of this lambda, so it has to start from zero here.
        engine.reset();
        for (int method = -1; method < 3; ++method) {  // -1: the document's default method
            SCOPED_TRACE(method);
            float region[4];
            std::memcpy(region, given, sizeof region);
            int rc = 99;
            DocReadInstance* read = method < 0
                                        ? SV_CreateDocReadInstance(proc, engine.module, nullptr, region, &rc)
                                        : SV_CreateDocReadInstanceEx(proc, engine.module, nullptr, region, method, &rc);
            EXPECT_EQ(rc, expected_rc);
            EXPECT_EQ(read != nullptr, expected_rc == 0);
            SV_CloseDocReadInstance(read);
        }
        float region[4];
        std::memcpy(region, given, sizeof region);
        unsigned char verdict = 7;
        EXPECT_EQ(SV_IsAuthenticRgn(proc, region, &verdict), expected_rc);
        if (expected_rc != 0) {
            EXPECT_EQ(verdict, 0);
        }
        // Four readings of two sides each make 8. The region judgement gets no engine and adds
        // none.
        EXPECT_EQ(engine.script->calls.read_text, expected_rc == 0 ? 8 : 0);
    };
    for (const Place& p : places) {
        SCOPED_TRACE(p.name);
        for (const Size& s : empty_sizes) {
            SCOPED_TRACE(s.name);
            check({p.x, p.y, s.width, s.height}, -3);
        }
        SCOPED_TRACE("two millimetres square");
        // The counterpart to the empty sizes: the same place with a real size must be read, by
        // each method and by the region judgement.
        check({p.x, p.y, 2, 2}, 0);
    }
}

}  // namespace
