// The four symbology decoders. Each reads the edge table row by row, in the
// order of the retained rows, stops at the first row that yields a whole,
// valid symbol, writes its text through a TextSink of the given budget at
// `out`, and returns STP_OK; otherwise STP_NOTHING_DECODED (the codes of
// stripelon.h, which the decode loop passes on).
#pragma once

#include "scan/edge_table.h"
#include "stripelon.h"

namespace stripelon {

int decode_ean13(const EdgeTable& edges, char* out, int budget);
int decode_itf(const EdgeTable& edges, char* out, int budget);
// Code 39 also needs the slice's horizontal resolution (pixels per metre)
// for its wide limit.
int decode_code39(const EdgeTable& edges, char* out, int budget, int x_pels_per_metre);
// With `gs1`, a symbol using FNC1 reads as GS1-128: a leading FNC1 is not
// written, later ones are written as the group separator (0x1D); without
// it (as the strict entry reads) such a symbol is not read.
int decode_code128(const EdgeTable& edges, char* out, int budget, bool gs1 = false);

// Calls the decoder of barcodeType (50 ITF, 51 Code 39, 52 Code 128, 53
// EAN-13); STP_NOTHING_DECODED for any other type.
int decode_symbology(int barcode_type, const EdgeTable& edges, char* out, int budget, int x_pels_per_metre);

// Whether barcodeType names one of the four decoders.
bool known_symbology(int barcode_type);

}  // namespace stripelon
