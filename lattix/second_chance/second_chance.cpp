#include "second_chance/second_chance.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <numbers>
#include <vector>

#include "decode/candidate_loop.h"
#include "lattix.h"
#include "second_chance/enhance.h"
#include "second_chance/grid_reader.h"
#include "second_chance/image_symbol.h"
#include "second_chance/page_variants.h"
#include "second_chance/pattern_geometry.h"
#include "second_chance/resample.h"
#include "second_chance/symbol_measure.h"
#include "second_chance/texture_candidates.h"

namespace lattix {

namespace {

constexpr double kTargetModulePx = 3.5;
constexpr double kMaxScale = 4.0;
// Pixels that three modules along the bars are enlarged to (see
// Attempts::candidate).
constexpr double kRowPixelsPerThreeModules = 6;
// Light modules left of the start pattern and right of the stop pattern
// in a rectified symbol.
constexpr double kRectifiedQuietModules = 8;
// Reach of the local contrast window: every window of the symbol then
// holds both a bar and a space (no element is wider than 8 modules).
constexpr double kContrastWindowModules = 8;
// The most modules a frame holding one symbol spans either way: twice the
// largest symbol with its margins, as a blurred symbol's measured module
// may be half its own.
constexpr double kMaxFrameModules = 1200;
// Fewer start and stop patterns than this along all the scan lines of a
// candidate: nothing there to read. One suffices to go on: a deep shadow
// across the symbol leaves few.
constexpr int kMinPatternHits = 1;
// The turn (radians) an upright frame may be off by for the start and
// stop patterns to be found along its scan lines as well as in the frame
// turned exactly (measured: a frame off by 0.05 lost a blurred symbol).
constexpr double kPatternTurnSlack = 0.01;
// A symbol whose pattern lines differ in length or module width by more
// than this share is seen askew and rectified before anything else.
constexpr double kAskewKeystone = 0.08;

// The cells of a rectified symbol that a saturated highlight covers for
// more than a third: whatever the readers make of them is a guess, and as
// erasures they cost the correction half what errors cost. None (an
// empty test) when the symbol holds no saturated patch.
ErasedCells saturated_cells(const common::GreyImage& cut, const Rectified& r) {
    constexpr int kSaturated = 250;
    const int cols = cut.width, rows = cut.height;
    // Counts of saturated pixels over every rectangle from the origin.
    auto table = std::make_shared<std::vector<int>>(static_cast<std::size_t>(rows + 1) * (cols + 1), 0);
    std::vector<int>& t = *table;
    const auto at = [cols](int y, int x) { return static_cast<std::size_t>(y) * (cols + 1) + x; };
    for (int y = 0; y < rows; ++y)
        for (int x = 0; x < cols; ++x)
            t[at(y + 1, x + 1)] = t[at(y, x + 1)] + t[at(y + 1, x)] - t[at(y, x)] +
                                  (cut.pixels[static_cast<std::size_t>(y) * cols + x] >= kSaturated ? 1 : 0);
    const auto count = [table, at, cols, rows](double x0, double y0, double x1, double y1) {
        const int a = std::clamp(static_cast<int>(x0), 0, cols), b = std::clamp(static_cast<int>(x1), 0, cols);
        const int c = std::clamp(static_cast<int>(y0), 0, rows), d = std::clamp(static_cast<int>(y1), 0, rows);
        const std::vector<int>& s = *table;
        return std::pair{s[at(d, b)] - s[at(c, b)] - s[at(d, a)] + s[at(c, a)], (b - a) * (d - c)};
    };
    const auto [inside, area] = count(r.x0, r.y0, r.x1, r.y1);
    if (area <= 0 || inside * 100 < area) return {};
    const double module = (r.x1 - r.x0) / r.modules;
    return [count, r, module](int row, int column, int symbol_rows, int) {
        // Data column j begins 34 modules in (start pattern and left row
        // indicator); row 0 is the top one.
        const double x0 = r.x0 + (34 + 17.0 * column) * module, x1 = x0 + 17 * module;
        const double h = (r.y1 - r.y0) / symbol_rows;
        const double y1 = r.y1 - row * h, y0 = y1 - h;
        const auto [saturated, cells] = count(x0, y0, x1, y1);
        return cells > 0 && saturated * 3 > cells;
    };
}

common::GreyImagePtr copy_of(const common::GreyImage& image) {
    common::GreyImagePtr out(common::new_grey_image(256, image.height, image.width));
    if (out) std::copy(image.pixels, image.pixels + static_cast<std::size_t>(image.height) * image.width, out->pixels);
    return out;
}
// Scale of the frame in which a candidate's extent is searched.
constexpr double kSearchScale = 0.5;
// Structure-tensor coherence of PDF417 lies about 0.4 to 0.6 (bar edges
// against row edges, three to one); a linear barcode gives over 0.9.
constexpr double kMaxCoherence = 0.8;
constexpr double kMinCoherence = 0.1;

// A page with fewer than this many pixels of a grey step of 32 or more
// holds no symbol: even the smallest has thousands.
constexpr int kPrintStep = 32;
constexpr std::size_t kMinPrintPixels = 200;

using Rectangles = std::vector<common::CandidateRectangle>;

Rectangles locate(const common::GreyImage& page, int resolution) {
    common::CandidateRectangle found[common::kMaxLocatorCandidates];
    const int n = common::locate_candidates(common::pdf417_locator_parameters(resolution), page, found,
                                            common::kMaxLocatorCandidates);
    return Rectangles(found, found + std::max(n, 0));
}

// Whether the page's edges run mostly along its rows, as the bars of a
// card scanned portrait do: then the quarter-turned page is the likelier
// to hold the symbol upright and is tried first.
bool bars_along_rows(const common::GreyImage& page) {
    const EdgeDirection d = edge_direction(page, {0, 0, page.width - 1, page.height - 1});
    return std::fabs(d.angle) > std::numbers::pi / 4;
}

// The page the second chance reads, and its candidates.
struct Candidates {
    const common::GreyImage* page = nullptr;
    common::GreyImagePtr turned;  // the page read, when it is the quarter-turned one
    Rectangles rectangles;
    // The scale of the page the locator found them on: the symbol's
    // geometry is measured at it, since the measuring stages, like the
    // locator, lose edges spread over too many pixels at the page's own.
    double measure_scale = 1.0;
    // Whether each rectangle holds its whole symbol (the texture's patches
    // do; the locator's rectangle of a turned symbol often holds a part).
    bool whole_symbols = false;
    // Whether a symbol is rectified through its own patterns before its
    // upright frame is read (see Attempts::candidate).
    bool rectify_first = false;
};

// The versions of a page the locator found nothing on, tried in an order
// that follows what each recovered in measurements: the lightly smoothed
// copy and the quarter-turned page (the turned one first when the page's
// edges run mostly along its rows), then the page at half scale, which
// only fine scans need. On a scan of 600 dpi or more, where even a
// quarter-millimetre module spans six pixels, the half-scale page comes
// first, and the smoothed copy, which helps only a sharp render of about
// two, is left out.
// Last, the regions the page's texture shows, at any angle: symbols the
// locator's vertical edges miss however the page is turned or scaled.
enum class Variant { kSmoothed, kQuarterTurned, kHalfScale, kTexture };

constexpr int kFineScanResolution = 23622;  // 600 dpi in pixels per metre
// The resolutions an image read as the symbol may state: below the
// lowest the locator's largest segment height is 0 and it finds nothing;
// above the highest (about 10000 dpi) no scanner or camera file lies, and
// the locator's smallest segment height outgrows any page. Pages outside
// are refused as the locator refuses them.
constexpr int kMinResolution = 1000;
constexpr int kMaxResolution = 400000;
// The texture search does not depend on the resolution, but a scan that
// states less than 100 dpi (no scanner's setting) is left to the locator,
// whose limits follow the stated resolution: a resolution stated wrongly
// then shows as a page without a symbol, which the caller can correct. A
// photograph is searched whatever it states: cameras write 72 dpi, and a
// page of 3 megapixels at 72 dpi would be a card a metre wide.
constexpr int kMinTextureResolution = 3937;
// Pixels from which a page that is no fine scan is taken for a photograph
// (a card scanned at 300 dpi has a million).
constexpr double kPhotoPixels = 3e6;

// The candidates the locator finds on one version of the page. The
// smoothed and half-scale versions are only located on: their rectangles
// are read on the page itself (those of the half-scale page mapped back,
// that page located at half the resolution, as the locator's limits
// follow it). The quarter-turned page is read instead of the page.
Candidates relocate(const common::GreyImage& page, int resolution, Variant variant) {
    Candidates out;
    out.page = &page;
    switch (variant) {
        case Variant::kSmoothed:
            if (const common::GreyImagePtr smooth = smoothed_page(page)) out.rectangles = locate(*smooth, resolution);
            break;
        case Variant::kQuarterTurned:
            if (common::GreyImagePtr turned = quarter_turned_page(page)) {
                out.rectangles = locate(*turned, resolution);
                out.turned = std::move(turned);
                out.page = out.turned.get();
            }
            break;
        case Variant::kHalfScale:
            if (const common::GreyImagePtr half = half_scale_page(page)) {
                out.rectangles = locate(*half, resolution / 2);
                for (common::CandidateRectangle& r : out.rectangles) r = rectangle_on_page(r, 0.5, page);
                out.measure_scale = 0.5;
            }
            break;
        case Variant::kTexture: out.rectangles = texture_candidates(page); break;
    }
    return out;
}

// The rectangle with a margin of a tenth of its size and 8 pixels on
// every side, inside the page.
common::CandidateRectangle widened(const common::CandidateRectangle& r, const common::GreyImage& page) {
    const int mx = (r.x1 - r.x0 + 1) / 10 + 8, my = (r.y1 - r.y0 + 1) / 10 + 8;
    return {std::max(r.x0 - mx, 0), std::max(r.y0 - my, 0), std::min(r.x1 + mx, page.width - 1),
            std::min(r.y1 + my, page.height - 1)};
}

// The frame that turns the region upright (bar normals along the rows) at
// scale 1, its bounding box in the turned frame widened by `grow_cols` and
// `grow_rows` of its size on each side: room for the parts of a turned
// symbol that the locator's rectangle cut off. No side exceeds `limit`
// (the page's diagonal: nothing of the page lies farther).
SampleFrame search_frame(const common::CandidateRectangle& r, double angle, double grow_cols, double grow_rows,
                         double limit) {
    const double w = r.x1 - r.x0 + 1.0, h = r.y1 - r.y0 + 1.0;
    const double c = std::fabs(std::cos(angle)), s = std::fabs(std::sin(angle));
    const double cols = w * c + h * s, rows = w * s + h * c;
    SampleFrame f;
    f.centre_x = (r.x0 + r.x1 + 1) / 2.0;
    f.centre_y = (r.y0 + r.y1 + 1) / 2.0;
    f.angle = angle;
    f.cols = static_cast<int>(std::lround(std::min(cols * (1 + 2 * grow_cols), limit)));
    f.rows = static_cast<int>(std::lround(std::min(rows * (1 + 2 * grow_rows), limit)));
    return f;
}

// The part of frame `f` that `e` covers (in f's pixels), with a light
// margin of a tenth of its size and 10 pixels each side, turned by a
// further `residual` radians, at `scale`.
SampleFrame extent_frame(const SampleFrame& f, const SymbolExtent& e, double residual, double scale) {
    const double du = (e.col0 + e.col1 + 1) / 2.0 - f.cols / 2.0;
    const double dv = (e.row0 + e.row1 + 1) / 2.0 - f.rows / 2.0;
    const double c = std::cos(f.angle) / f.scale, s = std::sin(f.angle) / f.scale;
    SampleFrame out;
    out.centre_x = f.centre_x + c * du - s * dv;
    out.centre_y = f.centre_y + s * du + c * dv;
    out.angle = f.angle + residual;
    out.scale = scale;
    const double cols = (e.col1 - e.col0 + 1) / f.scale, rows = (e.row1 - e.row0 + 1) / f.scale;
    out.cols = static_cast<int>(std::lround((cols * 1.2 + 20) * scale));
    out.rows = static_cast<int>(std::lround((rows * 1.2 + 20) * scale));
    return out;
}

// A frame of scale 1 at `scale` across the bars and `row_scale` along them.
SampleFrame rescaled(SampleFrame f, double scale, double row_scale) {
    f.cols = static_cast<int>(std::lround(f.cols * scale));
    f.rows = static_cast<int>(std::lround(f.rows * row_scale));
    f.scale = scale;
    f.row_scale = row_scale;
    return f;
}

class Attempts {
public:
    Attempts(const common::GreyImage& page, double measure_scale, bool whole_symbols, bool rectify_first,
             const SecondChanceLimits& limits, char* text, short* textLength, short* corrected, LattixSymbolInfo* info)
        : page_(page),
          measure_scale_(measure_scale),
          whole_symbols_(whole_symbols),
          rectify_first_(rectify_first),
          text_(text),
          length_(textLength),
          corrected_(corrected),
          info_(info) {
        const double pixels = static_cast<double>(page.height) * page.width;
        budget_ = std::min(static_cast<double>(limits.max_cut_out_pixels), limits.max_cut_out_share * pixels);
    }

