// A scripted OCR engine for the reading tests: it answers DECODE_ReadText
// with what the test put into its script, and counts the calls it gets.
// Variants of the same source leave out entries (see CMakeLists.txt).
#pragma once

#include <atomic>
#include <cstdint>
#include <ostream>

namespace fake_engine {

struct Box {
    std::int32_t y0, y1, x0, x1;
    std::uint8_t code;
    std::uint8_t padding[3];
};

struct SideScript {
    std::int32_t result = 0;  // returned by DECODE_ReadText
    char text[600] = {};      // copied with strcpy-like semantics up to `text_bytes`
    int text_bytes = -1;      // bytes to copy (-1: strlen + 1)
    Box boxes[300] = {};
    int box_count = 0;       // boxes copied
    bool end_marker = true;  // append the end marker after them
};

// A call counter that readings on several threads may count up at once;
// copied (a fresh script is assigned) by its value.
class Counter {
public:
    Counter() = default;
    Counter(const Counter& other) : n_(other.n_.load()) {}
    Counter& operator=(const Counter& other) {
        n_ = other.n_.load();
        return *this;
    }
    Counter& operator++() {
        ++n_;
        return *this;
    }
    operator int() const { return n_.load(); }

private:
    std::atomic<int> n_{0};
};
inline std::ostream& operator<<(std::ostream& os, const Counter& c) { return os << static_cast<int>(c); }

// What the engine was called with. The counters count every call; the
// arguments are those of the last call of each side, recorded under the
// engine's lock.
struct Calls {
    Counter read_text;
    Counter capture_off;
    Counter fast_off;
    Counter capture_on;
    Counter fast_on;
    std::int32_t x[2] = {}, y[2] = {}, width[2] = {}, height[2] = {}, side[2] = {};
    std::int32_t capacity = 0;
    std::uint8_t options[28] = {};
    int event_signalled_before_read = -1;  // 1 when the event was set at the call
};

struct Script {
    SideScript sides[2];
    void* event = nullptr;  // when set, the engine checks it is signalled
    Calls calls;
};

// Exported by the engine: the script it follows (the test writes it).
using ScriptFn = Script* (*)();
inline constexpr const char* kScriptEntry = "fake_engine_script";

}  // namespace fake_engine
