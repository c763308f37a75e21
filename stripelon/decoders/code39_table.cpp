#include "decoders/code39_table.h"

#include <array>

namespace stripelon {

// clang-format off
const Code39Entry kCode39Table[kCode39Characters + 1] = {
    {"100100001", '1'}, {"001100001", '2'}, {"101100000", '3'}, {"000110001", '4'},
    {"100110000", '5'}, {"001110000", '6'}, {"000100101", '7'}, {"100100100", '8'},
    {"001100100", '9'}, {"000110100", '0'}, {"100001001", 'A'}, {"001001001", 'B'},
    {"101001000", 'C'}, {"000011001", 'D'}, {"100011000", 'E'}, {"001011000", 'F'},
    {"000001101", 'G'}, {"100001100", 'H'}, {"001001100", 'I'}, {"000011100", 'J'},
    {"100000011", 'K'}, {"001000011", 'L'}, {"101000010", 'M'}, {"000010011", 'N'},
    {"100010010", 'O'}, {"001010010", 'P'}, {"000000111", 'Q'}, {"100000110", 'R'},
    {"001000110", 'S'}, {"000010110", 'T'}, {"110000001", 'U'}, {"011000001", 'V'},
    {"111000000", 'W'}, {"010010001", 'X'}, {"110010000", 'Y'}, {"011010000", 'Z'},
    {"010000101", '-'}, {"110000100", '.'}, {"011000100", ' '}, {"010010100", '*'},
    {"010101000", '$'}, {"010100010", '/'}, {"010001010", '+'}, {"000101010", '%'},
    {"XXXXXXXXX", '\0'},
};
// clang-format on

namespace {

// The characters by pattern read as a 9-bit number (first element = bit
// 8), built once from the table; NUL where no character has the pattern.
std::array<char, 512> build_index() {
    std::array<char, 512> index{};
    for (int i = 0; i < kCode39Characters; ++i) {
        unsigned bits = 0;
        for (int k = 0; k < 9; ++k) bits = (bits << 1) | (kCode39Table[i].pattern[k] == '1' ? 1u : 0u);
        index[bits] = kCode39Table[i].character;
    }
    return index;
}

}  // namespace

char lookup_code39(const char* pattern) {
    static const std::array<char, 512> index = build_index();
    unsigned bits = 0;
    for (int k = 0; k < 9; ++k) {
        if (pattern[k] != '0' && pattern[k] != '1') return '\0';  // e.g. the sentinel's X
        bits = (bits << 1) | (pattern[k] == '1' ? 1u : 0u);
    }
    return index[bits];
}

}  // namespace stripelon
