// Regions of a page as the barcode commands take and print them: in
// millimetres or inches the way the Stripelon library reads a region
// (X from the right edge of the page to the right edge of the region, Y
// from the bottom edge, W wide with 40 pixels added on the left, H high),
// or in pixels as the library reports them (X from the left edge, Y from
// the bottom row, W and H exact).
#pragma once

#include <string>

#include "imageio/image_file.h"
#include "stripelon.h"

namespace scantk_cli {

enum class Unit { mm, in, px };

bool parse_unit(const std::string& text, Unit& unit);
const char* unit_name(Unit unit);

// "X,Y,W,H" in whole units; false for anything else.
bool parse_region(const std::string& text, int (&region)[4]);

// The pixels the library reads for a region in mm or inches on `page`
// (the same arithmetic as the library), clipped to the page.
BarRegion region_pixels(const BITMAPINFOHEADER* page, Unit unit, const int (&region)[4]);

// A located region in `unit`, rounded outwards so that the library reads
// at least those pixels when it is given back with --region.
void region_in_unit(const BITMAPINFOHEADER* page, const BarRegion& found, Unit unit, int (&out)[4]);

std::string region_text(const int (&region)[4]);

// A copy of the rectangle as a page of its own (8-bit grey or colour; 1-
// and 4-bit pages are made grey first), or null.
imageio::DibPtr cut_out(const BITMAPINFOHEADER* page, const BarRegion& r);

}  // namespace scantk_cli
