// The committed cluster tables: their invariants, the reference values for
// codewords 0 and 928, agreement with the pattern list in the shared data,
// and the pattern index behind lookup_codeword.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>

#include "reading/codeword_classification.h"

namespace {

using lattix::ModuleCounts;

constexpr int kClusters[] = {0, 3, 6};

ModuleCounts widths_of(int cluster, int value) {
    ModuleCounts w{};
    EXPECT_TRUE(lattix::codeword_widths(cluster, value, w)) << cluster << "/" << value;
    return w;
}

// The 17-module pattern of a table entry as bits, most significant bit the
// first module, 1 = bar; 0 for an unknown cluster or value.
std::uint32_t codeword_pattern(int cluster, int value) {
    ModuleCounts widths{};
    if (!lattix::codeword_widths(cluster, value, widths)) return 0;
    std::uint32_t bits = 0;
    for (std::size_t k = 0; k < widths.size(); ++k)
        for (int i = 0; i < widths[k]; ++i) bits = (bits << 1) | (k % 2 == 0 ? 1u : 0u);
    return bits;
}

TEST(CodewordTable, EveryPatternIsAValidCodewordOfItsCluster) {
    std::set<ModuleCounts> all;
    for (int cluster : kClusters) {
        std::set<ModuleCounts> distinct;
        for (int value = 0; value < lattix::kCodewordValues; ++value) {
            const ModuleCounts w = widths_of(cluster, value);
            int sum = 0;
            for (int e : w) {
                EXPECT_GE(e, 1);
                EXPECT_LE(e, 6);
                sum += e;
            }
            EXPECT_EQ(sum, 17) << cluster << "/" << value;
            EXPECT_EQ(((w[0] - w[2] + w[4] - w[6]) % 9 + 9) % 9, cluster) << value;
            distinct.insert(w);
            all.insert(w);
        }
        EXPECT_EQ(distinct.size(), 929u) << "cluster " << cluster;
    }
    EXPECT_EQ(all.size(), 3u * 929u);
}

TEST(CodewordTable, ReferenceValuesOfCodewordsZeroAnd928) {
    struct Case {
        int cluster, value;
        ModuleCounts widths;
    };
    // clang-format off
    const Case cases[] = {
        {0, 0, {3, 1, 1, 1, 1, 1, 3, 6}},   {3, 0, {5, 1, 1, 1, 1, 1, 2, 5}},
        {6, 0, {2, 1, 1, 1, 1, 1, 5, 5}},   {0, 928, {2, 1, 5, 1, 4, 1, 1, 2}},
        {3, 928, {1, 2, 6, 2, 1, 2, 2, 1}}, {6, 928, {3, 3, 6, 1, 1, 1, 1, 1}},
    };
    // clang-format on
    for (const Case& c : cases) {
        EXPECT_EQ(widths_of(c.cluster, c.value), c.widths) << c.cluster << "/" << c.value;
        const lattix::CodewordMatch m = lattix::lookup_codeword(c.widths);
        EXPECT_EQ(m.value, c.value);
        EXPECT_EQ(m.cluster, c.cluster);
    }
    // 3,1,1,1,1,1,3,6 as modules: bar x3, space, bar, space, bar, space, bar x3, space x6.
    EXPECT_EQ(codeword_pattern(0, 0), 0b11101010111000000u);
}

TEST(CodewordTable, OutOfRangeRequestsAreRefused) {
    ModuleCounts w{};
    for (auto [cluster, value] : {std::pair{1, 0}, {0, -1}, {0, 929}, {-1, 5}, {9, 5}})
        EXPECT_FALSE(lattix::codeword_widths(cluster, value, w));
    EXPECT_EQ(codeword_pattern(2, 0), 0u);
}

TEST(CodewordTable, MatchesTheSharedPatternList) {
    const std::filesystem::path path = std::filesystem::path(SCANTK_SHARED_DATA_DIR) / "pdf417-codeword-patterns.txt";
    if (!std::filesystem::exists(path)) GTEST_SKIP() << "shared pattern list not present";
    std::ifstream in(path);
    ASSERT_TRUE(in) << path;
    std::string line;
    int entries = 0;
    while (std::getline(in, line)) {
        if (const auto hash = line.find('#'); hash != std::string::npos) line.erase(hash);
        std::istringstream fields(line);
        int cluster = 0, value = 0;
        if (!(fields >> cluster >> value)) continue;
        ModuleCounts w{};
        for (int& e : w) ASSERT_TRUE(fields >> e) << line;
        EXPECT_EQ(widths_of(cluster, value), w) << line;
        ++entries;
    }
    EXPECT_EQ(entries, 3 * 929);
}

// Every arrangement of 17 modules into eight elements of 1..6 modules is
// either a table entry of its own cluster (found with its value) or no
// codeword at all (-1): the index answers exact matches only.
void each_shape(ModuleCounts& w, int k, int left, int& found, int& shapes) {
    if (k == 8) {
        if (left != 0) return;
        ++shapes;
        const lattix::CodewordMatch m = lattix::lookup_codeword(w);
        EXPECT_EQ(m.cluster, ((w[0] - w[2] + w[4] - w[6]) % 9 + 9) % 9);
        if (m.value >= 0) {
            ++found;
            EXPECT_EQ(widths_of(m.cluster, m.value), w);
        }
        return;
    }
    for (int e = 1; e <= 6 && e <= left; ++e) {
        w[k] = e;
        each_shape(w, k + 1, left - e, found, shapes);
    }
}

TEST(CodewordTable, LookupFindsExactlyTheTableEntries) {
    ModuleCounts w{};
    int found = 0, shapes = 0;
    each_shape(w, 0, 17, found, shapes);
    EXPECT_EQ(found, 3 * 929);
    EXPECT_GT(shapes, found);
}

}  // namespace
