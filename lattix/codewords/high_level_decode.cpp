// Mode switching over the corrected codewords: collects runs of data
// codewords and hands each to the converter of its mode.
#include "codewords/high_level_decode.h"

#include <cstdio>

namespace lattix {

namespace {

constexpr int kModeText = 900;
constexpr int kModeByte = 901;
constexpr int kModeNumeric = 902;
constexpr int kModeShiftByte = 913;
constexpr int kModeByte6 = 924;

bool is_ignored_control(int v) { return v == 921 || v == 922 || v == 923 || (v >= 925 && v <= 928); }

}  // namespace

void convert_run(std::span<const std::int32_t> run, int mode, OutputArea& out) {
    switch (mode) {
        case kModeText: convert_text(run, out); break;
        case kModeByte:
        case kModeShiftByte:
        case kModeByte6: convert_byte(run, mode, out); break;
        case kModeNumeric: convert_num(run, out); break;
        default: break;
    }
}

int decode_codewords(std::uint8_t* output, const std::int32_t* cw, int c, int* length) {
    if (length != nullptr) *length = 0;
    if (c < 0) return kDecodeBadInput;
    if (c == 0) return kDecodeOk;
    if (cw == nullptr || output == nullptr) return kDecodeBadInput;

    const int descriptor = cw[0];
    if (descriptor <= 1) return kDecodeOk;
    // A descriptor beyond the received codewords means the word cannot be
    // trusted; decoding only part of it would hand back truncated data.
    if (descriptor > c) return kDecodeLengthBeyondWord;
    for (int i = 1; i < descriptor; ++i)
        if (cw[i] < 0) return kDecodeBadInput;

    OutputArea out{output, kMaxDecodedBytes, 0, false};
    int latched = kModeText;  // M
    int next = kModeText;     // P: differs from M only right after a 913
    int run_start = 1;
    int run_length = 0;
    // Text sub-mode carried over a 913 byte shift; every other mode
    // codeword makes the next text start in upper.
    TextSubMode text_sub_mode = kTextUpper;
    auto flush = [&](int mode) {
        if (run_length > 0) {
            const std::span<const std::int32_t> run(cw + run_start, static_cast<std::size_t>(run_length));
            if (mode == kModeText) {
                convert_text(run, out, text_sub_mode);
            } else {
                convert_run(run, mode, out);
            }
            run_length = 0;
        }
    };

    for (int i = 1; i < descriptor; ++i) {
        const int v = cw[i];
        if (v < 900) {
            if (run_length == 0) run_start = i;
            ++run_length;
            if (next != latched) {
                flush(next);
                next = latched;
            }
            continue;
        }
        flush(latched);
        if (v != kModeShiftByte) text_sub_mode = kTextUpper;
        if (v == kModeText || v == kModeByte || v == kModeNumeric || v == kModeByte6) {
            latched = next = v;
        } else if (v == kModeShiftByte) {
            next = kModeShiftByte;
        } else if (!is_ignored_control(v)) {
            std::fprintf(stderr, "Unknown mode %d\n", v);
        }
    }
    flush(latched);

    if (length != nullptr) *length = static_cast<int>(out.length);
    return out.overflow ? kDecodeOutputFull : kDecodeOk;
}

}  // namespace lattix