    // Reads one candidate; 0 when it decoded, else the last status. A
    // candidate whose centre lies in a symbol already tried is a piece of
    // it (the locator breaks a turned symbol into several) and is skipped.
    int candidate(const common::CandidateRectangle& rect) {
        const double cx = (rect.x0 + rect.x1 + 1) / 2.0, cy = (rect.y0 + rect.y1 + 1) / 2.0;
        for (const SampleFrame& f : tried_)
            if (covers(f, cx, cy)) return LATTIX_NO_CANDIDATE;
        SampleFrame frame;
        int found = symbol_frame(rect, frame);
        if (found != 0) return found;
        // On a photograph the symbol's own patterns give its geometry far
        // better than the upright frame, whose extent takes in clutter and
        // which leaves the keystone: measured on phone-like captures, the
        // rectified symbol read where the upright frame did in 27 of 28, at
        // a fraction of the pixels. There it is read first, from the frame
        // as the extent gives it: the pattern lines need no finer turn.
        SymbolQuad quad;
        bool have_quad = false, rectified = false;
        if (rectify_first_) {
            quad = find_symbol_quad(page_, scan_area(frame));
            have_quad = true;
            if (quad.pattern_hits >= kMinPatternHits && quad.found) {
                if (read_rectified(quad) == 0) return 0;
                rectified = true;
            }
        }
        common::GreyImagePtr native;
        const double extent_angle = frame.angle;
        found = measure_upright(frame, native);
        if (found != 0) return found;
        // A turn the extent left of more than a little (blurred symbols)
        // puts the pattern lines off their scan lines: they are found again
        // in the turned frame.
        if (rectify_first_ && std::fabs(frame.angle - extent_angle) > kPatternTurnSlack) {
            quad = find_symbol_quad(page_, scan_area(frame));
            if (quad.pattern_hits >= kMinPatternHits && quad.found) {
                if (read_rectified(quad) == 0) return 0;
                rectified = true;
            }
        }
        tried_.push_back(frame);
        const double module = module_width(*native) / measure_scale_;
        if (module <= 0) return LATTIX_NO_START;
        // The largest symbol is 579 modules wide (30 data columns) and, at
        // 90 rows of at most 6 modules, 540 high: a frame far larger holds
        // clutter, not a symbol, and would cost more than any to read.
        if (frame.cols > kMaxFrameModules * module || frame.rows > kMaxFrameModules * module) return LATTIX_NO_START;
        const SampleFrame upright = frame;
        // Never coarser than the page the symbol was found on: the reader
        // takes wide modules as they are, and a symbol found at half scale
        // has modules wide enough to be read there, at a quarter of the work.
        double scale = std::clamp(kTargetModulePx / module, measure_scale_, kMaxScale);
        while (!fits(rescaled(frame, scale, scale)) && scale > 1.0) scale = std::max(1.0, scale * 0.8);
        // Along the bars the reader needs only enough scan lines per row:
        // rows are three modules high or more (two in some renders, which
        // then still span four pixels), so they are enlarged only until
        // three modules span six pixels.
        const double row_scale = std::clamp(kRowPixelsPerThreeModules / (3 * module), measure_scale_, scale);
        frame = rescaled(frame, scale, row_scale);
        // The measuring cut-out is read as it is when it already has the
        // scale asked for.
        const common::GreyImagePtr cut = scale == measure_scale_ ? nullptr : resample_cubic(page_, frame);
        common::GreyImage& normalised = cut ? *cut : *native;
        // Plain first; then sharpened for blurred symbols, then stretched
        // for faint ones (each on the one before).
        int status = read(normalised);
        if (status == 0) return 0;
        // A look along scan lines decides the path from here: no start or
        // stop pattern anywhere is no symbol (clutter, print), and a symbol
        // seen askew is rectified next, which the upright frame cannot.
        if (!have_quad) quad = find_symbol_quad(page_, scan_area(upright));
        if (quad.pattern_hits < kMinPatternHits) return status;
        const bool askew = quad.keystone() > kAskewKeystone;
        if (askew && !rectified && read_rectified(quad) == 0) return 0;
        unsharp_mask(normalised, 1.0);
        status = read(normalised);
        if (status == 0) return 0;
        stretch_contrast(normalised);
        status = read(normalised);
        if (status == 0) return 0;
        if (askew || rectified) return status;
        return read_rectified(quad) == 0 ? 0 : status;
    }

private:
    // The frame at scale 1 that holds the candidate's whole symbol upright:
    // its direction from the structure tensor, its extent from a generous
    // upright search frame at half the measuring scale (grown while the
    // symbol runs off it). 0, or the status that ends the candidate.
    int symbol_frame(const common::CandidateRectangle& rect, SampleFrame& frame) const {
        const common::CandidateRectangle region = widened(rect, page_);
        const EdgeDirection direction = edge_direction(page_, region);
        // A single direction is a linear barcode, none is noise or print.
        if (direction.coherence > kMaxCoherence || direction.coherence < kMinCoherence) return LATTIX_NO_START;

        const double diagonal = std::hypot(page_.width, page_.height);
        // Room for the parts a rectangle cut off, unless it holds the whole
        // symbol: a search frame grown beyond it would take in print and
        // clutter around the symbol as its extent.
        const double grow_cols = whole_symbols_ ? 0.1 : 0.6, grow_rows = whole_symbols_ ? 0.1 : 0.3;
        SampleFrame search = search_frame(region, direction.angle, grow_cols, grow_rows, diagonal);
        if (!fits(search)) return LATTIX_NO_MEMORY;
        // The extent needs only the symbol's body, which half the pixels show
        // as well: a quarter of the work.
        const double search_scale = kSearchScale * measure_scale_;
        SampleFrame sampled = rescaled(search, search_scale, search_scale);
        common::GreyImagePtr wide = resample_linear(page_, sampled);
        if (!wide) return LATTIX_NO_MEMORY;
        SymbolExtent extent = symbol_extent(*wide);
        for (int grow = whole_symbols_ ? 2 : 0;
             grow < 2 && extent.found() && (extent.col0 == 0 || extent.col1 == sampled.cols - 1); ++grow) {
            SampleFrame wider = extent_frame(sampled, extent, 0, 1.0);
            wider.cols = static_cast<int>(std::min(wider.cols * 2.0, diagonal));
            wider.rows = search.rows;
            if (!fits(wider)) break;
            const SampleFrame wider_sampled = rescaled(wider, search_scale, search_scale);
            common::GreyImagePtr again = resample_linear(page_, wider_sampled);
            if (!again) return LATTIX_NO_MEMORY;
            search = wider;
            sampled = wider_sampled;
            wide = std::move(again);
            extent = symbol_extent(*wide);
        }
        if (!extent.found()) return LATTIX_NO_START;
        frame = extent_frame(sampled, extent, 0, 1.0);
        return fits(frame) ? 0 : LATTIX_NO_MEMORY;
    }

