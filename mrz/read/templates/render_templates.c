/*
 * Renders the character templates of the zone reader from the OCR-B
 * typeface at build time:
 *
 *   render_templates FONT OUTPUT
 *
 * Each of the 37 zone characters is drawn at the font's own place in one
 * character cell of the reader's cell grid (16 x 24 pixels, the pitch
 * 16 pixels wide, the baseline 20.5 pixels down), eight times finer than
 * the grid, in three stroke weights (thinned and thickened as worn and
 * spread print is), brought down to the grid by area and blurred at three
 * strengths as a scanner blurs. Every template is stored with its mean
 * taken out and scaled to unit length, so that a correlation with it is
 * one dot product. OUTPUT is C++ source text: a list of float initialisers.
 *
 * Written in C against FreeType's C interface; it is a build tool, not a
 * part of the library.
 */
#include <ft2build.h>
#include FT_FREETYPE_H

#include <math.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

enum {
    kCellWidth = 16,
    kCellHeight = 24,
    kFine = 8,
    kFineWidth = kCellWidth * kFine,
    kFineHeight = kCellHeight * kFine,
};

static const char kCharacters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789<";
/* The OCR-B advance is 0.723 em: the em in grid pixels for a 16-pixel pitch. */
static const double kEmPixels = kCellWidth / 0.723;
static const double kBaseline = 20.5;
/* Stroke weights: the outline moved by this many grid pixels. */
static const double kWeights[] = {-0.3, 0.0, 0.4};
/* Blur of the scan, standard deviation in grid pixels. */
static const double kBlurs[] = {0.6, 1.1, 1.7};

/* Moves the edge of the fine coverage by `grow` fine pixels (negative:
 * thinner), by taking the maximum (or minimum) over a disc. */
static void reweight(const unsigned char* in, unsigned char* out, double grow) {
    const int r = (int)ceil(fabs(grow));
    for (int y = 0; y < kFineHeight; ++y)
        for (int x = 0; x < kFineWidth; ++x) {
            int best = in[y * kFineWidth + x];
            for (int dy = -r; dy <= r; ++dy)
                for (int dx = -r; dx <= r; ++dx) {
                    if (dx * dx + dy * dy > grow * grow) continue;
                    const int sx = x + dx, sy = y + dy;
                    const int v =
                        sx < 0 || sy < 0 || sx >= kFineWidth || sy >= kFineHeight ? 0 : in[sy * kFineWidth + sx];
                    if (grow > 0 ? v > best : v < best) best = v;
                }
            out[y * kFineWidth + x] = (unsigned char)best;
        }
}

static void blur(double* cell, double sigma) {
    double kernel[9];
    double sum = 0;
    for (int i = -4; i <= 4; ++i) sum += kernel[i + 4] = exp(-0.5 * i * i / (sigma * sigma));
    for (int i = 0; i < 9; ++i) kernel[i] /= sum;
    double tmp[kCellWidth * kCellHeight];
    for (int y = 0; y < kCellHeight; ++y)
        for (int x = 0; x < kCellWidth; ++x) {
            double v = 0;
            for (int i = -4; i <= 4; ++i) {
                const int sx = x + i;
                if (sx >= 0 && sx < kCellWidth) v += kernel[i + 4] * cell[y * kCellWidth + sx];
            }
            tmp[y * kCellWidth + x] = v;
        }
    for (int y = 0; y < kCellHeight; ++y)
        for (int x = 0; x < kCellWidth; ++x) {
            double v = 0;
            for (int i = -4; i <= 4; ++i) {
                const int sy = y + i;
                if (sy >= 0 && sy < kCellHeight) v += kernel[i + 4] * tmp[sy * kCellWidth + x];
            }
            cell[y * kCellWidth + x] = v;
        }
}

