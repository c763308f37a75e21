// Mode switching over the corrected codewords: collects runs of data
// codewords and hands each to the converter of its mode; control codewords
// go to the symbol's information, never into the data.
#include "codewords/high_level_decode.h"

#include <cstdio>
#include <cstring>

namespace lattix {

namespace {

constexpr int kModeText = 900;
constexpr int kModeByte = 901;
constexpr int kModeNumeric = 902;
constexpr int kModeShiftByte = 913;
constexpr int kModeByte6 = 924;
constexpr int kReaderInit = 921;
constexpr int kEciUserDefined = 925;
constexpr int kEciGeneralPurpose = 926;
constexpr int kEciCharacterSet = 927;
constexpr int kMacroControlBlock = 928;

bool is_ignored_control(int v) { return v == 922 || v == 923; }

bool is_eci(int v) { return v >= kEciUserDefined && v <= kEciCharacterSet; }

}  // namespace

EciDesignator eci_at(std::span<const std::int32_t> cw, std::size_t i) {
    if (i >= cw.size() || !is_eci(cw[i])) return {};
    const std::size_t needs = cw[i] == kEciGeneralPurpose ? 2 : 1;
    if (i + needs >= cw.size()) return {};
    for (std::size_t k = 1; k <= needs; ++k)
        if (cw[i + k] < 0 || cw[i + k] >= 900) return {};
    switch (cw[i]) {
        case kEciCharacterSet: return {cw[i + 1], 1};                            // 0 .. 899
        case kEciGeneralPurpose: return {(cw[i + 1] + 1) * 900 + cw[i + 2], 2};  // 900 .. 810899
        default: return {810900 + cw[i + 1], 1};                                 // 810900 .. 811799
    }
}

void note_eci(LattixSymbolInfo& info, int value, std::size_t offset) {
    if (info.eci_count < LATTIX_INFO_ECIS) {
        info.eci[info.eci_count] = value;
        info.eci_offset[info.eci_count] = static_cast<int>(offset);
    }
    ++info.eci_count;
}

void clear_symbol_info(LattixSymbolInfo& info) {
    std::memset(&info, 0, sizeof info);
    info.segment_index = -1;
    info.segment_count = -1;
    info.time_stamp = -1;
    info.file_size = -1;
    info.checksum = -1;
}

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
    return decode_codewords(output, cw, c, length, nullptr);
}

int decode_codewords(std::uint8_t* output, const std::int32_t* cw, int c, int* length, LattixSymbolInfo* info_out) {
    if (length != nullptr) *length = 0;
    LattixSymbolInfo info;
    clear_symbol_info(info);
    if (info_out != nullptr) *info_out = info;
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
    // Text sub-mode carried over a 913 byte shift and over an ECI, which
    // encoders place between text codewords without latching again; every
    // other mode codeword makes the next text start in upper.
    TextSubMode text_sub_mode = kTextUpper;
    auto flush = [&](int mode) {
        if (run_length > 0) {
            const std::span<const std::int32_t> run(cw + run_start, static_cast<std::size_t>(run_length));
            if (mode == kModeText) {
                convert_text(run, out, text_sub_mode);
            } else if (mode == kModeByte || mode == kModeByte6) {
                convert_byte(run, mode, out, &info);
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
        const std::span<const std::int32_t> data(cw, static_cast<std::size_t>(descriptor));
        const EciDesignator eci = is_eci(v) ? eci_at(data, static_cast<std::size_t>(i)) : EciDesignator{};
        // Byte compaction goes on across an ECI: whether its last codewords
        // are a group or single bytes depends on those after the ECI.
        if (eci.codewords > 0 && next == latched && (latched == kModeByte || latched == kModeByte6)) {
            if (run_length == 0) run_start = i;
            run_length += 1 + eci.codewords;
            i += eci.codewords;
            continue;
        }
        flush(latched);
        if (eci.codewords > 0) {
            note_eci(info, eci.value, out.length);
            i += eci.codewords;
            continue;
        }
        if (v == kMacroControlBlock) {
            // The control block takes the rest of the data: decoded in the
            // mode in effect it would append bytes that are not the file's.
            decode_macro_block(std::span<const std::int32_t>(cw + i + 1, static_cast<std::size_t>(descriptor - i - 1)),
                               info);
            break;
        }
        if (v != kModeShiftByte) text_sub_mode = kTextUpper;
        if (v == kModeText || v == kModeByte || v == kModeNumeric || v == kModeByte6) {
            latched = next = v;
        } else if (v == kModeShiftByte) {
            next = kModeShiftByte;
        } else if (v == kReaderInit) {
            info.reader_init = 1;
        } else if (!is_ignored_control(v) && !is_eci(v)) {
            std::fprintf(stderr, "Unknown mode %d\n", v);
        }
    }
    flush(latched);

    if (length != nullptr) *length = static_cast<int>(out.length);
    if (info_out != nullptr) *info_out = info;
    return out.overflow ? kDecodeOutputFull : kDecodeOk;
}

}  // namespace lattix
