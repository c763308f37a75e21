// The character templates, rendered from the OCR-B typeface at build time
// (templates/render_templates.c): for each of the 37 zone characters nine
// variants (three stroke weights, three blurs), each a cell of the reader's
// grid with its mean taken out and scaled to unit length.
#pragma once

namespace mrz {

// The cell grid: one character pitch is kCellWidth pixels, the baseline
// lies kBaseline pixels below the cell's top.
inline constexpr int kCellWidth = 16;
inline constexpr int kCellHeight = 24;
inline constexpr int kCellPixels = kCellWidth * kCellHeight;
inline constexpr double kBaseline = 20.5;

inline constexpr int kCharacterCount = 37;
inline constexpr int kVariants = 9;
// The variant of plain weight and light blur, for the search of a cell's
// exact place.
inline constexpr int kPlainVariant = 3;

// The characters in template order.
inline constexpr char kCharacters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789<";

// The kCellPixels values of one template, row by row.
const float* glyph_template(int character, int variant);

}  // namespace mrz
