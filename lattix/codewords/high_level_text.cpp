// Text compaction: two base-30 values per codeword, four sub-modes.
#include "codewords/high_level_decode.h"

namespace lattix {

namespace {

constexpr int kUpper = kTextUpper;
constexpr int kLower = kTextLower;
constexpr int kMixed = kTextMixed;
constexpr int kPunctuation = kTextPunctuation;
constexpr int kNone = -1;

// Table entries: a character (0..255) or a control action below.
constexpr int kLatchUpper = -1;
constexpr int kLatchLower = -2;
constexpr int kLatchMixed = -3;
constexpr int kLatchPunctuation = -4;
constexpr int kShiftUpper = -5;
constexpr int kShiftPunctuation = -6;

// clang-format off
constexpr int kTextTables[4][30] = {
    // upper
    {'A', 'B', 'C', 'D', 'E', 'F', 'G', 'H', 'I', 'J', 'K', 'L', 'M', 'N', 'O',
     'P', 'Q', 'R', 'S', 'T', 'U', 'V', 'W', 'X', 'Y', 'Z', ' ',
     kLatchLower, kLatchMixed, kShiftPunctuation},
    // lower
    {'a', 'b', 'c', 'd', 'e', 'f', 'g', 'h', 'i', 'j', 'k', 'l', 'm', 'n', 'o',
     'p', 'q', 'r', 's', 't', 'u', 'v', 'w', 'x', 'y', 'z', ' ',
     kShiftUpper, kLatchMixed, kShiftPunctuation},
    // mixed
    {'0', '1', '2', '3', '4', '5', '6', '7', '8', '9', '&', '\r', '\t', ',', ':',
     '#', '-', '.', '$', '/', '+', '%', '*', '=', '^', kLatchPunctuation, ' ',
     kLatchLower, kLatchUpper, kShiftPunctuation},
    // punctuation
    {';', '<', '>', '@', '[', '\\', ']', '_', '`', '~', '!', '\r', '\t', ',', ':',
     '\n', '-', '.', '$', '/', '"', '|', '*', '(', ')', '?', '{', '}', '\'',
     kLatchUpper},
};
// clang-format on

struct TextState {
    int latched = kUpper;
    int shift = kNone;
};

void apply(TextState& state, int value, OutputArea& out) {
    const int sub = (state.shift != kNone) ? state.shift : state.latched;
    state.shift = kNone;
    const int entry = kTextTables[sub][value];
    switch (entry) {
        case kLatchUpper: state.latched = kUpper; break;
        case kLatchLower: state.latched = kLower; break;
        case kLatchMixed: state.latched = kMixed; break;
        case kLatchPunctuation: state.latched = kPunctuation; break;
        case kShiftUpper: state.shift = kUpper; break;
        case kShiftPunctuation: state.shift = kPunctuation; break;
        default: out.append(static_cast<std::uint8_t>(entry)); break;
    }
}

}  // namespace

void convert_text(std::span<const std::int32_t> run, OutputArea& out, TextSubMode& sub_mode) {
    // A shift still pending at the end of the run is dropped.
    TextState state;
    state.latched = (sub_mode >= kUpper && sub_mode <= kPunctuation) ? sub_mode : kUpper;
    for (std::int32_t v : run) {
        if (v < 0 || v >= 900) continue;  // not a text codeword
        apply(state, v / 30, out);
        apply(state, v % 30, out);
    }
    sub_mode = static_cast<TextSubMode>(state.latched);
}

void convert_text(std::span<const std::int32_t> run, OutputArea& out) {
    TextSubMode sub_mode = kTextUpper;
    convert_text(run, out, sub_mode);
}

}  // namespace lattix
