#include <new>

#include <opencv2/core.hpp>

#include "pipeline/dib_io.h"
#include "pipeline/pipeline.h"
#include "platform/heap.h"
#include "tonalis.h"

int DOvuridi(BITMAPINFOHEADER* input, int, double, BITMAPINFOHEADER** output) {
    if (output == nullptr) return TONALIS_BAD_IMAGE;
    const std::optional<tonalis::InputLayout> layout = tonalis::accept_input(input);
    if (!layout) return TONALIS_BAD_IMAGE;
    try {
        const cv::Mat decision = tonalis::binarize_page(tonalis::copy_grey_rows(input, *layout));
        if (decision.empty()) return TONALIS_BAD_IMAGE;
        void* block = platform::global_alloc(layout->output_block);
        if (block != nullptr) {
            tonalis::write_1bit_dib(decision, input->biXPelsPerMeter, block,
                                    layout->output_block);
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
