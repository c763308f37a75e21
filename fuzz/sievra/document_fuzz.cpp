// Sievra on small front/back pairs made from the input, then, when a
// document comes back, SV_IsAuthenticRgn and SV_CreateDocReadInstance(Ex)
// with regions from the input through the reference OCR engine, the
// getters and the two closes. What tracing would write of every document
// and reading is made too (without the files).
//
// Input: six bytes of header, the region records, then the pixels.
//   0: bits 0-2 front depth (1, 4, 8, 24, 32, 16, 8, 8); bit 3 the back has
//      its own depth (bits 4-6); bit 7 paints perforation-like dots on a
//      card grey, beside a strip of reference bands, instead of raw pixel
//      bytes
//   1: width (0 to 255); 2: height (0 to 127), bit 7 negative
//   3: back size: same, one column wider, half the rows, swapped, 1 x 1
//   4: bits 0-1 resolution (7874, 11811, 3937, 0); bits 2-3 back: same,
//      the other scanner resolution, Y differing from X, 0;
//      bits 4-7 biSizeImage claim on both (0, exact, small, huge)
//   5: number of region records (0 to 7)
// A region record: one control byte (bits 0-1 method 0-3, bit 2 the
// default-method call, bit 3 no OCR engine, bit 4 a null region, bit 5 an
// event, bit 6 a null rc) and four floats, each one byte choosing a
// special value (NaN, infinities, huge, negative, zero, tiny...) or,
// at 0xF0 and above, the next four bytes as a raw float.
#include <sys/eventfd.h>
#include <unistd.h>

#include <cfloat>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <vector>

#include <dlfcn.h>

#include "core/records.h"
#include "fuzz_pages.h"
#include "sievra.h"
#include "trace/dumps.h"

namespace {

using sievra_fuzz::make_page;
using sievra_fuzz::Reader;
using sievra_fuzz::special_float;
using sievra_fuzz::stride_of;
using sievra_fuzz::table_of;

constexpr int kDepths[] = {1, 4, 8, 24, 32, 16, 8, 8};
constexpr std::int32_t kResolutions[] = {7874, 11811, 3937, 0};

void* engine() {
    static void* module = dlopen(SIEVRA_FUZZ_ENGINE, RTLD_NOW | RTLD_LOCAL);
    if (module == nullptr) std::abort();
    return module;
}

HANDLE event() {
    static const int fd = eventfd(0, EFD_NONBLOCK);
    return reinterpret_cast<HANDLE>(static_cast<std::intptr_t>(fd));
}

// Reads every byte of a block a getter returned, as its header describes it.
void touch_page(const BITMAPINFOHEADER* page) {
    if (page == nullptr) return;
    if (page->biWidth < 1 || page->biHeight < 1 || page->biWidth > 1024 || page->biHeight > 1024) std::abort();
    const int depth = page->biBitCount;
    if (depth != 4 && depth != 8 && depth != 24 && depth != 32) std::abort();
    const std::size_t bytes = 40 + table_of(depth) + stride_of(depth, page->biWidth) * page->biHeight;
    const auto* p = reinterpret_cast<const volatile std::uint8_t*>(page);
    unsigned sum = 0;
    for (std::size_t i = 0; i < bytes; ++i) sum += p[i];
    (void)sum;
}

void check_lines(const char* text) {
    if (text == nullptr) std::abort();
    // NUL-terminated lines ended by an empty one, within 256 bytes.
    std::size_t at = 0;
    for (;;) {
        if (at >= 256) std::abort();
        const std::size_t length = std::strlen(text + at);
        if (length == 0) break;
        at += length + 1;
    }
}

void read_field(DocProcInstance* proc, std::uint8_t control, float* region) {
    const int method = control & 3;
    const bool default_method = (control & 4) != 0;
    void* const ocr = (control & 8) != 0 ? nullptr : engine();
    float* const where = (control & 16) != 0 ? nullptr : region;
    const HANDLE signal = (control & 32) != 0 ? event() : nullptr;
    int rc = 12345;
    int* const rc_out = (control & 64) != 0 ? nullptr : &rc;

    unsigned char authentic = 77;
    const int region_rc = SV_IsAuthenticRgn(proc, where, &authentic);
    if (region_rc == 0) {
        if (authentic > 1) std::abort();
    } else if (region_rc != SV_EMPTY_REGION && region_rc != SV_FAILURE) {
        std::abort();
    } else if (authentic != 0) {
        std::abort();
    }

    DocReadInstance* read = default_method ? SV_CreateDocReadInstance(proc, ocr, signal, where, rc_out)
                                           : SV_CreateDocReadInstanceEx(proc, ocr, signal, where, method, rc_out);
    if (read == nullptr) {
        if (rc_out != nullptr && rc == SV_OK) std::abort();
        if (rc_out != nullptr && !default_method && method == 3 && rc != SV_BAD_METHOD) std::abort();
        if (rc_out != nullptr && ocr == nullptr && rc != SV_NO_READ_ENTRY && rc != SV_BAD_METHOD &&
            rc != SV_EMPTY_REGION)
            std::abort();
        return;
    }
    if (rc_out != nullptr && rc != SV_OK) std::abort();
    if (!default_method && method == 3) std::abort();
    check_lines(SV_GetTextFront(read));
    check_lines(SV_GetTextBack(read));
    unsigned char verdict = 77;
    if (SV_IsAuthenticText(read, &verdict) != 0 || verdict > 1) std::abort();
    int used = -1;
    float score = -1;
    if (SV_GetScore(read, &used, &score) != 0) std::abort();
    if (used < 0 || used > 2 || !(score >= 0 && score <= 1)) std::abort();
    // What tracing would write of the reading, without the files.
    if (sievra::reading_dump_bytes(*read).empty() || sievra::reading_report(*read).empty()) std::abort();
    SV_CloseDocReadInstance(read);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 6) return 0;
    const int front_depth = kDepths[data[0] & 7];
    const int back_depth = (data[0] & 8) != 0 ? kDepths[(data[0] >> 4) & 7] : front_depth;
    const bool dots = (data[0] & 0x80) != 0;
    const int width = data[1];
    const int height = data[2] & 127;
    const bool negative = (data[2] & 0x80) != 0;
    int back_width = width, back_height = height;
    switch (data[3] % 5) {
        case 1: back_width = width + 1; break;
        case 2: back_height = height / 2; break;
        case 3:
            back_width = height;
            back_height = width;
            break;
        case 4: back_width = back_height = 1; break;
        default: break;
    }
    const std::int32_t resolution = kResolutions[data[4] & 3];
    std::int32_t back_x = resolution, back_y = resolution;
    switch ((data[4] >> 2) & 3) {
        case 1: back_x = back_y = resolution == 7874 ? 11811 : 7874; break;
        case 2: back_y = resolution + 1; break;
        case 3: back_x = back_y = 0; break;
        default: break;
    }
    const int claim = (data[4] >> 4) & 3;
    const int records = data[5] & 7;

