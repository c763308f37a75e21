#include "document/straighten.h"

#include <cmath>
#include <cstring>
#include <memory>

#include "common/dib.h"
#include "sievra.h"

namespace sievra {
namespace {

constexpr int kWorkBytes = 512;

using common::DibPtr;

}  // namespace

void fill_skew_params(SkewParams& params, int x_resolution, int y_resolution, void* work) {
    std::memset(&params, 0, sizeof params);
    params.tag[0] = '2';
    params.tag[1] = 'F';
    params.work = work;
    params.x_resolution_code = x_resolution == kResolution200 ? 1 : 11;
    params.y_resolution_code = y_resolution == kResolution200 ? 1 : 11;
    params.bit_count = 8;
}

SystemFrame frame_from(const SkewParams& params) {
    SystemFrame frame{};
    if (params.origin_selector == 1) {
        frame.origin_flag = 1;
        frame.o = {static_cast<float>(params.origin2_x), static_cast<float>(params.origin2_y)};
    } else {
        frame.o = {static_cast<float>(params.origin1_x), static_cast<float>(params.origin1_y)};
    }
    frame.u1 = {std::cos(params.angle1), std::sin(params.angle1)};
    frame.u2 = {std::cos(params.angle2), std::sin(params.angle2)};
    return frame;
}

int straighten_side(const Straightener& straightener, const BITMAPINFOHEADER* input, BITMAPINFOHEADER*& output,
                    SystemFrame& frame) {
    output = nullptr;
    if (straightener.straighten == nullptr || straightener.release == nullptr) return SV_NO_STRAIGHTENED_IMAGE;
    DibPtr grey8;
    const BITMAPINFOHEADER* source = input;
    if (input->biBitCount != 8) {
        grey8.reset(common::convert_to_grey8(input));
        if (!grey8) return SV_FAILURE;
        source = grey8.get();
    }
    std::uint8_t work[kWorkBytes] = {};
    SkewParams params;
    fill_skew_params(params, input->biXPelsPerMeter, input->biYPelsPerMeter, work);
    std::uint8_t* rows =
        straightener.straighten(common::pixel_rows(source), source->biWidth, source->biHeight, 0, &params);
    if (rows == nullptr) return SV_NO_STRAIGHTENED_IMAGE;
    // The straightener says how large its image is but not how large its
    // buffer is: only an image no larger than the one it was given is
    // taken, so that the copy below cannot run past the buffer of a
    // straightener that keeps the input's size.
    const int width = params.width;
    const int height = params.height;
    if (width < 1 || height < 1 || width > source->biWidth || height > source->biHeight) {
        straightener.release(rows);
        return SV_NO_STRAIGHTENED_IMAGE;
    }
    DibPtr straight(common::new_dib(width, height, 8, input->biXPelsPerMeter, input->biYPelsPerMeter));
    if (straight) {
        std::memcpy(common::pixel_rows(straight.get()), rows,
                    static_cast<std::size_t>(height) * static_cast<std::size_t>(common::row_stride(8, width)));
    }
    grey8.reset();
    if (straight && input->biBitCount == 4) straight.reset(common::convert_to_grey4(straight.get()));
    straightener.release(rows);
    if (!straight) return SV_FAILURE;
    frame = frame_from(params);
    output = straight.release();
    return SV_OK;
}

}  // namespace sievra
