// decode_codewords on arbitrary codeword sequences: every two input bytes
// give one codeword (little-endian, signed, reduced to -999..999 so that
// data, mode and out-of-range values all occur; the first byte pair is the
// length descriptor). The decoder must stay inside the word and the
// 2700-byte area and report a consistent length, and what it reports
// beside the data (Macro block, ECIs) must be in range and terminated.
//
// The decoder's diagnostics go to standard output and error; run with
// -close_fd_mask=3 to keep the fuzzer's own report readable.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "codewords/high_level_decode.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::size_t count = size / 2;
    std::vector<std::int32_t> cw(count);
    for (std::size_t i = 0; i < count; ++i) {
        std::int16_t v;
        std::memcpy(&v, data + 2 * i, 2);
        cw[i] = v % 1000;
    }
    // Area with a guard band behind it.
    std::vector<std::uint8_t> area(lattix::kMaxDecodedBytes + 64, 0);
    int length = -1;
    LattixSymbolInfo info;
    const int status = lattix::decode_codewords(area.data(), cw.empty() ? nullptr : cw.data(), static_cast<int>(count),
                                                &length, &info);
    if (length < 0 || length > static_cast<int>(lattix::kMaxDecodedBytes)) std::abort();
    if (status != lattix::kDecodeOk && status != lattix::kDecodeOutputFull && length != 0) std::abort();
    if (status == lattix::kDecodeOutputFull && length != static_cast<int>(lattix::kMaxDecodedBytes)) std::abort();
    for (std::size_t i = lattix::kMaxDecodedBytes; i < area.size(); ++i)
        if (area[i] != 0) std::abort();
    for (const char* text : {info.file_id, info.file_name, info.sender, info.addressee})
        if (std::memchr(text, '\0', LATTIX_INFO_TEXT) == nullptr) std::abort();
    if (info.segment_index < -1 || info.segment_index > 99999) std::abort();
    if (!info.macro && (info.segment_index != -1 || info.last_segment || info.file_id[0] != '\0')) std::abort();
    if (info.eci_count < 0 || info.eci_count > static_cast<int>(count)) std::abort();
    for (int k = 0; k < info.eci_count && k < LATTIX_INFO_ECIS; ++k)
        if (info.eci[k] < 0 || info.eci[k] > 811799 || info.eci_offset[k] < 0 || info.eci_offset[k] > length)
            std::abort();
    return 0;
}
