#include "decode/decode_symbol.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "front/binarize_local.h"
#include "front/filters.h"
#include "front/patterns.h"
#include "front/symbol_band.h"
#include "front/trim_margins.h"
#include "reading/data_codewords.h"
#include "reading/row_indicators.h"
#include "reading/row_placement.h"

namespace lattix {

// The error_row value holds the level in its quotient by 3 and the rows of the last, incomplete
// group in its remainder. For row_group 5, error_row 7 and column 3 the level is 2, the rows are
// (5 - 2) * 3 + 7 + 1 = 17, the columns 4 and the count 68.
SymbolSize symbol_size(double row_group, double error_row, double column) {
    SymbolSize size;
    size.level = std::floor(error_row / 3);
    size.rows = (row_group - size.level) * 3 + error_row + 1;
    size.columns = column + 1;
    size.count = size.rows * size.columns;
    return size;
}

bool symbol_size_valid(double row_group, double error_row, double column, const SymbolSize& size, double scan_lines,
                       double line_length) {
    return row_group >= 0 && column >= 0 && error_row >= 0 && size.rows > 0 && size.rows < scan_lines &&
           size.columns < line_length;
}

bool needs_mirrored_reading(int found, double row_group, double error_row, double column, double level, double unread) {
    const bool poor = found == 0 || row_group < 0 || column < 0 || error_row < 0 || std::pow(2.0, level) - 1 < unread;
    return poor && unread != 0;
}

// Negative entries are left out before the vote, so many unread rows cannot outvote a few good
// ones: -1, -1, -1, 4, 4, 5 gives 4.
double indicator_vote(const std::vector<int>& info) {
    std::vector<int> present;
    present.reserve(info.size());
    for (int v : info)
        if (v >= 0) present.push_back(v);
    if (present.empty()) return -1;
    return mode(std::span<const int>(present)).value;
}

namespace {

// A score must lie strictly above its floor, and the stop pattern has to reach twice the score of
// the start pattern.
constexpr double kStartScoreFloor = 0.1;
constexpr double kStopScoreFloor = 0.2;

BitGrid mirrored(const BitGrid& image) {
    BitGrid out = image;
    flip_left_right(std::span<std::uint8_t>(out.cells), static_cast<std::size_t>(out.height),
                    static_cast<std::size_t>(out.width));
    return out;
}

// Two quarter turns (rotate_quarter) in one step: turned by 180 degrees,
// cell (i, j) of an m x n image is cell (m - 1 - i, n - 1 - j), so the
// row-major cells come in reverse order.
BitGrid turned_180(const BitGrid& image) {
    BitGrid out(image.height, image.width);
    std::reverse_copy(image.cells.begin(), image.cells.end(), out.cells.begin());
    return out;
}

class Driver {
public:
    Driver(CodewordMatrix& codewords, SymbolDecode& out, double floor, double scan_lines, double line_length,
           bool place_rows)
        : codewords_(codewords), out_(out), floor_(floor), n_(scan_lines), L_(line_length), place_rows_(place_rows) {}

    // Start pattern, left indicators and the left-to-right data reading on
    // `image`. Returns the pattern's found flag; `start_position` gets the
    // left indicator column, or 1 when no usable start pattern was found.
    int upright(const BitGrid& image, double runs_start, double& start_position) {
        const PatternRuns runs = measure_pattern_runs(image, n_, L_, kStartRuns, runs_start);
        const PatternMatch start = find_start_pattern(runs, n_);
        if (!(start.found != 0 && start.score > kStartScoreFloor)) {
            out_.status = kSymbolNoStart;
            start_position = 1;
            return start.found;
        }
        RowIndicators indicators = read_left_indicators(image, n_, L_, start.column, start.module_width, floor_);
        start_position = indicators.column;
        if (take_indicators(indicators) && take_placement(indicators)) {
            Matrix matrix;
            out_.unread =
                read_data_codewords(image, n_, L_, indicators.column, out_.symbol_rows, out_.symbol_columns, floor_,
                                    indicators.module_widths, matrix, ReadDirection::Forward, row_map());
            store(matrix);
        } else {
            out_.status = kSymbolBadSizeUpright;
        }
        return start.found;
    }

    // Stop pattern, right indicators and the right-to-left data reading on
    // `image` mirrored. Returns false (status -6) when no usable stop
    // pattern was found.
    bool mirrored_reading(const BitGrid& image) {
        const BitGrid mirror = mirrored(image);
        const PatternRuns runs = measure_pattern_runs(mirror, n_, L_, kStopRuns);
        const PatternMatch stop = find_stop_pattern(runs, n_);
        if (!(stop.found != 0 && stop.score > kStopScoreFloor)) {
            out_.status = kSymbolNoStop;
            return false;
        }
        RowIndicators indicators = read_right_indicators(mirror, n_, L_, stop.column, stop.module_width, floor_);
        if (!take_indicators(indicators) || !take_placement(indicators)) {
            out_.status = kSymbolBadSizeMirrored;
            return true;
        }
        Matrix matrix;
        out_.unread = read_data_codewords(mirror, n_, L_, indicators.column, out_.symbol_rows, out_.symbol_columns,
                                          floor_, indicators.module_widths, matrix, ReadDirection::Reverse, row_map());
        flip_left_right(matrix);
        store(matrix);
        out_.status = std::pow(2.0, out_.level) - 1 >= out_.unread ? kSymbolOk : kSymbolTrimmedAway;
        return true;
    }

