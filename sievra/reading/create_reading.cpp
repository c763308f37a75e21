#include "reading/create_reading.h"

#include <memory>

#include "core/library_state.h"
#include "holes/judge_holes.h"
#include "reading/conversions.h"
#include "reading/criteria.h"
#include "reading/judge.h"
#include "reading/ocr_binding.h"
#include "sievra.h"
#include "trace/dumps.h"

namespace sievra {
namespace {

struct ReadDeleter {
    void operator()(DocReadInstance* read) const { free_read_instance(read); }
};
using ReadPtr = std::unique_ptr<DocReadInstance, ReadDeleter>;

DocReadInstance* fail(int code, int& rc) {
    rc = code;
    return nullptr;
}

}  // namespace

DocReadInstance* create_reading(DocProcInstance* proc, HMODULE ocr, HANDLE event, const float* region, int method,
                                int& rc) {
    if (method < SV_HOLES_AREA_METHOD || method > SV_CHARS_MATCHING_METHOD) return fail(SV_BAD_METHOD, rc);
    if (proc == nullptr) return fail(SV_NULL_INSTANCE, rc);
    std::int32_t number = 0;
    if (!take_read_number(*proc, number)) return fail(SV_FAILURE, rc);
    if (region == nullptr) return fail(SV_EMPTY_REGION, rc);
    const BITMAPINFOHEADER* front = proc->front_image;
    const BITMAPINFOHEADER* back = proc->back_image;
    PixelRegion front_region{}, back_region{};
    if (!to_pixels(region, front->biWidth, front->biHeight, front->biXPelsPerMeter, false, front_region) ||
        !to_pixels(region, back->biWidth, back->biHeight, back->biXPelsPerMeter, true, back_region))
        return fail(SV_EMPTY_REGION, rc);

    ReadPtr read(new_read_instance());
    if (!read) return fail(SV_FAILURE, rc);
    read->read_number = number;
    read->proc_number = proc->proc_number;
    read->text_mode = 1;
    TextReading& t = read->text;
    t.front_region = front_region;
    t.back_region = back_region;

    OcrBinding binding;
    if (!bind_engine(ocr, event, binding)) return fail(SV_NO_READ_ENTRY, rc);
    struct Side {
        BITMAPINFOHEADER* image;
        const PixelRegion* region;
        char* text;
        CharBox* boxes;
    };
    const Side sides[2] = {{proc->front_image, &t.front_region, t.front_text, t.front_boxes},
                           {proc->back_image, &t.back_region, t.back_text, t.back_boxes}};
    for (int side = 0; side < 2; ++side) {
        const Side& s = sides[side];
        // An engine that reports no box leaves an empty list.
        s.boxes[0].code = kEndMarker;
        const int code = read_side(binding, s.image, *s.region, side, s.text, s.boxes);
        if (code != SV_OK) return fail(code, rc);
        convert_text(s.text);
    }

    const BoxMargins margins = box_margins(proc->mode, method);
    const int n_front = terminate_boxes(t.front_boxes);
    const int n_back = terminate_boxes(t.back_boxes);
    convert_boxes(t.front_boxes, n_front, front->biWidth, front->biHeight, margins, true);
    convert_boxes(t.back_boxes, n_back, back->biWidth, back->biHeight, margins, false);

    if (method == SV_CHARS_MATCHING_METHOD) {
        judge_by_matching(*proc, *read);
    } else {
        const int code = judge_by_holes(*proc, *read, method);
        if (code != SV_OK) return fail(code, rc);
    }
    if (dump_reading(*proc, *read) != SV_OK) return fail(SV_FAILURE, rc);
    rc = SV_OK;
    return read.release();
}

int judge_region(DocProcInstance* proc, const float* region, unsigned char& authentic) {
    authentic = 0;
    if (proc == nullptr) return SV_NULL_INSTANCE;
    std::int32_t number = 0;
    if (!take_read_number(*proc, number)) return SV_FAILURE;
    if (region == nullptr) return SV_EMPTY_REGION;
    const bool back = proc->pattern_side == 1;
    const BITMAPINFOHEADER* image = back ? proc->back_image : proc->front_image;
    PixelRegion pixels{};
    if (!to_pixels(region, image->biWidth, image->biHeight, image->biXPelsPerMeter, back, pixels))
        return SV_EMPTY_REGION;

    ReadPtr read(new_read_instance());
    if (!read) return SV_FAILURE;
    read->read_number = number;
    read->proc_number = proc->proc_number;
    read->text_mode = 0;
    read->area.region = pixels;
    read->criteria =
        select_criteria(proc->mode, proc->front_image->biBitCount, proc->pattern_side, SV_HOLES_RECOGNITION_METHOD);
    const int verdict = judge_holes(*proc, read->criteria, kNoCode, pixels.x, pixels.x + pixels.width - 1, pixels.y,
                                    pixels.y + pixels.height - 1, kRegionHoleLimit, read->area.region_result);
    if (verdict < 0) return verdict;
    read->authentic = static_cast<std::uint8_t>(verdict);
    if (dump_reading(*proc, *read) != SV_OK) return SV_FAILURE;
    authentic = read->authentic;
    return SV_OK;
}

}  // namespace sievra
