// High-level decoding of codeword sequences read off libzint symbols: the
// bytes decoded must be exactly the bytes encoded, for text in all four
// sub-modes, byte compaction (901 and 924), the 913 shift and numeric data.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "codeword_symbol_words.h"
#include "codewords/high_level_decode.h"
#include "codewords/reed_solomon.h"

namespace {

struct Result {
    codeword_test::SymbolWords words;
    std::string decoded;
    int status = -99;
    std::string out;
};

Result round_trip(const std::string& data, int level = 2, int columns = 0) {
    Result r;
    r.words = codeword_test::read_symbol_words(fixtures::encode_pdf417({data, level, columns}));
    EXPECT_EQ(r.words.error, "");
    if (!r.words.error.empty()) return r;
    std::vector<std::int32_t> cw = r.words.cw;
    EXPECT_EQ(
        lattix::correct_errors(cw.data(), static_cast<int>(cw.size()), codeword_test::check_words_used(r.words.level)),
        0);
    std::vector<std::uint8_t> area(lattix::kMaxDecodedBytes, 0);
    int length = 0;
    testing::internal::CaptureStdout();
    r.status = lattix::decode_codewords(area.data(), cw.data(), static_cast<int>(cw.size()), &length);
    r.out = testing::internal::GetCapturedStdout();
    r.decoded.assign(area.begin(), area.begin() + length);
    return r;
}

// Whether the data codewords (after the descriptor) contain `mode`.
bool uses(const Result& r, int mode) {
    const auto& cw = r.words.cw;
    if (cw.empty()) return false;
    const int data_end = std::min<int>(cw[0], static_cast<int>(cw.size()));
    return std::find(cw.begin() + 1, cw.begin() + data_end, mode) != cw.begin() + data_end;
}

TEST(HighLevelSymbols, TextInAllSubModes) {
    // clang-format off
    const std::string cases[] = {
        "ANSI 636000090002DL00410278ZV03190008DLDAQT64235789",
        "Hello World, lower case text with Shifts: aBc dEf",
        "MIXED 0123456789 &\r\t,:#-.$/+%*=^ and back",
        "punctuation ;<>@[\\]_`~!\n\"|()?{}' and more ;;; @@@",
        "a;b<c>d@e[f]g_h`i~j!k\"l|m(n)o?p{q}r'sTuVwXyZ 9 8 7",
        "DCSSMITH\nDACJOHN\nDBB19700101\nDBA20300101\nDAG123 MAIN ST\nDAIANYTOWN\n",
    };
    // clang-format on
    for (const std::string& data : cases) {
        const Result r = round_trip(data);
        EXPECT_EQ(r.status, lattix::kDecodeOk);
        EXPECT_EQ(r.decoded, data);
        EXPECT_EQ(r.out, "");
    }
}

std::string bytes_of(int count, unsigned seed) {
    std::string s;
    for (int i = 0; i < count; ++i) s.push_back(static_cast<char>((seed * 131 + i * 197 + (i * i) % 251) & 0xFF));
    return s;
}

TEST(HighLevelSymbols, ByteCompaction) {
    struct Case {
        int bytes;
        int mode;
    };
    // A multiple of six bytes is written with 924, any other count with 901,
    // a single byte with the 913 shift.
    const Case cases[] = {{6, 924}, {12, 924}, {60, 924}, {7, 901}, {11, 901}, {29, 901}, {100, 901}, {1, 913}};
    for (const Case& c : cases) {
        const std::string data = bytes_of(c.bytes, static_cast<unsigned>(c.bytes));
        const Result r = round_trip(data);
        EXPECT_TRUE(uses(r, c.mode)) << c.bytes << " bytes";
        EXPECT_EQ(r.status, lattix::kDecodeOk);
        EXPECT_EQ(r.decoded, data) << c.bytes << " bytes";
    }
}

TEST(HighLevelSymbols, SingleByteShiftInsideText) {
    // clang-format off
    const std::string cases[] = {
        std::string("SMITH\xC9JOHN"),
        std::string("ABC\xE9") + "DEF GHI",
        std::string("mixed 123\xB0") + "456 text",
        std::string("lower\xFFtext and \x80 MORE"),
    };
    // clang-format on
    int shifted = 0;
    for (const std::string& data : cases) {
        const Result r = round_trip(data);
        if (uses(r, 913)) ++shifted;
        EXPECT_EQ(r.decoded, data);
    }
    EXPECT_GE(shifted, 2);
}

TEST(HighLevelSymbols, NumericDataOfOneToHundredDigits) {
    int numeric_symbols = 0;
    for (int n = 1; n <= 100; ++n) {
        std::string digits;
        for (int i = 0; i < n; ++i) digits.push_back(static_cast<char>('0' + (i * 7 + n) % 10));
        if (n % 9 == 0) digits[0] = '0';  // leading zeros survive
        const Result r = round_trip(digits, 1);
        if (uses(r, 902)) ++numeric_symbols;
        EXPECT_EQ(r.status, lattix::kDecodeOk);
        EXPECT_EQ(r.decoded, digits) << n << " digits";
        EXPECT_EQ(r.out, "");
    }
    EXPECT_GE(numeric_symbols, 80);  // the encoder writes long digit runs numerically
}

TEST(HighLevelSymbols, MixedModesAndLicenceData) {
    const std::string mixed = "DAQ1234567890123456789" + bytes_of(13, 5) + "tail text 42" + bytes_of(18, 9);
    const Result m = round_trip(mixed, 3);
    EXPECT_EQ(m.decoded, mixed);
    for (int size : {100, 300, 600}) {
        const std::string data = fixtures::licence_data(size, static_cast<std::uint32_t>(size));
        const Result r = round_trip(data, 5, 12);
        EXPECT_EQ(r.decoded, data) << size;
    }
}

}  // namespace
