#include "decode/candidate_loop.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>

#include "codewords/high_level_decode.h"
#include "codewords/reed_solomon.h"
#include "common/locator/locator.h"
#include "decode/decode_symbol.h"
#include "front/cut_out.h"
#include "lattix.h"
#include "platform/heap.h"

namespace lattix {

namespace {

using GlobalBlock = platform::GlobalBlock<std::uint8_t>;
using common::GreyImagePtr;

// Correction and decoding of a reading with status 0 (or, with erasures,
// one that left too many cells unread).
bool finish_reading(ReadingBuffers& work, const CodewordMatrix& matrix, const SymbolDecode& result, char* text,
                    short* textLength, short* corrected, bool erasures, LattixSymbolInfo* info) {
    const int count = flatten_codewords(matrix, std::trunc(result.codeword_count), work.codewords);
    const int level = static_cast<int>(std::trunc(result.level));
    const int erased = erasures ? unread_cells(matrix, count, work.erasures) : 0;
    return correct_and_decode(work.codewords, count, level, work.text, text, textLength, corrected,
                              std::span<const int>(work.erasures, static_cast<std::size_t>(erased)), info);
}

}  // namespace

bool correct_and_decode(std::int32_t* cw, int count, int level, std::uint8_t* buffer, char* text, short* textLength,
                        short* corrected, std::span<const int> erasures, LattixSymbolInfo* info) {
    build_gf_tables();
    const int fixes = correct_codewords(cw, count, level, erasures);
    *corrected = static_cast<short>(fixes);
    if (fixes == -1) return false;
    // A reading made mostly of unread cells (entered as 0) lies within
    // correction distance of the all-zero word, which is a valid codeword;
    // its descriptor 0 decodes to nothing. A descriptor that leaves no room
    // for the check codewords, or no data byte at all, is no symbol.
    if (!plausible_length_descriptor(cw[0], count, level)) return false;
    std::memset(buffer, 0, kMaxDecodedBytes);
    int length = 0;
    LattixSymbolInfo symbol_info;
    // A decode that fails (a length descriptor beyond the codewords, data
    // that does not fit) is no success, whatever the corrector said.
    if (decode_codewords(buffer, cw, count, &length, &symbol_info) != kDecodeOk) return false;
    if (length < 1 || length > static_cast<int>(kMaxDecodedBytes)) return false;
    std::memcpy(text, buffer, static_cast<std::size_t>(length));
    *textLength = static_cast<short>(length);
    if (info != nullptr) *info = symbol_info;
    return true;
}

bool plausible_length_descriptor(std::int32_t descriptor, int count, int level) {
    if (level < 0 || level > 8) return false;
    // At level 2 there are 1 << 3 = 8 check codewords, so with a count of 20 the descriptors 1 to
    // 12 pass.
    const int check_words = 1 << (level + 1);
    return descriptor >= 1 && descriptor <= count - check_words;
}

int flatten_codewords(const CodewordMatrix& matrix, double count, std::int32_t* cw) {
    const double cells = static_cast<double>(matrix.rows) * matrix.cols;
    // The smallest of the three bounds keeps the loop inside both the matrix and cw; a zero or
    // negative count gives n = 0 and writes nothing.
    const double limit = std::min({count, cells, static_cast<double>(kMaxCodewords)});
    const int n = limit > 0 ? static_cast<int>(limit) : 0;
    for (int k = 0; k < n; ++k) {
        const double v = matrix.cells[k];
        cw[k] = v == -1 ? 0 : static_cast<std::int32_t>(v);
    }
    return n;
}

int try_rounding_floors(const std::function<FloorAttempt(double floor)>& attempt) {
    int status = 0;
    for (double floor : kRoundingFloors) {
        const FloorAttempt a = attempt(floor);
        status = a.status;
        if (status == kSymbolOk) {
            if (a.decoded) return 0;
            // At the first floor a failed correction may leave status at 0, because the second
            // attempt overwrites it. After the last floor that 0 would be returned as a success,
            // so it is replaced here.
            if (floor == kRoundingFloors[1]) status = kCorrectionFailed;
        }
        if (status == kSymbolNoStop) break;
    }
    return status;
}

int correct_codewords(int* cw, int count, int level, std::span<const int> erasures) {
    if (level < 0 || level > 30 || count < 1) return -1;
    const long long check_words = (1LL << (level + 1)) - 2;
    if (!(check_words < 511 && count < 930)) return -1;
    if (erasures.empty()) return correct_errors(cw, count, static_cast<int>(check_words));
    return correct_with_erasures(cw, count, static_cast<int>(check_words), erasures.data(),
                                 static_cast<int>(erasures.size()));
}

int unread_cells(const CodewordMatrix& matrix, int count, int* erasures) {
    const double cells = static_cast<double>(matrix.rows) * matrix.cols;
    const int n = static_cast<int>(std::min({static_cast<double>(count), cells, static_cast<double>(kMaxCodewords)}));
    int erased = 0;
    for (int k = 0; k < n; ++k)
        if (matrix.cells[k] == -1) erasures[erased++] = k;
    return erased;
}

int read_cut_out(const common::GreyImage& cut, double mean, ReadingBuffers& work, char* text, short* textLength,
                 short* corrected, bool erasures, LattixSymbolInfo* info, const ErasedCells& erased) {
    const GlobalBlock block(cut_out_matrix(cut));
    if (!block) return LATTIX_NO_MEMORY;
    const PreparedSymbol symbol = prepare_symbol(block.get(), cut.height, cut.width, mean);
    bool decoded = false;
    bool place_rows = false, worth_placing = false;
    const auto attempt = [&](double floor) {
        CodewordMatrix matrix{work.matrix, kMaxCodewords, 0, 0};
        SymbolDecode result;
        decode_prepared(symbol, matrix, result, floor, place_rows);
        worth_placing = worth_placing || result.rows_to_place;
        FloorAttempt a{static_cast<int>(result.status), false};
        if (erasures && erased && matrix.rows > 0 && matrix.cols > 0 && result.codeword_count > 0)
            for (int r = 0; r < matrix.rows; ++r)
                for (int c = 0; c < matrix.cols; ++c)
                    if (erased(r, c, matrix.rows, matrix.cols)) matrix.cells[r * matrix.cols + c] = -1;
        // A reading with too many cells unread for errors may not have too
        // many for erasures.
        const bool too_many_unread = a.status == kSymbolTrimmedAway && matrix.rows > 0 && result.codeword_count > 0;
        if (a.status == kSymbolOk || (erasures && too_many_unread)) {
            a.decoded = finish_reading(work, matrix, result, text, textLength, corrected, erasures, info);
            if (a.decoded) a.status = kSymbolOk;
        }
        decoded = decoded || a.decoded;
        return a;
    };
    const int status = try_rounding_floors(attempt);
    if (decoded || !erasures || !worth_placing) return decoded ? 0 : status;
    // The second chance reads the rows again where their indicators place
    // them (a symbol cut at an edge, a row count the indicators give short).
    place_rows = true;
    try_rounding_floors(attempt);
    return decoded ? 0 : status;
}

int read_candidates(const common::GreyImage& grey, double mean, const common::CandidateRectangle* rectangles, int found,
                    char* text, short* textLength, short* corrected, LattixSymbolInfo* info) {
    ReadingBuffers work;
    int status = LATTIX_NO_CANDIDATE;
    bool tried = false;
    for (int k = 0; k < found; ++k) {
        const GreyImagePtr cut(cut_out_region(grey, rectangles[k]));
        if (!cut) {
            if (!tried && region_fits(grey, rectangles[k])) status = LATTIX_NO_MEMORY;
            continue;
        }
        const int result = read_cut_out(*cut, mean, work, text, textLength, corrected, false, info);
        if (result == 0) return 0;
        // A cut-out matrix that could not be made is no attempt.
        if (result == LATTIX_NO_MEMORY) {
            if (!tried) status = LATTIX_NO_MEMORY;
            continue;
        }
        status = result;
        tried = true;
    }
    return status;
}

}  // namespace lattix
