#include "reading/row_indicators.h"

#include "numeric/array_helpers.h"
#include "reading/read_codeword.h"
#include "reading/row_placement.h"

namespace lattix {

namespace {

enum class Side { Left, Right };

RowIndicators read_indicators(const BitGrid& image, double scan_lines, double line_length, double column,
                              double module_width, double floor, Side side) {
    RowIndicators out;
    const double modules = side == Side::Left ? 17 : 18;
    out.column = column + round_half_away(modules * module_width);
    const int lines = scan_lines > 0 ? static_cast<int>(std::min(scan_lines, 1e9)) : 0;
    const std::size_t slots = static_cast<std::size_t>(lines);
    out.row_group.assign(slots, -1);
    out.column_count.assign(slots, -1);
    out.error_row.assign(slots, -1);
    out.row_number.assign(slots, -1);
    out.module_widths.assign(side == Side::Left ? static_cast<std::size_t>(std::max(image.height, 0)) : slots, 0.0);
    const int length = static_cast<int>(line_length);
    const ReadDirection direction = side == Side::Left ? ReadDirection::Forward : ReadDirection::Reverse;
    std::size_t next_width = 0;
    for (int s = 0; s < lines && s < image.height; ++s) {
        const CodewordRead read =
            read_codeword(image.row(s), out.column, module_width, length, floor, direction, kAnyCluster);
        if (read.value == -1) continue;
        if (next_width < out.module_widths.size()) out.module_widths[next_width++] = read.module_width;
        const int info = floored_mod(read.value, 30);
        std::vector<int>* target = nullptr;
        switch (read.cluster) {
            case 0: target = side == Side::Left ? &out.row_group : &out.column_count; break;
            case 3: target = side == Side::Left ? &out.error_row : &out.row_group; break;
            case 6: target = side == Side::Left ? &out.column_count : &out.error_row; break;
            default: break;
        }
        if (target != nullptr) (*target)[static_cast<std::size_t>(s)] = info;
        out.row_number[static_cast<std::size_t>(s)] = indicator_row_number(read.value, read.cluster);
    }
    return out;
}

}  // namespace

RowIndicators read_left_indicators(const BitGrid& image, double scan_lines, double line_length, double start_column,
                                   double module_width, double rounding_floor) {
    return read_indicators(image, scan_lines, line_length, start_column, module_width, rounding_floor, Side::Left);
}

RowIndicators read_right_indicators(const BitGrid& mirrored, double scan_lines, double line_length, double stop_column,
                                    double module_width, double rounding_floor) {
    return read_indicators(mirrored, scan_lines, line_length, stop_column, module_width, rounding_floor, Side::Right);
}

}  // namespace lattix
