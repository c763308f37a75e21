// Symbols from libzint, read back from its module matrix.
#include <zint.h>

#include <memory>

#include "support/fixtures.h"

namespace fixtures {
namespace {

struct SymbolDeleter {
    void operator()(zint_symbol* s) const { ZBarcode_Delete(s); }
};
using SymbolPtr = std::unique_ptr<zint_symbol, SymbolDeleter>;

// libzint keeps each row bit-packed, least significant bit first.
bool module_set(const zint_symbol& s, int row, int col) {
    return ((s.encoded_data[row][col >> 3] >> (col & 7)) & 1) != 0;
}

ModuleMatrix encode(int barcode, int option_1, int option_2, const std::string& data) {
    ModuleMatrix out;
    SymbolPtr symbol(ZBarcode_Create());
    if (!symbol) {
        out.error = "libzint could not allocate a symbol";
        return out;
    }
    symbol->symbology = barcode;
    symbol->input_mode = DATA_MODE;
    symbol->option_1 = option_1;
    symbol->option_2 = option_2;
    symbol->show_hrt = 0;
    const int rc = ZBarcode_Encode(symbol.get(), reinterpret_cast<const unsigned char*>(data.data()),
                                   static_cast<int>(data.size()));
    if (rc >= ZINT_ERROR) {
        out.error = symbol->errtxt[0] ? symbol->errtxt : "libzint refused the data";
        return out;
    }
    out.rows = symbol->rows;
    out.cols = symbol->width;
    out.dark.resize(static_cast<std::size_t>(out.rows) * out.cols);
    for (int r = 0; r < out.rows; ++r)
        for (int c = 0; c < out.cols; ++c)
            out.dark[static_cast<std::size_t>(r) * out.cols + c] = module_set(*symbol, r, c) ? 1 : 0;
    return out;
}

}  // namespace

ModuleMatrix encode_pdf417(const Pdf417Spec& spec) {
    return encode(BARCODE_PDF417, spec.ec_level, spec.data_columns, spec.data);
}

ModuleMatrix encode_linear(Linear type, const std::string& text) {
    switch (type) {
        case Linear::Ean13: return encode(BARCODE_EANX, -1, 0, text);
        case Linear::Itf: return encode(BARCODE_C25INTER, -1, 0, text);
        case Linear::Code39: return encode(BARCODE_CODE39, -1, 0, text);
        case Linear::Code128: return encode(BARCODE_CODE128, -1, 0, text);
    }
    ModuleMatrix none;
    none.error = "unknown symbology";
    return none;
}

}  // namespace fixtures
