// GF(929) tables, the modular solver's pivot and singularity rules, and the
// argument and boundary cases of correct_errors.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "codeword_symbol_words.h"
#include "codewords/reed_solomon.h"

namespace {

using lattix::GfMatrix;
using lattix::GfVector;
using lattix::kGfSize;

// Entries of the library's field tables, read through the calls that use
// them; out-of-range arguments give -1. The syndrome of the word (1, 0) at
// 3^i is 3^i itself, from the power table.
std::int32_t gf_power(int i) {
    if (i < 0 || i >= kGfSize) return -1;
    const std::int32_t word[] = {1, 0};
    return lattix::syndrome(word, 2, i);
}

// The solution of the 1 x 1 system x y = 1 is the inverse table's entry
// for x (-1 for 0, which makes the system singular).
std::int32_t gf_inverse(int x) {
    if (x < 0 || x >= kGfSize) return -1;
    auto a = std::make_unique<GfMatrix>();
    GfVector b{}, y{};
    (*a)[1][1] = x;
    b[1] = 1;
    return lattix::solve_system(1, *a, b, y) == 1 ? y[1] : -1;
}

TEST(ReedSolomonTables, PowersOfThreeAndInverses) {
    lattix::build_gf_tables();
    EXPECT_EQ(gf_power(0), 1);
    EXPECT_EQ(gf_power(1), 3);
    EXPECT_EQ(gf_power(7), 2187 % 929);
    EXPECT_EQ(gf_power(928), 1);
    EXPECT_EQ(gf_inverse(0), -1);
    EXPECT_EQ(gf_inverse(3), 310);
    for (int x = 1; x < 929; ++x) EXPECT_EQ(x * gf_inverse(x) % 929, 1) << x;
    EXPECT_EQ(gf_power(929), -1);
    EXPECT_EQ(gf_inverse(-1), -1);
}

TEST(ReedSolomonSyndrome, HornerAtPowersOfThree) {
    lattix::build_gf_tables();
    const std::int32_t word[] = {1, 2, 3};
    EXPECT_EQ(lattix::syndrome(word, 3, 1), (1 * 9 + 2 * 3 + 3) % 929);
    EXPECT_EQ(lattix::syndrome(word, 3, 2), (1 * 81 + 2 * 9 + 3) % 929);
    EXPECT_EQ(lattix::syndrome(word, 1, 5), 1);
    EXPECT_EQ(lattix::syndrome(nullptr, 3, 1), 0);
}

struct System {
    std::unique_ptr<GfMatrix> a = std::make_unique<GfMatrix>();
    GfVector b{};
    GfVector x{};
    System(std::initializer_list<std::initializer_list<int>> rows, std::initializer_list<int> rhs) {
        int i = 1;
        for (const auto& row : rows) {
            int k = 1;
            for (int v : row) (*a)[i][k++] = v;
            ++i;
        }
        i = 1;
        for (int v : rhs) b[i++] = v;
    }
};

TEST(ReedSolomonSolver, SolvesAndReportsSingularSystems) {
    lattix::build_gf_tables();
    struct Case {
        const char* name;
        System s;
        int m;
        int solved;
        std::vector<int> x;
    };
    // clang-format off
    Case cases[] = {
        {"1 x 1", System({{2}}, {6}), 1, 1, {3}},
        {"2 x 2", System({{1, 1}, {1, 928}}, {5, 1}), 2, 1, {3, 2}},  // x + y = 5, x - y = 1
        {"3 x 3", System({{2, 0, 0}, {0, 0, 3}, {0, 5, 0}}, {4, 9, 10}), 3, 1, {2, 2, 3}},
        {"zero pivot with rows below", System({{0, 1}, {0, 2}}, {1, 2}), 2, 0, {}},
        {"zero last pivot", System({{1, 2}, {2, 4}}, {1, 2}), 2, 0, {}},
        {"zero 1 x 1", System({{0}}, {0}), 1, 0, {}},
        {"no equations", System({{1}}, {1}), 0, 0, {}},
        {"too many equations", System({{1}}, {1}), 256, 0, {}},
    };
    // clang-format on
    for (Case& c : cases) {
        EXPECT_EQ(lattix::solve_system(c.m, *c.s.a, c.s.b, c.s.x), c.solved) << c.name;
        for (std::size_t i = 0; i < c.x.size(); ++i) EXPECT_EQ(c.s.x[i + 1], c.x[i]) << c.name;
    }
}

TEST(ReedSolomonSolver, PivotIsTheLargestEntryAndTheUpperRowOnTies) {
    lattix::build_gf_tables();
    // Equal largest entries: row 1 stays the pivot row.
    System tie({{5, 1}, {5, 2}}, {7, 8});
    ASSERT_EQ(lattix::solve_system(2, *tie.a, tie.b, tie.x), 1);
    EXPECT_EQ((*tie.a)[1][1], 5);
    EXPECT_EQ((*tie.a)[1][2], 1);
    EXPECT_EQ(tie.b[1], 7);
    // A strictly larger entry below: rows and right-hand sides swap.
    System larger({{3, 1}, {928, 2}}, {7, 8});
    ASSERT_EQ(lattix::solve_system(2, *larger.a, larger.b, larger.x), 1);
    EXPECT_EQ((*larger.a)[1][1], 928);
    EXPECT_EQ((*larger.a)[1][2], 2);
    EXPECT_EQ(larger.b[1], 8);
    EXPECT_EQ((*larger.a)[2][1], 0);  // eliminated below the pivot
    // 3x + y = 7, -x + 2y = 8 mod 929.
    EXPECT_EQ((3 * larger.x[1] + larger.x[2]) % 929, 7);
    EXPECT_EQ((928 * larger.x[1] + 2 * larger.x[2]) % 929, 8);
}

// A real codeword from the independent encoder.
std::vector<std::int32_t> symbol_word(int level) {
    const auto words = codeword_test::read_symbol_words(fixtures::encode_pdf417({"DAQ D1234567 DCS SAMPLE", level, 4}));
    EXPECT_EQ(words.error, "");
    EXPECT_EQ(words.level, level);
    return words.cw;
}

TEST(ReedSolomonCorrect, BoundaryCases) {
    const std::vector<std::int32_t> clean = symbol_word(2);
    ASSERT_FALSE(clean.empty());
    const int c = static_cast<int>(clean.size());
    const int n = codeword_test::check_words_used(2);
    struct Case {
        const char* name;
        std::vector<std::pair<int, std::int32_t>> changes;  // position in cw, new value
        int result;
    };
    // clang-format off
    const Case cases[] = {
        {"clean word", {}, 0},
        {"length descriptor", {{0, clean[0] + 7}}, 1},
        {"unread codeword delivered as 0", {{3, 0}}, clean[3] == 0 ? 0 : 1},
        {"last check codeword", {{c - 1, (clean[c - 1] + 1) % 929}}, 1},
        {"three errors, capacity", {{1, 5}, {c / 2, 6}, {c - 2, 7}}, 3},
    };
    // clang-format on
    for (const Case& k : cases) {
        std::vector<std::int32_t> w = clean;
        for (auto [pos, v] : k.changes) w[pos] = v;
        EXPECT_EQ(lattix::correct_errors(w.data(), c, n), k.result) << k.name;
        EXPECT_EQ(w, clean) << k.name;
    }
}

// Unread codewords passed as erasures: twice as many of them can be
// repaired as of errors, together with errors within 2 x errors + erasures
// <= n, and beyond that the verification refuses the word.
TEST(ReedSolomonCorrect, ErasuresCostHalfAnError) {
    const std::vector<std::int32_t> clean = symbol_word(3);
    ASSERT_FALSE(clean.empty());
    const int c = static_cast<int>(clean.size());
    const int n = codeword_test::check_words_used(3);  // 14
    ASSERT_EQ(n, 14);
    ASSERT_GE(c, 32);  // room for the damage below on odd and even places
    struct Case {
        const char* name;
        int erased;  // codewords unread (entered as 0), at odd places from the start
        int errors;  // codewords misread, at even places from the end
        bool repaired;
    };
    // clang-format off
    const Case cases[] = {
        {"no damage", 0, 0, true},
        {"erasures alone, the whole capacity", 14, 0, true},
        {"errors alone, the whole capacity", 0, 7, true},
        {"mixed within capacity", 8, 3, true},
        {"mixed within capacity, odd", 5, 4, true},
        {"one erasure too many", 15, 0, false},
        {"mixed one beyond", 8, 4, false},
    };
    // clang-format on
    for (const Case& k : cases) {
        std::vector<std::int32_t> w = clean;
        std::vector<int> erasures;
        for (int i = 0; i < k.erased; ++i) {
            const int at = 2 * i + 1;
            erasures.push_back(at);
            w[static_cast<std::size_t>(at)] = 0;
        }
        for (int i = 0; i < k.errors; ++i) {
            const int at = 2 * (c / 2 - 1 - i);
            w[static_cast<std::size_t>(at)] = (clean[static_cast<std::size_t>(at)] + 1 + i) % 929;
        }
        const int result = lattix::correct_with_erasures(w.data(), c, n, erasures.data(), k.erased);
        if (k.repaired) {
            EXPECT_EQ(result, k.erased + k.errors) << k.name;
            EXPECT_EQ(w, clean) << k.name;
        } else {
            EXPECT_EQ(result, -1) << k.name;
        }
    }
    // Without erasures it is the plain correction; refused arguments.
    std::vector<std::int32_t> w = clean;
    w[4] = (w[4] + 3) % 929;
    EXPECT_EQ(lattix::correct_with_erasures(w.data(), c, n, nullptr, 0), 1);
    const int outside[] = {c};
    EXPECT_EQ(lattix::correct_with_erasures(w.data(), c, n, outside, 1), -1);
    EXPECT_EQ(lattix::correct_with_erasures(w.data(), c, n, nullptr, 2), -1);
}

TEST(ReedSolomonCorrect, LevelZeroOnlyVerifies) {
    std::vector<std::int32_t> w = symbol_word(0);
    ASSERT_FALSE(w.empty());
    const int c = static_cast<int>(w.size());
    EXPECT_EQ(lattix::correct_errors(w.data(), c, 0), 0);
    w[2] = (w[2] + 1) % 929;
    const std::vector<std::int32_t> damaged = w;
    EXPECT_EQ(lattix::correct_errors(w.data(), c, 0), -1);
    EXPECT_EQ(w, damaged);  // nothing to correct with
}

TEST(ReedSolomonCorrect, RefusesArgumentsOutsideItsCapacity) {
    std::vector<std::int32_t> w(930, 0);
    const std::vector<std::int32_t> before = w;
    struct Case {
        std::int32_t* cw;
        int c, n;
    };
    std::vector<std::int32_t> bad_value = {3, 1, 929};
    std::vector<std::int32_t> negative = {3, -1, 5};
    // clang-format off
    const Case cases[] = {
        {nullptr, 10, 2}, {w.data(), 0, 2},  {w.data(), -5, 2},       {w.data(), 930, 2},
        {w.data(), 20, 511}, {w.data(), 20, -2}, {bad_value.data(), 3, 0}, {negative.data(), 3, 0},
    };
    // clang-format on
    for (const Case& k : cases) EXPECT_EQ(lattix::correct_errors(k.cw, k.c, k.n), -1) << k.c << " " << k.n;
    EXPECT_EQ(w, before);
    EXPECT_EQ(bad_value[2], 929);
    // The all-zero word is a codeword, also at the largest size.
    EXPECT_EQ(lattix::correct_errors(w.data(), 929, 510), 0);
}

}  // namespace
