// Test fixtures: barcode symbols made by an independent encoder (libzint),
// rendered onto card, label or A4 pages at real resolutions, optionally
// degraded, and delivered as packed DIBs of any depth.
//
// Everything here is deterministic for a given seed.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "common/dib.h"

namespace fixtures {

using common::DibPtr;

// A symbol as modules: dark[r * cols + c] is 1 for a dark module. For
// PDF417 each row is one symbol row (row height is applied when rendering);
// for the linear symbologies there is one row.
struct ModuleMatrix {
    int rows = 0;
    int cols = 0;
    std::vector<std::uint8_t> dark;
    std::string error;  // libzint's message when encoding failed (rows == 0)
    bool at(int r, int c) const { return dark[static_cast<std::size_t>(r) * cols + c] != 0; }
};

struct Pdf417Spec {
    std::string data;      // bytes to encode (any byte values)
    int ec_level = 2;      // 0..8
    int data_columns = 0;  // 1..30, 0 = encoder's choice
};
ModuleMatrix encode_pdf417(const Pdf417Spec& spec);

enum class Linear { Ean13, Itf, Code39, Code128 };
// EAN-13 takes 12 digits (check digit added) or 13 digits; ITF an even
// number of digits; Code 39 its 43 characters; Code 128 any ASCII.
ModuleMatrix encode_linear(Linear type, const std::string& text);

// A grey page, rows top-first (row 0 = top of the page), 0 = black.
struct GreyPage {
    int width = 0;
    int height = 0;
    int dpi = 300;
    std::vector<std::uint8_t> pixels;
    std::uint8_t& at(int x, int y) { return pixels[static_cast<std::size_t>(y) * width + x]; }
    std::uint8_t at(int x, int y) const { return pixels[static_cast<std::size_t>(y) * width + x]; }
};

enum class PageSize { Card, Label, A4 };  // 85.6 x 54 mm, 100 x 50 mm, 210 x 297 mm

// A white (255) page of the given size and resolution.
GreyPage blank_page(PageSize size, int dpi, std::uint8_t paper = 255);

struct Placement {
    int module_px = 3;        // pixels per module (narrow element width)
    int row_height_px = 0;    // PDF417: pixels per symbol row (0 = 3 x module_px);
                              // linear: bar height (0 = 15 mm)
    double centre_x_mm = -1;  // centre of the symbol on the page; -1 = page centre
    double centre_y_mm = -1;  // from the top of the page
    int quiet_modules = 10;   // white margin kept around the symbol
    std::uint8_t ink = 0;     // grey of dark modules
};

// Draws the symbol onto the page (dark modules at `ink`).
void draw_symbol(GreyPage& page, const ModuleMatrix& symbol, const Placement& where);

struct Degradation {
    std::uint32_t seed = 1;
    double noise_sigma = 0;   // gaussian noise, grey levels
    double blur_sigma = 0;    // gaussian blur, pixels
    double rotate_deg = 0;    // small rotation about the page centre
    bool turn_180 = false;    // the page upside down
    double uneven_light = 0;  // 0..1: darkening towards one corner
    double contrast = 1;      // < 1 pulls black and white towards mid grey
    int jpeg_quality = 0;     // > 0: JPEG round trip at this quality
};
void degrade(GreyPage& page, const Degradation& how);

// The page as a packed DIB of 1, 4, 8, 24 or 32 bits with the page's
// resolution in pixels per metre (rows bottom-up, as a scanner gives them).
DibPtr to_dib(const GreyPage& page, int depth);

// Reads a packed DIB (any depth) back into a top-first grey page.
GreyPage from_dib(const BITMAPINFOHEADER* dib);

// Pixels per metre for a resolution in dpi: 3937, 7874, 11811.
int pels_per_metre(int dpi);

// AAMVA-style licence text, varied by seed: compliance header, a "DL"
// subfile (DAQ, DCS, DAC, DBB, DBA, then as many of DAD, DBD, DBC, DAY, DAU,
// DAG, DAI, DAJ, DAK, DCF, DCG, ... as fit) and a "ZV" subfile whose filler
// makes the text exactly `bytes` long. Below about 110 bytes the text is the
// shortest such document, longer than asked.
std::string licence_data(int bytes, std::uint32_t seed);

}  // namespace fixtures
