// Correction and decoding of a reading: only a word that corrects and
// decodes is a success.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "codewords/reed_solomon.h"
#include "decode/candidate_loop.h"
#include "decode/decode_symbol.h"

namespace {

constexpr int kPrime = 929;

// Appends the k check codewords that make the word's polynomial (first
// codeword highest) vanish at 3^1 .. 3^k: the remainder of D(x) x^k by
// prod (x - 3^i), negated.
std::vector<std::int32_t> with_checks(std::vector<std::int32_t> data, int k) {
    std::vector<long long> g{1};  // generator, highest coefficient first
    long long root = 1;
    for (int i = 1; i <= k; ++i) {
        root = root * 3 % kPrime;
        std::vector<long long> next(g.size() + 1, 0);
        for (std::size_t j = 0; j < g.size(); ++j) {
            next[j] = (next[j] + g[j]) % kPrime;
            next[j + 1] = (next[j + 1] + kPrime - g[j] * root % kPrime) % kPrime;
        }
        g = next;
    }
    std::vector<long long> rem(data.begin(), data.end());
    rem.resize(data.size() + static_cast<std::size_t>(k), 0);
    for (std::size_t i = 0; i < data.size(); ++i) {
        const long long f = rem[i];
        if (f == 0) continue;
        for (std::size_t j = 0; j < g.size(); ++j) rem[i + j] = (rem[i + j] + kPrime - f * g[j] % kPrime) % kPrime;
    }
    for (int j = 0; j < k; ++j) data.push_back(static_cast<std::int32_t>((kPrime - rem[data.size()]) % kPrime));
    return data;
}

struct Outcome {
    bool ok;
    std::string text;
    short length;
    short corrected;
};

Outcome run(std::vector<std::int32_t> cw, int level, std::vector<int> erasures = {}) {
    std::vector<std::uint8_t> buffer(2700);
    std::vector<char> text(2700, '\x5a');
    short length = -9, corrected = -9;
    const bool ok = lattix::correct_and_decode(cw.data(), static_cast<int>(cw.size()), level, buffer.data(),
                                               text.data(), &length, &corrected, erasures);
    return {ok, std::string(text.data(), 8), length, corrected};
}

TEST(CorrectAndDecode, ACorrectWordDecodes) {
    // Level 1: 4 check codewords. Length 4, byte mode 901 with two bytes.
    std::vector<std::int32_t> cw = with_checks({4, 901, 'H', 'i'}, 4);
    lattix::build_gf_tables();
    for (int j = 1; j <= 4; ++j) ASSERT_EQ(lattix::syndrome(cw.data(), static_cast<int>(cw.size()), j), 0) << j;
    const Outcome o = run(cw, 1);
    EXPECT_TRUE(o.ok);
    EXPECT_EQ(o.length, 2);
    EXPECT_EQ(o.text.substr(0, 2), "Hi");
    EXPECT_EQ(o.corrected, 0);

    cw[2] = 'X';  // one error, within what 2 check codewords correct
    const Outcome fixed = run(cw, 1);
    EXPECT_TRUE(fixed.ok);
    EXPECT_EQ(fixed.text.substr(0, 2), "Hi");
    EXPECT_EQ(fixed.corrected, 1);
}

TEST(CorrectAndDecode, ALengthBeyondTheCodewordsIsNoSuccess) {
    // A valid word whose length descriptor (20) exceeds its 8 codewords.
    const Outcome o = run(with_checks({20, 901, 'H', 'i'}, 4), 1);
    EXPECT_FALSE(o.ok);
    EXPECT_EQ(o.corrected, 0);  // correction itself succeeded
    EXPECT_EQ(o.length, -9);
    EXPECT_EQ(o.text, std::string(8, '\x5a'));
}

TEST(CorrectAndDecode, AFailedCorrectionLeavesTheTextAlone) {
    std::vector<std::int32_t> cw = with_checks({4, 901, 'H', 'i'}, 4);
    cw[1] = 5;
    cw[2] = 6;  // two errors: beyond the 2 check codewords used
    const Outcome o = run(cw, 1);
    EXPECT_FALSE(o.ok);
    EXPECT_EQ(o.corrected, -1);
    EXPECT_EQ(o.length, -9);
    EXPECT_EQ(o.text, std::string(8, '\x5a'));
}

TEST(CorrectAndDecode, AMostlyUnreadReadingIsNoSuccess) {
    // 20 rows x 5 columns at level 5 (64 check codewords, 31 errors
    // correctable): 75 cells unread, 25 read as scattered values. Unread
    // cells enter as 0, so the all-zero word lies within reach and the
    // corrector settles on it with 25 corrections; its descriptor 0 would
    // decode to no bytes.
    std::vector<double> cells(100, -1.0);
    for (int k = 0; k < 25; ++k) cells[static_cast<std::size_t>(k * 4 + 1)] = 17 + 31 * k;
    const lattix::CodewordMatrix matrix{cells.data(), static_cast<int>(cells.size()), 20, 5};
    std::vector<std::int32_t> cw(lattix::kMaxCodewords, -7);
    const int count = lattix::flatten_codewords(matrix, 100, cw.data());
    ASSERT_EQ(count, 100);

    const Outcome o = run(std::vector<std::int32_t>(cw.begin(), cw.begin() + count), 5);
    EXPECT_FALSE(o.ok);
    EXPECT_EQ(o.corrected, 25);  // the corrector did find the all-zero word
    EXPECT_EQ(o.length, -9);
    EXPECT_EQ(o.text, std::string(8, '\x5a'));

    // As erasures the 75 unread cells are more than the 62 check codewords
    // can restore: refused outright.
    std::vector<int> unread(lattix::kMaxCodewords);
    const int erased = lattix::unread_cells(matrix, count, unread.data());
    ASSERT_EQ(erased, 75);
    unread.resize(static_cast<std::size_t>(erased));
    const Outcome as_erasures = run(std::vector<std::int32_t>(cw.begin(), cw.begin() + count), 5, unread);
    EXPECT_FALSE(as_erasures.ok);
    EXPECT_EQ(as_erasures.corrected, -1);
    EXPECT_EQ(as_erasures.text, std::string(8, '\x5a'));
}

TEST(CorrectAndDecode, UnreadCellsAsErasuresCostHalfAnError) {
    // Level 1 corrects one error with its 2 check codewords used, or two
    // erasures: the two unread data cells (entered as 0) are restored only
    // when the correction knows where they are.
    std::vector<std::int32_t> cw = with_checks({4, 901, 'H', 'i'}, 4);
    cw[2] = 0;
    cw[3] = 0;
    EXPECT_FALSE(run(cw, 1).ok);
    const Outcome o = run(cw, 1, {2, 3});
    EXPECT_TRUE(o.ok);
    EXPECT_EQ(o.length, 2);
    EXPECT_EQ(o.text.substr(0, 2), "Hi");
    EXPECT_EQ(o.corrected, 2);
    // Three erasures are more than the 2 check codewords used can restore.
    cw[1] = 0;
    EXPECT_FALSE(run(cw, 1, {1, 2, 3}).ok);
}

struct DescriptorCase {
    std::int32_t descriptor;
    int count;
    int level;
    bool plausible;
};

TEST(CorrectAndDecode, TheLengthDescriptorLeavesRoomForTheCheckCodewords) {
    // clang-format off
    const DescriptorCase cases[] = {
        {0, 100, 5, false},  {1, 100, 5, true},   {36, 100, 5, true}, {37, 100, 5, false},
        {4, 8, 1, true},     {5, 8, 1, false},    {-3, 100, 2, false}, {10, 12, 0, true},
        {11, 12, 0, false},  {1, 2, 0, false},
    };
    // clang-format on
    for (const DescriptorCase& c : cases)
        EXPECT_EQ(lattix::plausible_length_descriptor(c.descriptor, c.count, c.level), c.plausible)
            << c.descriptor << " of " << c.count << " at level " << c.level;
}

TEST(CorrectAndDecode, AWordOfNoDataBytesIsNoSuccess) {
    // Descriptor 2 with a latch only: a valid word that decodes to nothing.
    const Outcome o = run(with_checks({2, 900}, 4), 1);
    EXPECT_FALSE(o.ok);
    EXPECT_EQ(o.length, -9);
    EXPECT_EQ(o.text, std::string(8, '\x5a'));
}

}  // namespace
