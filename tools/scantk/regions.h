// Regions of a page as the tool takes and prints them, converted here
// and nowhere else between the libraries' page (rows bottom-up, perhaps
// resampled) and the user's: a rectangle of the image as it is shown, in
// pixels from its top-left corner (x right, y down, width, height), or
// in millimetres or inches from that corner at the page's resolution.
//
// The forms of earlier versions stay under --region-legacy: in
// millimetres or inches the way the Stripelon library reads a region (X
// from the right edge of the page to the right edge of the region, Y from
// the bottom edge, W wide with 40 pixels added on the left, H high), in
// pixels as the library reports them (X from the left edge, Y from the
// bottom row, W and H exact).
#pragma once

#include <string>

#include "imageio/image_file.h"
#include "json_writer.h"
#include "stripelon.h"

namespace scantk_cli {

enum class Unit { mm, in, px };

bool parse_unit(const std::string& text, Unit& unit);
const char* unit_name(Unit unit);

// The page a library reads within the image as shown: the image's size
// before any resampling, and the page itself.
struct PageFrame {
    int shown_width;
    int shown_height;
    const BITMAPINFOHEADER* page;
};

// A region as the user gives it: four values in `unit` from the top-left
// corner (whole numbers in px).
struct UserRegion {
    Unit unit = Unit::px;
    double v[4] = {0, 0, 0, 0};
};

// "X,Y,W,H" in `unit`: "" or the usage error. X and Y are 0 or more; W
// and H at least one pixel (more than 0 in mm and in).
std::string parse_user_region(const std::string& text, Unit unit, UserRegion& out);

// The page rectangle of a user's region: edges rounded to the nearest
// pixel, clipped to the page; width or height 0 when nothing is left.
// Pixel regions of a page resampled for the library are scaled to it.
BarRegion page_region(const PageFrame& frame, const UserRegion& region);

// A page rectangle in the user's convention: "X,Y,W,H" in `unit` (pixels
// rounded outwards, millimetres to two decimals and inches to three, which
// give the same pixels back), and as the JSON keys x, y, width, height in
// pixels.
std::string user_region_text(const PageFrame& frame, const BarRegion& region, Unit unit);
void shown_pixels(const PageFrame& frame, const BarRegion& region, int (&v)[4]);
void add_region_keys(const PageFrame& frame, const BarRegion& region, JsonWriter& json);

// The user's region in the form Sievra reads: millimetres from the left
// edge and the bottom row of the page, which its rounding turns back
// into the same pixels.
void sievra_region(const PageFrame& frame, const UserRegion& region, float (&mm)[4]);

// --- The legacy forms. ---

// "X,Y,W,H" in whole units; false for anything else.
bool parse_region(const std::string& text, int (&region)[4]);

// The pixels the library reads for a region in mm or inches on `page`,
// as the library itself converts it; four zeros for an offset outside the
// page.
BarRegion region_pixels(const BITMAPINFOHEADER* page, Unit unit, const int (&region)[4]);

// The pixels a whole-page call reads on `page`.
BarRegion whole_page_pixels(const BITMAPINFOHEADER* page);

// A located region in `unit`, rounded outwards so that the library reads
// at least those pixels when it is given back with --region.
void region_in_unit(const BITMAPINFOHEADER* page, const BarRegion& found, Unit unit, int (&out)[4]);

std::string region_text(const int (&region)[4]);

// A copy of the rectangle as a page of its own (8-bit grey or colour; 1-
// and 4-bit pages are made grey first), or null.
imageio::DibPtr cut_out(const BITMAPINFOHEADER* page, const BarRegion& r);

}  // namespace scantk_cli
