#include "reading/create_reading.h"

#include <memory>

#include "core/library_state.h"
#include "holes/judge_holes.h"
#include "reading/conversions.h"
#include "reading/criteria.h"
#include "reading/judge.h"
#include "reading/ocr_binding.h"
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

DocReadInstance* create_reading(DocProcInstance* proc, HMODULE ocr, HANDLE event, const float* region,
                                int method, int& rc) {
    if (method < 0 || method > 2) return fail(-13, rc);
    if (proc == nullptr) return fail(-1, rc);
    std::int32_t number = 0;
    if (!take_read_number(*proc, number)) return fail(-4, rc);
    if (region == nullptr) return fail(-3, rc);
    const BITMAPINFOHEADER* front = proc->frontImage;
    const BITMAPINFOHEADER* back = proc->backImage;
    PixelRegion front_region{}, back_region{};
    if (!to_pixels(region, front->biWidth, front->biHeight, front->biXPelsPerMeter, false, front_region) ||
        !to_pixels(region, back->biWidth, back->biHeight, back->biXPelsPerMeter, true, back_region))
        return fail(-3, rc);

    ReadPtr read(new_read_instance());
    if (!read) return fail(-4, rc);
    read->readNumber = number;
    read->procNumber = proc->procNumber;
    read->textMode = 1;
    TextReading& t = read->text;
    t.frontRegion = front_region;
    t.backRegion = back_region;

    OcrBinding binding;
    if (!bind_engine(ocr, event, binding)) return fail(-7, rc);
    struct Side {
        BITMAPINFOHEADER* image;
        const PixelRegion* region;
        char* text;
        CharBox* boxes;
    };
    const Side sides[2] = {{proc->frontImage, &t.frontRegion, t.frontText, t.frontBoxes},
                           {proc->backImage, &t.backRegion, t.backText, t.backBoxes}};
    for (int side = 0; side < 2; ++side) {
        const Side& s = sides[side];
        // An engine that reports no box leaves an empty list.
        s.boxes[0].code = kEndMarker;
        const int code = read_side(binding, s.image, *s.region, side, s.text, s.boxes);
        if (code != 0) return fail(code, rc);
        convert_text(s.text);
    }

    const BoxMargins margins = box_margins(proc->mode, method);
    const int n_front = terminate_boxes(t.frontBoxes);
    const int n_back = terminate_boxes(t.backBoxes);
    convert_boxes(t.frontBoxes, n_front, front->biWidth, front->biHeight, margins, true);
    convert_boxes(t.backBoxes, n_back, back->biWidth, back->biHeight, margins, false);

    if (method == 2) {
        judge_by_matching(*proc, *read);
    } else {
        const int code = judge_by_holes(*proc, *read, method);
        if (code != 0) return fail(code, rc);
    }
    if (dump_reading(*proc, *read) != 0) return fail(-4, rc);
    rc = 0;
    return read.release();
}

int judge_region(DocProcInstance* proc, const float* region, unsigned char& authentic) {
    authentic = 0;
    if (proc == nullptr) return -1;
    std::int32_t number = 0;
    if (!take_read_number(*proc, number)) return -4;
    if (region == nullptr) return -3;
    const bool back = proc->patternSide == 1;
    const BITMAPINFOHEADER* image = back ? proc->backImage : proc->frontImage;
    PixelRegion pixels{};
    if (!to_pixels(region, image->biWidth, image->biHeight, image->biXPelsPerMeter, back, pixels)) return -3;

    ReadPtr read(new_read_instance());
    if (!read) return -4;
    read->readNumber = number;
    read->procNumber = proc->procNumber;
    read->textMode = 0;
    read->area.region = pixels;
    read->criteria = select_criteria(proc->mode, proc->frontImage->biBitCount, proc->patternSide, 1);
    const int verdict = judge_holes(*proc, read->criteria, kNoCode, pixels.x, pixels.x + pixels.width - 1,
                                    pixels.y, pixels.y + pixels.height - 1, kRegionHoleLimit,
                                    read->area.regionResult);
    if (verdict < 0) return verdict;
    read->authentic = static_cast<std::uint8_t>(verdict);
    if (dump_reading(*proc, *read) != 0) return -4;
    authentic = read->authentic;
    return 0;
}

}  // namespace sievra
