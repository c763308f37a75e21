/*
 * Builds what the tests feed to the library: bitmaps filled from a level function, hand-filled
 * documents, scripted-engine boxes, and straighteners that merely copy their input. The three
 * straightener factories return the same pair of functions and differ only in the shared atomics
 * they set, which copy_rows reads when it runs. The latest factory call therefore also governs
 * straighteners handed out earlier. No factory touches the call and release counts, so a test
 * relying on a failure index or a release count calls reset_straightener_calls() first.
 */
#include "sievra_test_support.h"

#include <atomic>
#include <cstring>

#include "platform/heap.h"

namespace sievra_test {

DibPtr make_scan(int width, int height, int depth, int dpi, const std::function<int(int, int)>& level) {
    DibPtr dib(common::new_dib(width, height, depth, pels(dpi), pels(dpi)));
    if (!dib) return dib;
    std::uint8_t* rows = common::pixel_rows(dib.get());
    const auto stride = static_cast<std::size_t>(common::row_stride(depth, width));
    for (int y = 0; y < height; ++y) {
        std::uint8_t* row = rows + static_cast<std::size_t>(y) * stride;
        for (int x = 0; x < width; ++x) {
            const int v = level(x, y);
            if (depth == 24 || depth == 32) {
                std::uint8_t* p = row + static_cast<std::size_t>(x) * (depth / 8);
                p[0] = p[1] = p[2] = static_cast<std::uint8_t>(v);
            } else {
                // The row pointer is already advanced to line y, so the row argument stays 0.
                common::write_pixel(depth, row, stride, x, 0, v);
            }
        }
    }
    return dib;
}

std::function<int(int, int)> banded(std::vector<int> lengths, bool first_dark, int dark, int light) {
    // Captures by value, so the function outlives the caller's list. With lengths {10, 5} and
    // first_dark, rows 0 to 9 are dark, 10 to 14 light, and 15 onwards light by the fallback. A
    // zero length covers no row but still flips the colour.
    return [=](int, int y) {
        int start = 0;
        bool is_dark = first_dark;
        for (int length : lengths) {
            if (y < start + length) return is_dark ? dark : light;
            start += length;
            is_dark = !is_dark;
        }
        return light;
    };
}

namespace {

std::atomic<int> g_calls{0};
std::atomic<int> g_fail_at{-1};
std::atomic<int> g_released{0};
std::atomic<int> g_extra_width{0};
std::atomic<int> g_extra_height{0};

std::uint8_t* copy_rows(const std::uint8_t* rows, std::int32_t width, std::int32_t height, std::int32_t,
                        SkewParams* params) {
    // The count before the increment is this call's 0-based number, and failing calls are counted
    // too. A g_fail_at of -1 matches no call, because the count starts at 0 and goes up.
    const int call = g_calls++;
    if (call == g_fail_at.load()) return nullptr;
    const auto bytes = static_cast<std::size_t>(common::row_stride(8, width)) * static_cast<std::size_t>(height);
    auto* out = static_cast<std::uint8_t*>(std::malloc(bytes));
    if (out == nullptr) return nullptr;
    std::memcpy(out, rows, bytes);
    params->width = width + g_extra_width;
    params->height = height + g_extra_height;
    params->angle1 = 0.0f;
    params->angle2 = static_cast<float>(M_PI / 2);
    params->origin_selector = 0;
    params->origin1_x = 0;
    params->origin1_y = 0;
    return out;
}

void release_rows(std::uint8_t* rows) {
    // Null is not counted, so the total compares directly with the number of buffers handed out.
    if (rows != nullptr) ++g_released;
    std::free(rows);
}

}  // namespace

sievra::Straightener identity_straightener() {
    g_fail_at = -1;
    g_extra_width = g_extra_height = 0;
    return {nullptr, &copy_rows, &release_rows};
}

sievra::Straightener oversized_straightener(int extra_width, int extra_height) {
    g_fail_at = -1;
    g_extra_width = extra_width;
    g_extra_height = extra_height;
    return {nullptr, &copy_rows, &release_rows};
}

sievra::Straightener failing_straightener(int fail_at) {
    g_fail_at = fail_at;
    g_extra_width = g_extra_height = 0;
    return {nullptr, &copy_rows, &release_rows};
}

void reset_straightener_calls() {
    g_calls = 0;
    g_released = 0;
}

int released_buffers() { return g_released; }

HandDocument::HandDocument(int mode, int width, int height, int bit_count) {
    const int resolution = mode == 0 ? sievra::kResolution200 : sievra::kResolution300;
    front.reset(sievra::new_working_image(width, height, bit_count, resolution));
    back.reset(sievra::new_working_image(width, height, bit_count, resolution));
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            front->write_grey(x, y, front->max_level);
            back->write_grey(x, y, back->max_level);
        }
    proc.mode = mode;
    proc.bit_count = bit_count;
    proc.pattern_present = 1;
    proc.hole_template = sievra::library().hole_templates[mode];
    proc.glyph_table = sievra::library().glyph_table;
    // proc only borrows these images; front and back own them, so proc must not be used after this
    // object ends.
    proc.front_work = front.get();
    proc.back_work = back.get();
    const sievra::SystemFrame identity{{1, 0}, {0, 1}, {0, 0}, 0};
    proc.front_system = identity;
    proc.back_system = identity;
}

void HandDocument::add_light_band(int first, int last) {
    sievra::PatternRecord& p = proc.pattern;
    p.light[p.light_count++] = {first, last};
}

FakeEngine::FakeEngine(const char* path) {
    module = platform::load_module(path);
    if (module != nullptr) {
        auto fn = reinterpret_cast<fake_engine::ScriptFn>(platform::find_procedure(module, fake_engine::kScriptEntry));
        if (fn != nullptr) script = fn();
    }
    reset();
}

FakeEngine::~FakeEngine() { platform::free_module(module); }

void FakeEngine::reset() {
    if (script != nullptr) *script = fake_engine::Script{};
}

fake_engine::Box box(int y0, int y1, int x0, int x1, char code) {
    fake_engine::Box b{};
    b.y0 = y0;
    b.y1 = y1;
    b.x0 = x0;
    b.x1 = x1;
    // Going through uint8_t makes '\xFF' come out as 255 even where char is signed.
    b.code = static_cast<std::uint8_t>(code);
    return b;
}

std::vector<std::string> lines_of(const char* text) {
    std::vector<std::string> lines;
    // "ab\0c\0\0" gives {"ab", "c"}: each step skips the line and its NUL, and an empty line stops
    // the loop. The guard caps the result at 256 lines.
    for (int guard = 0; guard < 256 && *text != '\0'; ++guard) {
        lines.emplace_back(text);
        text += lines.back().size() + 1;
    }
    return lines;
}

}  // namespace sievra_test
