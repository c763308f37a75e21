// Read rate of the PDF417 reader on phone-like photographs of licence
// backs (tests/lattix/photo: a libzint symbol with an AAMVA-like payload on
// a card in a scene, 2 to 12 megapixels, JPEG 70 to 90), class by class,
// beside zxing-cpp 1.4 and zxing-cpp 3 in the same run: pages read, wrong
// texts and the median time per page of each reader.
//
//   bench_photo_bench [pages per class] [-heldout] [-v] [-truth] [-dump FOLDER] [-class N]
//     default 20 pages per class, from the development seeds; -heldout
//     takes the held-out seeds instead (never used for tuning), -v lists
//     the pages the library does not read, -truth reads each of those
//     again after one stage done perfectly from the photo's ground truth
//     (the degradation of the class left out; the symbol rectified through
//     its true corners, read plain, with local contrast normalised, with
//     the cells a highlight saturates as erasures, sharpened), so that
//     what a class loses shows stage by stage; -dump writes every page into
//     FOLDER as a PGM file named by class and seed, -class reads only the
//     N-th class (from 0).
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "decode/candidate_loop.h"
#include "harness/bench_timing.h"
#include "lattix.h"
#include "lattix/photo/photo_capture.h"
#include "second_chance/enhance.h"
#include "second_chance/grid_reader.h"
#include "second_chance/pattern_geometry.h"
#include "support/seeded_random.h"
#include "support/zxing_wasm_peer.h"

#ifdef SCANTK_BENCH_HAS_ZXING
#include <ZXing/ReadBarcode.h>
#endif

