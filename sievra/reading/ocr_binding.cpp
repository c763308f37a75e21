#include "reading/ocr_binding.h"

#include "platform/event.h"
#include "platform/modules.h"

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
    binding.readText = entry<ReadTextFn>(module, kReadTextEntry);
    binding.captureOn = entry<ModeFn>(module, kCaptureOnEntry);
    binding.captureOff = entry<ModeFn>(module, kCaptureOffEntry);
    binding.fastOn = entry<ModeFn>(module, kFastOnEntry);
    binding.fastOff = entry<ModeFn>(module, kFastOffEntry);
    return binding.readText != nullptr;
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

int read_side(const OcrBinding& binding, BITMAPINFOHEADER* image, const PixelRegion& region, int side,
              char* text, CharBox* boxes) {
    if (binding.captureOn != nullptr && binding.captureOff != nullptr) binding.captureOff();
    if (binding.fastOn != nullptr && binding.fastOff != nullptr) binding.fastOff();
    ReadOptions options = read_options();
    platform::set_event(binding.event);
    const std::int32_t r = binding.readText(image, region.x, region.y, region.width, region.height, side,
                                            &options, kTextCapacity, text, boxes);
    if (r >= 0) return 0;
    return r == -4 ? -9 : -8;
}

}  // namespace sievra
