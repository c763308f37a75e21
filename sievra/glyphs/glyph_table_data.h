// The perforation glyphs: for every character that can be punched, its cell
// grid (width x height), the number of holes a genuine character shows and
// the grid itself as "0"/"1" cells, top row first, each row left to right
// ("1" = hole). This header has no dependencies so that the OCR engine and
// the document generator can share the very same shapes.
//
// '!' is the engine's "unreadable character": it has a cell size but no
// grid, and a hole count that no box can reach, so it never passes.
// 'Q' deliberately asks for 15 holes although its grid has 16.
#pragma once

namespace sievra_glyphs {

struct GlyphDefinition {
    unsigned char code;   // character code
    int width;            // cells per row
    int height;           // rows
    int holes;            // holes a genuine character shows
    const char* pattern;  // height x width cells, top row first; "" for none
};

inline constexpr int kMaxGlyphCells = 35;  // 5 x 7

// clang-format off
inline constexpr GlyphDefinition kGlyphDefinitions[] = {
    {'!', 5, 7, 65535, ""},
    {'#', 5, 7, 20, "01010010101111101010111110101001010"},
    {'&', 5, 7, 12, "00100010100010001000101001001001101"},
    {'\'', 1, 2, 2, "11"},
    {'*', 5, 7, 17, "00100101010111001110011101010100100"},
    {'-', 3, 1, 3, "111"},
    {'/', 5, 5, 5, "0000100010001000100010000"},
    {'0', 5, 7, 19, "01110100011001110101110011000101110"},
    {'1', 5, 7, 13, "00100011001010000100001000010011111"},
    {'2', 5, 7, 14, "01110100010000100010001000100011111"},
    {'3', 5, 7, 16, "11111000100010001110000010000111110"},
    {'4', 5, 7, 14, "00010001100101010010111110001000010"},
    {'5', 5, 7, 17, "11111100001111000001000011000101110"},
    {'6', 5, 7, 15, "00110010001000011110100011000101110"},
    {'7', 5, 7, 12, "11111100010000100010001000100010000"},
    {'8', 5, 7, 17, "01110100011000101110100011000101110"},
    {'9', 5, 7, 15, "01110100011000101111000010001001100"},
    {'@', 5, 6, 17, "011101000110110101111000001111"},
    {'A', 5, 7, 16, "00100010101000110001111111000110001"},
    {'B', 5, 7, 20, "11110100011000111110100011000111110"},
    {'C', 5, 7, 13, "01111100001000010000100001000001111"},
    {'D', 5, 7, 18, "11110100011000110001100011000111110"},
    {'E', 5, 7, 15, "11111010000010000010001000100011111"},
    {'F', 5, 7, 14, "11111100001000011110100001000010000"},
    {'G', 5, 7, 17, "01110100011000010111100011000101110"},
    {'H', 5, 7, 17, "10001100011000111111100011000110001"},
    {'I', 3, 7, 11, "111010010010010010111"},
    {'J', 5, 7, 11, "00111000100001000010000101001001100"},
    {'K', 5, 7, 14, "10001100101010011000101001001010001"},
    {'L', 5, 7, 11, "10000100001000010000100001000011111"},
    {'M', 5, 7, 17, "10001110111010110001100011000110001"},
    {'N', 5, 7, 17, "10001100011100110101100111000110001"},
    {'O', 5, 7, 16, "01110100011000110001100011000101110"},
    {'P', 5, 7, 15, "11110100011000111110100001000010000"},
    {'Q', 5, 7, 15, "01110100011000110001101010111000001"},
    {'R', 5, 7, 18, "11110100011000111110101001001010001"},
    {'S', 5, 7, 15, "01111100001000001110000010000111110"},
    {'T', 5, 7, 11, "11111001000010000100001000010000100"},
    {'U', 5, 7, 15, "10001100011000110001100011000101110"},
    {'V', 5, 7, 13, "10001100011000110001100010101000100"},
    {'W', 5, 7, 16, "10001100011000110001101011010101010"},
    {'X', 5, 7, 13, "10001100010101000100010101000110001"},
    {'Y', 5, 7, 10, "10001100010101000100001000010000100"},
    {'Z', 5, 7, 15, "11111000010001000100010001000011111"},
};
// clang-format on

inline constexpr int kGlyphDefinitionCount = static_cast<int>(sizeof(kGlyphDefinitions) / sizeof(kGlyphDefinitions[0]));

// The single hole as the scanner sees it at 200 dpi (4 x 4) and 300 dpi
// (5 x 5), grey levels, rows from y = 0 upwards, values left to right.
inline constexpr int kHoleTemplate200Size = 4;
// clang-format off
inline constexpr unsigned char kHoleTemplate200[16] = {
    255, 255, 255, 255,
    255, 0,   0,   255,
    255, 0,   0,   255,
    255, 255, 255, 255,
};
// clang-format on
inline constexpr int kHoleTemplate300Size = 5;
// clang-format off
inline constexpr unsigned char kHoleTemplate300[25] = {
    255, 255, 255, 255, 255,
    255, 127, 0,   127, 255,
    255, 0,   0,   0,   255,
    255, 127, 0,   127, 255,
    255, 255, 255, 255, 255,
};
// clang-format on

// How far a glyph grid's cell may be larger or smaller than the hole
// template, as a share of the template's side, and still be laid over the
// character (the grid method's scale tolerance). The OCR engine reads the
// pitches within it.
inline constexpr float kGridScaleTolerance = 0.35f;

}  // namespace sievra_glyphs
