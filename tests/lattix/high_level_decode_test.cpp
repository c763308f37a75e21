// High-level decoding of hand-made codeword sequences: text sub-modes,
// byte groups, the single-byte shift, numeric groups, mode codewords, and
// the limits of the output area and the length descriptor.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "codewords/high_level_decode.h"
#include "high_level_codewords.h"

namespace {

using high_level_test::numeric;
using high_level_test::text;
using high_level_test::word;
using Words = std::vector<std::int32_t>;

struct Decoded {
    int status = 0;
    std::string bytes;
    std::string out;  // standard output
    std::string err;  // standard error
};

Decoded decode(const Words& cw) {
    std::vector<std::uint8_t> area(lattix::kMaxDecodedBytes + 16, 0xEE);
    std::fill(area.begin(), area.begin() + lattix::kMaxDecodedBytes, 0);
    int length = -7;
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    Decoded d;
    d.status = lattix::decode_codewords(area.data(), cw.data(), static_cast<int>(cw.size()), &length);
    d.out = testing::internal::GetCapturedStdout();
    d.err = testing::internal::GetCapturedStderr();
    EXPECT_GE(length, 0);
    EXPECT_LE(length, static_cast<int>(lattix::kMaxDecodedBytes));
    d.bytes.assign(area.begin(), area.begin() + std::max(0, length));
    for (std::size_t i = lattix::kMaxDecodedBytes; i < area.size(); ++i)
        EXPECT_EQ(area[i], 0xEE) << "written past the area";
    for (std::size_t i = static_cast<std::size_t>(std::max(0, length)); i < lattix::kMaxDecodedBytes; ++i)
        if (area[i] != 0) {
            ADD_FAILURE() << "byte " << i << " written beyond the reported length";
            break;
        }
    return d;
}

struct Case {
    const char* name;
    Words cw;
    std::string bytes;
    std::string out = "";
    std::string err = "";
};

void run(const std::vector<Case>& cases) {
    for (const Case& c : cases) {
        const Decoded d = decode(c.cw);
        EXPECT_EQ(d.status, lattix::kDecodeOk) << c.name;
        EXPECT_EQ(d.bytes, c.bytes) << c.name;
        EXPECT_EQ(d.out, c.out) << c.name;
        EXPECT_EQ(d.err, c.err) << c.name;
    }
}

TEST(HighLevelText, SubModesLatchesAndShifts) {
    run({
        {"fresh run in upper", word({{1 * 30 + 2}}), "BC"},
        {"latch lower", word({text({27, 0, 1, 2})}), "abc"},
        {"shift upper for one letter", word({text({27, 0, 27, 1, 2})}), "aBc"},
        {"latch mixed, digits and controls", word({text({28, 1, 2, 3, 10, 11, 12, 24, 26})}), "123&\r\t^ "},
        {"mixed to lower and upper", word({text({28, 27, 0, 28, 28, 1})}), "aB"},
        {"latch punctuation, back to upper", word({text({28, 25, 0, 15, 20, 28, 29, 1})}), ";\n\"'B"},
        {"shift punctuation from upper", word({text({29, 10, 0})}), "!A"},
        {"shift punctuation from mixed", word({text({28, 29, 5, 1})}), "\\1"},
        {"value 29 under a shifted punctuation latches upper", word({text({27, 0, 29, 29, 0})}), "aA"},
        {"pending shift at the end of the run", word({text({0, 29})}), "A"},
        {"letters and space", word({text({7, 8, 26, 27, 25, 26})}), "HI z "},
    });
}

TEST(HighLevelText, SubModeAfterModeCodewordsAndByteShifts) {
    run({
        // A mode codeword ends the sub-mode: the next text starts in upper.
        {"after a pad codeword", word({text({27, 0}), {900}, text({1, 2})}), "aBC"},
        {"after an ignored control", word({text({27, 0}), {922}, text({1, 2})}), "aBC"},
        {"after byte mode", word({text({27, 0}), {901, 65, 900}, text({1, 2})}), "aABC"},
        // A single shifted byte keeps the latched sub-mode around it.
        {"lower across a shifted byte", word({text({27, 0}), {913, 65}, text({1, 2})}), "aAbc"},
        {"mixed across two shifted bytes", word({text({28, 1}), {913, 65, 913, 66}, text({2})}), "1AB2"},
        {"a shift pending before 913 is dropped", word({text({27, 0, 1}), {913, 65}, text({2})}), "abAc"},
        {"913 then a latch to text: upper", word({text({27, 0}), {913, 900}, text({1})}), "aB"},
        {"text run from the start of a word", word({{913, 65}, text({1})}), "AB"},
    });
}

TEST(HighLevelByte, GroupsSinglesAndShift) {
    // 0x010203040506 = 1108152157446 in base 900: 1, 469, 725, 101, 646 -> check via decoding.
    const Words group = {1, 469, 725, 101, 646};
    std::string six;
    {
        std::uint64_t v = 0;
        for (int c : group) v = v * 900 + static_cast<std::uint64_t>(c);
        for (int s = 40; s >= 0; s -= 8) six.push_back(static_cast<char>((v >> s) & 0xFF));
    }
    const Words big = {899, 899, 899, 899, 899};  // 900^5 - 1 needs more than 48 bits
    std::string low48;
    {
        const std::uint64_t v = 590489999999999ULL & ((1ULL << 48) - 1);
        for (int s = 40; s >= 0; s -= 8) low48.push_back(static_cast<char>((v >> s) & 0xFF));
    }
    run({
        {"901, five codewords are single bytes", word({{901, 65, 66, 67, 68, 300}}), std::string("ABCD") + '\x2c'},
        {"901, six codewords: one group and a byte", word({{901}, group, {72}}), six + "H"},
        {"924, five codewords are a group", word({{924}, group}), six},
        {"924, two groups", word({{924}, group, group}), six + six},
        {"group beyond 48 bits keeps the low 48", word({{924}, big}), low48},
        {"913 takes one codeword", word({{913, 0x141}, text({1})}),
         "\x41"
         "B"},
        {"913 then a latch: the latch wins", word({{913, 900, 32}}), "BC"},
        {"913 then an ignored control still shifts", word({{913, 922, 65}}), "A"},
        {"913 between bytes of a 901 run", word({{901, 65, 913, 66, 67}}), "ABC"},
        {"pad codewords produce nothing", word({{901, 65}, {900, 900, 900}}), "A"},
    });
}

TEST(HighLevelNumeric, GroupsOfFifteen) {
    const std::string d44 = "12345678901234567890123456789012345678901234";
    run({
        {"one digit", word({{902}, numeric("7")}), "7"},
        {"leading zeros kept", word({{902}, numeric("000120")}), "000120"},
        {"44 digits in 15 codewords", word({{902}, numeric(d44)}), d44},
        {"two groups", word({{902}, numeric(d44 + "99")}), d44 + "99"},
        {"group without its leading 1", word({{902, 5}, {900}, text({1})}), "B", "<invalid>"},
        {"invalid group then a valid one", word({{902}, Words(15, 899), numeric("42")}), "42", "<invalid>"},
        {"value 0 gives nothing", word({{902, 0}}), ""},
        {"numeric then text", word({{902}, numeric("2024"), {900}, text({0})}), "2024A"},
    });
    EXPECT_EQ(numeric(d44).size(), 15u);
}

TEST(HighLevelModes, UnknownAndIgnoredModeCodewords) {
    std::vector<Case> cases;
    for (int v : {903, 907, 912, 914, 918, 920})
        cases.push_back(
            {"unknown", word({text({0}), {v}, text({1})}), "AB", "", "Unknown mode " + std::to_string(v) + "\n"});
    // ECI (925-927) and the Macro control block (928) carry codewords of
    // their own: high_level_control_test.cpp.
    for (int v : {921, 922, 923}) cases.push_back({"ignored", word({text({0}), {v}, text({1})}), "AB"});
    cases.push_back({"latched byte mode survives an ignored codeword", word({{901, 65}, {922}, {66}}), "AB"});
    run(cases);
}

TEST(HighLevelLimits, DescriptorAndEmptyWords) {
    run({
        {"descriptor only", {1, 0, 0}, ""},
        {"descriptor 0", {0, 5, 6}, ""},
        {"negative descriptor", {-3, 5, 6}, ""},
        {"descriptor equal to the word length", {3, 1 * 30 + 2, 3 * 30 + 4}, "BCDE"},
    });
    int length = -1;
    EXPECT_EQ(lattix::decode_codewords(nullptr, nullptr, 0, &length), lattix::kDecodeOk);
    EXPECT_EQ(length, 0);
}

TEST(HighLevelLimits, DescriptorBeyondTheWordIsAFailedDecode) {
    for (int descriptor : {4, 5, 1000, 0x7FFFFFFF}) {
        const Decoded d = decode({descriptor, 32, 32});
        EXPECT_EQ(d.status, lattix::kDecodeLengthBeyondWord) << descriptor;
        EXPECT_EQ(d.bytes, "") << descriptor;
    }
}

TEST(HighLevelLimits, BadArguments) {
    std::uint8_t area[lattix::kMaxDecodedBytes] = {};
    const std::int32_t cw[] = {3, -1, 32};
    int length = -1;
    EXPECT_EQ(lattix::decode_codewords(area, cw, 3, &length), lattix::kDecodeBadInput);
    EXPECT_EQ(length, 0);
    EXPECT_EQ(area[0], 0);
    EXPECT_EQ(lattix::decode_codewords(nullptr, cw, 3, &length), lattix::kDecodeBadInput);
    EXPECT_EQ(lattix::decode_codewords(area, nullptr, 3, &length), lattix::kDecodeBadInput);
    EXPECT_EQ(lattix::decode_codewords(area, cw, -1, &length), lattix::kDecodeBadInput);
    const std::int32_t ok[] = {2, 32};
    EXPECT_EQ(lattix::decode_codewords(area, ok, 2, nullptr),
              lattix::kDecodeOk);  // length optional
    EXPECT_EQ(area[0], 'B');
}

TEST(HighLevelLimits, OutputStopsAtTheAreaAndReportsTheOverflow) {
    // 61 full numeric groups and one of 12 codewords fill a 929-codeword
    // word with 2718 digits, more than the 2700 bytes of the area.
    const std::size_t count = 61 * 44 + 34;
    std::string digits;
    for (int i = 0; digits.size() < count; ++i) digits += std::to_string(1000 + i * 7 % 9000);
    digits.resize(count);
    Words data = {902};
    const Words n = numeric(digits);
    data.insert(data.end(), n.begin(), n.end());
    const Words cw = word({data}, 0);
    ASSERT_EQ(cw.size(), 929u);
    const Decoded d = decode(cw);
    EXPECT_EQ(d.status, lattix::kDecodeOutputFull);
    EXPECT_EQ(d.bytes, digits.substr(0, lattix::kMaxDecodedBytes));
}

}  // namespace