/* Mean out, unit length. */
static void normalise(double* cell) {
    const int n = kCellWidth * kCellHeight;
    double mean = 0, norm = 0;
    for (int i = 0; i < n; ++i) mean += cell[i];
    mean /= n;
    for (int i = 0; i < n; ++i) norm += (cell[i] - mean) * (cell[i] - mean);
    norm = sqrt(norm);
    for (int i = 0; i < n; ++i) cell[i] = norm > 0 ? (cell[i] - mean) / norm : 0;
}

static int render(FT_Face face, char c, unsigned char* fine) {
    if (FT_Load_Char(face, (FT_ULong)(unsigned char)c, FT_LOAD_RENDER | FT_LOAD_NO_HINTING) != 0) return 0;
    const FT_GlyphSlot g = face->glyph;
    memset(fine, 0, kFineWidth * kFineHeight);
    const int base = (int)lround(kBaseline * kFine);
    for (unsigned row = 0; row < g->bitmap.rows; ++row)
        for (unsigned col = 0; col < g->bitmap.width; ++col) {
            const int x = g->bitmap_left + (int)col;
            const int y = base - g->bitmap_top + (int)row;
            if (x < 0 || y < 0 || x >= kFineWidth || y >= kFineHeight) continue;
            fine[y * kFineWidth + x] = g->bitmap.buffer[row * (unsigned)g->bitmap.pitch + col];
        }
    return 1;
}

int main(int argc, char** argv) {
    if (argc != 3) {
        fprintf(stderr, "usage: render_templates FONT OUTPUT\n");
        return 2;
    }
    FT_Library library;
    FT_Face face;
    if (FT_Init_FreeType(&library) != 0) return 1;
    if (FT_New_Face(library, argv[1], 0, &face) != 0) {
        fprintf(stderr, "render_templates: cannot open the font %s\n", argv[1]);
        FT_Done_FreeType(library);
        return 1;
    }
    FT_Set_Pixel_Sizes(face, 0, (FT_UInt)lround(kEmPixels * kFine));
    FILE* out = fopen(argv[2], "w");
    if (out == NULL) {
        fprintf(stderr, "render_templates: cannot write %s\n", argv[2]);
        FT_Done_Face(face);
        FT_Done_FreeType(library);
        return 1;
    }
    static unsigned char fine[kFineWidth * kFineHeight], weighted[kFineWidth * kFineHeight];
    int status = 0;
    fprintf(out, "// Generated from %s by render_templates.c: do not edit.\n", argv[1]);
    for (const char* c = kCharacters; *c != '\0' && status == 0; ++c) {
        if (!render(face, *c, fine)) {
            fprintf(stderr, "render_templates: the font has no '%c'\n", *c);
            status = 1;
            break;
        }
        fprintf(out, "// '%c'\n", *c);
        for (size_t w = 0; w < sizeof kWeights / sizeof kWeights[0]; ++w) {
            if (kWeights[w] == 0) memcpy(weighted, fine, sizeof fine);
            else reweight(fine, weighted, kWeights[w] * kFine);
            double cell[kCellWidth * kCellHeight];
            for (int y = 0; y < kCellHeight; ++y)
                for (int x = 0; x < kCellWidth; ++x) {
                    double sum = 0;
                    for (int fy = 0; fy < kFine; ++fy)
                        for (int fx = 0; fx < kFine; ++fx)
                            sum += weighted[(y * kFine + fy) * kFineWidth + x * kFine + fx];
                    cell[y * kCellWidth + x] = sum / (255.0 * kFine * kFine);
                }
            for (size_t b = 0; b < sizeof kBlurs / sizeof kBlurs[0]; ++b) {
                double blurred[kCellWidth * kCellHeight];
                memcpy(blurred, cell, sizeof cell);
                blur(blurred, kBlurs[b]);
                normalise(blurred);
                for (int i = 0; i < kCellWidth * kCellHeight; ++i)
                    fprintf(out, "%.5ff,%s", blurred[i], (i + 1) % kCellWidth == 0 ? "\n" : "");
            }
        }
    }
    if (fclose(out) != 0) status = 1;
    FT_Done_Face(face);
    FT_Done_FreeType(library);
    return status;
}
