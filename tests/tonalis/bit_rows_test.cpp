// Packing a row of flags into bits through every form of the level bits
// this machine runs: each against the flags themselves, on widths about
// the byte, the 64-pixel word and the chunk of words, and nothing written
// past the row's bytes.
#include <gtest/gtest.h>

#include <cstdint>
#include <iterator>
#include <random>
#include <vector>

#include "pipeline/bit_rows.h"

namespace {

using common::level_bits::Form;

constexpr std::uint8_t kGuard = 0xa5;

// The packed row as the bit layout defines it, one pixel at a time.
std::vector<std::uint8_t> packed_by_hand(const std::vector<std::uint8_t>& flags) {
    std::vector<std::uint8_t> out((flags.size() + 7) / 8, 0);
    for (std::size_t x = 0; x < flags.size(); ++x)
        if (flags[x] != 0) out[x / 8] = static_cast<std::uint8_t>(out[x / 8] | 0x80u >> (x % 8));
    return out;
}

// Flags of 0 and of any other byte (1, 0x80 and 0xff among them, which a
// signed or a top-bit test would get wrong), mostly set or mostly clear.
std::vector<std::uint8_t> random_flags(std::mt19937& random, int width, unsigned set_in_8) {
    static constexpr std::uint8_t kSet[] = {1, 0x02, 0x40, 0x7f, 0x80, 0xff};
    std::vector<std::uint8_t> flags(static_cast<std::size_t>(width));
    for (auto& flag : flags) flag = random() % 8 < set_in_8 ? kSet[random() % std::size(kSet)] : std::uint8_t{0};
    return flags;
}

TEST(PackFlags, EveryFormPacksAsTheBitLayoutSays) {
    std::mt19937 random(24);
    int forms = 0;
    for (const Form form : {Form::kScalar, Form::kSse2, Form::kAvx2, Form::kAvx512}) {
        const common::level_bits::Kernel kernel = common::level_bits::kernel(form);
        if (!kernel) continue;
        ++forms;
        for (const int width : {0, 1, 7, 8, 9, 63, 64, 65, 71, 127, 128, 200, 4095, 4096, 4097, 4160, 9001}) {
            for (const unsigned set_in_8 : {0u, 1u, 4u, 7u, 8u}) {
                const std::vector<std::uint8_t> flags = random_flags(random, width, set_in_8);
                const std::vector<std::uint8_t> want = packed_by_hand(flags);
                std::vector<std::uint8_t> got(want.size() + 9, kGuard);
                tonalis::pack_flags(kernel, flags.data(), width, got.data());
                for (std::size_t i = want.size(); i < got.size(); ++i)
                    ASSERT_EQ(got[i], kGuard) << "written past the row, width " << width;
                got.resize(want.size());
                ASSERT_EQ(got, want) << "form " << static_cast<int>(form) << ", width " << width << ", " << set_in_8
                                     << " in 8 set";
            }
        }
    }
    EXPECT_GE(forms, 1);
}

TEST(PackFlags, TheDefaultFormPacksAsTheScalarOne) {
    std::mt19937 random(7);
    for (const int width : {5, 64, 2481}) {
        const std::vector<std::uint8_t> flags = random_flags(random, width, 4);
        const std::vector<std::uint8_t> want = packed_by_hand(flags);
        std::vector<std::uint8_t> got(want.size());
        tonalis::pack_flags(flags.data(), width, got.data());
        EXPECT_EQ(got, want) << "width " << width;
    }
}

}  // namespace
