// The forms of a plain row loop: each form this machine can run gives the
// baseline's values bit for bit, floating point included, and
// run_row_loop passes the loop's arguments and result through.
#include "platform/row_kernel.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <random>
#include <vector>

namespace {

// Products and sums in single precision, as the binarizer's surface loops
// have them; a multiply and an add fused into one rounding would change
// the last bit of many of these values.
SCANTK_ROW_LOOP
void weigh(const float* a, const float* b, const float* c, int width, float* out) {
    for (int x = 0; x < width; ++x) out[x] = a[x] * b[x] + c[x] * 0.3f + a[x] * c[x];
}

// A count returned and a flag set through a reference.
SCANTK_ROW_LOOP
std::int32_t count_above(const std::uint8_t* row, int width, std::uint8_t level, int& any) {
    std::int32_t count = 0;
    for (int x = 0; x < width; ++x) count += row[x] > level;
    any |= count != 0;
    return count;
}

bool same_bits(const std::vector<float>& a, const std::vector<float>& b) {
    return a.size() == b.size() && std::memcmp(a.data(), b.data(), a.size() * sizeof(float)) == 0;
}

TEST(RowLoops, EveryFormGivesTheBaselineValues) {
    std::mt19937 random(9);
    std::uniform_real_distribution<float> value(0.f, 300.f);
    for (const int width : {1, 7, 8, 15, 16, 17, 33, 64, 1000, 2481}) {
        SCOPED_TRACE(testing::Message() << width << " values");
        std::vector<float> a(static_cast<std::size_t>(width)), b(a.size()), c(a.size());
        for (std::size_t i = 0; i < a.size(); ++i) {
            a[i] = value(random);
            b[i] = value(random) / 256.f;
            c[i] = value(random);
        }
        std::vector<float> want(a.size()), got(a.size());
        weigh(a.data(), b.data(), c.data(), width, want.data());
        platform::run_row_loop<weigh>(a.data(), b.data(), c.data(), width, got.data());
        EXPECT_TRUE(same_bits(got, want)) << "the fastest form";
#if defined(SCANTK_SIMD_X86)
        if (platform::processor_runs(platform::SimdForm::kAvx2)) {
            platform::avx2_row_loop<weigh>(a.data(), b.data(), c.data(), width, got.data());
            EXPECT_TRUE(same_bits(got, want)) << "the AVX2 form";
        }
        if (platform::processor_runs(platform::SimdForm::kAvx512)) {
            platform::avx512_row_loop<weigh>(a.data(), b.data(), c.data(), width, got.data());
            EXPECT_TRUE(same_bits(got, want)) << "the AVX-512 form";
        }
#endif
    }
}

TEST(RowLoops, ArgumentsAndResultPassThrough) {
    const std::vector<std::uint8_t> row = {3, 200, 7, 250, 0, 199, 201, 255, 9, 10, 11, 12, 13, 14, 15, 16, 220};
    struct Case {
        int width;
        std::uint8_t level;
        std::int32_t count;
        int any;
    };
    const Case cases[] = {{0, 0, 0, 0}, {1, 0, 1, 1}, {17, 199, 5, 1}, {17, 255, 0, 0}, {4, 200, 1, 1}};
    for (const Case& k : cases) {
        int any = 0;
        EXPECT_EQ(platform::run_row_loop<count_above>(row.data(), k.width, k.level, any), k.count)
            << k.width << " pixels above " << int{k.level};
        EXPECT_EQ(any, k.any) << k.width << " pixels above " << int{k.level};
    }
}

}  // namespace