    // The symbol in `frame` sampled bilinearly at the measuring scale
    // (`native`, for measuring), and the frame turned further by the turn
    // left over, from the projection search on `native`. 0, or the status
    // that ends the candidate.
    int measure_upright(SampleFrame& frame, common::GreyImagePtr& native) const {
        native = resample_linear(page_, rescaled(frame, measure_scale_, measure_scale_));
        if (!native) return LATTIX_NO_MEMORY;
        frame.angle += residual_turn(*native, symbol_extent(*native), 0.05, 0.0025);
        return 0;
    }

    // The symbol rectified through the homography of its own start and
    // stop patterns, found along scan lines across the upright frame: a
    // photograph's keystone, which the upright frame leaves, is taken out.
    // The symbol is read as printed (plain, under a highlight with its
    // cells as erasures, sharpened, with local contrast stretched), then
    // mirrored.
    int read_rectified(const SymbolQuad& quad) {
        if (!quad.found) return LATTIX_NO_START;
        int status = LATTIX_NO_START;
        for (const bool mirrored : {false, true}) {
            Rectified r;
            if (!rectify(quad, kTargetModulePx, kRectifiedQuietModules, mirrored, r)) continue;
            if (static_cast<double>(r.rows) * r.cols > budget_) return LATTIX_NO_MEMORY;
            const common::GreyImagePtr cut = resample_projective(page_, r.map, r.rows, r.cols);
            if (!cut) return LATTIX_NO_MEMORY;
            status = read(*cut);
            if (status == 0) return 0;
            // A mirrored view (a symbol seen from behind, on film) is rare:
            // it is read plain only.
            if (mirrored) break;
            if (read_symbol_grid(*cut, r, work_, text_, length_, corrected_, info_) == 0) return 0;
            // Under a highlight, again with its cells as erasures (a guess
            // the readers made there may have been right, so not only so).
            const ErasedCells saturated = saturated_cells(*cut, r);
            if (saturated) {
                status = read(*cut, saturated);
                if (status == 0) return 0;
            }
            // Sharpened for blur; then, from the plain copy, every part
            // stretched to the full range for shadows and highlights.
            const common::GreyImagePtr plain = copy_of(*cut);
            if (!plain) return LATTIX_NO_MEMORY;
            unsharp_mask(*cut, 1.0);
            status = read(*cut);
            if (status == 0) return 0;
            normalise_local_contrast(*plain, static_cast<int>(kContrastWindowModules * kTargetModulePx));
            status = read(*plain);
            if (status == 0) return 0;
            if (saturated) {
                status = read(*plain, saturated);
                if (status == 0) return 0;
            }
        }
        return status;
    }