    Reader in{data + 6, size - 6};
    struct Record {
        std::uint8_t control;
        float region[4];
    };
    std::vector<Record> fields;
    for (int i = 0; i < records; ++i) {
        Record r{};
        r.control = in.byte();
        for (float& v : r.region) v = special_float(in);
        fields.push_back(r);
    }
    const std::uint8_t* pixels = data + 6 + in.at;
    const std::size_t pixel_bytes = in.at < in.size ? in.size - in.at : 0;

    std::vector<std::uint8_t> front =
        make_page(front_depth, width, height, negative, resolution, resolution, claim, dots, pixels, pixel_bytes, 0);
    std::vector<std::uint8_t> back =
        make_page(back_depth, back_width, back_height, negative, back_x, back_y, claim, dots, pixels, pixel_bytes, 7);
    const std::vector<std::uint8_t> front_before = front, back_before = back;

    int rc = 12345;
    DocProcInstance* proc = SV_CreateDocProcInstance(reinterpret_cast<BITMAPINFOHEADER*>(front.data()),
                                                     reinterpret_cast<BITMAPINFOHEADER*>(back.data()), &rc);
    // The caller keeps the scans: they must come back unchanged.
    if (front != front_before || back != back_before) std::abort();
    if (proc == nullptr) {
        if (rc != SV_BAD_IMAGES && rc != SV_FAILURE && rc != SV_NO_STRAIGHTENED_IMAGE) std::abort();
        // Calls on no document fail cleanly.
        unsigned char authentic = 9;
        float region[4] = {1, 1, 5, 5};
        if (SV_IsAuthenticRgn(nullptr, region, &authentic) != SV_NULL_INSTANCE) std::abort();
        return 0;
    }
    if (rc != SV_OK && rc != SV_NO_PATTERN) std::abort();
    touch_page(SV_GetDocFront(proc));
    touch_page(SV_GetDocBack(proc));
    if (sievra::document_dump_bytes(*proc).empty() || sievra::document_report(*proc).empty()) std::abort();
    for (Record& r : fields) read_field(proc, r.control, r.region);
    SV_CloseDocProcInstance(proc);
    return 0;
}
