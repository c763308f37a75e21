#include "reading/ocr_binding.h"

#include "platform/event.h"
#include "platform/modules.h"
#include "sievra.h"

namespace sievra {
namespace {

template <typename Fn>
Fn entry(HMODULE module, const char* name) {
    return reinterpret_cast<Fn>(platform::find_procedure(module, name));
}

}  // namespace

bool bind_engine(HMODULE module, HANDLE event, OcrBinding& binding) {
    binding = OcrBinding{};
    binding.event = event;
    if (module == nullptr) return false;
    binding.read_text = entry<ReadTextFn>(module, kReadTextEntry);
    binding.capture_on = entry<ModeFn>(module, kCaptureOnEntry);
    binding.capture_off = entry<ModeFn>(module, kCaptureOffEntry);
    binding.fast_on = entry<ModeFn>(module, kFastOnEntry);
    binding.fast_off = entry<ModeFn>(module, kFastOffEntry);
    return binding.read_text != nullptr;
}

ReadOptions read_options() {
    ReadOptions options{};
    options.bytes[0] = 'M';
    options.bytes[1] = 'N';
    options.bytes[2] = 'S';
    options.bytes[3] = 1;
    options.bytes[4] = 1;
    return options;
}

int read_side(const OcrBinding& binding, BITMAPINFOHEADER* image, const PixelRegion& region, int side, char* text,
              CharBox* boxes) {
    if (binding.capture_on != nullptr && binding.capture_off != nullptr) binding.capture_off();
    if (binding.fast_on != nullptr && binding.fast_off != nullptr) binding.fast_off();
    ReadOptions options = read_options();
    platform::set_event(binding.event);
    const std::int32_t r = binding.read_text(image, region.x, region.y, region.width, region.height, side, &options,
                                             kTextCapacity, text, boxes);
    if (r >= 0) return SV_OK;
    return r == kEngineOutOfMemory ? SV_READ_FAILED_4 : SV_READ_FAILED;
}

}  // namespace sievra
