// The candidate loop: from the located rectangles of a grey page to the
// bytes of the first that survives error correction.
#pragma once

#include <cstdint>
#include <functional>
#include <span>

#include "codewords/high_level_decode.h"
#include "common/grey_image.h"
#include "common/locator/locator.h"
#include "decode/decode_symbol.h"
#include "lattix.h"

namespace lattix {

// Rounding floors tried on every candidate, in this order.
inline constexpr double kRoundingFloors[2] = {0.05, 0.2};
// Codewords read but not corrected; set by the loop, not by the driver.
inline constexpr int kCorrectionFailed = LATTIX_CORRECTION_FAILED;

// The fixed working storage of the readings of one call.
struct ReadingBuffers {
    double matrix[kMaxCodewords];
    std::int32_t codewords[kMaxCodewords];
    int erasures[kMaxCodewords];
    std::uint8_t text[kMaxDecodedBytes];
};

// Reads one cut-out (a grey image in storage order) with the decode
// driver at both rounding floors, correcting and decoding each reading
// with status 0. Returns 0 with text, textLength and corrected written,
// the status of the last attempt, or LATTIX_NO_MEMORY when its matrix
// could not be made.
//
// With `erasures` (the second chance), the cells the readers left unread
// enter the correction as erasures rather than as errors, and a reading
// that left more of them than the driver allows (-1) is corrected too:
// 2 x errors + erasures within the check codewords can be repaired, and
// the two verification syndromes still decide.
//
// `info`, when given, receives on success what the symbol says about its
// data (Macro PDF417 segment, ECIs, reader initialisation); so below.
//
// `erased` (with erasures only), when given, names cells that are known to
// hold nothing readable whatever the readers gave (a saturated highlight
// over them): given a cell's row and column and the symbol's rows and
// columns, true when the cell enters the correction as an erasure.
using ErasedCells = std::function<bool(int row, int column, int rows, int columns)>;
int read_cut_out(const common::GreyImage& cut, double mean, ReadingBuffers& work, char* text, short* textLength,
                 short* corrected, bool erasures = false, LattixSymbolInfo* info = nullptr,
                 const ErasedCells& erased = {});

// The candidate loop: cuts each of the `found` rectangles out of the grey
// page in turn and reads it; the first that decodes ends the loop.
// Returns 0, or the status of the last attempt (LATTIX_NO_CANDIDATE when
// there was none, LATTIX_NO_MEMORY when no cut-out could be made), with
// text and textLength untouched.
int read_candidates(const common::GreyImage& grey, double mean, const common::CandidateRectangle* rectangles, int found,
                    char* text, short* textLength, short* corrected, LattixSymbolInfo* info = nullptr);

// What one decode attempt of a rectangle gave: the driver's status and,
// for status 0, whether correction and decoding succeeded.
struct FloorAttempt {
    int status = 0;
    bool decoded = false;
};

// The rounding floors of one rectangle: 0.05, then 0.2. Stops at the first
// decoded attempt (returns 0) and after a -6; a reading whose correction
// fails at 0.2 gives -21. Otherwise returns the status of the last attempt.
int try_rounding_floors(const std::function<FloorAttempt(double floor)>& attempt);

// The codeword matrix row by row into cw, at most `count` and at most the
// matrix's cells; returns the number written. An unread cell (-1) enters
// the correction as 0: one error like any other misread codeword.
int flatten_codewords(const CodewordMatrix& matrix, double count, std::int32_t* cw);

// Corrects cw[0..count-1] at the level read (build_gf_tables, then
// correct_codewords), stores the result in *corrected, and on success
// decodes the codewords through `buffer` (2700 bytes, cleared first) into
// text and *textLength. Returns true only when correction succeeded, the
// corrected length descriptor is plausible and at least one byte was
// decoded; otherwise text and *textLength are left alone (*corrected still
// holds the corrector's result).
//
// `erasures` (indices into cw of codewords that were not read, ascending)
// are corrected as erasures; none gives the plain correction.
bool correct_and_decode(std::int32_t* cw, int count, int level, std::uint8_t* buffer, char* text, short* textLength,
                        short* corrected, std::span<const int> erasures = {}, LattixSymbolInfo* info = nullptr);

// The indices below `count` of the matrix's unread cells (-1), row by row,
// into `erasures`; returns how many.
int unread_cells(const CodewordMatrix& matrix, int count, int* erasures);

// Whether a corrected length descriptor can belong to a symbol of `count`
// codewords at `level`: at least 1, and leaving room for the symbol's
// 2^(level + 1) check codewords. A corrector may settle on the all-zero
// word when most cells went unread; its descriptor 0 is caught here.
bool plausible_length_descriptor(std::int32_t descriptor, int count, int level);

// Error correction of one reading. The symbol carries 2^(level + 1) check
// codewords; all but the last two correct, and those two then verify the
// correction. A level of 9 or more, or 930 codewords or more, lies beyond
// the corrector's capacity and counts as a failed correction. Returns the
// corrector's result (corrections made, or -1) with cw corrected in place,
// or -1 without a call.
int correct_codewords(int* cw, int count, int level, std::span<const int> erasures = {});

}  // namespace lattix
