// The decode loop over several regions: order of texts and regions, the
// list rewritten in place, the text budget, two symbols on one page and a
// symbol whose check digit is wrong.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "api/decode_loop.h"
#include "platform/heap.h"
#include "scenes.h"

namespace {

using fixtures::Linear;
using stripelon_test::decode;
using stripelon_test::Outcome;
using stripelon_test::place;

// A 200 dpi label with Code 128 symbols at the given heights (mm from the
// top of the page).
fixtures::DibPtr label(const std::vector<std::pair<std::string, double>>& symbols, int depth = 8) {
    auto page = fixtures::blank_page(fixtures::PageSize::Label, 200);
    for (const auto& [text, y] : symbols) place(page, fixtures::encode_linear(Linear::Code128, text), 3, 50, y);
    return fixtures::to_dib(page, depth);
}

BarRegion* region_list(const std::vector<BarRegion>& regions) {
    auto* list = static_cast<BarRegion*>(platform::global_alloc((regions.size() + 1) * sizeof(BarRegion)));
    for (std::size_t i = 0; i < regions.size(); ++i) list[i] = regions[i];
    return list;
}

struct LoopRun {
    int result;
    int direction;
    std::vector<BarRegion> list;
    std::string codeline;  // all max_buffer bytes
};

LoopRun run_loop(BITMAPINFOHEADER* page, int type, const std::vector<BarRegion>& regions, int max_buffer) {
    BarRegion* list = region_list(regions);
    std::string buffer(static_cast<std::size_t>(max_buffer) + 8, '#');
    stripelon::diag::CallDiagnostics diagnostics({page, 0, 0, 0, 0, 0, type, max_buffer, buffer.data()});
    LoopRun out{};
    out.direction = -1;
    out.result =
        stripelon::decode_region_list(page, type, list, buffer.data(), max_buffer, diagnostics, &out.direction);
    for (std::size_t i = 0; i <= regions.size(); ++i) out.list.push_back(list[i]);
    platform::global_free(list);
    out.codeline = buffer;
    return out;
}

// Storage rows of the band of a symbol centred `from_top` mm below the top
// of a 200 dpi label (394 rows): 15 mm bars, 2 mm to spare.
BarRegion band(const BITMAPINFOHEADER* page, double from_top) {
    const int centre = page->biHeight - 1 - static_cast<int>(from_top * 200 / 25.4);
    return {0, centre - 75, page->biWidth, 150};
}

TEST(DecodeLoop, OnlyTheSecondRegionDecodes) {
    auto page = label({{"SECOND", 30}});
    const BarRegion empty = {0, 0, 300, 40};  // white paper below the symbol
    const LoopRun run = run_loop(page.get(), STP_CODE128, {empty, band(page.get(), 30)}, 64);
    EXPECT_EQ(run.result, STP_OK);
    EXPECT_EQ(run.direction, 1);
    EXPECT_EQ(run.list[0].y, band(page.get(), 30).y);
    EXPECT_EQ(run.list[0].width, page->biWidth);
    EXPECT_EQ(run.list[1].width | run.list[1].height | run.list[1].x | run.list[1].y, 0);
    EXPECT_EQ(run.list[2].width | run.list[2].height, 0);
    EXPECT_EQ(run.codeline.substr(0, 8), std::string("SECOND\0\0", 8));
}

TEST(DecodeLoop, TextsInTheOrderTheirRegionsDecoded) {
    auto page = label({{"UPPER", 14}, {"LOWER", 36}});
    const LoopRun run = run_loop(page.get(), STP_CODE128, {band(page.get(), 36), band(page.get(), 14)}, 64);
    EXPECT_EQ(run.result, STP_OK);
    EXPECT_EQ(run.codeline.substr(0, 13), std::string("LOWER\0UPPER\0\0", 13));
    EXPECT_EQ(run.list[0].y, band(page.get(), 36).y);
    EXPECT_EQ(run.list[1].y, band(page.get(), 14).y);
}

TEST(DecodeLoop, StopsOnceNoTextFitsAndNeverWritesPastTheBuffer) {
    auto page = label({{"UPPER", 14}, {"LOWER", 36}});
    const std::vector<BarRegion> regions = {band(page.get(), 14), band(page.get(), 36)};
    const struct {
        int max_buffer;
        std::string codeline;  // the first bytes of the buffer
        int decoded;
    } cases[] = {
        {14, std::string("UPPER\0LOWER\0\0\0", 14), 2},
        {13, std::string("UPPER\0LOWE\0\0\0", 13), 2},
        {12, std::string("UPPER\0LOW\0\0\0", 12), 2},
        {10, std::string("UPPER\0L\0\0\0", 10), 2},  // budget 2 left: one character
        {9, std::string("UPPER\0\0\0", 8), 1},       // budget 1 left: the second is not read
        {8, std::string("UPPER\0\0\0", 8), 1},
        {4, std::string("U\0\0\0", 4), 1},
    };
    for (const auto& k : cases) {
        const LoopRun run = run_loop(page.get(), STP_CODE128, regions, k.max_buffer);
        EXPECT_EQ(run.result, STP_OK) << k.max_buffer;
        std::string head = run.codeline.substr(0, k.codeline.size());
        // Bytes after the closing NULs are left as they were ('#').
        for (std::size_t i = 0; i < head.size(); ++i)
            if (head[i] == '#') head[i] = '\0';
        EXPECT_EQ(head, k.codeline) << k.max_buffer;
        for (std::size_t i = static_cast<std::size_t>(k.max_buffer); i < run.codeline.size(); ++i)
            ASSERT_EQ(run.codeline[i], '#') << k.max_buffer;
        int decoded = 0;
        while (run.list[decoded].width != 0) ++decoded;
        EXPECT_EQ(decoded, k.decoded) << k.max_buffer;
    }
}

TEST(DecodeLoop, ThresholdSweeps) {
    const struct { int depth, first, last, step; } cases[] = {{1, 0, 0, 1}, {4, 2, 8, 1}, {8, 50, 130, 10}};
    for (const auto& k : cases) {
        const auto s = stripelon::threshold_sweep(k.depth);
        EXPECT_EQ(s.first, k.first);
        EXPECT_EQ(s.last, k.last);
        EXPECT_EQ(s.step, k.step);
    }
}

TEST(AutomaticLocalization, TwoSymbolsGiveTwoTextsTopFirst) {
    for (int depth : {8, 1}) {
        auto page = label({{"LOWER 2", 37}, {"UPPER 1", 13}}, depth);
        const Outcome out = decode(page.get(), 0, 0, 0, 0, 0, STP_CODE128);
        ASSERT_EQ(out.result, STP_OK) << depth;
        ASSERT_EQ(out.texts.size(), 2u) << depth;
        EXPECT_EQ(out.texts[0], "UPPER 1");
        EXPECT_EQ(out.texts[1], "LOWER 2");
        ASSERT_EQ(out.regions.size(), 2u);
        EXPECT_GT(out.regions[0].y, out.regions[1].y);  // storage rows: higher is nearer the top
    }
}

TEST(AutomaticLocalization, WrongEan13CheckDigitDecodesNothing) {
    // libzint refuses a wrong check digit, so the symbol is drawn with its
    // last right-half character replaced: 400638133393 has check digit 1,
    // drawn here as 7 (modules 1000100 of the right-half set).
    auto symbol = fixtures::encode_linear(Linear::Ean13, "400638133393");
    ASSERT_EQ(symbol.cols, 95);
    const char* seven = "1000100";
    for (int i = 0; i < 7; ++i) symbol.dark[85 + i] = seven[i] == '1';
    for (int dpi : {200, 300}) {
        auto page = fixtures::blank_page(fixtures::PageSize::Card, dpi);
        place(page, symbol, dpi == 200 ? 3 : 4, 40, 27);
        auto dib = fixtures::to_dib(page, 8);
        const Outcome wrong = decode(dib.get(), 0, 0, 0, 0, 0, STP_EAN13);
        EXPECT_EQ(wrong.result, STP_NOTHING_DECODED) << dpi;
        EXPECT_TRUE(wrong.texts.empty());
        EXPECT_EQ(wrong.direction, 0);
        // The same drawing with the right check digit decodes.
        auto good_page = fixtures::blank_page(fixtures::PageSize::Card, dpi);
        place(good_page, fixtures::encode_linear(Linear::Ean13, "400638133393"), dpi == 200 ? 3 : 4, 40, 27);
        auto good = fixtures::to_dib(good_page, 8);
        const Outcome right = decode(good.get(), 0, 0, 0, 0, 0, STP_EAN13);
        ASSERT_EQ(right.result, STP_OK) << dpi;
        EXPECT_EQ(right.texts[0], "4006381333931");
    }
}

TEST(Threads, ConcurrentCallsKeepTheirOwnScanImages) {
    auto a = label({{"THREAD A 111", 30}});
    auto b = label({{"THREAD B 2222", 20}}, 1);
    std::vector<std::string> results(4);
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([&, t] {
            for (int i = 0; i < 8; ++i) {
                const Outcome out = decode((t % 2 == 0 ? a : b).get(), 0, 0, 0, 0, 0, STP_CODE128);
                const std::string text = out.texts.empty() ? "<none>" : out.texts[0];
                if (i == 0 || results[t] == text) results[t] = text;
                else results[t] = "<mixed>";
            }
        });
    }
    for (auto& th : threads) th.join();
    EXPECT_EQ(results[0], "THREAD A 111");
    EXPECT_EQ(results[1], "THREAD B 2222");
    EXPECT_EQ(results[2], "THREAD A 111");
    EXPECT_EQ(results[3], "THREAD B 2222");
}

}  // namespace