    bool retry_needed(int found) const { return needs_mirrored_reading(found, R_, E_, N_, out_.level, out_.unread); }

private:
    // Sets R, E, N from the indicator votes and writes the sizes; true when
    // the reading is valid.
    bool take_indicators(const RowIndicators& indicators) {
        // Votes and sizes are stored even when the size proves invalid, because retry_needed looks
        // at them afterwards.
        R_ = indicator_vote(indicators.row_group);
        E_ = indicator_vote(indicators.error_row);
        N_ = indicator_vote(indicators.column_count);
        const SymbolSize size = symbol_size(R_, E_, N_);
        out_.level = size.level;
        out_.symbol_rows = size.rows;
        out_.symbol_columns = size.columns;
        out_.codeword_count = size.count;
        return symbol_size_valid(R_, E_, N_, size, n_, L_);
    }

    // The rows the indicators name, when they tell more than the votes do
    // (rows past the count the votes give, within its row group, or rows
    // cut away at the top or bottom): the count, grown to the last row seen.
    // 0 when placing tells nothing new.
    int placed_rows(const RowIndicators& indicators, RowPlacement& p) const {
        p = place_rows(indicators.row_number);
        if (!p.found) return 0;
        const int indicated = static_cast<int>(out_.symbol_rows);
        int rows = indicated;
        // The row group bounds the count: 3 R + 1 .. 3 R + 3.
        if (p.last + 1 > rows && p.last < 3 * (static_cast<int>(R_) + 1) && p.last < kMaxSymbolRows) rows = p.last + 1;
        if (p.last >= rows) return 0;  // rows beyond any count the symbol allows
        if (rows == indicated && p.first == 0 && p.last + 1 == rows) return 0;
        return rows;
    }

    // Without placing, notes whether placing would read otherwise. With
    // it, places the rows and sets the count; false (no reading) when
    // placing tells nothing new, so that the reading is not repeated as it
    // was.
    bool take_placement(const RowIndicators& indicators) {
        placement_ = RowPlacement{};
        RowPlacement p;
        const int rows = placed_rows(indicators, p);
        if (!place_rows_) {
            if (rows > 0) out_.rows_to_place = true;
            return true;
        }
        if (rows == 0) return false;
        placement_ = p;
        out_.symbol_rows = rows;
        out_.codeword_count = rows * out_.symbol_columns;
        return symbol_size_valid(
            R_, E_, N_, SymbolSize{out_.level, out_.symbol_rows, out_.symbol_columns, out_.codeword_count}, n_, L_);
    }

    const RowMap* row_map() const { return placement_.found ? &placement_.map : nullptr; }

    void store(const Matrix& matrix) {
        const std::size_t count = matrix.rows * matrix.cols;
        // For a null or too small buffer decode_symbol sets the capacity to 0, so a non-empty
        // matrix is dropped here while the status and sizes are still reported.
        if (count > static_cast<std::size_t>(codewords_.capacity)) return;  // cannot happen for valid sizes
        std::copy(matrix.cells.begin(), matrix.cells.end(), codewords_.cells);
        codewords_.rows = static_cast<int>(matrix.rows);
        codewords_.cols = static_cast<int>(matrix.cols);
    }

    CodewordMatrix& codewords_;
    SymbolDecode& out_;
    double floor_;
    double n_;
    double L_;
    double R_ = -1, E_ = -1, N_ = -1;
    bool place_rows_ = false;
    RowPlacement placement_;
};

}  // namespace

PreparedSymbol prepare_symbol(const std::uint8_t* cutout, double H, double W, double mean_grey) {
    PreparedSymbol symbol;
    const TrimResult trimmed = trim_margins(cutout, H, W, mean_grey);
    if (trimmed.rows <= 0 || trimmed.cols <= 0) {
        symbol.trimmed_away = true;
        return symbol;
    }
    const BitGrid binary = binarize_local(filter_times12(trimmed.image));
    symbol.band = find_symbol_band(binary, trimmed.rows, trimmed.cols);
    return symbol;
}

void decode_prepared(const PreparedSymbol& symbol, CodewordMatrix& codewords, SymbolDecode& out, double rounding_floor,
                     bool place_rows) {
    out = SymbolDecode{};
    if (codewords.cells != nullptr && codewords.capacity >= kMaxCodewords) {
        std::fill(codewords.cells, codewords.cells + kMaxCodewords, 0.0);
        codewords.rows = kMaxSymbolRows;
        codewords.cols = kMaxSymbolColumns;
    } else {
        codewords.rows = codewords.cols = 0;
        codewords.capacity = 0;
    }
    if (symbol.trimmed_away) {
        out.status = kSymbolTrimmedAway;
        return;
    }
    const SymbolBand& band = symbol.band;

    Driver driver(codewords, out, rounding_floor, band.scan_lines, band.line_length, place_rows);
    double first_start = 1;
    int found = driver.upright(band.image, 1, first_start);
    if (!driver.retry_needed(found)) return;
    if (driver.mirrored_reading(band.image)) return;

    // Upside down: both readings again on the band turned by 180 degrees.
    out.status = kSymbolOk;
    const BitGrid turned = turned_180(band.image);
    double unused = 1;
    found = driver.upright(turned, first_start, unused);
    if (!driver.retry_needed(found)) return;
    driver.mirrored_reading(turned);
}

void decode_symbol(const std::uint8_t* cutout, CodewordMatrix& codewords, SymbolDecode& out, double H, double W,
                   double rounding_floor, double mean_grey) {
    decode_prepared(prepare_symbol(cutout, H, W, mean_grey), codewords, out, rounding_floor);
}

}  // namespace lattix
