#include "output_form.h"

#include <cmath>

namespace perfocr {

PerfocrCharBox engine_box(const ReadChar& ch, const OutputFrame& frame) {
    // Pixel (i, j) covers [i, i+1) x [j, j+1): the box's first and last
    // pixels of the continuous grid box.
    int x0 = static_cast<int>(std::lround(ch.x0));
    int x1 = static_cast<int>(std::lround(ch.x1)) - 1;
    int y0 = static_cast<int>(std::lround(ch.y0));
    int y1 = static_cast<int>(std::lround(ch.y1)) - 1;
    if (x1 < x0) x1 = x0;
    if (y1 < y0) y1 = y0;
    if (frame.front) {
        const int mx0 = frame.image_width - 1 - x1;
        x1 = frame.image_width - 1 - x0;
        x0 = mx0;
    }
    if (frame.grid_offsets) {
        y0 -= 2;
        y1 -= 1;
        x0 -= 1;
    }
    PerfocrCharBox box{};
    box.y0 = y0;
    box.y1 = y1;
    box.x0 = x0;
    box.x1 = x1;
    box.code = ch.code;
    return box;
}

int write_reading(const std::vector<std::vector<ReadChar>>& lines, const OutputFrame& frame, std::int32_t capacity,
                  char* text, PerfocrCharBox* boxes) {
    // The text needs its marker and its NUL; every character may need a
    // '_' before it.
    const std::int64_t room = static_cast<std::int64_t>(capacity) - 1;
    std::int64_t used = 0;
    int count = 0;
    text[used++] = '>';
    bool full = false;
    for (std::size_t l = 0; l < lines.size() && !full; ++l) {
        if (l > 0 && !lines[l].empty()) {
            if (used + 2 > room) break;  // a separator alone is not worth writing
            text[used++] = '_';
        }
        for (const ReadChar& ch : lines[l]) {
            if (used + 1 > room || count + 1 >= PERFOCR_MAX_BOXES) {
                full = true;
                break;
            }
            text[used++] = static_cast<char>(ch.code);
            boxes[count++] = engine_box(ch, frame);
        }
    }
    text[used] = '\0';
    PerfocrCharBox end{};
    end.code = PERFOCR_END_OF_BOXES;
    boxes[count] = end;
    return count;
}

}  // namespace perfocr
