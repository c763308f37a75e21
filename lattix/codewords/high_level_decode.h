// Turns a corrected codeword sequence into the data bytes it encodes: text
// compaction (four sub-modes with latches and shifts), byte compaction
// (901, 924 and the single-byte shift 913) and numeric compaction (902).
// What the symbol says about its data is kept apart from the data: a
// Macro PDF417 control block (928 up to the end of the data, with its
// optional fields 923 and terminator 922), Extended Channel
// Interpretations (925-927 with their one or two codewords) and the
// reader-initialisation flag 921. 922 and 923 outside a control block only
// end the current run.
//
// Diagnostics: an unknown mode codeword writes "Unknown mode %d\n" to
// standard error; a numeric group without its leading 1 writes "<invalid>"
// to standard output. Nothing is allocated.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

#include "lattix.h"

namespace lattix {

inline constexpr std::size_t kMaxDecodedBytes = 2700;

// Outcome of decode_codewords. Only kDecodeOk means the bytes are the
// symbol's data; every other value is a failed decode.
enum DecodeStatus : int {
    kDecodeOk = 0,
    // The length descriptor cw[0] is larger than the number of codewords:
    // nothing is decoded and `length` is 0.
    kDecodeLengthBeyondWord = -1,
    // The data would not fit into kMaxDecodedBytes: the area holds the
    // first kMaxDecodedBytes bytes (length = kMaxDecodedBytes) but the data
    // is incomplete.
    kDecodeOutputFull = -2,
    // Bad arguments: null output or cw with c > 0, c < 0, or a negative
    // codeword among cw[1 .. L-1]. Nothing is decoded and `length` is 0.
    kDecodeBadInput = -3,
};

// Decodes codewords 1 .. L-1 of cw[0..c-1], where L = cw[0] is the length
// descriptor, appending bytes to `output` from offset 0 (the caller clears
// its kMaxDecodedBytes bytes; nothing beyond the decoded bytes is written,
// no terminator). Stores the number of bytes appended in *length (when
// length is not null) and returns a DecodeStatus. c = 0 or L <= 1 decodes
// nothing and succeeds with length 0.
int decode_codewords(std::uint8_t* output, const std::int32_t* cw, int c, int* length);
// The same, and what the symbol says about its data into *info (when not
// null): cleared first, then filled from the control codewords met.
int decode_codewords(std::uint8_t* output, const std::int32_t* cw, int c, int* length, LattixSymbolInfo* info);

// No Macro block, no ECI, no reader initialisation: numbers -1, texts empty.
void clear_symbol_info(LattixSymbolInfo& info);

// The codewords after a 928 up to the end of the data: the segment index
// (two codewords, numeric compaction), the file id (the codewords up to the
// next mode codeword), then optional fields (923, the field number and its
// codewords: text compaction for names, numeric for numbers) and the
// terminator 922 of the last segment. Other mode codewords in the block
// (padding) are passed over. Nothing of it is data.
void decode_macro_block(std::span<const std::int32_t> block, LattixSymbolInfo& info);

// Output area shared by the converters of one decode: bytes are appended at
// `length` and never beyond `capacity`; a byte that does not fit sets
// `overflow` and is dropped.
struct OutputArea {
    std::uint8_t* data = nullptr;
    std::size_t capacity = 0;
    std::size_t length = 0;
    bool overflow = false;

    void append(std::uint8_t byte) {
        if (length < capacity) {
            data[length++] = byte;
        } else {
            overflow = true;
        }
    }
};

// Converts one run of data codewords (values below 900) in mode 900 (text,
// from the upper sub-mode), 901, 913 or 924 (byte) or 902 (numeric).
// Other modes convert nothing.
void convert_run(std::span<const std::int32_t> run, int mode, OutputArea& out);
// Text compaction: each codeword gives two values (v div 30, v mod 30);
// the run starts in the upper sub-mode with no shift pending.
void convert_text(std::span<const std::int32_t> run, OutputArea& out);
// Text sub-modes, for a run that continues the sub-mode of an earlier one.
enum TextSubMode : int { kTextUpper = 0, kTextLower = 1, kTextMixed = 2, kTextPunctuation = 3 };
// The same starting in `sub_mode`, which is left at the sub-mode latched
// at the end of the run. decode_codewords uses it across a 913 byte shift
// and across an ECI: the text after them goes on in the sub-mode latched
// before, as encoders write it. After any other mode codeword text starts
// in upper.
void convert_text(std::span<const std::int32_t> run, OutputArea& out, TextSubMode& sub_mode);
// Byte compaction: groups of 5 codewords become 6 bytes (low 48 bits of the
// base-900 value); in mode 901 a group is taken only while more than 5
// codewords remain, in 913 and 924 while at least 5 remain. The rest become
// one byte each (low 8 bits).
void convert_byte(std::span<const std::int32_t> run, int mode, OutputArea& out);
// The same for a run that may hold ECIs (a 925-927 codeword and its one or
// two codewords, as eci_at reads them) between its data codewords: byte
// compaction goes on across them, the groups counted over the data
// codewords alone, and each ECI is noted in *info (when given) at the
// output offset where it stands.
void convert_byte(std::span<const std::int32_t> run, int mode, OutputArea& out, LattixSymbolInfo* info);

// An ECI: the codeword at run[i] (925, 926 or 927) with the data codewords
// after it that give its number. `codewords` is how many follow it (0 when
// they are missing or are mode codewords: no ECI).
struct EciDesignator {
    int value = -1;
    int codewords = 0;
};
EciDesignator eci_at(std::span<const std::int32_t> cw, std::size_t i);
// Adds an ECI applying from output offset `offset` to the information.
void note_eci(LattixSymbolInfo& info, int value, std::size_t offset);
// Numeric compaction: groups of 15 codewords, base 900, leading digit 1
// dropped; a group without it prints "<invalid>" and appends nothing.
void convert_num(std::span<const std::int32_t> run, OutputArea& out);
// One numeric group (its first 15 codewords at most): appends its digits
// after the leading 1 and returns true, or returns false without a digit
// when the leading digit is not 1. The value 0 gives no digits.
bool convert_num_group(std::span<const std::int32_t> group, OutputArea& out);

}  // namespace lattix
