#include "reading/data_codewords.h"

#include <cmath>
#include <span>

namespace lattix {

void VoteRun::clear() {
    values.fill(0);
    lines.fill(0);
    count = 0;
}

void VoteRun::add(int value, int line) {
    if (count >= kMaxVoteMembers) return;
    values[static_cast<std::size_t>(count)] = value;
    lines[static_cast<std::size_t>(count)] = line;
    ++count;
}

void resolve_vote(const VoteRun& run, int& value, int& line) {
    const IntModeResult m = mode(std::span<const int>(run.values.data(), static_cast<std::size_t>(run.count)));
    value = m.value;
    line = run.lines[0];
    for (int k = 0; k < run.count; ++k)
        if (run.values[static_cast<std::size_t>(k)] == m.value) {
            line = run.lines[static_cast<std::size_t>(k)];
            break;
        }
}

int expected_cluster(int s, double lines_per_row) {
    const double row = std::ceil(s / lines_per_row);
    return 3 * static_cast<int>(floored_mod(row - 1, 3.0));
}

namespace {

// The row (from 1) of scan line s: an even share of the lines, or the map.
double row_of_line(int s, double lines_per_row, const RowMap* map) {
    if (map == nullptr) return std::ceil(s / lines_per_row);
    return std::ceil((s - map->offset) / map->lines_per_row);
}

// Writes the run's winner into its cell (row from its scan line).
void write_vote(const VoteRun& run, double lines_per_row, const RowMap* map, int column, Matrix& codewords) {
    int value = 0, line = 1;
    resolve_vote(run, value, line);
    const double row = row_of_line(line, lines_per_row, map);
    if (row >= 1 && row <= static_cast<double>(codewords.rows))
        codewords.cell(static_cast<std::size_t>(row) - 1, static_cast<std::size_t>(column)) = value;
}

}  // namespace

int read_data_codewords(const BitGrid& image, double scan_lines, double line_length, double start_column,
                        double symbol_rows, double symbol_columns, double rounding_floor,
                        std::vector<double>& module_widths, Matrix& codewords, ReadDirection direction,
                        const RowMap* map) {
    const int rows = symbol_rows > 0 ? static_cast<int>(std::min(symbol_rows, 90.0)) : 0;
    const int columns = symbol_columns > 0 ? static_cast<int>(std::min(symbol_columns, 30.0)) : 0;
    codewords = Matrix(static_cast<std::size_t>(rows), static_cast<std::size_t>(columns), -1.0);
    const int lines = std::min(image.height, scan_lines > 0 ? static_cast<int>(std::min(scan_lines, 1e9)) : 0);
    if (rows == 0 || columns == 0 || lines == 0) return rows * columns;

    const int length = static_cast<int>(line_length);
    if (map != nullptr && !(map->lines_per_row >= 1)) return rows * columns;
    const double lines_per_row = map != nullptr ? map->lines_per_row : static_cast<double>(lines) / rows;
    const int run_span = 3 * static_cast<int>(round_half_away(lines_per_row));
    const int h = lines;
    if (module_widths.size() < static_cast<std::size_t>(h)) module_widths.resize(static_cast<std::size_t>(h), 0.0);
    VoteRun run;
    double x = start_column;

    for (int j = 0; j < columns; ++j) {
        const double mw = mean_of_nonzero(module_widths);
        x = round_half_away(x + 17 * mw);
        std::fill(module_widths.begin(), module_widths.end(), 0.0);
        std::size_t next_width = 0;
        run.clear();
        run.cluster = -1;
        for (int s = 1; s <= h; ++s) {
            const double row = row_of_line(s, lines_per_row, map);
            const int wanted =
                map == nullptr ? expected_cluster(s, lines_per_row) : 3 * static_cast<int>(floored_mod(row - 1, 3.0));
            if (map != nullptr && (row < 1 || row > rows)) {
                if (s == h && run.count > 0) write_vote(run, lines_per_row, map, j, codewords);
                if (s == h) run.clear();
                continue;
            }
            const CodewordRead read = read_codeword(image.row(s - 1), x, mw, length, rounding_floor, direction, wanted);
            if (read.value != -1) {
                if (next_width < module_widths.size()) module_widths[next_width++] = read.module_width;
                if (s == 1 && map == nullptr) {
                    run.add(read.value, s);
                    run.cluster = 0;
                } else if (row <= rows && read.cluster == wanted) {
                    if (run.cluster == wanted && s <= run.lines[0] + run_span - 1) {
                        run.add(read.value, s);
                    } else if (run.count == 0) {
                        run.add(read.value, s);
                    } else {
                        write_vote(run, lines_per_row, map, j, codewords);
                        run.clear();
                        run.add(read.value, s);
                    }
                    run.cluster = wanted;
                }
            }
            if (s == h && run.count > 0) {
                write_vote(run, lines_per_row, map, j, codewords);
                run.clear();
                run.cluster = -1;
            }
        }
    }
    int unread = 0;
    for (double cell : codewords.cells)
        if (cell == -1) ++unread;
    return unread;
}

}  // namespace lattix
