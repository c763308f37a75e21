// Whether a decoded text is what a row of bars really shows: the text is
// drawn again as the symbol's elements and laid over the row's widths.
//
// The decoders accept a character as soon as its widths round to a valid
// pattern; a row that runs over a highlight, a gap or a curved part of a
// label can thus lose a character, gain one or read a neighbouring digit,
// and still give a valid-looking text. Drawn again, such a text no longer
// lies over the row: a character whose width is not the row's own, a gap
// wider than the symbology allows, or an element a module off shows it.
// Every measure is local (each character against its own and its
// neighbours' module), so perspective and curvature, which change the
// module slowly along the row, still fit.
#pragma once

namespace stripelon {

enum class TextFit {
    kNone,   // the row does not show this text
    kLoose,  // every element within the rounding the decoder used
    kTight,  // every element well within it
};

// `widths` are the row's element widths (bar, space, bar, ...) from the
// symbol's first bar, `count` of them (at least the symbol's), each
// uncertain by `quantum` (a row of whole pixels: 1; the edges the decoders
// read are the same pixels, so a misread is still a module off). For
// EAN-13 (53), Interleaved 2 of 5 (50) and Code 39 (51) texts; any other
// type gives kNone. A tight fit allows no such uncertainty for EAN-13.
TextFit text_fit(int barcode_type, const char* text, const int* widths, int count, float quantum = 0.0f);

// The elements the symbol of a text has (what text_fit() reads of a row),
// or 0 for a text it does not draw.
int symbol_elements(int barcode_type, const char* text);

}  // namespace stripelon
