// The level bits: the scalar form against the pixels themselves, and every
// vector form this machine can run against the scalar form.
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <vector>

#include "common/level_bits.h"

namespace {

using common::level_bits::Form;

// Rows of any byte, of values packed about the level (the compare's
// boundary), and of the extremes 0 and 255.
std::vector<std::uint8_t> random_row(std::mt19937& random, int cols, int kind, int level) {
    std::vector<std::uint8_t> row(static_cast<std::size_t>(cols));
    for (auto& value : row) {
        int v = 0;
        switch (kind) {
            case 0: v = static_cast<int>(random() % 256); break;
            case 1: v = level - 2 + static_cast<int>(random() % 5); break;
            default: v = random() % 2 == 0 ? 0 : 255; break;
        }
        value = static_cast<std::uint8_t>(v < 0 ? 0 : v > 255 ? 255 : v);
    }
    return row;
}

// The words a kernel writes for the row, with a guard word after them that
// must stay as it was; every word starts with all bits set, so a bit left
// unwritten shows.
std::vector<std::uint64_t> bits_of(common::level_bits::Kernel kernel, const std::vector<std::uint8_t>& row, int level) {
    const auto cols = static_cast<std::int32_t>(row.size());
    std::vector<std::uint64_t> bits((row.size() + 63) / 64 + 1, ~std::uint64_t{0});
    kernel(row.data(), cols, level, bits.data());
    EXPECT_EQ(bits.back(), ~std::uint64_t{0}) << "written past the row's words";
    bits.pop_back();
    return bits;
}

TEST(LevelBits, ScalarFormSetsThePixelsAtOrBelowTheLevel) {
    const auto scalar = common::level_bits::kernel(Form::kScalar);
    ASSERT_NE(scalar, nullptr);
    std::mt19937 random(5);
    for (const int cols : {0, 1, 63, 64, 65, 130})
        for (const int level : {-1, 0, 17, 254, 255, 300}) {
            SCOPED_TRACE(testing::Message() << cols << " columns, level " << level);
            const auto row = random_row(random, cols, 0, level);
            const auto bits = bits_of(scalar, row, level);
            ASSERT_EQ(bits.size(), (row.size() + 63) / 64);
            for (std::size_t x = 0; x < bits.size() * 64; ++x) {
                const bool set = ((bits[x / 64] >> (x % 64)) & 1) != 0;
                ASSERT_EQ(set, x < row.size() && row[x] <= level) << "pixel " << x;
            }
        }
}

TEST(LevelBits, VectorFormsMatchTheScalarForm) {
    const auto scalar = common::level_bits::kernel(Form::kScalar);
    // Widths about the 16-, 32- and 64-pixel blocks and the overlapping
    // last word, and a row of a page.
    const int widths[] = {1, 15, 16, 31, 32, 63, 64, 65, 100, 127, 128, 129, 2048, 2481};
    const int levels[] = {-7, -1, 0, 1, 127, 128, 200, 254, 255, 256, 1000};
    int forms = 0;
    for (const Form form : {Form::kSse2, Form::kAvx2, Form::kAvx512}) {
        const auto fast = common::level_bits::kernel(form);
        if (fast == nullptr) continue;
        ++forms;
        std::mt19937 random(11);
        for (const int cols : widths)
            for (const int level : levels)
                for (int kind = 0; kind < 3; ++kind) {
                    SCOPED_TRACE(testing::Message() << "form " << static_cast<int>(form) << ", " << cols
                                                    << " columns, level " << level << ", kind " << kind);
                    const auto row = random_row(random, cols, kind, level);
                    ASSERT_EQ(bits_of(fast, row, level), bits_of(scalar, row, level));
                }
    }
#if defined(SCANTK_SIMD_X86)
    EXPECT_GE(forms, 1) << "no vector form on an x86-64 build";
#endif
}

TEST(LevelBits, AtMostGivesTheScalarBits) {
    std::mt19937 random(3);
    for (const int cols : {1, 40, 64, 70, 200}) {
        const auto row = random_row(random, cols, 0, 100);
        std::vector<std::uint64_t> want(static_cast<std::size_t>((cols + 63) / 64));
        std::vector<std::uint64_t> got(want.size());
        common::level_bits::kernel(Form::kScalar)(row.data(), cols, 100, want.data());
        common::level_bits::at_most(row.data(), cols, 100, got.data());
        EXPECT_EQ(got, want) << cols << " columns";
    }
}

}  // namespace
