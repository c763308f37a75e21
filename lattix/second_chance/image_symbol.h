// The image as the symbol: a tight crop or a tiny render, where the
// symbol fills the image with little or no quiet zone and modules of one
// or two pixels. The locator, whose limits follow the page's resolution,
// finds nothing there, so the ink's bounding box itself is taken as the
// candidate: cut out with a light quiet zone around it, its module width
// measured from the element count of its rows, resampled to the second
// chance's scale and read, as printed and mirrored (a symbol seen from
// the back), upright and turned by a quarter; modules under two pixels,
// which aliasing may have widened by a pixel here and there, are read
// again on the symbol's own module grid.
#pragma once

#include "common/grey_image.h"
#include "decode/candidate_loop.h"
#include "second_chance/symbol_measure.h"

namespace lattix {

// Where the ink of an image lies, and its grey levels.
struct InkBox {
    int x0 = 0, y0 = 0, x1 = -1, y1 = -1;  // inclusive, storage order
    int paper = 255;                       // the light level around and between the bars
    int ink = 0;                           // the dark level of the bars
    bool found() const { return x1 >= x0 && y1 >= y0; }
    double area() const { return found() ? (x1 - x0 + 1.0) * (y1 - y0 + 1.0) : 0.0; }
};

// The bounding box of the pixels darker than the middle between paper
// (the 95th percentile) and ink (the 5th); none when the two lie within
// 40 grey levels of each other.
InkBox ink_box(const common::GreyImage& image);

// Whether the ink fills most of the image, as on a tight crop of a symbol:
// then the image is read as the symbol before anything else is tried.
bool ink_fills_image(const common::GreyImage& image, const InkBox& box);

// The narrow module width in pixels of an upright symbol: on each row
// crossing it, the span from the first to the last dark element over the
// element count (PDF417 has 8 elements in every 17 modules), the median
// over the rows with a symbol's worth of elements. Works on as few as three
// rows, where module_width needs thirty. 0 when fewer rows qualify.
double element_module_width(const common::GreyImage& upright, int paper, int ink);

// The box of `image` with a quiet zone of `margin` pixels of the paper
// level on every side. nullptr when memory runs out.
common::GreyImagePtr with_quiet_zone(const common::GreyImage& image, const InkBox& box, int margin);

// Rows inside the symbol (the image less `margin` on every side) that
// are blank while rows above and below hold ink, as dropped scan lines or
// a printer's missing lines leave them, are filled with the nearest inked
// row: the band search would take them for the quiet rows of its edges.
void fill_blank_rows(common::GreyImage& image, int margin, int paper, int ink);

// Whether the image's gradients could be a PDF417 symbol's, with the
// direction they give: neither a single direction (a linear barcode) nor
// none (noise, flat print). Symbols whose rows are broken by blank lines
// come out low, so the lower bound is generous.
bool symbol_like_direction(const common::GreyImage& image, EdgeDirection& d);

// Reads the image as one symbol (see above), the orientation that its
// direction `d` gives first; `box` is the image's ink_box. 0 with text,
// textLength and corrected written (and `info`, when given, with what the
// symbol says about its data), else a negative status. `max_pixels`
// bounds each resampled cut-out.
int read_image_as_symbol(const common::GreyImage& image, const InkBox& box, const EdgeDirection& d, double max_pixels,
                         ReadingBuffers& work, char* text, short* textLength, short* corrected,
                         LattixSymbolInfo* info = nullptr);

}  // namespace lattix