namespace {

using lattix_photo::PhotoCapture;

// Development seeds start here; held-out seeds far above.
constexpr std::uint32_t kDevelopmentSeeds = 1000;
// Seeds are raised before use, so the first development page takes 1001 and the first held-out
// page 700001. Each class consumes one seed per requested page, so the two ranges stay apart as
// long as classes times pages per class remains below 699000.
constexpr std::uint32_t kHeldOutSeeds = 700000;

// A class is a name for the table plus a change applied on top of the ordinary capture. The change
// draws from the same generator that filled the ordinary values, so one seed fixes the whole page.
struct PhotoClass {
    const char* name;
    std::function<void(PhotoCapture&, fixtures::SeededRandom&)> vary;
};

// An ordinary phone capture every class starts from: held almost flat and
// straight, modules of 1.6 to 3 px, some defocus and noise.
PhotoCapture ordinary(fixtures::SeededRandom& rng, std::uint32_t seed) {
    // The draws below follow one random stream in order. Adding, removing or reordering one shifts
    // the values after it, including those of the class change, and the pages then differ from
    // earlier runs with the same seeds.
    PhotoCapture p;
    p.seed = seed;
    p.megapixels = 2 + 10 * rng.uniform();
    p.module_px = 1.6 + 1.4 * rng.uniform();
    p.tilt_deg = 8 * rng.uniform();
    p.tilt_axis_deg = 360 * rng.uniform();
    // Centred on zero: draws from 0 to 1 give a turn of -8 to +8 degrees.
    p.turn_deg = 16 * (rng.uniform() - 0.5);
    // Adds 0, 1 or 2, giving levels 3 to 5, which means 16, 32 or 64 check words.
    p.ec_level = 3 + static_cast<int>(rng.below(3));
    p.data_columns = 8 + static_cast<int>(rng.below(6));
    p.bytes = 200 + static_cast<int>(rng.below(180));
    p.defocus_sigma = 0.4 + 0.6 * rng.uniform();
    p.noise_sigma = 2 + 3 * rng.uniform();
    p.jpeg_quality = 70 + static_cast<int>(rng.below(21));
    return p;
}

// clang-format off
const PhotoClass kClasses[] = {
    {"tilted 10-35 deg", [](PhotoCapture& p, auto& rng) { p.tilt_deg = 10 + 25 * rng.uniform(); }},
    {"glare spot", [](PhotoCapture& p, auto& rng) { p.glare = 0.6 + 0.4 * rng.uniform(); }},
    {"motion blur 3-8 px", [](PhotoCapture& p, auto& rng) {
         p.motion_px = 3 + 5 * rng.uniform();
         p.motion_deg = 180 * rng.uniform();
     }},
    {"shadow band", [](PhotoCapture& p, auto& rng) { p.shadow = 0.4 + 0.35 * rng.uniform(); }},
    {"any angle, desk", [](PhotoCapture& p, auto& rng) {
         // Replaces the turn of at most 8 degrees from the ordinary capture, so symbols also come
         // sideways and upside down.
         p.turn_deg = 360 * rng.uniform();
         p.clutter = true;
     }},
    {"modules 1.0-1.4 px", [](PhotoCapture& p, auto& rng) {
         // Takes the place of the ordinary 1.6 to 3 px. The defocus is drawn again from a lower
         // range too, since the ordinary blur of up to 1 px would be about as wide as a module
         // here.
         p.module_px = 1.0 + 0.4 * rng.uniform();
         p.defocus_sigma = 0.3 + 0.3 * rng.uniform();
     }},
    {"warped print", [](PhotoCapture& p, auto& rng) { p.bow_modules = (rng.uniform() < 0.5 ? -1 : 1) * (3 + 6 * rng.uniform()); }},
};
// clang-format on

struct Outcome {
    // At most one of these two is set; both stay false when the reader gave no result.
    bool read = false;
    bool wrong = false;
    double ms = 0;
};

// Only the exact payload counts as read. A reader that reports success with "AB" where "ABC" was
// expected is counted as wrong, while the text of a reader that reports failure is ignored.
Outcome judge(bool gave, const std::string& got, const std::string& expected, double ms) {
    Outcome o;
    o.read = gave && got == expected;
    o.wrong = gave && !o.read;
    o.ms = ms;
    return o;
}

// Runs one of the two library entry points, which take the same arguments and signal success with
// status 0, so both columns of the table are measured alike.
Outcome run_lattix(BITMAPINFOHEADER* dib, const std::string& expected, bool strict) {
    std::vector<char> text(2700);
    short length = 0, corrected = 0;
    int status = 0;
    // Only the library call is timed; allocating the text buffer and comparing the result stay
    // outside.
    const double ms = bench::time_ms([&] {
        status = strict ? lattix_read_licence_strict(dib, text.data(), &length, &corrected)
                        : lattix_read_licence(dib, text.data(), &length, &corrected);
    });
    // The length is a signed short. Raising a negative value to zero keeps the cast to size_t from
    // turning it into a huge string length.
    return judge(status == 0, std::string(text.data(), static_cast<std::size_t>(std::max<short>(length, 0))), expected,
                 ms);
}

// The symbol cut out of the page through its true corners at 3.5 pixels
// per module with 8 modules of margin across and 4 along, in the storage
// order the reader takes (bottom row first), bilinearly.
struct TrueCut {
    // Null when the allocation failed, so callers test it first. The scale and margins below
    // travel with the image because later steps convert modules to cut pixels with them.
    common::GreyImagePtr image;
    double px = 3.5, quiet = 8, margin = 4;
};

// Works backwards: each pixel of the cut is turned into module coordinates, projected onto the
// page through the photo's true mapping and sampled there. This leaves no holes in the cut, which
// projecting page pixels forwards could do.
TrueCut true_cut(const lattix_photo::Photo& photo) {
    TrueCut t;
    const std::array<double, 9>& h = photo.module_to_page;
    // With 10 data columns a symbol is 239 modules wide, so the cut is (239 + 16) * 3.5 = 892
    // pixels across after truncation. Each symbol row is 3 modules high, so 30 rows give (90 + 8)
    // * 3.5 = 343 pixels.
    const int cols = static_cast<int>((photo.symbol_modules + 2 * t.quiet) * t.px);
    const int rows = static_cast<int>((3 * photo.symbol_rows + 2 * t.margin) * t.px);
    t.image.reset(common::new_grey_image(256, rows, cols));
    if (!t.image) return t;
    const fixtures::GreyPage& page = photo.page;
    for (int v = 0; v < rows; ++v)
        for (int u = 0; u < cols; ++u) {
            // Samples at pixel centres and flips the rows: v = rows - 1, the last row stored,
            // gives my = 0.5 / 3.5 - 4, about -3.86, just inside the top margin. The quiet zone
            // and margin are subtracted so that module (0, 0) is the symbol's own corner.
            const double mx = (u + 0.5) / t.px - t.quiet, my = (rows - v - 0.5) / t.px - t.margin;
            // The projective divisor; it varies across the symbol when the card is tilted, so it
            // is computed again for each pixel.
            const double w = h[6] * mx + h[7] * my + h[8];
            // Stopping 1.001 short of the width keeps the right-hand neighbour on the page: at
            // width 100, x is at most 98.999, so ix is 98 and ix + 1 is 99. Margin points that
            // fall off the page repeat its edge.
            const double x = std::clamp((h[0] * mx + h[1] * my + h[2]) / w, 0.0, page.width - 1.001);
            const double y = std::clamp((h[3] * mx + h[4] * my + h[5]) / w, 0.0, page.height - 1.001);
            const int ix = static_cast<int>(x), iy = static_cast<int>(y);
            const double fx = x - ix, fy = y - iy;
            const double top = page.at(ix, iy) + fx * (page.at(ix + 1, iy) - page.at(ix, iy));
            const double bottom = page.at(ix, iy + 1) + fx * (page.at(ix + 1, iy + 1) - page.at(ix, iy + 1));
            t.image->pixels[static_cast<std::size_t>(v) * cols + u] =
                static_cast<std::uint8_t>(std::lround(top + fy * (bottom - top)));
        }
    return t;
}

// Skips the search for the symbol and hands the cut straight to the decoding stage, with a
// threshold taken from that same cut. The optional callback names cells to treat as erasures. True
// requires the exact payload, not just a success status.
bool read_true_cut(const common::GreyImage& cut, const lattix_photo::Photo& photo,
                   const lattix::ErasedCells& erased = {}) {
    lattix::ReadingBuffers work;
    std::vector<char> text(2700);
    short length = 0, corrected = 0;
    const int status = lattix::read_cut_out(cut, lattix::margin_threshold(cut), work, text.data(), &length, &corrected,
                                            true, nullptr, erased);
    return status == 0 && std::string(text.data(), static_cast<std::size_t>(std::max<short>(length, 0))) == photo.data;
}

// A point of the symbol (in modules) on the page in storage order.
lattix::PagePoint on_page(const lattix_photo::Photo& photo, double mx, double my) {
    // Same projection as in true_cut, but y is counted from the bottom, because the library's page
    // image stores its bottom row first. On a page 3000 pixels high, top-first y = 0 becomes 2999.
    const std::array<double, 9>& h = photo.module_to_page;
    const double w = h[6] * mx + h[7] * my + h[8];
    return {(h[0] * mx + h[1] * my + h[2]) / w, photo.page.height - 1 - (h[3] * mx + h[4] * my + h[5]) / w};
}

// The symbol's patterns looked for across the area its true corners give:
// whether the quad is found, how far its corners lie from the true ones
// (in modules), and whether the grid reader reads the symbol through it.
void print_true_area_quad(const lattix_photo::Photo& photo) {
    // The photo's page is top-first, so it is copied with its rows reversed to match the
    // coordinates on_page returns. Without the flip the area would be searched in a mirrored
    // place.
    common::GreyImagePtr page(common::new_grey_image(256, photo.page.height, photo.page.width));
    if (!page) return;
    for (int y = 0; y < photo.page.height; ++y)
        std::copy(photo.page.pixels.begin() + static_cast<std::ptrdiff_t>(y) * photo.page.width,
                  photo.page.pixels.begin() + static_cast<std::ptrdiff_t>(y + 1) * photo.page.width,
                  page->pixels + static_cast<std::size_t>(photo.page.height - 1 - y) * photo.page.width);
    const double m = photo.symbol_modules, h = 3.0 * photo.symbol_rows;
    const lattix::PagePoint centre = on_page(photo, m / 2, h / 2), right = on_page(photo, m, h / 2);
    const lattix::PagePoint top = on_page(photo, m / 2, 0);
    // Measured in page pixels from the projected centre to the middle of one side. Under tilt the
    // opposite half may be longer or shorter, so doubling it is an estimate.
    const double half_width = std::hypot(right.x - centre.x, right.y - centre.y);
    const double half_height = std::hypot(top.x - centre.x, top.y - centre.y);
    lattix::ScanArea area;
    area.centre = centre;
    area.angle = std::atan2(right.y - centre.y, right.x - centre.x);
    // Leaves room around the symbol for that estimate: a width of 600 px gives a length of 780,
    // which is 90 px spare at each end, and a height of 150 px gives a breadth of 180.
    area.length = 2 * half_width * 1.3;
    area.breadth = 2 * half_height * 1.2;
    const lattix::SymbolQuad quad = lattix::find_symbol_quad(*page, area);
    // Stays -1 in the printed line when no quad is found, which no real distance can be.
    double error = -1;
    bool grid = false;
    if (quad.found) {
        // Average module size in pixels, used to state the corner error in modules: 478 px across
        // 239 modules is 2 px.
        const double module = 2 * half_width / m;
        const std::array<lattix::PagePoint, 2> start{on_page(photo, 0, 0), on_page(photo, 0, h)};
        const std::array<lattix::PagePoint, 2> stop{on_page(photo, m, 0), on_page(photo, m, h)};
        const auto d = [](lattix::PagePoint a, lattix::PagePoint b) { return std::hypot(a.x - b.x, a.y - b.y); };
        // The worst of the four corner distances, with the ends of both patterns paired in the
        // same order as the truth.
        const double same = std::max({d(quad.start[0], start[0]), d(quad.start[1], start[1]), d(quad.stop[0], stop[0]),
                                      d(quad.stop[1], stop[1])});
        // The quad may list top and bottom the other way round, so the swapped pairing is measured
        // too and the smaller result counts. With 40 px one way, 3 px the other and 2 px modules,
        // the error is 1.5 modules.
        const double swapped = std::max({d(quad.start[0], start[1]), d(quad.start[1], start[0]),
                                         d(quad.stop[0], stop[1]), d(quad.stop[1], stop[0])});
        error = std::min(same, swapped) / module;
        lattix::Rectified r;
        if (lattix::rectify(quad, 3.5, 8, false, r)) {
            const common::GreyImagePtr cut = lattix::resample_projective(*page, r.map, r.rows, r.cols);
            lattix::ReadingBuffers work;
            std::vector<char> text(2700);
            short length = 0, corrected = 0;
            grid = cut && lattix::read_symbol_grid(*cut, r, work, text.data(), &length, &corrected) == 0 &&
                   std::string(text.data(), static_cast<std::size_t>(length)) == photo.data;
        }
    }
    std::printf(
        "    true area: quad found %d (%d pattern hits, %d lines), corners off by %.1f modules, grid reader %d\n",
        quad.found, quad.pattern_hits, quad.hits, error, grid);
}

// Which perfect stage makes a page that was not read read.
void print_truth(const PhotoCapture& p, const lattix_photo::Photo& photo) {
    // The same capture with the same seed, taken again without glare, shadow or motion blur. Tilt,
    // defocus, noise, bow, clutter and JPEG quality are kept, so a success here points at those
    // three effects alone.
    PhotoCapture clean = p;
    clean.glare = 0;
    clean.shadow = 0;
    clean.motion_px = 0;
    const lattix_photo::Photo undegraded = lattix_photo::take_photo(clean);
    const bool clean_reads = undegraded.dib && run_lattix(undegraded.dib.get(), undegraded.data, false).read;
    const TrueCut clean_cut = true_cut(undegraded);
    const bool clean_cut_reads = clean_cut.image && read_true_cut(*clean_cut.image, undegraded);
    TrueCut t = true_cut(photo);
    if (!t.image) return;
    // A reference, not a copy: sharpening *t.image further down changes what this name sees. The
    // readings of the untouched cut must therefore come before that step.
    const common::GreyImage& cut = *t.image;
    const bool plain = read_true_cut(cut, photo);
    // Contrast normalisation works in place, so it gets its own copy and the original grey levels
    // remain for the saturation test. Its size argument is 8 modules, or 28 pixels.
    common::GreyImagePtr normalised(common::new_grey_image(256, cut.height, cut.width));
    std::copy(cut.pixels, cut.pixels + static_cast<std::size_t>(cut.height) * cut.width, normalised->pixels);
    lattix::normalise_local_contrast(*normalised, static_cast<int>(8 * t.px));
    const bool local = read_true_cut(*normalised, photo);
    // Cells whose ink too is saturated: under a tenth of the pixels below
    // 240 where a codeword's bars cover about half.
    const lattix::ErasedCells saturated = [&](int row, int column, int symbol_rows, int) {
        // Skips the quiet zone and 34 modules of start pattern and left row indicator, 17 each.
        // Data column 0 thus spans pixels 147 to 206.5.
        const double x0 = (t.quiet + 34 + 17.0 * column) * t.px, x1 = x0 + 17 * t.px;
        // Divides the true symbol height by the row count the caller passes, so the cells follow
        // that count even if it differs from the true one.
        const double hgt = 3 * photo.symbol_rows * t.px / symbol_rows;
        // Symbol rows count from the top but the cut is stored bottom first, so row 0 has the
        // highest y: in a cut 343 pixels high it covers 318.5 to 329.
        const double y1 = cut.height - t.margin * t.px - row * hgt, y0 = y1 - hgt;
        int n = 0, dark = 0;
        for (int y = static_cast<int>(y0); y < static_cast<int>(y1); ++y)
            for (int x = static_cast<int>(x0); x < static_cast<int>(x1); ++x) {
                if (y < 0 || y >= cut.height || x < 0 || x >= cut.width) continue;
                ++n;
                dark += cut.pixels[static_cast<std::size_t>(y) * cut.width + x] < 240;
            }
        // A cell of 59 by 11 pixels has 649, so it is erased with 64 dark pixels or fewer and kept
        // with 65. A cell entirely outside the cut has n = 0 and is kept.
        return n > 0 && dark * 10 < n;
    };
    int erased_cells = 0;
    // The 69 modules are start pattern, both row indicators (17 each) and the 18-module stop
    // pattern; 239 modules give 170 / 17 = 10 data columns.
    const int data_columns = (photo.symbol_modules - 69) / 17;
    for (int r = 0; r < photo.symbol_rows; ++r)
        for (int c = 0; c < data_columns; ++c) erased_cells += saturated(r, c, photo.symbol_rows, data_columns);
    const bool erase = read_true_cut(cut, photo, saturated);
    // The erasures still come from the original cut, because normalising changes the levels that
    // the limit of 240 is meant for.
    const bool local_erase = read_true_cut(*normalised, photo, saturated);
    // The cut is already upright, so its geometry can be written down directly: the symbol's edges
    // are the margins times the scale, for example x from 28 to 864.5 at 239 modules.
    lattix::Rectified rect;
    rect.x0 = t.quiet * t.px;
    rect.x1 = (t.quiet + photo.symbol_modules) * t.px;
    rect.y0 = t.margin * t.px;
    rect.y1 = (t.margin + 3 * photo.symbol_rows) * t.px;
    rect.modules = photo.symbol_modules;
    rect.rows = cut.height;
    rect.cols = cut.width;
    bool grid = false;
    if (clean_cut.image) {
        // Which cells the grid reader gets wrong, by its confidence.
        const lattix::GridReading want = lattix::read_grid_cells(*clean_cut.image, rect);
        // The reference is the reading of the clean cut, not the payload, so a cell misread there
        // makes a correct one here count as wrong. One rectangle serves both cuts because they
        // share symbol and scale.
        const lattix::GridReading got = lattix::read_grid_cells(cut, rect);
        if (want.status == 0 && got.status == 0 && want.cells.size() == got.cells.size()) {
            int right[6] = {}, wrong[6] = {}, flat = 0;
            for (std::size_t k = 0; k < got.cells.size(); ++k) {
                const lattix::CellRead& c = got.cells[k];
                // A negative value means the reader gave no codeword for the cell, so it is
                // counted apart and has no confidence bin.
                if (c.value < 0) {
                    ++flat;
                    continue;
                }
                // A confidence of 0.09 falls in bin 2; 0.20 and above share the last bin.
                const int bin = std::min(5, static_cast<int>(c.confidence / 0.04));
                (c.value == want.cells[k].value ? right : wrong)[bin]++;
            }
            std::printf("    grid cells: flat %d; right/wrong by confidence (0.04 steps):", flat);
            for (int b = 0; b < 6; ++b) std::printf(" %d/%d", right[b], wrong[b]);
            std::printf("\n");
        } else {
            // Also reached when both statuses are 0 but the two readings hold different numbers of
            // cells.
            std::printf("    grid cells: status %d / %d\n", want.status, got.status);
        }
    }
    {
        lattix::ReadingBuffers work;
        std::vector<char> text(2700);
        short length = 0, corrected = 0;
        grid = lattix::read_symbol_grid(cut, rect, work, text.data(), &length, &corrected) == 0 &&
               std::string(text.data(), static_cast<std::size_t>(length)) == photo.data;
    }
    // Overwrites the cut in place, so this stage comes last.
    lattix::unsharp_mask(*t.image, 1.0);
    const bool sharp = read_true_cut(cut, photo);
    // Erased cells are printed beside the number of check words, 2 << level, for instance 64 at
    // level 5. In Reed-Solomon correction an erasure uses up one check word and an unlocated error
    // two, so the pair shows whether erasing could be enough.
    std::printf(
        "    truth: undegraded %d (true corners %d), true corners: plain %d, local contrast %d, saturated erased %d "
        "(%d of %d cells, "
        "%d check words) %d, sharpened %d, grid reader %d\n",
        clean_reads, clean_cut_reads, plain, local, erase, erased_cells, photo.symbol_rows * data_columns,
        2 << p.ec_level, local_erase, sharp, grid);
}

#ifdef SCANTK_BENCH_HAS_ZXING
// The reader gets a view of the page's own top-first pixels, without a copy. Its settings are
// prepared outside the timed part, as the text buffer is for our reader.
Outcome run_zxing(const fixtures::GreyPage& page, const std::string& expected) {
    ZXing::DecodeHints hints;
    hints.setFormats(ZXing::BarcodeFormat::PDF417);
    hints.setMaxNumberOfSymbols(1);
    ZXing::Result r;
    const double ms = bench::time_ms([&] {
        const ZXing::ImageView view(page.pixels.data(), page.width, page.height, ZXing::ImageFormat::Lum);
        r = ZXing::ReadBarcode(view, hints);
    });
    return judge(r.isValid(), std::string(r.bytes().begin(), r.bytes().end()), expected, ms);
}
#endif

// Pages without a result add to the page count and the times but to neither read nor wrong, so the
// median also covers the time spent on failures.
struct Tally {
    int pages = 0, read = 0, wrong = 0;
    std::vector<double> ms;
    void add(const Outcome& o) {
        ++pages;
        read += o.read;
        wrong += o.wrong;
        ms.push_back(o.ms);
    }
};

void print_cell(const Tally& t) { std::printf(" %4d %3d %7.1f", t.read, t.wrong, bench::median(t.ms)); }

}  // namespace

