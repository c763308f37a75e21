// High-level decoding of hand-made codeword sequences with control
// codewords: a Macro PDF417 control block, ECIs and reader initialisation
// are reported beside the data and never appended to it, whatever mode is
// in effect when they come; the edge cases of byte and numeric runs that
// end at such a codeword.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "codewords/high_level_decode.h"
#include "high_level_codewords.h"

namespace {

using high_level_test::numeric;
using high_level_test::text;
using high_level_test::word;
using Words = std::vector<std::int32_t>;

// Byte compaction of `bytes` as an encoder writes it after 901 or 924:
// five codewords for each whole group of six bytes, one codeword for each
// byte left over.
Words byte_codewords(const std::string& bytes) {
    Words cw;
    std::size_t i = 0;
    for (; i + 6 <= bytes.size(); i += 6) {
        std::uint64_t value = 0;
        for (std::size_t k = 0; k < 6; ++k) value = value << 8 | static_cast<std::uint8_t>(bytes[i + k]);
        Words group(5);
        for (int k = 4; k >= 0; --k, value /= 900) group[static_cast<std::size_t>(k)] = static_cast<int>(value % 900);
        cw.insert(cw.end(), group.begin(), group.end());
    }
    for (; i < bytes.size(); ++i) cw.push_back(static_cast<std::uint8_t>(bytes[i]));
    return cw;
}

std::string binary(std::size_t count, unsigned seed) {
    std::string s;
    for (std::size_t i = 0; i < count; ++i) s.push_back(static_cast<char>((seed * 37 + i * 151 + i * i % 241) & 0xFF));
    return s;
}

struct Decoded {
    int status = -99;
    std::string bytes;
    LattixSymbolInfo info{};
};

Decoded decode(const Words& cw) {
    std::vector<std::uint8_t> area(lattix::kMaxDecodedBytes, 0);
    Decoded d;
    int length = -1;
    d.status = lattix::decode_codewords(area.data(), cw.data(), static_cast<int>(cw.size()), &length, &d.info);
    d.bytes.assign(area.begin(), area.begin() + std::max(0, length));
    return d;
}

// The symbol's information in the fields the cases below look at.
struct Info {
    int macro = 0;
    int segment_index = -1;
    int last_segment = 0;
    std::string file_id = "";
    long long segment_count = -1;
};

void expect_info(const LattixSymbolInfo& got, const Info& want, const std::string& name) {
    EXPECT_EQ(got.macro, want.macro) << name;
    EXPECT_EQ(got.segment_index, want.segment_index) << name;
    EXPECT_EQ(got.last_segment, want.last_segment) << name;
    EXPECT_EQ(std::string(got.file_id), want.file_id) << name;
    EXPECT_EQ(got.segment_count, want.segment_count) << name;
}

// Segment index i (five digits) and file id "017" "345".
Words block(int index) {
    char digits[8];
    std::snprintf(digits, sizeof digits, "%05d", index);
    Words b = {928};
    const Words n = numeric(digits);
    b.insert(b.end(), n.begin(), n.end());
    b.insert(b.end(), {17, 345});
    return b;
}

TEST(HighLevelControl, AMacroSegmentOfBinaryDataEndsWhereItsBytesEnd) {
    // 748 bytes under 901 are 124 groups and 4 single codewords. The control
    // block after them, decoded in byte mode as data, would add a byte for
    // each of its codewords (and six for five of them).
    const std::string data = binary(748, 3);
    const Words bytes = byte_codewords(data);
    const Words count = {923, 1, 111, 102};  // segment count 2 (field 1)
    struct Case {
        const char* name;
        Words cw;
        std::string data;
        Info info;
    };
    const Words six = byte_codewords(data.substr(0, 744));
    const Case cases[] = {
        {"901, index and file id", word({{901}, bytes, block(0)}), data, {1, 0, 0, "017345"}},
        {"901, and the segment count", word({{901}, bytes, block(0), count}), data, {1, 0, 0, "017345", 2}},
        {"901, the last segment", word({{901}, bytes, block(1), count, {922}}), data, {1, 1, 1, "017345", 2}},
        {"901, padding before the block", word({{901}, bytes, {900, 900}, block(1), {922}}), data, {1, 1, 1, "017345"}},
        {"924, 744 bytes",
         word({{924}, six, block(4), {923, 1, 111, 105, 922}}),
         data.substr(0, 744),
         {1, 4, 1, "017345", 5}},
        {"text before the block", word({text({0, 1}), block(2)}), "AB", {1, 2, 0, "017345"}},
        {"numeric before the block", word({{902}, numeric("123"), block(2)}), "123", {1, 2, 0, "017345"}},
        {"no data, only the block", word({block(3), {922}}), "", {1, 3, 1, "017345"}},
    };
    for (const Case& c : cases) {
        const Decoded d = decode(c.cw);
        EXPECT_EQ(d.status, lattix::kDecodeOk) << c.name;
        EXPECT_EQ(d.bytes.size(), c.data.size()) << c.name;
        EXPECT_EQ(d.bytes, c.data) << c.name;
        expect_info(d.info, c.info, c.name);
        EXPECT_EQ(d.info.eci_count, 0) << c.name;
    }
}

TEST(HighLevelControl, MacroOptionalFields) {
    // R E P O R T, then a space and 7 in the mixed sub-mode.
    const Words name = text({17, 4, 15, 14, 17, 19, 26, 28, 7});
    const Words sender = text({27, 0, 1});  // "ab"
    const Words addressee = text({25});     // "Z"
    Words cw = {901, 65};
    cw.insert(cw.end(), {928, 111, 100, 0, 899});  // segment 0, file id "000899"
    cw.insert(cw.end(), {923, 0});
    cw.insert(cw.end(), name.begin(), name.end());
    cw.insert(cw.end(), {923, 3});
    cw.insert(cw.end(), sender.begin(), sender.end());
    cw.insert(cw.end(), {923, 4});
    cw.insert(cw.end(), addressee.begin(), addressee.end());
    const std::pair<int, std::string> numbers[] = {
        {1, "12"}, {2, "1700000000"}, {5, "987654321012345678"}, {6, "65535"}};
    for (const auto& [field, digits] : numbers) {
        cw.insert(cw.end(), {923, field});
        const Words n = numeric(digits);
        cw.insert(cw.end(), n.begin(), n.end());
    }
    cw.insert(cw.end(), {923, 9, 5, 6, 7});  // an unknown field is passed over
    cw.push_back(922);
    const Decoded d = decode(word({cw}));
    EXPECT_EQ(d.status, lattix::kDecodeOk);
    EXPECT_EQ(d.bytes, "A");
    expect_info(d.info, {1, 0, 1, "000899", 12}, "all fields");
    EXPECT_STREQ(d.info.file_name, "REPORT 7");
    EXPECT_STREQ(d.info.sender, "ab");
    EXPECT_STREQ(d.info.addressee, "Z");
    EXPECT_EQ(d.info.time_stamp, 1700000000);
    EXPECT_EQ(d.info.file_size, 987654321012345678);
    EXPECT_EQ(d.info.checksum, 65535);
    EXPECT_EQ(d.info.truncated, 0);
    EXPECT_EQ(d.info.reader_init, 0);
}

TEST(HighLevelControl, MalformedMacroBlocksStayOutOfTheData) {
    struct Case {
        const char* name;
        Words cw;
        Info info;
        long long file_size = -1;
        int truncated = 0;
        std::size_t name_length = 0;
    };
    const Words long_text(200, 1);  // 400 letters "AB..."
    const Words long_id(100, 5);    // 300 digits
    const Words nineteen = numeric("1234567890123456789");
    Words too_long_name = {928, 111, 100, 923, 0};
    too_long_name.insert(too_long_name.end(), long_text.begin(), long_text.end());
    Words too_long_id = {928, 111, 100};
    too_long_id.insert(too_long_id.end(), long_id.begin(), long_id.end());
    Words big_size = {928, 111, 100, 923, 5};
    big_size.insert(big_size.end(), nineteen.begin(), nineteen.end());
    std::string cut_id;
    while (cut_id.size() + 3 < LATTIX_INFO_TEXT) cut_id += "005";
    const Case cases[] = {
        {"one index codeword", {928, 111, 922}, {1, -1, 1}},
        {"no index at all", {928, 922}, {1, -1, 1}},
        {"index without its leading 1", {928, 500, 3, 7}, {1, -1, 0, "007"}},
        {"block at the very end", {928}, {1, -1, 0}},
        {"923 without a field number", {928, 111, 100, 923}, {1, 0, 0}},
        {"mode codewords inside the block", {928, 111, 100, 900, 5, 913, 901, 922}, {1, 0, 1}},
        {"a name longer than its room", too_long_name, {1, 0, 0}, -1, 1, LATTIX_INFO_TEXT - 1},
        {"a file id longer than its room", too_long_id, {1, 0, 0, cut_id}, -1, 1},
        {"a number of 19 digits", big_size, {1, 0, 0}},
    };
    for (const Case& c : cases) {
        Words cw = {901, 65, 66};
        cw.insert(cw.end(), c.cw.begin(), c.cw.end());
        const Decoded d = decode(word({cw}));
        EXPECT_EQ(d.status, lattix::kDecodeOk) << c.name;
        EXPECT_EQ(d.bytes, "AB") << c.name;
        expect_info(d.info, c.info, c.name);
        EXPECT_EQ(d.info.file_size, c.file_size) << c.name;
        EXPECT_EQ(d.info.truncated, c.truncated) << c.name;
        EXPECT_EQ(std::string(d.info.file_name).size(), c.name_length) << c.name;
    }
}

TEST(HighLevelControl, EcisAreReportedWithTheOffsetTheyApplyFrom) {
    const std::string first = binary(6, 7), second = binary(6, 8);
    const Words a = byte_codewords(first), b = byte_codewords(second);
    Words a_then_byte = b;
    a_then_byte.push_back(9);
    struct Case {
        const char* name;
        Words cw;
        std::string data;
        std::vector<std::pair<int, int>> ecis;  // number, byte offset
    };
    const Case cases[] = {
        {"927 before text", word({{927, 26}, text({0, 1})}), "AB", {{26, 0}}},
        {"926: 900 and beyond", word({{926, 0, 0, 926, 899, 899}, text({0})}), "A", {{900, 0}, {810899, 0}}},
        {"925: 810900 and beyond", word({text({0, 1}), {925, 5}, text({2})}), "ABC", {{810905, 2}}},
        // Encoders write an ECI between text codewords without latching
        // again: the sub-mode goes on, a pending shift does not.
        {"lower text across an ECI", word({text({27, 0, 1, 2}), {927, 4}, text({3, 4})}), "abcde", {{4, 3}}},
        {"mixed text across an ECI", word({text({28, 1}), {927, 3}, text({2, 3})}), "123", {{3, 1}}},
        {"a pending shift is dropped at an ECI", word({text({0, 29}), {927, 3}, text({1, 2})}), "ABC", {{3, 1}}},
        {"29 under punctuation before an ECI latches upper",
         word({text({28, 25, 0, 29}), {927, 3}, text({1, 2})}),
         ";BC",
         {{3, 1}}},
        {"byte mode goes on after an ECI", word({{901, 65, 66, 927, 3, 67}}), "ABC", {{3, 2}}},
        // Byte compaction goes on across an ECI: the groups are counted
        // over the data codewords of the whole run.
        {"901, a group before an ECI", word({{901}, a, {927, 3}, a_then_byte}), first + second + "\x09", {{3, 6}}},
        {"901, five before an ECI and none after",
         word({{901, 1, 2, 3, 4, 5, 927, 3}}),
         "\x01\x02\x03\x04\x05",
         {{3, 5}}},
        {"901, five on each side of an ECI",
         word({{901}, a, {927, 3}, {1, 2, 3, 4, 5}}),
         first + "\x01\x02\x03\x04\x05",
         {{3, 6}}},
        {"924 across an ECI", word({{924}, a, {927, 26}, b}), first + second, {{26, 6}}},
        {"ECIs between single bytes", word({{901, 65, 927, 3, 66, 926, 0, 0, 67}}), "ABC", {{3, 1}, {900, 2}}},
        {"ECI right after the latch", word({{901, 927, 3}, a, {7}}), first + "\x07", {{3, 0}}},
        {"901 relatched after an ECI",
         word({{901, 1, 2, 3, 4, 5, 927, 3, 901}, a, {7}}),
         "\x01\x02\x03\x04\x05" + first + "\x07",
         {{3, 5}}},
        {"ECI and a shifted byte",
         word({text({0, 1}), {913, 0xE9, 927, 26}, text({2, 3})}),
         "AB\xE9"
         "CD",
         {{26, 3}}},
        {"ECI then a latch", word({{927, 3, 902}, numeric("42")}), "42", {{3, 0}}},
        // Without its codewords an ECI codeword is passed over as before.
        {"927 at the end of the data", word({text({0, 1}), {927}}), "AB", {}},
        {"927 before a mode codeword", word({text({0, 1}), {927, 900}, text({2, 3})}), "ABCD", {}},
        {"926 with one codeword", word({text({0, 1}), {926, 5}}), "ABAF", {}},
    };
    for (const Case& c : cases) {
        const Decoded d = decode(c.cw);
        EXPECT_EQ(d.status, lattix::kDecodeOk) << c.name;
        EXPECT_EQ(d.bytes, c.data) << c.name;
        ASSERT_EQ(d.info.eci_count, static_cast<int>(c.ecis.size())) << c.name;
        for (std::size_t k = 0; k < c.ecis.size(); ++k) {
            EXPECT_EQ(d.info.eci[k], c.ecis[k].first) << c.name << " " << k;
            EXPECT_EQ(d.info.eci_offset[k], c.ecis[k].second) << c.name << " " << k;
        }
        EXPECT_EQ(d.info.macro, 0) << c.name;
    }
}

TEST(HighLevelControl, EcisBeyondTheListAreCounted) {
    Words cw;
    for (int k = 0; k < 20; ++k) cw.insert(cw.end(), {927, k, k});  // ECI k, then "A".."T" in pairs of values
    const Decoded d = decode(word({cw}));
    EXPECT_EQ(d.info.eci_count, 20);
    EXPECT_EQ(d.info.eci[LATTIX_INFO_ECIS - 1], LATTIX_INFO_ECIS - 1);
    EXPECT_EQ(d.info.eci_offset[1], 2);
    EXPECT_EQ(d.bytes.size(), 40u);
}

TEST(HighLevelControl, ReaderInitialisationIsAFlag) {
    const Decoded d = decode(word({{921}, text({29, 18, 8})}));  // "$I"
    EXPECT_EQ(d.bytes, "$I");
    EXPECT_EQ(d.info.reader_init, 1);
    EXPECT_EQ(decode(word({text({29, 18, 8})})).info.reader_init, 0);
}

TEST(HighLevelControl, RunsThatEndAtAControlCodeword) {
    const std::string six = binary(6, 1);
    const Words group = byte_codewords(six);
    const std::string d44 = "98765432109876543210987654321098765432109876";
    struct Case {
        const char* name;
        Words cw;
        std::string data;
    };
    const Case cases[] = {
        // 901 keeps a last run of five codewords as five bytes, 924 makes
        // them a group, whether the data ends there or a control block
        // follows.
        {"901, five before the block", word({{901, 1, 2, 3, 4, 5}, block(0)}), "\x01\x02\x03\x04\x05"},
        {"901, a group and five", word({{901}, group, {1, 2, 3, 4, 5}, block(0)}), six + "\x01\x02\x03\x04\x05"},
        {"924, a group before the block", word({{924}, group, block(0)}), six},
        {"924, a group and two singles", word({{924}, group, {7, 8}, block(0)}), six + "\x07\x08"},
        // A shift with nothing left to shift adds nothing.
        {"913 as the last data codeword", word({text({0, 1}), {913}}), "AB"},
        {"913 before the block", word({text({0, 1}), {913}, block(0)}), "AB"},
        {"text shift pending before the block", word({text({0, 29}), block(0)}), "A"},
        {"913 before an ECI still shifts", word({text({0, 1}), {913, 927, 3, 0x41}, text({2, 3})}), "ABACD"},
        // A numeric group of 15 codewords gives 44 digits; one shorter
        // group after it, then the block.
        {"44 digits and the block", word({{902}, numeric(d44), block(0)}), d44},
        {"46 digits and the block", word({{902}, numeric(d44 + "01"), block(0)}), d44 + "01"},
    };
    for (const Case& c : cases) {
        const Decoded d = decode(c.cw);
        EXPECT_EQ(d.status, lattix::kDecodeOk) << c.name;
        EXPECT_EQ(d.bytes, c.data) << c.name;
    }
    EXPECT_EQ(numeric(d44).size(), 15u);
}

}  // namespace
