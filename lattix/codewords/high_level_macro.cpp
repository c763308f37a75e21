// Macro PDF417 control block: the segment's place in a file spread over
// several symbols, and the optional fields that describe the file.
#include "codewords/high_level_decode.h"

namespace lattix {

namespace {

constexpr int kOptionalField = 923;
constexpr int kTerminator = 922;

// Optional field numbers.
enum Field : int {
    kFileName = 0,
    kSegmentCount = 1,
    kTimeStamp = 2,
    kSender = 3,
    kAddressee = 4,
    kFileSize = 5,
    kChecksum = 6,
};

// Largest digit count kept as a number: 18 digits always fit 63 bits.
constexpr std::size_t kMaxNumberDigits = 18;

// The numeric-compaction value of `codewords`, or -1 when a group lacks
// its leading 1 or the value has no digits or more than 18.
long long number_of(std::span<const std::int32_t> codewords) {
    std::uint8_t digits[kMaxNumberDigits];
    OutputArea out{digits, kMaxNumberDigits, 0, false};
    for (std::size_t start = 0; start < codewords.size(); start += 15) {
        const std::size_t count = codewords.size() - start < 15 ? codewords.size() - start : 15;
        if (!convert_num_group(codewords.subspan(start, count), out)) return -1;
    }
    if (out.overflow || out.length == 0) return -1;
    long long value = 0;
    for (std::size_t k = 0; k < out.length; ++k) value = value * 10 + (digits[k] - '0');
    return value;
}

// Text compaction of `codewords` from the upper sub-mode into `field`
// (NUL-terminated); sets `truncated` when it does not fit.
void text_of(std::span<const std::int32_t> codewords, char (&field)[LATTIX_INFO_TEXT], int& truncated) {
    std::uint8_t* bytes = reinterpret_cast<std::uint8_t*>(field);
    OutputArea out{bytes, LATTIX_INFO_TEXT - 1, 0, false};
    convert_text(codewords, out);
    field[out.length] = '\0';
    if (out.overflow) truncated = 1;
}

void file_id_of(std::span<const std::int32_t> codewords, LattixSymbolInfo& info) {
    std::size_t length = 0;
    for (std::int32_t v : codewords) {
        if (length + 3 > LATTIX_INFO_TEXT - 1) {
            info.truncated = 1;
            break;
        }
        info.file_id[length++] = static_cast<char>('0' + v / 100);
        info.file_id[length++] = static_cast<char>('0' + v / 10 % 10);
        info.file_id[length++] = static_cast<char>('0' + v % 10);
    }
    info.file_id[length] = '\0';
}

void optional_field(int number, std::span<const std::int32_t> codewords, LattixSymbolInfo& info) {
    switch (number) {
        case kFileName: text_of(codewords, info.file_name, info.truncated); break;
        case kSegmentCount: info.segment_count = number_of(codewords); break;
        case kTimeStamp: info.time_stamp = number_of(codewords); break;
        case kSender: text_of(codewords, info.sender, info.truncated); break;
        case kAddressee: text_of(codewords, info.addressee, info.truncated); break;
        case kFileSize: info.file_size = number_of(codewords); break;
        case kChecksum: info.checksum = number_of(codewords); break;
        default: break;  // a field this decoder does not know: passed over
    }
}

}  // namespace

void decode_macro_block(std::span<const std::int32_t> block, LattixSymbolInfo& info) {
    info.macro = 1;
    const std::size_t n = block.size();
    // The data codewords from k up to the next mode codeword.
    auto data_run = [&](std::size_t k) {
        std::size_t end = k;
        while (end < n && block[end] >= 0 && block[end] < 900) ++end;
        return end;
    };

    // The segment index: numeric compaction of five digits in two codewords.
    std::size_t k = 0;
    const std::size_t index_end = data_run(0) < 2 ? data_run(0) : 2;
    const long long index = number_of(block.subspan(0, index_end));
    info.segment_index = index_end == 2 && index >= 0 && index <= 99999 ? static_cast<int>(index) : -1;
    k = index_end;

    const std::size_t id_end = data_run(k);
    file_id_of(block.subspan(k, id_end - k), info);
    k = id_end;

    while (k < n) {
        const std::int32_t v = block[k++];
        if (v == kTerminator) {
            info.last_segment = 1;
        } else if (v == kOptionalField && k < n && block[k] >= 0 && block[k] < 900) {
            const int number = block[k++];
            const std::size_t end = data_run(k);
            optional_field(number, block.subspan(k, end - k), info);
            k = end;
        }
        // Anything else (padding, a stray data codeword) is passed over.
    }
}

}  // namespace lattix
