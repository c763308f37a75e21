// The library's Reed-Solomon correction against the direct-solution
// decoder it replaced: on words with random errors and erasures, within
// and beyond the correction power, both give the same result and leave the
// same word.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <vector>

#include "codewords/reed_solomon.h"
#include "reed_solomon_direct_reference.h"

namespace {

constexpr std::int32_t kP = 929;

std::int32_t power3(int e) {
    std::int32_t v = 1;
    for (int i = 0; i < e; ++i) v = v * 3 % kP;
    return v;
}

// A codeword of c codewords with k check codewords: the data drawn at
// random, the checks the negated remainder of data(x) x^k by the product of
// (x - 3^j), j = 1 .. k, so that every 3^j is a root.
std::vector<std::int32_t> random_codeword(int c, int k, std::mt19937& rng) {
    std::vector<std::int32_t> g(static_cast<std::size_t>(k) + 1, 0);  // g[0] leading
    g[0] = 1;
    for (int j = 1; j <= k; ++j) {
        const std::int32_t root = power3(j);
        for (int i = j; i >= 1; --i) g[i] = ((g[i] - root * g[i - 1]) % kP + kP) % kP;
    }
    std::uniform_int_distribution<std::int32_t> value(0, kP - 1);
    std::vector<std::int32_t> word(static_cast<std::size_t>(c), 0);
    std::vector<std::int32_t> rem(static_cast<std::size_t>(k), 0);
    for (int i = 0; i < c - k; ++i) {
        word[i] = value(rng);
        const std::int32_t lead = (word[i] + rem[0]) % kP;
        for (int j = 0; j + 1 < k; ++j) rem[j] = ((rem[j + 1] - lead * g[j + 1]) % kP + kP) % kP;
        if (k > 0) rem[k - 1] = ((kP - lead * g[k]) % kP + kP) % kP;
    }
    for (int j = 0; j < k; ++j) word[c - k + j] = (kP - rem[j]) % kP;
    return word;
}

struct Draw {
    int level;
    int words;         // how many words at this level
    int max_damage;    // errors and erasures drawn up to this (beyond n shows failures)
    bool random_word;  // a word of random codewords, no codeword at all
};

// The word damaged: errors at random places (a new value), erasures at
// random places (any value; some of them repeat a place or fall on an
// error).
void compare(std::vector<std::int32_t> word, int n, std::mt19937& rng, int max_damage, int draw) {
    const int c = static_cast<int>(word.size());
    std::uniform_int_distribution<int> place(0, c - 1), value(0, kP - 1), damage(0, max_damage);
    const int errors = damage(rng) / 2;
    const int erasures = std::min(damage(rng), n);
    for (int i = 0; i < errors; ++i) word[place(rng)] = value(rng);
    std::vector<int> erased;
    for (int i = 0; i < erasures; ++i) {
        const int p = place(rng);
        erased.push_back(p);
        word[p] = value(rng);
    }
    if (erasures > 1 && draw % 7 == 0) erased[1] = erased[0];
    std::vector<std::int32_t> a = word, b = word;
    EXPECT_EQ(lattix::correct_errors(a.data(), c, n), lattix_reference::correct_errors(b.data(), c, n))
        << "errors only, draw " << draw;
    EXPECT_EQ(a, b) << "errors only, draw " << draw;
    a = word;
    b = word;
    const int e = static_cast<int>(erased.size());
    EXPECT_EQ(lattix::correct_with_erasures(a.data(), c, n, erased.data(), e),
              lattix_reference::correct_with_erasures(b.data(), c, n, erased.data(), e))
        << "erasures " << e << ", draw " << draw;
    EXPECT_EQ(a, b) << "erasures " << e << ", draw " << draw;
}

TEST(ReedSolomonEquivalence, SameResultsAsTheDirectDecoder) {
    lattix::build_gf_tables();
    lattix_reference::build_gf_tables();
    std::mt19937 rng(929);
    // clang-format off
    const Draw draws[] = {
        {0, 40, 4, false}, {1, 200, 8, false}, {2, 300, 12, false}, {3, 300, 20, false},
        {4, 150, 40, false}, {5, 40, 70, false}, {6, 8, 140, false}, {8, 2, 300, false},
        {1, 100, 0, true}, {2, 100, 0, true}, {3, 50, 0, true}, {5, 20, 0, true}, {7, 2, 0, true},
    };
    // clang-format on
    int count = 0;
    for (const Draw& d : draws) {
        const int n = (2 << d.level) - 2;
        const int k = n + 2;
        std::uniform_int_distribution<int> extra(1, std::min(200, 929 - k));
        for (int i = 0; i < d.words; ++i, ++count) {
            // Now and then the longest word, whose first and last places
            // share their power of 3.
            const int c = count % 13 == 0 ? 929 : k + extra(rng);
            std::vector<std::int32_t> word;
            if (d.random_word) {
                std::uniform_int_distribution<std::int32_t> value(0, kP - 1);
                for (int j = 0; j < c; ++j) word.push_back(value(rng));
            } else {
                word = random_codeword(c, k, rng);
                for (int j = 1; j <= k; ++j) ASSERT_EQ(lattix::syndrome(word.data(), c, j), 0);
            }
            compare(word, n, rng, d.max_damage, count);
        }
    }
}

}  // namespace