    // The scan lines across the scale-1 upright frame, a little longer.
    static ScanArea scan_area(const SampleFrame& upright) {
        ScanArea area;
        // Pixel centres of the page sit at whole coordinates plus a half.
        area.centre = {upright.centre_x - 0.5, upright.centre_y - 0.5};
        area.angle = upright.angle;
        area.length = upright.cols * 1.1;
        area.breadth = upright.rows;
        return area;
    }

    // Whether page point (x, y) lies inside the scale-1 frame f.
    static bool covers(const SampleFrame& f, double x, double y) {
        const double dx = x - f.centre_x, dy = y - f.centre_y;
        const double c = std::cos(f.angle), s = std::sin(f.angle);
        return std::fabs(c * dx + s * dy) <= f.cols / 2.0 && std::fabs(-s * dx + c * dy) <= f.rows / 2.0;
    }

    bool fits(const SampleFrame& f) const {
        return f.rows > 0 && f.cols > 0 && static_cast<double>(f.rows) * f.cols <= budget_;
    }

    int read(const common::GreyImage& cut, const ErasedCells& erased = {}) {
        return read_cut_out(cut, margin_threshold(cut), work_, text_, length_, corrected_, true, info_, erased);
    }

    const common::GreyImage& page_;
    double measure_scale_;
    bool whole_symbols_;
    bool rectify_first_;
    char* text_;
    short* length_;
    short* corrected_;
    LattixSymbolInfo* info_;
    double budget_ = 0;
    std::vector<SampleFrame> tried_;  // at scale 1
    ReadingBuffers work_;
};

// Reads the candidates in the locator's order, at most limits.max_candidates
// of them; 0, or the last status.
int read_located(const Candidates& candidates, const SecondChanceLimits& limits, char* text, short* textLength,
                 short* corrected, LattixSymbolInfo* info) {
    const auto attempts =
        std::make_unique<Attempts>(*candidates.page, candidates.measure_scale, candidates.whole_symbols,
                                   candidates.rectify_first, limits, text, textLength, corrected, info);
    int status = LATTIX_NO_CANDIDATE;
    int tried = 0;
    for (const common::CandidateRectangle& rect : candidates.rectangles) {
        if (tried == limits.max_candidates) break;
        const int result = attempts->candidate(rect);
        if (result == 0) return 0;
        if (result == LATTIX_NO_CANDIDATE) continue;  // a piece of a symbol already tried
        status = result;
        ++tried;
    }
    return status;
}

// The candidates given, or when there are none those found on the
// versions of the page; 0, or the last status.
int read_page_versions(const common::GreyImage& page, int resolution, const common::CandidateRectangle* rectangles,
                       int found, char* text, short* textLength, short* corrected, const SecondChanceLimits& limits,
                       LattixSymbolInfo* info) {
    const bool fine_scan = resolution >= kFineScanResolution;
    // A large page that is no fine scan is a photograph more likely than a
    // card scan: the symbol lies at any angle among clutter, whose edges
    // give the locator's versions of the page candidates that cost most and
    // read least, so the texture's patches go first; and its symbols are
    // rectified first.
    const bool photo = !fine_scan && static_cast<double>(page.height) * page.width >= kPhotoPixels;
    if (found > 0) {
        Candidates located;
        located.page = &page;
        located.rectangles.assign(rectangles, rectangles + found);
        located.rectify_first = photo;
        return read_located(located, limits, text, textLength, corrected, info);
    }
    int status = LATTIX_NO_CANDIDATE;
    const auto read_variant = [&](Variant variant) {
        // The smoothed copy helps only a sharp render of modules about two
        // pixels wide, which no licence's modules are on a fine scan: there
        // it is not located on (a 1200 dpi page of noise given up in 44 ms
        // instead of 71, every fine scan read as before).
        if (fine_scan && variant == Variant::kSmoothed) return false;
        Candidates candidates = relocate(page, resolution, variant);
        candidates.rectify_first = photo;
        if (!candidates.rectangles.empty())
            status = read_located(candidates, limits, text, textLength, corrected, info);
        return status == 0;
    };
    const bool texture = (resolution >= kMinTextureResolution || (photo && resolution >= kMinResolution)) &&
                         resolution <= kMaxResolution;
    if (texture && photo && read_variant(Variant::kTexture)) return 0;
    if (fine_scan && read_variant(Variant::kHalfScale)) return 0;
    // Measured only when needed: on a fine scan it costs as much as a locate.
    const bool portrait = bars_along_rows(page);
    if (read_variant(portrait ? Variant::kQuarterTurned : Variant::kSmoothed)) return 0;
    if (read_variant(portrait ? Variant::kSmoothed : Variant::kQuarterTurned)) return 0;
    if (!fine_scan && read_variant(Variant::kHalfScale)) return 0;
    if (texture && !photo && read_variant(Variant::kTexture)) return 0;
    return status;
}

}  // namespace

int read_second_chance(const common::GreyImage& page, int resolution, const common::CandidateRectangle* rectangles,
                       int found, char* text, short* textLength, short* corrected, const SecondChanceLimits& limits,
                       LattixSymbolInfo* info) {
    if (found <= 0 && strong_edge_count(page, kPrintStep) < kMinPrintPixels) return LATTIX_NO_CANDIDATE;
    // An image small enough to be a crop of the symbol itself, whose ink
    // fills it (a tight crop, where the locator finds nothing), is read as
    // the symbol first.
    const double pixels = static_cast<double>(page.height) * page.width;
    const double image_budget = std::min(static_cast<double>(limits.max_cut_out_pixels),
                                         limits.max_cut_out_share * std::max(pixels, limits.small_image_pixels));
    EdgeDirection direction;
    const bool symbol_like = resolution >= kMinResolution && resolution <= kMaxResolution &&
                             pixels <= limits.max_image_symbol_pixels && symbol_like_direction(page, direction);
    if (symbol_like) {
        const InkBox box = ink_box(page);
        if (ink_fills_image(page, box)) {
            const auto work = std::make_unique<ReadingBuffers>();
            if (read_image_as_symbol(page, box, direction, image_budget, *work, text, textLength, corrected, info) == 0)
                return 0;
        }
    }
    return read_page_versions(page, resolution, rectangles, found, text, textLength, corrected, limits, info);
}

}  // namespace lattix
