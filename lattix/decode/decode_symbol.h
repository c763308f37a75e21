// The symbol decode driver: from one candidate cut-out to the matrix of
// data codewords, reading upright, then mirrored from the stop pattern,
// then on the band turned by 180 degrees.
#pragma once

#include <cstdint>
#include <vector>

#include "numeric/array_helpers.h"

namespace lattix {

// Statuses of decode_symbol (the entry returns the last one it saw).
inline constexpr int kSymbolOk = 0;
inline constexpr int kSymbolTrimmedAway = -1;   // nothing left after trimming, or too many unread
inline constexpr int kSymbolNoStart = -5;       // no start pattern (or score not above 0.1)
inline constexpr int kSymbolNoStop = -6;        // no stop pattern in the turned mirrored reading
inline constexpr int kSymbolBadSizeUpright = -7;
inline constexpr int kSymbolBadSizeMirrored = -8;

inline constexpr int kMaxSymbolRows = 90;
inline constexpr int kMaxSymbolColumns = 30;
inline constexpr int kMaxCodewords = kMaxSymbolRows * kMaxSymbolColumns;

// Caller-owned storage of the codeword matrix: up to 2700 cells, row-major.
struct CodewordMatrix {
    double* cells = nullptr;
    int capacity = 0;
    int rows = 0;
    int cols = 0;
};

// The six out-values of one decode.
struct SymbolDecode {
    double symbol_rows = 0;
    double symbol_columns = 0;
    double codeword_count = 0;
    double unread = kMaxCodewords;
    double level = 0;
    double status = kSymbolOk;
};

// Row-indicator values and what follows from them: level floor(E / 3),
// rows 3 (R - level) + E + 1, columns N + 1.
struct SymbolSize {
    double level = 0;
    double rows = 0;
    double columns = 0;
    double count = 0;
};
SymbolSize symbol_size(double row_group, double error_row, double column);
// R, E, N all at least 0, and 0 < rows < scan lines, columns < line length.
bool symbol_size_valid(double row_group, double error_row, double column, const SymbolSize& size,
                       double scan_lines, double line_length);

// The value of one indicator vector: the most frequent of its entries that
// are 0 or more (the smallest on a tie), or -1 when there is none.
double indicator_vote(const std::vector<int>& info);

// The mirrored retry condition: (no pattern, or R, N or E below 0, or
// 2^level - 1 < unread) and unread != 0.
bool needs_mirrored_reading(int found, double row_group, double error_row, double column, double level,
                            double unread);

// Decodes the top-first H x W grey cut-out stored column by column.
// `codewords` must have capacity 2700; it is set to rows x columns of the
// last reading (-1 for unread cells), or to 90 x 30 zeros when nothing was
// read. All other working storage is made and freed inside.
void decode_symbol(const std::uint8_t* cutout, CodewordMatrix& codewords, SymbolDecode& out, double H, double W,
                   double rounding_floor, double mean_grey);

}  // namespace lattix
