// Calls on several threads at once: each reads its own page and must get
// exactly what a single thread gets, corrections included (the error
// correction's working matrices are per thread).
#include <gtest/gtest.h>

#include <random>
#include <thread>
#include <vector>

#include "codeword_symbol_words.h"
#include "codewords/reed_solomon.h"
#include "e2e_pages.h"
#include "support/licence_scan.h"

namespace {

using lattix_test::LicencePage;

// Small symbols at 200 dpi, some with noise and a scratch so that the
// corrector has real work.
std::vector<LicencePage> pages() {
    std::vector<LicencePage> out;
    for (std::uint32_t k = 0; k < 4; ++k) {
        LicencePage p;
        p.dpi = 200;
        p.module_px = 3;
        p.ec_level = 3 + static_cast<int>(k % 2);
        p.data_columns = 5 + static_cast<int>(k);
        p.bytes = 120 + 40 * static_cast<int>(k);
        p.seed = 100 + k;
        p.degradation.seed = p.seed;
        p.degradation.noise_sigma = 4.0 * k;
        p.scratch = k % 2 == 1 ? 0.2 : 0.0;
        out.push_back(p);
    }
    return out;
}

TEST(Threads, EightThreadsGetTheSingleThreadedResults) {
    std::vector<lattix_test::RenderedPage> rendered;
    for (const LicencePage& p : pages()) {
        rendered.push_back(lattix_test::render_licence_page(p));
        ASSERT_TRUE(rendered.back().dib) << rendered.back().error;
    }
    // And one that only the second chance reads: 1.5 pixels per module.
    fixtures::LicenceScan narrow;
    narrow.module_mm = 1.5 * 25.4 / 200;
    narrow.blur_sigma = 0.5;
    narrow.noise_sigma = 3;
    narrow.data_columns = 8;
    narrow.seed = 2;
    fixtures::ScannedLicence scan = fixtures::scan_licence(narrow);
    ASSERT_TRUE(scan.dib) << scan.error;
    rendered.push_back({scan.data, std::move(scan.dib), ""});

    std::vector<lattix_test::ExportResult> expected;
    for (auto& r : rendered) expected.push_back(lattix_test::run_export(r.dib.get()));
    ASSERT_EQ(expected.back().status, 0);
    ASSERT_NE(lattix_test::run_export(rendered.back().dib.get(), lattix_test::Entry::Strict).status, 0);
    int with_corrections = 0;
    for (const auto& e : expected) with_corrections += e.status == 0 && e.corrected > 0;
    ASSERT_GE(with_corrections, 1) << "no page makes the corrector work";

    constexpr int kThreads = 8;
    constexpr int kRounds = 3;
    std::vector<int> mismatches(kThreads, 0);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([&, t] {
            for (int round = 0; round < kRounds; ++round) {
                const std::size_t k = static_cast<std::size_t>(t + round) % rendered.size();
                if (!lattix_test::same_outputs(lattix_test::run_export(rendered[k].dib.get()), expected[k]))
                    ++mismatches[t];
            }
        });
    for (auto& th : threads) th.join();
    for (int t = 0; t < kThreads; ++t) EXPECT_EQ(mismatches[t], 0) << "thread " << t;
}

// The corrector alone, where overlapping calls meet most often: eight
// damaged words of a level 5 symbol (6 to 27 errors), each corrected over
// and over on its own thread.
TEST(Threads, OverlappingCorrectionsGetTheSingleThreadedResults) {
    const auto words =
        codeword_test::read_symbol_words(fixtures::encode_pdf417({fixtures::licence_data(200, 31), 5, 10}));
    ASSERT_EQ(words.error, "");
    const int n = codeword_test::check_words_used(5);
    std::mt19937 rng(5);
    std::vector<std::vector<std::int32_t>> damaged;
    for (int k = 0; k < 8; ++k) {
        std::vector<std::int32_t> w = words.cw;
        std::uniform_int_distribution<std::size_t> where(0, w.size() - 1);
        for (int e = 0; e < 6 + 3 * k; ++e) w[where(rng)] = static_cast<std::int32_t>(rng() % 929);
        damaged.push_back(w);
    }
    struct Result {
        int fixes;
        std::vector<std::int32_t> word;
    };
    auto correct = [&](std::size_t k) {
        Result r{0, damaged[k]};
        r.fixes = lattix::correct_errors(r.word.data(), static_cast<int>(r.word.size()), n);
        return r;
    };
    std::vector<Result> expected;
    for (std::size_t k = 0; k < damaged.size(); ++k) expected.push_back(correct(k));

    std::vector<int> mismatches(damaged.size(), 0);
    std::vector<std::thread> threads;
    for (std::size_t k = 0; k < damaged.size(); ++k)
        threads.emplace_back([&, k] {
            for (int round = 0; round < 40; ++round) {
                const Result r = correct(k);
                if (r.fixes != expected[k].fixes || (r.fixes >= 0 && r.word != expected[k].word)) ++mismatches[k];
            }
        });
    for (auto& th : threads) th.join();
    for (std::size_t k = 0; k < damaged.size(); ++k) EXPECT_EQ(mismatches[k], 0) << "word " << k;
}

}  // namespace
