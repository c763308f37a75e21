// Error correction on codeword sequences of symbols made by an independent
// encoder, at every error-correction level: clean words, correctable
// damage (including the length descriptor) and damage beyond capacity.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <numeric>
#include <random>
#include <vector>

#include "codeword_symbol_words.h"
#include "codewords/reed_solomon.h"

namespace {

struct LevelSymbol {
    int level;
    int columns;
    int data_bytes;
};

// Small data at high levels keeps the symbol within 928 codewords.
// clang-format off
constexpr LevelSymbol kLevels[] = {
    {0, 5, 120}, {1, 5, 120}, {2, 6, 160}, {3, 6, 160}, {4, 8, 200},
    {5, 10, 200}, {6, 12, 150}, {7, 16, 120}, {8, 20, 60},
};
// clang-format on

std::vector<std::int32_t> clean_word(const LevelSymbol& s) {
    const auto words = codeword_test::read_symbol_words(
        fixtures::encode_pdf417({fixtures::licence_data(s.data_bytes, 7 + s.level), s.level, s.columns}));
    EXPECT_EQ(words.error, "") << "level " << s.level;
    EXPECT_EQ(words.level, s.level);
    EXPECT_GE(words.cw.size(), static_cast<std::size_t>(2 << s.level));
    return words.cw;
}

// Changes `count` distinct positions (always including the length
// descriptor when `with_descriptor`) to other values.
std::vector<std::int32_t> damaged(const std::vector<std::int32_t>& word, int count, bool with_descriptor,
                                  std::mt19937& rng) {
    std::vector<int> positions(word.size());
    std::iota(positions.begin(), positions.end(), 0);
    std::shuffle(positions.begin() + (with_descriptor ? 1 : 0), positions.end(), rng);
    std::vector<std::int32_t> w = word;
    std::uniform_int_distribution<int> offset(1, 928);
    for (int i = 0; i < count; ++i) w[positions[i]] = (w[positions[i]] + offset(rng)) % 929;
    return w;
}

TEST(ReedSolomonSymbols, CleanWordsAndCorrectableDamageAtEveryLevel) {
    std::mt19937 rng(2024);
    for (const LevelSymbol& s : kLevels) {
        const std::vector<std::int32_t> clean = clean_word(s);
        ASSERT_FALSE(clean.empty());
        const int c = static_cast<int>(clean.size());
        const int n = codeword_test::check_words_used(s.level);
        const int t = n / 2;

        std::vector<std::int32_t> w = clean;
        EXPECT_EQ(lattix::correct_errors(w.data(), c, n), 0) << "level " << s.level;
        EXPECT_EQ(w, clean);

        std::vector<int> counts = {1, t / 2, t};
        counts.erase(std::remove_if(counts.begin(), counts.end(), [&](int v) { return v < 1 || v > t; }), counts.end());
        counts.erase(std::unique(counts.begin(), counts.end()), counts.end());
        for (int v : counts) {
            const int trials = s.level <= 5 ? 6 : 2;
            for (int trial = 0; trial < trials; ++trial) {
                w = damaged(clean, v, trial == 0, rng);
                EXPECT_EQ(lattix::correct_errors(w.data(), c, n), v) << "level " << s.level << ", " << v << " errors";
                EXPECT_EQ(w, clean) << "level " << s.level << ", " << v << " errors";
            }
        }
    }
}

TEST(ReedSolomonSymbols, DamageBeyondCapacityIsRejected) {
    std::mt19937 rng(77);
    int trials = 0, rejected = 0, miscorrected = 0, restored = 0;
    for (const LevelSymbol& s : kLevels) {
        const std::vector<std::int32_t> clean = clean_word(s);
        ASSERT_FALSE(clean.empty());
        const int c = static_cast<int>(clean.size());
        const int n = codeword_test::check_words_used(s.level);
        const int t = n / 2;
        const int per_level = s.level <= 5 ? 400 : (s.level == 6 ? 20 : 6);
        for (int trial = 0; trial < per_level; ++trial) {
            const int extra = 1 + trial % 3;  // t + 1 .. t + 3 changes
            std::vector<std::int32_t> w = damaged(clean, std::min(c, t + extra), trial % 4 == 0, rng);
            const int result = lattix::correct_errors(w.data(), c, n);
            ++trials;
            if (result < 0) {
                ++rejected;
            } else if (w == clean) {
                ++restored;  // only possible if changes cancelled out: counted apart
            } else {
                ++miscorrected;
                EXPECT_LE(result, t);
            }
        }
    }
    std::printf("beyond capacity: %d trials, %d rejected, %d accepted as another word, %d restored\n", trials, rejected,
                miscorrected, restored);
    // Two verification syndromes leave about one accepted word in 929^2 per
    // wrong decoding; anything near one in a hundred would be a fault.
    EXPECT_LE(miscorrected, trials / 100);
    EXPECT_EQ(restored, 0);
}

}  // namespace