// For each class the pages are made one at a time and read at once by the in-process readers,
// while their PGM copies are collected for a single batch run of the zxing-cpp 3 peer. Class
// tallies are printed and then merged into the totals.
int main(int argc, char** argv) {
    int per_class = 20;
    bool held_out = false, verbose = false, truth = false;
    std::string dump;
    int only_class = -1;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "-dump") == 0 && i + 1 < argc) {
            dump = argv[++i];
        } else if (std::strcmp(argv[i], "-class") == 0 && i + 1 < argc) {
            only_class = std::atoi(argv[++i]);
        } else if (std::strcmp(argv[i], "-heldout") == 0) {
            held_out = true;
        } else if (std::strcmp(argv[i], "-v") == 0) {
            verbose = true;
        } else if (std::strcmp(argv[i], "-truth") == 0) {
            verbose = truth = true;
        } else {
            // An argument matching no option is taken as the page count; atoi turns a non-number
            // into 0, which is raised to 1.
            per_class = std::max(1, std::atoi(argv[i]));
        }
    }
    std::printf("%s seeds, %d pages per class; each reader: read, wrong, median ms\n",
                held_out ? "held-out" : "development", per_class);
    std::printf("%-20s %17s %17s %17s %17s\n", "class", "lattix", "strict", "zxing-cpp 1.4", "zxing-cpp 3");
    std::uint32_t seed = held_out ? kHeldOutSeeds : kDevelopmentSeeds;
    std::string wasm_missing;
    Tally all_ours, all_strict, all_zxing, all_wasm;
    std::vector<double> ratios;
    for (const PhotoClass& c : kClasses) {
        // Seeds follow the class's place, whichever classes are read.
        if (only_class >= 0 && &c - kClasses != only_class) {
            // With 20 pages per class, class 2 begins after 1040, so its first page has seed 1041
            // whether or not classes 0 and 1 were read.
            seed += static_cast<std::uint32_t>(per_class);
            continue;
        }
        Tally ours, strict, zxing, wasm;
        // Holds the pages written for the peer and must stay alive until the batch call after the
        // page loop has read them.
        bench_lattix::PeerFolder folder;
        std::vector<std::string> files, expected;
        for (int i = 0; i < per_class; ++i) {
            // The seed advances even if the page cannot be made, so one failure does not change
            // the pages after it.
            fixtures::SeededRandom rng(++seed);
            PhotoCapture p = ordinary(rng, seed);
            c.vary(p, rng);
            const lattix_photo::Photo photo = lattix_photo::take_photo(p);
            if (!photo.dib) {
                std::printf("  %s page %d not made: %s\n", c.name, i, photo.error.c_str());
                // A page that was not made counts for none of the readers, which keeps their page
                // totals comparable.
                continue;
            }
            if (!dump.empty())
                bench_lattix::write_pgm(
                    dump + "/" + std::to_string(&c - kClasses) + "_" + std::to_string(p.seed) + ".pgm", photo.page);
            // This outcome alone decides what -v and -truth print; the strict reading is only
            // tallied.
            const Outcome a = run_lattix(photo.dib.get(), photo.data, false);
            ours.add(a);
            strict.add(run_lattix(photo.dib.get(), photo.data, true));
            if (verbose && !a.read)
                std::printf(
                    "  not read: seed %u, %.1f MP, %.2f px/module, tilt %.1f about %.0f, turn %.1f, "
                    "defocus %.2f, motion %.1f, glare %.2f, shadow %.2f, bow %.1f, jpeg %d%s\n",
                    p.seed, p.megapixels, p.module_px, p.tilt_deg, p.tilt_axis_deg, p.turn_deg, p.defocus_sigma,
                    p.motion_px, p.glare, p.shadow, p.bow_modules, p.jpeg_quality, a.wrong ? " WRONG" : "");
            if (truth && !a.read) {
                print_truth(p, photo);
                print_true_area_quad(photo);
            }
#ifdef SCANTK_BENCH_HAS_ZXING
            const Outcome z = run_zxing(photo.page, photo.data);
            zxing.add(z);
            // Speed is compared only on pages both readers solved, so a quick failure on either
            // side does not distort the ratio.
            if (a.read && z.read) ratios.push_back(a.ms / z.ms);
#endif
            // Once the peer has reported why it cannot run, no more pages are written for it and
            // later classes leave it out.
            if (folder.ok() && wasm_missing.empty()) {
                const std::string file = folder.file(std::to_string(i) + ".pgm");
                if (bench_lattix::write_pgm(file, photo.page)) {
                    // File and payload are added together, only after a successful write, since
                    // the readings are matched to the payloads by index.
                    files.push_back(file);
                    expected.push_back(photo.data);
                }
            }
        }
        if (!files.empty()) {
            std::vector<bench_lattix::PeerReading> readings;
            if (bench_lattix::read_with_zxing_wasm(files, 1, readings, wasm_missing))
                for (std::size_t k = 0; k < readings.size(); ++k)
                    wasm.add(judge(readings[k].success, readings[k].text, expected[k], readings[k].ms));
        }
        std::printf("%-20s", c.name);
        print_cell(ours);
        print_cell(strict);
        print_cell(zxing);
        print_cell(wasm);
        std::printf("\n");
        for (auto [from, to] :
             {std::pair{&ours, &all_ours}, {&strict, &all_strict}, {&zxing, &all_zxing}, {&wasm, &all_wasm}}) {
            to->pages += from->pages;
            to->read += from->read;
            to->wrong += from->wrong;
            // Keeps the single page times, so the "all" row shows the median over the pooled pages
            // and not a median of class medians.
            to->ms.insert(to->ms.end(), from->ms.begin(), from->ms.end());
        }
    }
    std::printf("%-20s", "all");
    print_cell(all_ours);
    print_cell(all_strict);
    print_cell(all_zxing);
    print_cell(all_wasm);
    std::printf("\n");
    if (!wasm_missing.empty()) std::printf("zxing-cpp 3 left out: %s\n", wasm_missing.c_str());
#ifdef SCANTK_BENCH_HAS_ZXING
    std::printf("median time ratio to zxing-cpp 1.4 on the %zu pages both read: %.2f\n", ratios.size(),
                bench::median(ratios));
#endif
    return 0;
}
