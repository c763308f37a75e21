#include "pipeline/binarize_dib.h"

#include <new>

#include "pipeline/dib_io.h"
#include "platform/heap.h"
#include "tonalis.h"

namespace tonalis {

int binarize_dib(const BITMAPINFOHEADER* input, BITMAPINFOHEADER** output, Decision decide) {
    if (output == nullptr || decide == nullptr) return TONALIS_BAD_IMAGE;
    const std::optional<InputLayout> layout = accept_input(input);
    if (!layout) return TONALIS_BAD_IMAGE;
    try {
        const cv::Mat decision = decide(copy_grey_rows(input, *layout));
        if (decision.empty() || decision.size() != cv::Size(layout->width, layout->height) ||
            decision.type() != CV_8UC1) {
            return TONALIS_BAD_IMAGE;
        }
        void* block = platform::global_alloc(layout->output_block);
        if (block != nullptr) {
            write_1bit_dib(decision, input->biXPelsPerMeter, block, layout->output_block);
        }
        *output = static_cast<BITMAPINFOHEADER*>(block);
        return 0;
    } catch (const cv::Exception&) {
        return TONALIS_PROCESSING_FAILED;
    } catch (const std::bad_alloc&) {
        return TONALIS_PROCESSING_FAILED;
    } catch (...) {
        return TONALIS_PROCESSING_FAILED;
    }
}

}  // namespace tonalis
