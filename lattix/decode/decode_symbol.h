// The symbol decode driver: from one candidate cut-out to the matrix of
// data codewords, reading upright, then mirrored from the stop pattern,
// then on the band turned by 180 degrees.
#pragma once

#include <cstdint>
#include <vector>

#include "front/symbol_band.h"
#include "lattix.h"
#include "numeric/array_helpers.h"

namespace lattix {

// Statuses of decode_symbol. The entry hands the last one to its caller,
// so they are the public codes themselves (see lattix.h for each).
inline constexpr int kSymbolOk = 0;
inline constexpr int kSymbolTrimmedAway = LATTIX_TRIMMED_AWAY;
inline constexpr int kSymbolNoStart = LATTIX_NO_START;
inline constexpr int kSymbolNoStop = LATTIX_NO_STOP;
inline constexpr int kSymbolBadSizeUpright = LATTIX_BAD_SIZE_UPRIGHT;
inline constexpr int kSymbolBadSizeMirrored = LATTIX_BAD_SIZE_MIRRORED;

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

// The six out-values of one decode, and whether a reading's indicator
// codewords place its rows otherwise than the even share of the scan lines
// among the rows it read (see decode_prepared).
struct SymbolDecode {
    double symbol_rows = 0;
    double symbol_columns = 0;
    double codeword_count = 0;
    double unread = kMaxCodewords;
    double level = 0;
    double status = kSymbolOk;
    bool rows_to_place = false;
};

// The symbol's size and error-correction level as its row indicators give
// them: the three indicator values share the row count between them (the
// error-row value carries the level and the row count modulo 3).
struct SymbolSize {
    double level = 0;
    double rows = 0;
    double columns = 0;
    double count = 0;
};
SymbolSize symbol_size(double row_group, double error_row, double column);
// A size the band can hold: every indicator read, and at least one scan
// line per symbol row and one pixel per data column.
bool symbol_size_valid(double row_group, double error_row, double column, const SymbolSize& size, double scan_lines,
                       double line_length);

// The value of one indicator vector: the most frequent of its entries that
// are 0 or more (the smallest on a tie), or -1 when there is none.
double indicator_vote(const std::vector<int>& info);

// Whether to read again from the stop pattern: the upright reading found no
// start pattern, gave no indicator value, or left more codewords unread
// than the correction can repair (half its check codewords, 2^level - 1);
// but never when nothing is unread, since then there is nothing to gain.
bool needs_mirrored_reading(int found, double row_group, double error_row, double column, double level, double unread);

// Decodes the top-first H x W grey cut-out stored column by column.
// `codewords` must have capacity 2700; it is set to rows x columns of the
// last reading (-1 for unread cells), or to 90 x 30 zeros when nothing was
// read. All other working storage is made and freed inside.
void decode_symbol(const std::uint8_t* cutout, CodewordMatrix& codewords, SymbolDecode& out, double H, double W,
                   double rounding_floor, double mean_grey);

// decode_symbol in two steps, for reading one cut-out at several rounding
// floors: the trimming, filtering, binarization and band search, which do
// not depend on the floor, are made once.
struct PreparedSymbol {
    bool trimmed_away = false;
    SymbolBand band;
};
PreparedSymbol prepare_symbol(const std::uint8_t* cutout, double H, double W, double mean_grey);
// decode_symbol of the prepared cut-out at `rounding_floor`.
//
// With `place_rows`, each reading places the rows where the row numbers of
// its indicator codewords put them: a symbol cut at an edge keeps its rows
// at their true numbers (the rows cut away stay unread), and rows seen past
// the count the indicator votes give, within their row group, are read
// too. A reading that placing does not change is not made (bad size).
void decode_prepared(const PreparedSymbol& symbol, CodewordMatrix& codewords, SymbolDecode& out, double rounding_floor,
                     bool place_rows = false);

}  // namespace lattix
