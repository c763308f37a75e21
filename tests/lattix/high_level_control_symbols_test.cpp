// libzint symbols with ECIs, Macro PDF417 control blocks and reader
// initialisation, through the high-level decoding of their codewords and
// through the whole call on a page: the text is exactly the data encoded,
// and what the symbol says about it comes back beside it, the same from
// every entry.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "codeword_symbol_words.h"
#include "codewords/high_level_decode.h"
#include "codewords/reed_solomon.h"
#include "high_level_zint.h"
#include "lattix.h"
#include "support/fixtures.h"

namespace {

using high_level_test::ControlSymbol;
using high_level_test::Segment;

std::string binary(std::size_t count, unsigned seed) {
    std::string s;
    for (std::size_t i = 0; i < count; ++i) s.push_back(static_cast<char>((seed * 53 + i * 29 + i * i % 233) & 0xFF));
    return s;
}

struct Expected {
    int macro = 0;
    int segment_index = -1;
    int last_segment = 0;
    std::string file_id = "";
    long long segment_count = -1;
    std::vector<std::pair<int, int>> ecis = {};  // number, byte offset
    int reader_init = 0;
};

struct Case {
    const char* name;
    ControlSymbol symbol;
    Expected info;
    int control;  // a codeword the symbol must hold for the case to mean anything (-1: none)
};

std::vector<Case> cases() {
    const std::string licence = fixtures::licence_data(200, 7);
    return {
        // The modes without a control codeword, for the same calls.
        {"text in all sub-modes", {.segments = {{"Text: lower, MIXED 12&34, punct; <a@b> {x} ~ \"q\" end"}}}, {}, -1},
        {"901 bytes", {.segments = {{binary(29, 3)}}}, {}, 901},
        {"924 bytes", {.segments = {{binary(36, 4)}}}, {}, 924},
        {"913 in text", {.segments = {{"SMITH\xC9JOHN DOE"}}}, {}, 913},
        {"numeric", {.segments = {{"0123456789012345678901234567890123456789012345678901234567"}}}, {}, 902},
        {"ECI 26 before UTF-8 text",
         {.segments = {{"Gr\xC3\xBC\xC3\x9F"
                        "e aus K\xC3\xB6ln",
                        26}}},
         {.ecis = {{26, 0}}},
         927},
        {"lower text across an ECI",
         {.segments = {{"hello world", 3}, {"more lower text", 4}}},
         {.ecis = {{3, 0}, {4, 11}}},
         927},
        {"bytes under two ECIs",
         {.segments = {{binary(40, 1), 3}, {"xyz" + binary(9, 2), 26}}},
         {.ecis = {{3, 0}, {26, 40}}},
         927},
        {"ECI 900 and beyond",
         {.segments = {{"abc", 899}, {"DEF", 1000}, {"ghi", 811799}}},
         {.ecis = {{899, 0}, {1000, 3}, {811799, 6}}},
         925},
        {"first of three segments",
         {.segments = {{licence}}, .data_columns = 8, .index = 1, .count = 3, .file_id = "123456"},
         {1, 0, 0, "123456", 3},
         928},
        {"last segment, no file id", {.segments = {{"THE END"}}, .index = 3, .count = 3}, {1, 2, 1, "", 3}, 922},
        {"748 bytes of a segment",
         {.segments = {{binary(748, 5)}},
          .ec_level = 3,
          .data_columns = 12,
          .index = 1,
          .count = 2,
          .file_id = "001002003004005"},
         {1, 0, 0, "001002003004005", 2},
         928},
        {"numeric segment",
         {.segments = {{"12345678901234567890123456789012345678901234567"}}, .index = 2, .count = 4, .file_id = "777"},
         {1, 1, 0, "777", 4},
         928},
        {"ECI in a segment",
         {.segments = {{"na\xC3\xAFve", 26}}, .index = 1, .count = 2, .file_id = "9"},
         {1, 0, 0, "009", 2, {{26, 0}}},
         928},
        {"reader initialisation",
         {.segments = {{"$I SET UP THE READER"}}, .data_columns = 3, .reader_init = true},
         {.reader_init = 1},
         921},
    };
}

std::string data_of(const ControlSymbol& s) {
    std::string data;
    for (const Segment& seg : s.segments) data += seg.data;
    return data;
}

void expect_info(const LattixSymbolInfo& got, const Expected& want, const std::string& name) {
    EXPECT_EQ(got.macro, want.macro) << name;
    EXPECT_EQ(got.segment_index, want.segment_index) << name;
    EXPECT_EQ(got.last_segment, want.last_segment) << name;
    EXPECT_EQ(std::string(got.file_id), want.file_id) << name;
    EXPECT_EQ(got.segment_count, want.segment_count) << name;
    EXPECT_EQ(got.reader_init, want.reader_init) << name;
    ASSERT_EQ(got.eci_count, static_cast<int>(want.ecis.size())) << name;
    for (std::size_t k = 0; k < want.ecis.size(); ++k) {
        EXPECT_EQ(got.eci[k], want.ecis[k].first) << name << " ECI " << k;
        EXPECT_EQ(got.eci_offset[k], want.ecis[k].second) << name << " ECI " << k;
    }
    EXPECT_STREQ(got.file_name, "") << name;
    EXPECT_EQ(got.time_stamp, -1) << name;
    EXPECT_EQ(got.truncated, 0) << name;
}

TEST(HighLevelControlSymbols, CodewordsOfLibzintSymbols) {
    for (const Case& c : cases()) {
        const fixtures::ModuleMatrix m = high_level_test::encode_control_symbol(c.symbol);
        ASSERT_EQ(m.error, "") << c.name;
        const codeword_test::SymbolWords words = codeword_test::read_symbol_words(m);
        ASSERT_EQ(words.error, "") << c.name;
        std::vector<std::int32_t> cw = words.cw;
        const auto data_end = cw.begin() + std::min<int>(cw[0], static_cast<int>(cw.size()));
        if (c.control >= 0) {
            EXPECT_NE(std::find(cw.begin() + 1, data_end, c.control), data_end) << c.name << " holds no " << c.control;
        }
        ASSERT_EQ(lattix::correct_errors(cw.data(), static_cast<int>(cw.size()),
                                         codeword_test::check_words_used(words.level)),
                  0);
        std::vector<std::uint8_t> area(lattix::kMaxDecodedBytes, 0);
        int length = -1;
        LattixSymbolInfo info;
        EXPECT_EQ(lattix::decode_codewords(area.data(), cw.data(), static_cast<int>(cw.size()), &length, &info),
                  lattix::kDecodeOk);
        EXPECT_EQ(std::string(area.begin(), area.begin() + std::max(0, length)), data_of(c.symbol)) << c.name;
        expect_info(info, c.info, c.name);
    }
}

// Seeded segments of every kind of content (letters of either case,
// digits, punctuation, bytes), each under its own ECI, in symbols with and
// without a Macro block: the data comes back exactly, each ECI at the byte
// where its segment starts, the text sub-mode going on across it.
TEST(HighLevelControlSymbols, SeededSegmentsUnderEcis) {
    static const int kEcis[] = {3, 4, 26, 899, 900, 1000, 30000, 811799};
    static const char kPunctuation[] = ";<>@[\\]_`~!\r\t,:\n-.$/\"|*()?{}' &#+%=^";
    std::uint32_t state = 20240;
    const auto next = [&](std::uint32_t n) {
        state = state * 1103515245u + 12345u;
        return (state >> 8) % n;
    };
    for (int t = 0; t < 40; ++t) {
        ControlSymbol symbol;
        symbol.data_columns = 6;
        Expected info;
        std::size_t offset = 0;
        const int segments = 1 + static_cast<int>(next(3));
        for (int k = 0; k < segments; ++k) {
            Segment seg;
            seg.eci = kEcis[next(8)];
            // Only the last segment ends in punctuation: before an ECI this
            // libzint fills an odd count with 29, which the punctuation
            // sub-mode reads as a latch to upper, and goes on in punctuation
            // after it; readers (and later encoders) take the latch.
            std::uint32_t kind = next(5);
            if (kind == 3 && k + 1 < segments) kind = 0;
            const std::uint32_t length = 1 + next(40);
            for (std::uint32_t i = 0; i < length; ++i) {
                switch (kind) {
                    case 0: seg.data.push_back(static_cast<char>('A' + next(26))); break;
                    case 1: seg.data.push_back(static_cast<char>('a' + next(26))); break;
                    case 2: seg.data.push_back(static_cast<char>('0' + next(10))); break;
                    case 3: seg.data.push_back(kPunctuation[next(sizeof kPunctuation - 1)]); break;
                    default: seg.data.push_back(static_cast<char>(next(256))); break;
                }
            }
            info.ecis.push_back({seg.eci, static_cast<int>(offset)});
            offset += seg.data.size();
            symbol.segments.push_back(seg);
        }
        if (next(2) == 1) {
            symbol.count = 2 + static_cast<int>(next(4));
            symbol.index = 1 + static_cast<int>(next(static_cast<std::uint32_t>(symbol.count)));
            symbol.file_id = std::to_string(next(900));
            char id[4];
            std::snprintf(id, sizeof id, "%03d", std::stoi(symbol.file_id));
            info = {1, symbol.index - 1, symbol.index == symbol.count, id, symbol.count, info.ecis};
        }
        const std::string name = "seeded symbol " + std::to_string(t);
        const fixtures::ModuleMatrix m = high_level_test::encode_control_symbol(symbol);
        ASSERT_EQ(m.error, "") << name;
        const codeword_test::SymbolWords words = codeword_test::read_symbol_words(m);
        ASSERT_EQ(words.error, "") << name;
        std::vector<std::uint8_t> area(lattix::kMaxDecodedBytes, 0);
        int length = -1;
        LattixSymbolInfo got;
        EXPECT_EQ(
            lattix::decode_codewords(area.data(), words.cw.data(), static_cast<int>(words.cw.size()), &length, &got),
            lattix::kDecodeOk);
        EXPECT_EQ(std::string(area.begin(), area.begin() + std::max(0, length)), data_of(symbol)) << name;
        expect_info(got, info, name);
    }
}

TEST(HighLevelControlSymbols, WholeCallOnACardGivesTheDataAndTheInformation) {
    for (const Case& c : cases()) {
        const fixtures::ModuleMatrix m = high_level_test::encode_control_symbol(c.symbol);
        ASSERT_EQ(m.error, "") << c.name;
        fixtures::GreyPage page = fixtures::blank_page(fixtures::PageSize::Label, 300);
        fixtures::Placement where;
        where.module_px = 3;
        fixtures::draw_symbol(page, m, where);
        const fixtures::DibPtr dib = fixtures::to_dib(page, 8);
        const std::string data = data_of(c.symbol);

        struct Read {
            int status;
            std::string text;
            short corrected;
        };
        const auto read = [&](auto entry, LattixSymbolInfo* info) {
            std::vector<char> text(2700, 0);
            short length = -1, corrected = -1;
            int status;
            if constexpr (std::is_invocable_v<decltype(entry), BITMAPINFOHEADER*, char*, short*, short*>) {
                status = entry(dib.get(), text.data(), &length, &corrected);
            } else {
                status = entry(dib.get(), text.data(), &length, &corrected, info);
            }
            return Read{status, status == 0 ? std::string(text.data(), static_cast<std::size_t>(length)) : "",
                        corrected};
        };
        LattixSymbolInfo info, strict_info;
        const Read full = read(lattix_read_licence_info, &info);
        ASSERT_EQ(full.status, 0) << c.name;
        EXPECT_EQ(full.text, data) << c.name;
        expect_info(info, c.info, c.name);
        const Read strict = read(lattix_read_licence_strict_info, &strict_info);
        ASSERT_EQ(strict.status, 0) << c.name;
        EXPECT_EQ(strict.text, data) << c.name;
        EXPECT_EQ(std::memcmp(&info, &strict_info, sizeof info), 0) << c.name;
        // The entries without the information give the same text.
        const Read plain = read(lattix_read_licence, nullptr);
        EXPECT_EQ(plain.text, data) << c.name;
        EXPECT_EQ(plain.corrected, full.corrected) << c.name;
        EXPECT_EQ(read(lattix_read_licence_strict, nullptr).text, data) << c.name;
    }
}

TEST(HighLevelControlSymbols, TheInformationIsWrittenOnlyOnSuccess) {
    fixtures::GreyPage blank = fixtures::blank_page(fixtures::PageSize::Card, 300);
    const fixtures::DibPtr dib = fixtures::to_dib(blank, 8);
    std::vector<char> text(2700, 0);
    short length = -7, corrected = -7;
    LattixSymbolInfo info;
    std::memset(&info, 0x5A, sizeof info);
    const LattixSymbolInfo before = info;
    EXPECT_EQ(lattix_read_licence_info(dib.get(), text.data(), &length, &corrected, &info), LATTIX_NO_CANDIDATE);
    EXPECT_EQ(lattix_read_licence_strict_info(dib.get(), text.data(), &length, &corrected, &info), LATTIX_NO_CANDIDATE);
    EXPECT_EQ(std::memcmp(&info, &before, sizeof info), 0);
    EXPECT_EQ(length, -7);
    EXPECT_EQ(lattix_read_licence_info(dib.get(), text.data(), &length, &corrected, nullptr), LATTIX_BAD_ARGUMENT);
    EXPECT_EQ(lattix_read_licence_strict_info(dib.get(), text.data(), &length, &corrected, nullptr),
              LATTIX_BAD_ARGUMENT);
}

}  // namespace
