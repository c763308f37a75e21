// Sievra readings of a few fixed small documents through a scripted OCR
// engine whose every answer comes from the input: the result code, the
// text (terminated or not, up to the capacity it is given) and up to 256
// character boxes (with or without the end marker, coordinates small or
// anything). The engine is this program (its DECODE_ReadText is exported
// and the module handle is dlopen(nullptr)); it writes nothing beyond the
// capacity and the 256 boxes, as an engine must. Whatever the engine says,
// a reading must come back with a documented code, texts held to 256
// bytes, a verdict of 0 or 1 and a score between 0 and 1.
//
// Input: one control byte (bits 0-1 the document: 8-bit 200 dpi, 8-bit
// 300 dpi, 4-bit 200 dpi, 24-bit 300 dpi; bits 2-3 the method 0-3; bit 4
// the default-method call; bit 5 a region judgement too), four region
// floats (one selector byte each, see fuzz_pages.h), then the script of
// each side's call:
//   result byte: 0-3 the number of boxes, 4 -4, 5 -1, 6 a huge count,
//                7 nothing written at all;
//   text byte: bits 0-6 length (0 to 127), bit 7 fill the whole capacity
//              without a terminator; then the text bytes;
//   box byte: the number of boxes (0 to 255; 255 writes all 256 without
//             an end marker); per box a byte choosing small coordinates
//             (four bytes) or raw ones (sixteen), then its code.
#include <dlfcn.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "core/records.h"
#include "fuzz_pages.h"
#include "sievra.h"
#include "trace/dumps.h"

namespace {

using sievra_fuzz::Reader;

Reader* g_script = nullptr;

std::int32_t script_int(Reader& in) {
    std::uint8_t raw[4] = {in.byte(), in.byte(), in.byte(), in.byte()};
    std::int32_t value;
    std::memcpy(&value, raw, sizeof value);
    return value;
}

// Box fields as the engine's layout: four int32 and the code.
struct EngineBox {
    std::int32_t y0, y1, x0, x1;
    std::uint8_t code;
    std::uint8_t padding[3];
};
static_assert(sizeof(EngineBox) == 20);

std::int32_t scripted_read(std::int32_t capacity, char* text, EngineBox* boxes) {
    Reader& in = *g_script;
    const std::uint8_t result = in.byte() % 8;
    if (result == 7) return 0;
    const std::uint8_t text_control = in.byte();
    const std::size_t room = capacity > 0 ? static_cast<std::size_t>(capacity) : 0;
    if ((text_control & 0x80) != 0) {
        for (std::size_t i = 0; i < room; ++i) text[i] = static_cast<char>(in.byte() | 1);
    } else {
        const std::size_t length = text_control & 0x7F;
        std::size_t i = 0;
        for (; i < length && i + 1 < room; ++i) text[i] = static_cast<char>(in.byte());
        if (i < room) text[i] = '\0';
    }
    const std::uint8_t box_control = in.byte();
    const int count = box_control == 255 ? 256 : box_control;
    for (int k = 0; k < count; ++k) {
        EngineBox& b = boxes[k];
        if ((in.byte() & 1) != 0) {
            b.y0 = script_int(in);
            b.y1 = script_int(in);
            b.x0 = script_int(in);
            b.x1 = script_int(in);
        } else {
            b.y0 = in.byte();
            b.y1 = b.y0 + in.byte() % 32;
            b.x0 = in.byte();
            b.x1 = b.x0 + in.byte() % 32;
        }
        b.code = in.byte();
    }
    if (count < 256) boxes[count].code = 0xFF;
    switch (result) {
        case 4: return -4;
        case 5: return -1;
        case 6: return 0x7fffffff;
        default: return count;
    }
}

DocProcInstance* document(int which) {
    struct Kind {
        int depth;
        std::int32_t resolution;
        int width, height;
    };
    static constexpr Kind kKinds[4] = {
        {8, 7874, 160, 120}, {8, 11811, 200, 127}, {4, 7874, 120, 100}, {24, 11811, 180, 127}};
    static DocProcInstance* documents[4] = {};
    if (documents[which] != nullptr) return documents[which];
    std::vector<std::uint8_t> bytes(256);
    std::uint32_t state = 12345u + static_cast<std::uint32_t>(which);
    for (std::uint8_t& b : bytes) {
        state = state * 1103515245u + 12345u;
        b = static_cast<std::uint8_t>(state >> 16);
    }
    bytes[0] = 3;  // reference bands of the nominal length
    const Kind& k = kKinds[which];
    std::vector<std::uint8_t> front = sievra_fuzz::make_page(k.depth, k.width, k.height, false, k.resolution,
                                                             k.resolution, 1, true, bytes.data(), bytes.size(), 0);
    std::vector<std::uint8_t> back = sievra_fuzz::make_page(k.depth, k.width, k.height, false, k.resolution,
                                                            k.resolution, 1, true, bytes.data(), bytes.size(), 0);
    int rc = 0;
    documents[which] = SV_CreateDocProcInstance(reinterpret_cast<BITMAPINFOHEADER*>(front.data()),
                                                reinterpret_cast<BITMAPINFOHEADER*>(back.data()), &rc);
    if (documents[which] == nullptr) std::abort();
    return documents[which];
}

void check_lines(const char* text) {
    if (text == nullptr) std::abort();
    std::size_t at = 0;
    for (;;) {
        if (at >= 256) std::abort();
        const std::size_t length = strnlen(text + at, 256 - at);
        if (at + length >= 256) std::abort();
        if (length == 0) break;
        at += length + 1;
    }
}

}  // namespace

