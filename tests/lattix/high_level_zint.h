// libzint PDF417 symbols with what the plain fixture does not set: an ECI
// (or several data segments, each with its own), a Macro PDF417 control
// block (structured append) and reader initialisation.
#pragma once

#include <zint.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "support/fixtures.h"

namespace high_level_test {

struct Segment {
    std::string data = "";
    int eci = 0;  // 0 = none
};

struct ControlSymbol {
    std::vector<Segment> segments = {};
    int ec_level = 2;
    int data_columns = 0;
    // Structured append: 1-based index of count (count 0 = none), file id
    // of digits (empty = none).
    int index = 0;
    int count = 0;
    std::string file_id = "";
    bool reader_init = false;
};

inline fixtures::ModuleMatrix encode_control_symbol(const ControlSymbol& wanted) {
    fixtures::ModuleMatrix out;
    const std::unique_ptr<zint_symbol, void (*)(zint_symbol*)> symbol(ZBarcode_Create(), ZBarcode_Delete);
    if (!symbol) {
        out.error = "libzint could not allocate a symbol";
        return out;
    }
    symbol->symbology = BARCODE_PDF417;
    symbol->input_mode = DATA_MODE;
    symbol->option_1 = wanted.ec_level;
    symbol->option_2 = wanted.data_columns;
    symbol->show_hrt = 0;
    if (wanted.reader_init) symbol->output_options |= READER_INIT;
    if (wanted.count > 0) {
        symbol->structapp.index = wanted.index;
        symbol->structapp.count = wanted.count;
        std::strncpy(symbol->structapp.id, wanted.file_id.c_str(), sizeof symbol->structapp.id - 1);
    }
    std::vector<zint_seg> segs;
    for (const Segment& s : wanted.segments)
        segs.push_back({reinterpret_cast<unsigned char*>(const_cast<char*>(s.data.data())),
                        static_cast<int>(s.data.size()), s.eci});
    const int rc = ZBarcode_Encode_Segs(symbol.get(), segs.data(), static_cast<int>(segs.size()));
    if (rc >= ZINT_ERROR) {
        out.error = symbol->errtxt[0] ? symbol->errtxt : "libzint refused the data";
        return out;
    }
    out.rows = symbol->rows;
    out.cols = symbol->width;
    out.dark.resize(static_cast<std::size_t>(out.rows) * out.cols);
    // libzint keeps each row bit-packed, least significant bit first.
    for (int r = 0; r < out.rows; ++r)
        for (int c = 0; c < out.cols; ++c)
            out.dark[static_cast<std::size_t>(r) * out.cols + c] = (symbol->encoded_data[r][c >> 3] >> (c & 7)) & 1;
    return out;
}

}  // namespace high_level_test
