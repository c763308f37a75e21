// See fake_engine.h. Built as several shared libraries by the test folder.
#include "fake_engine.h"

#include <sys/eventfd.h>
#include <unistd.h>

#include <cstring>
#include <mutex>

namespace {

fake_engine::Script g_script;
// The recorded arguments of concurrent calls (not used by the variant
// without DECODE_ReadText).
[[maybe_unused]] std::mutex g_record_lock;

[[maybe_unused]] bool event_signalled(void* event) {
    if (event == nullptr) return false;
    const int fd = static_cast<int>(reinterpret_cast<std::intptr_t>(event));
    std::uint64_t value = 0;
    return ::read(fd, &value, sizeof value) == static_cast<ssize_t>(sizeof value) && value > 0;
}

}  // namespace

#define FAKE_EXPORT extern "C" __attribute__((visibility("default")))

FAKE_EXPORT fake_engine::Script* fake_engine_script() { return &g_script; }

#ifndef FAKE_ENGINE_NO_READ_TEXT
FAKE_EXPORT std::int32_t DECODE_ReadText(void* /*image*/, std::int32_t x, std::int32_t y, std::int32_t width,
                                         std::int32_t height, std::int32_t side, std::uint8_t* options,
                                         std::int32_t capacity, char* text, fake_engine::Box* boxes) {
    fake_engine::Calls& calls = g_script.calls;
    const int s = side == 1 ? 1 : 0;
    ++calls.read_text;
    {
        const std::lock_guard<std::mutex> record(g_record_lock);
        calls.x[s] = x;
        calls.y[s] = y;
        calls.width[s] = width;
        calls.height[s] = height;
        calls.side[s] = side;
        calls.capacity = capacity;
        std::memcpy(calls.options, options, sizeof calls.options);
        if (g_script.event != nullptr) calls.event_signalled_before_read = event_signalled(g_script.event) ? 1 : 0;
    }
    const fake_engine::SideScript& script = g_script.sides[s];
    const int bytes = script.text_bytes >= 0 ? script.text_bytes : static_cast<int>(std::strlen(script.text)) + 1;
    std::memcpy(text, script.text, static_cast<std::size_t>(bytes));
    std::memcpy(boxes, script.boxes, sizeof(fake_engine::Box) * static_cast<std::size_t>(script.box_count));
    if (script.end_marker) {
        fake_engine::Box end{};
        end.code = 0xFF;
        boxes[script.box_count] = end;
    }
    return script.result;
}
#endif

#ifndef FAKE_ENGINE_NO_MODE_ON
FAKE_EXPORT void DECODE_SetCaptureModeOn() { ++g_script.calls.capture_on; }
FAKE_EXPORT void DECODE_SetFastModeOn() { ++g_script.calls.fast_on; }
#endif
FAKE_EXPORT void DECODE_SetCaptureModeOff() { ++g_script.calls.capture_off; }
FAKE_EXPORT void DECODE_SetFastModeOff() { ++g_script.calls.fast_off; }
