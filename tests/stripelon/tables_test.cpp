// The symbology tables against the standards' own descriptions (bit
// patterns and structural rules) and against symbols made by libzint.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "decoders/code128_table.h"
#include "decoders/code39_table.h"
#include "decoders/ean13_tables.h"
#include "decoders/itf_table.h"
#include "edge_rows.h"
#include "scan/measure.h"

namespace {

using fixtures::Linear;
using stripelon::PatternTable;
using stripelon_test::module_runs;
using stripelon_test::Widths;

// Run lengths of a module string such as "0001101".
std::vector<int> runs_of(const std::string& bits) {
    std::vector<int> runs;
    for (std::size_t i = 0; i < bits.size();) {
        std::size_t j = i;
        while (j < bits.size() && bits[j] == bits[i]) ++j;
        runs.push_back(static_cast<int>(j - i));
        i = j;
    }
    return runs;
}

std::string complement(std::string bits) {
    for (char& c : bits) c = c == '0' ? '1' : '0';
    return bits;
}

// Number set A of the left half as 7-module strings (0 light, 1 dark).
const char* const kSetABits[10] = {"0001101", "0011001", "0010011", "0111101", "0100011",
                                   "0110001", "0101111", "0111011", "0110111", "0001011"};

TEST(Ean13Tables, SetsFollowFromTheModulePatterns) {
    for (int d = 0; d < 10; ++d) {
        const std::string a = kSetABits[d];
        const std::string c = complement(a);        // right half, bar first
        const std::string b(c.rbegin(), c.rend());  // set B mirrors set C
        const struct {
            const PatternTable& table;
            std::string bits;
        } cases[] = {{stripelon::kEan13SetA, a}, {stripelon::kEan13SetB, b}, {stripelon::kEan13SetC, c}};
        for (const auto& k : cases) {
            const auto runs = runs_of(k.bits);
            ASSERT_EQ(runs.size(), 4u) << k.bits;
            EXPECT_EQ(stripelon::match_widths(k.table, runs.data()), d) << "digit " << d << " " << k.bits;
        }
    }
}

TEST(Ean13Tables, LeftHalfPatternsAreAllDistinct) {
    std::set<std::vector<int>> seen;
    for (const PatternTable* t : {&stripelon::kEan13SetA, &stripelon::kEan13SetB})
        for (const auto& e : t->entries) {
            EXPECT_EQ(e[0] + e[1] + e[2] + e[3], 7);
            seen.insert({e[0], e[1], e[2], e[3]});
        }
    EXPECT_EQ(seen.size(), 20u);
}

// The sets libzint uses for each leading digit, read from its symbols.
TEST(Ean13Tables, LeadingDigitSelectionMatchesLibzint) {
    for (int lead = 0; lead < 10; ++lead) {
        const std::string data = std::to_string(lead) + "12345678901";
        const auto symbol = fixtures::encode_linear(Linear::Ean13, data);
        ASSERT_EQ(symbol.rows, 1) << symbol.error;
        const Widths runs = module_runs(symbol);
        ASSERT_EQ(runs.size(), 59u);
        int sets[6];
        for (int p = 0; p < 6; ++p) {
            const int* q = &runs[3 + 4 * p];
            const bool in_a = stripelon::match_widths(stripelon::kEan13SetA, q) >= 0;
            const bool in_b = stripelon::match_widths(stripelon::kEan13SetB, q) >= 0;
            ASSERT_NE(in_a, in_b);
            sets[p] = in_b ? 1 : 0;
        }
        EXPECT_EQ(stripelon::match_widths(stripelon::kEan13LeadingDigit, sets), lead);
    }
}

TEST(ItfTable, TwoWideOfFiveAndEveryPairOnce) {
    std::set<std::string> seen;
    for (const char* p : stripelon::kItfPatterns) {
        EXPECT_EQ(std::string(p).size(), 5u);
        EXPECT_EQ(std::count(p, p + 5, '1'), 2) << p;
        seen.insert(p);
    }
    EXPECT_EQ(seen.size(), 10u);  // all C(5,2) choices
    EXPECT_EQ(stripelon::lookup_itf(0b11100), -1);
    EXPECT_EQ(stripelon::lookup_itf(0), -1);
}

TEST(ItfTable, DigitsOfALibzintSymbol) {
    const auto symbol = fixtures::encode_linear(Linear::Itf, "0123456789");
    ASSERT_EQ(symbol.rows, 1) << symbol.error;
    const Widths runs = module_runs(symbol);
    ASSERT_EQ(runs.size(), 4u + 50u + 3u);
    std::string digits;
    for (int k = 0; k < 5; ++k) {
        unsigned bars = 0, spaces = 0;
        for (int i = 0; i < 10; ++i) {
            const unsigned wide = runs[4 + 10 * k + i] > 1 ? 1u : 0u;
            (i % 2 == 0 ? bars : spaces) = ((i % 2 == 0 ? bars : spaces) << 1) | wide;
        }
        digits += static_cast<char>('0' + stripelon::lookup_itf(bars));
        digits += static_cast<char>('0' + stripelon::lookup_itf(spaces));
    }
    EXPECT_EQ(digits, "0123456789");
}

// Code 39: two wide bars chosen as for the digits 1..9, 0 and one wide
// space whose place depends on the group of ten; the last four characters
// have three wide spaces and no wide bar.
TEST(Code39Table, PatternsFollowTheStructureOfTheSymbology) {
    const char* const bar_pairs[10] = {"10001", "01001", "11000", "00101", "10100",
                                       "01100", "00011", "10010", "01010", "00110"};
    const char* const groups[4] = {"1234567890", "ABCDEFGHIJ", "KLMNOPQRST", "UVWXYZ-. *"};
    const char* const group_space[4] = {"0100", "0010", "0001", "1000"};
    const struct {
        char c;
        const char* spaces;
    } wide_spaces[4] = {{'$', "1110"}, {'/', "1101"}, {'+', "1011"}, {'%', "0111"}};

    auto interleave = [](const char* bars, const char* spaces) {
        std::string p;
        for (int i = 0; i < 5; ++i) {
            p += bars[i];
            if (i < 4) p += spaces[i];
        }
        return p;
    };
    std::string expected_order;
    std::vector<std::string> expected_patterns;
    for (int g = 0; g < 4; ++g)
        for (int i = 0; i < 10; ++i) {
            expected_order += groups[g][i];
            expected_patterns.push_back(interleave(bar_pairs[i], group_space[g]));
        }
    for (const auto& w : wide_spaces) {
        expected_order += w.c;
        expected_patterns.push_back(interleave("00000", w.spaces));
    }
    // The table's order: 1-9, 0, A-Z, "-", ".", space, "*", then $ / + %.
    ASSERT_EQ(stripelon::kCode39Characters, 44);
    for (int i = 0; i < 44; ++i) {
        EXPECT_EQ(stripelon::kCode39Table[i].character, expected_order[i]) << i;
        EXPECT_EQ(stripelon::kCode39Table[i].pattern, expected_patterns[i]) << expected_order[i];
        EXPECT_EQ(stripelon::lookup_code39(expected_patterns[i].c_str()), expected_order[i]);
    }
    EXPECT_STREQ(stripelon::kCode39Table[44].pattern, "XXXXXXXXX");
    EXPECT_EQ(stripelon::kCode39Table[44].character, '\0');
    EXPECT_EQ(stripelon::lookup_code39("111000000"), 'W');
    EXPECT_EQ(stripelon::lookup_code39("111100000"), '\0');
    EXPECT_EQ(stripelon::lookup_code39("100100001"), '1');
    EXPECT_EQ(stripelon::lookup_code39("010010100"), '*');
}

TEST(Code39Table, CharactersOfALibzintSymbol) {
    const std::string text = "1234567890ABCDEFGHIJKLMNOPQRSTUVWXYZ-. $/+%";
    const auto symbol = fixtures::encode_linear(Linear::Code39, text);
    ASSERT_EQ(symbol.rows, 1) << symbol.error;
    const Widths runs = module_runs(symbol);
    const std::size_t chars = (runs.size() + 1) / 10;
    ASSERT_EQ(chars, text.size() + 2);
    std::string read;
    for (std::size_t k = 0; k < chars; ++k) {
        char pattern[10] = {};
        for (int i = 0; i < 9; ++i) pattern[i] = runs[10 * k + i] > 1 ? '1' : '0';
        read += stripelon::lookup_code39(pattern);
    }
    EXPECT_EQ(read, "*" + text + "*");
}

TEST(Code128Table, EveryValueIndexesBackToItself) {
    int symbols = 0;
    for (int i = 0; i < stripelon::kCode128IndexSize; ++i)
        if (stripelon::code128_index()[i] != stripelon::kCode128NoSymbol) ++symbols;
    EXPECT_EQ(symbols, stripelon::kCode128Values);  // no two values share measures
    for (int v = 0; v < stripelon::kCode128Values; ++v) {
        const std::uint8_t* s = stripelon::kCode128Widths[v];
        EXPECT_EQ(s[0] + s[1] + s[2] + s[3] + s[4] + s[5], 11) << v;
        EXPECT_EQ(stripelon::lookup_code128(s[0] + s[1], s[1] + s[2], s[2] + s[3], s[3] + s[4]), v);
        const int bars = stripelon::code128_bar_modules(v);
        EXPECT_TRUE(bars == 4 || bars == 6 || bars == 8) << v;
    }
    EXPECT_EQ(stripelon::code128_bar_modules(0), 6);
    EXPECT_EQ(stripelon::code128_bar_modules(3), 4);
    // The stop's first six elements 2 3 3 1 1 1 and the highest index.
    EXPECT_EQ(stripelon::lookup_code128(5, 6, 4, 2), stripelon::kCode128Stop);
    EXPECT_EQ(stripelon::code128_index_position(7, 4, 2, 2), stripelon::kCode128IndexSize - 1);
    EXPECT_EQ(stripelon::code128_index_position(2, 2, 2, 2), 0);
}

TEST(Code128Table, MeasuresOutsideTheTableFindNoSymbol) {
    const int cases[][4] = {{1, 2, 2, 2}, {8, 2, 2, 2}, {7, 7, 7, 7}, {2, 2, 2, 8}, {7, 6, 2, 2}};
    for (const auto& e : cases)
        EXPECT_EQ(stripelon::lookup_code128(e[0], e[1], e[2], e[3]), stripelon::kCode128NoSymbol)
            << e[0] << e[1] << e[2] << e[3];
}

// The value of the 11 modules at `at` of a libzint row.
int value_at(const fixtures::ModuleMatrix& m, int at) {
    std::string bits;
    for (int c = at; c < at + 11; ++c) bits += m.at(0, c) ? '1' : '0';
    const auto runs = runs_of(bits);
    if (runs.size() != 6) return -1;
    for (int v = 0; v < stripelon::kCode128Values; ++v) {
        bool same = true;
        for (int i = 0; i < 6; ++i) same = same && stripelon::kCode128Widths[v][i] == runs[i];
        if (same) return v;
    }
    return -1;
}

TEST(Code128Table, ValuesOfLibzintSymbols) {
    // Code set C: "vvvv" gives start C, v, v, check, stop.
    for (int v = 0; v < 100; ++v) {
        char pair_text[3] = {static_cast<char>('0' + v / 10), static_cast<char>('0' + v % 10), '\0'};
        const std::string pair = pair_text;
        const auto m = fixtures::encode_linear(Linear::Code128, pair + pair);
        ASSERT_EQ(m.rows, 1) << m.error;
        EXPECT_EQ(value_at(m, 0), stripelon::kCode128StartC);
        EXPECT_EQ(value_at(m, 11), v) << pair;
        EXPECT_EQ(value_at(m, 22), v) << pair;
        EXPECT_EQ(value_at(m, m.cols - 13), stripelon::kCode128Stop);
    }
    // Code set B: a printable character c has the value c - 32.
    for (int c = 32; c < 127; ++c) {
        if (c >= '0' && c <= '9') continue;
        const auto m = fixtures::encode_linear(Linear::Code128, std::string(1, static_cast<char>(c)));
        ASSERT_EQ(m.rows, 1) << m.error;
        EXPECT_EQ(value_at(m, 0), stripelon::kCode128StartB);
        EXPECT_EQ(value_at(m, 11), c - 32) << static_cast<char>(c);
    }
    // Code set A: a control character c has the value c + 64.
    const auto m = fixtures::encode_linear(Linear::Code128, std::string(1, '\x01'));
    ASSERT_EQ(m.rows, 1) << m.error;
    EXPECT_EQ(value_at(m, 0), stripelon::kCode128StartA);
    EXPECT_EQ(value_at(m, 11), 65);
}

}  // namespace
