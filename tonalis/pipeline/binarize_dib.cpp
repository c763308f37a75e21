/*
 * Runs a decision function on an accepted bitmap and hands the caller a 1-bit block. The caller's
 * pointer is written only once the status is 0.
 */
#include "pipeline/binarize_dib.h"

#include "pipeline/dib_io.h"
#include "platform/exception_guard.h"
#include "platform/heap.h"
#include "tonalis.h"

namespace tonalis {

int binarize_dib(const BITMAPINFOHEADER* input, BITMAPINFOHEADER** output, Decision decide) {
    if (output == nullptr || decide == nullptr) return TONALIS_BAD_IMAGE;
    const std::optional<InputLayout> layout = accept_input(input);
    if (!layout) return TONALIS_BAD_IMAGE;
    // Lives outside the guarded lambda, so a block already allocated is still owned here when the
    // decision throws or declines, and is freed on return.
    platform::GlobalBlock<void> block;
    const int status = platform::guarded<int>(TONALIS_PROCESSING_FAILED, [&]() -> int {
        const cv::Mat grey = grey_rows(input, *layout);
        block.reset(platform::global_alloc(layout->output_block));
        // No room for the answer: the documented null output.
        if (!block) return 0;
        const BitRows rows = write_1bit_header(*layout, input->biXPelsPerMeter, block.get());
        return decide(grey, rows) ? 0 : TONALIS_BAD_IMAGE;
    });
    if (status != 0) return status;
    *output = static_cast<BITMAPINFOHEADER*>(block.release());
    return 0;
}

}  // namespace tonalis