extern "C" {

__attribute__((visibility("default"))) std::int32_t DECODE_ReadText(const BITMAPINFOHEADER*, std::int32_t, std::int32_t,
                                                                    std::int32_t, std::int32_t, std::int32_t,
                                                                    const void*, std::int32_t capacity, char* text,
                                                                    void* boxes) {
    return scripted_read(capacity, text, static_cast<EngineBox*>(boxes));
}
__attribute__((visibility("default"))) void DECODE_SetCaptureModeOn(void) {}
__attribute__((visibility("default"))) void DECODE_SetCaptureModeOff(void) {}
__attribute__((visibility("default"))) void DECODE_SetFastModeOn(void) {}
__attribute__((visibility("default"))) void DECODE_SetFastModeOff(void) {}

int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 1) return 0;
    static void* const self = dlopen(nullptr, RTLD_NOW);
    Reader in{data, size};
    const std::uint8_t control = in.byte();
    DocProcInstance* proc = document(control & 3);
    const int method = (control >> 2) & 3;
    const bool default_method = (control & 16) != 0;
    float region[4];
    for (float& v : region) v = sievra_fuzz::special_float(in);
    if ((control & 32) != 0) {
        unsigned char authentic = 7;
        const int r = SV_IsAuthenticRgn(proc, region, &authentic);
        if (r != 0 && r != SV_EMPTY_REGION) std::abort();
        if (authentic > 1) std::abort();
    }
    g_script = &in;
    int rc = 12345;
    DocReadInstance* read = default_method ? SV_CreateDocReadInstance(proc, self, nullptr, region, &rc)
                                           : SV_CreateDocReadInstanceEx(proc, self, nullptr, region, method, &rc);
    g_script = nullptr;
    if (read == nullptr) {
        if (rc != SV_EMPTY_REGION && rc != SV_READ_FAILED && rc != SV_READ_FAILED_4 && rc != SV_BAD_METHOD)
            std::abort();
        return 0;
    }
    if (rc != 0 || (!default_method && method == 3)) std::abort();
    check_lines(SV_GetTextFront(read));
    check_lines(SV_GetTextBack(read));
    unsigned char verdict = 7;
    if (SV_IsAuthenticText(read, &verdict) != 0 || verdict > 1) std::abort();
    int used = -1;
    float score = -1;
    if (SV_GetScore(read, &used, &score) != 0 || used < 0 || used > 2 || !(score >= 0 && score <= 1)) std::abort();
    if (sievra::reading_dump_bytes(*read).empty() || sievra::reading_report(*read).empty()) std::abort();
    SV_CloseDocReadInstance(read);
    return 0;
}

}  // extern "C"
