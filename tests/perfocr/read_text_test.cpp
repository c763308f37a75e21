// Reading perforated fields of synthetic card scans: texts, boxes in the
// engine's coordinates, forgeries, bad arguments and limits.
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "common/dib.h"
#include "garbage_pages.h"
#include "hole_finder.h"
#include "output_form.h"
#include "perfocr.h"
#include "support/perforated_document.h"
#include "support/seeded_random.h"

namespace {

struct Reading {
    int result = 0;
    std::string text;
    std::vector<PerfocrCharBox> boxes;  // without the end marker
};

// The field's region in pixels on one side, as the caller gives it:
// x, y, width, height with y from the bottom row; mirrored on the back.
void region_pixels(const fixtures::PerforatedCard& card, bool back, int out[4]) {
    const double ppm = fixtures::pels_per_metre(card.front.page.dpi);
    int v[4];
    for (int i = 0; i < 4; ++i) v[i] = static_cast<int>(std::lround(ppm * card.region_mm[i] / 1000));
    out[0] = back ? card.back.page.width - v[2] - v[0] : v[0];
    out[1] = v[1];
    out[2] = v[2];
    out[3] = v[3];
}

Reading read(const BITMAPINFOHEADER* dib, const int region[4], int side, int capacity = 254) {
    Reading r;
    PerfocrReadOptions options{};
    std::memcpy(options.bytes, "MNS\1\1", 5);
    std::vector<char> text(256, 'x');
    std::vector<PerfocrCharBox> boxes(PERFOCR_MAX_BOXES);
    r.result = DECODE_ReadText(dib, region[0], region[1], region[2], region[3], side, &options, capacity, text.data(),
                               boxes.data());
    if (r.result < 0) return r;
    r.text = text.data();
    for (const PerfocrCharBox& b : boxes) {
        if (b.code == PERFOCR_END_OF_BOXES) break;
        r.boxes.push_back(b);
    }
    return r;
}

std::string joined(const std::vector<std::string>& lines) {
    std::string s = ">";
    for (std::size_t i = 0; i < lines.size(); ++i) s += (i ? "_" : "") + lines[i];
    return s;
}

// The caller's conversion of an engine box into rows and columns of the
// image (rows bottom-up), with the margins it adds for the grid method.
struct PixelBox {
    int y0, y1, x0, x1;
};
PixelBox caller_box(const PerfocrCharBox& b, int width, int height, bool front, int dpi) {
    PixelBox p{b.y0, b.y1, b.x0, b.x1};
    if (dpi == 300) {
        p.y0 += 2;
        p.y1 += 1;
        p.x0 += 1;
    }
    if (front) p = PixelBox{p.y0, p.y1, width - 1 - p.x1, width - 1 - p.x0};
    return PixelBox{height - 1 - p.y1, height - 1 - p.y0, p.x0, p.x1};
}

struct FieldCase {
    int dpi;
    int depth;
    bool back;
    std::vector<std::string> lines;
    double blur_sigma = 0;
};

void PrintTo(const FieldCase& c, std::ostream* os) {
    *os << c.dpi << " dpi, " << c.depth << " bits, " << (c.back ? "back" : "front");
    if (c.blur_sigma > 0) *os << ", blurred";
}

class ReadsField : public ::testing::TestWithParam<FieldCase> {};

TEST_P(ReadsField, ExactlyWithBoxesOnTheGlyphGrids) {
    const FieldCase fc = GetParam();
    fixtures::PerforatedCardSpec spec;
    spec.dpi = fc.dpi;
    spec.lines = fc.lines;
    spec.blur_sigma = fc.blur_sigma;
    spec.seed = 11;
    const fixtures::PerforatedCard card = fixtures::make_perforated_card(spec);
    const fixtures::ScannedSide& side = fc.back ? card.back : card.front;
    const auto dib = fixtures::to_dib(side.page, fc.depth);
    int region[4];
    region_pixels(card, fc.back, region);
    const Reading r = read(dib.get(), region, fc.back ? 1 : 0);
    ASSERT_GE(r.result, 0);
    EXPECT_EQ(r.text, joined(fc.lines));
    ASSERT_EQ(r.boxes.size(), side.chars.size());
    EXPECT_EQ(r.result, static_cast<int>(side.chars.size()));
    const int w = side.page.width, h = side.page.height;
    for (std::size_t k = 0; k < r.boxes.size(); ++k) {
        const fixtures::DrawnChar& drawn = side.chars[k];
        SCOPED_TRACE(std::string("character ") + drawn.code);
        EXPECT_EQ(r.boxes[k].code, static_cast<unsigned char>(drawn.code));
        const PixelBox got = caller_box(r.boxes[k], w, h, !fc.back, fc.dpi);
        EXPECT_NEAR(got.x0, std::lround(drawn.x0), 1);
        EXPECT_NEAR(got.x1, std::lround(drawn.x1) - 1, 1);
        EXPECT_NEAR(got.y0, h - std::lround(drawn.y1), 1);
        EXPECT_NEAR(got.y1, h - 1 - std::lround(drawn.y0), 1);
    }
}

const std::vector<std::string> kAllGlyphs{"ABCDEFGHIJKLMNO", "PQRSTUVWXYZ0123", "456789#&'*-/@"};
const std::vector<std::string> kNumber{"IDX7042", "L898902C3"};

INSTANTIATE_TEST_SUITE_P(Sides, ReadsField,
                         ::testing::Values(FieldCase{300, 8, false, kAllGlyphs}, FieldCase{300, 8, true, kAllGlyphs},
                                           FieldCase{200, 8, false, kAllGlyphs}, FieldCase{200, 8, true, kAllGlyphs},
                                           FieldCase{300, 4, false, kNumber}, FieldCase{200, 4, true, kNumber},
                                           FieldCase{300, 24, true, kNumber}, FieldCase{200, 24, false, kNumber},
                                           FieldCase{200, 8, false, kNumber, 0.7},
                                           FieldCase{200, 8, true, kNumber, 0.9},
                                           FieldCase{200, 8, false, kAllGlyphs, 1.0},
                                           FieldCase{300, 8, true, kNumber, 0.9}),
                         [](const auto& info) {
                             return std::to_string(info.param.dpi) + "dpi_" + std::to_string(info.param.depth) +
                                    "bit_" + (info.param.back ? "back" : "front") + "_" + std::to_string(info.index);
                         });

// Forgeries read as the text they imitate, with the boxes of the genuine
// card, so that the caller judges them by their holes.
TEST(Forgeries, ReadAsTheirTextWithTheGenuineBoxes) {
    for (const int dpi : {200, 300}) {
        for (const auto kind : {fixtures::Perforation::PrintedDots, fixtures::Perforation::MissingHoles}) {
            for (const bool back : {false, true}) {
                SCOPED_TRACE(::testing::Message()
                             << dpi << " dpi, forgery " << static_cast<int>(kind) << (back ? ", back" : ", front"));
                fixtures::PerforatedCardSpec spec;
                spec.dpi = dpi;
                spec.lines = kNumber;
                const fixtures::PerforatedCard genuine = fixtures::make_perforated_card(spec);
                spec.holes = kind;
                const fixtures::PerforatedCard forged = fixtures::make_perforated_card(spec);
                int region[4];
                region_pixels(forged, back, region);
                const int side = back ? 1 : 0;
                const Reading g =
                    read(fixtures::to_dib((back ? genuine.back : genuine.front).page, 8).get(), region, side);
                const Reading f =
                    read(fixtures::to_dib((back ? forged.back : forged.front).page, 8).get(), region, side);
                EXPECT_EQ(f.text, joined(kNumber));
                ASSERT_EQ(f.boxes.size(), g.boxes.size());
                for (std::size_t k = 0; k < f.boxes.size(); ++k) {
                    EXPECT_NEAR(f.boxes[k].x0, g.boxes[k].x0, 1);
                    EXPECT_NEAR(f.boxes[k].x1, g.boxes[k].x1, 1);
                    EXPECT_NEAR(f.boxes[k].y0, g.boxes[k].y0, 1);
                    EXPECT_NEAR(f.boxes[k].y1, g.boxes[k].y1, 1);
                }
            }
        }
    }
}

TEST(EmptyField, GivesOnlyTheMarkerAndTheEndOfBoxes) {
    fixtures::PerforatedCardSpec spec;
    spec.lines = {};
    const fixtures::PerforatedCard card = fixtures::make_perforated_card(spec);
    const auto dib = fixtures::to_dib(card.front.page, 8);
    const int region[4] = {100, 100, 200, 80};
    const Reading r = read(dib.get(), region, 0);
    EXPECT_EQ(r.result, 0);
    EXPECT_EQ(r.text, ">");
    EXPECT_TRUE(r.boxes.empty());
}

TEST(Garbage, NoisePageReadsAsUnreadableCharactersAtMost) {
    fixtures::GreyPage noise = fixtures::blank_page(fixtures::PageSize::Card, 300);
    fixtures::SeededRandom random(9);
    for (auto& v : noise.pixels) v = static_cast<std::uint8_t>(random.below(256));
    const auto dib = fixtures::to_dib(noise, 8);
    const int whole[4] = {0, 0, noise.width, noise.height};
    const Reading r = read(dib.get(), whole, 0);
    ASSERT_GE(r.result, 0);
    ASSERT_FALSE(r.text.empty());
    EXPECT_EQ(r.text[0], '>');
    EXPECT_EQ(r.boxes.size(), static_cast<std::size_t>(r.result));
    for (const PerfocrCharBox& b : r.boxes) {
        EXPECT_LE(b.y0, b.y1);
        EXPECT_LE(b.x0, b.x1);
    }
}

// Nothing perforated, nothing read: no character at all, not even '!'.
TEST(Garbage, PagesWithoutPerforationReadNoCharacter) {
    for (const garbage::Kind kind : garbage::kAllKinds)
        for (const int dpi : {200, 300}) {
            SCOPED_TRACE(testing::Message() << kind << " at " << dpi << " dpi");
            const fixtures::GreyPage page = garbage::make_page(kind, dpi, 5);
            const auto dib = fixtures::to_dib(page, 8);
            const int whole[4] = {0, 0, page.width, page.height};
            const int strip[4] = {0, page.height / 2, 500, 1};  // a one-row strip of it
            for (const int* region : {whole, strip})
                for (int side = 0; side < 2; ++side) {
                    const Reading r = read(dib.get(), region, side);
                    EXPECT_EQ(r.result, 0);
                    EXPECT_EQ(r.text, ">");
                    EXPECT_TRUE(r.boxes.empty());
                }
        }
}

// Dots spaced like perforation, but not on one lattice along lines: a
// screen turned against the rows, character-sized clusters jittered off
// their cells, and sparse scattered dots, at pitches across the range.
TEST(Garbage, DotPatternsOfAPerforationPitchReadNoCharacter) {
    for (const garbage::DotPattern pattern : garbage::kAllDotPatterns)
        for (const int dpi : {200, 300})
            for (const double pitch_mm : {0.4, 0.56, 0.66})
                for (int variant = 0; variant < 3; ++variant) {
                    SCOPED_TRACE(testing::Message()
                                 << pattern << " " << variant << ", " << pitch_mm << " mm at " << dpi << " dpi");
                    const fixtures::GreyPage page = garbage::make_dot_page(pattern, dpi, pitch_mm, variant, 17);
                    const auto dib = fixtures::to_dib(page, 8);
                    const int whole[4] = {0, 0, page.width, page.height};
                    for (int side = 0; side < 2; ++side) {
                        const Reading r = read(dib.get(), whole, side);
                        EXPECT_EQ(r.result, 0);
                        EXPECT_EQ(r.text, ">");
                    }
                }
}

struct PitchCase {
    int dpi;
    double pitch_px;  // distance of neighbouring holes
    bool read;        // whether the field is read
};

// Genuine fields are read whatever their pitch within the range the hole
// templates can match (perfocr.h): from the finest the holes can be found
// in to the coarsest, among them the 5-pixel cells of a 0.635 mm pitch at
// 200 dpi and the same cells at 300 dpi. Coarser fields read as nothing.
TEST(HolePitches, GenuineFieldsReadAcrossTheRange) {
    // clang-format off
    const PitchCase cases[] = {
        {200, 3.0, true}, {200, 3.4, true}, {200, 3.94, true}, {200, 4.5, true}, {200, 5.0, true}, {200, 5.3, true},
        {200, 5.9, false},
        {300, 3.5, true}, {300, 4.2, true}, {300, 5.0, true}, {300, 5.9, true}, {300, 6.6, true}, {300, 7.1, true},
        {300, 7.9, true}, {300, 8.7, false},
    };
    // clang-format on
    for (const PitchCase& c : cases) {
        const double ppmm = fixtures::pels_per_metre(c.dpi) / 1000.0;
        SCOPED_TRACE(testing::Message() << c.dpi << " dpi, " << c.pitch_px << " px (" << c.pitch_px / ppmm << " mm)");
        fixtures::PerforatedCardSpec spec;
        spec.dpi = c.dpi;
        spec.lines = kNumber;
        spec.hole_pitch_mm = c.pitch_px / ppmm;
        spec.seed = 41;
        const fixtures::PerforatedCard card = fixtures::make_perforated_card(spec);
        for (const bool back : {false, true}) {
            SCOPED_TRACE(back ? "back" : "front");
            const fixtures::ScannedSide& side = back ? card.back : card.front;
            int region[4];
            region_pixels(card, back, region);
            const Reading r = read(fixtures::to_dib(side.page, 8).get(), region, back ? 1 : 0);
            EXPECT_EQ(r.text, c.read ? joined(kNumber) : ">");
            EXPECT_EQ(r.boxes.size(), c.read ? side.chars.size() : 0u);
        }
    }
}

// The range stated in perfocr.h: from the finest cell the resolution's
// hole template fits within the grid scale tolerance to the coarsest cell
// the 200 dpi template fits, in pixels at 200 and 300 dpi and in the same
// millimetres at other resolutions.
TEST(HolePitches, RangeIsWhatTheHoleTemplatesMatch) {
    const perfocr::PitchRange at200 = perfocr::perforation_pitch_range(7.874);
    const perfocr::PitchRange at300 = perfocr::perforation_pitch_range(11.811);
    EXPECT_NEAR(at200.min, 2.6, 1e-6);
    EXPECT_NEAR(at200.max, 5.4, 1e-6);
    EXPECT_NEAR(at300.min, 3.25, 1e-6);
    EXPECT_NEAR(at300.max, 8.1, 1e-6);
    EXPECT_NEAR(perfocr::perforation_pitch_range(3.937).max, at200.max / 2, 1e-9);
    EXPECT_NEAR(perfocr::perforation_pitch_range(23.622).min, at300.min * 2, 1e-9);
}

// A field the straightener left turned (or a page it never saw) reads
// along its own lines, on both sides.
TEST(TurnedFields, ReadWithoutStraightening) {
    for (const double skew : {0.84, -0.84, 2.5, -5.0, 7.5})
        for (const int dpi : {200, 300}) {
            SCOPED_TRACE(testing::Message() << skew << " degrees at " << dpi << " dpi");
            fixtures::PerforatedCardSpec spec;
            spec.dpi = dpi;
            spec.lines = {"TZ9J71CQ7Q", "L898902C3"};
            spec.skew_deg = skew;
            spec.back_skew_deg = -skew;
            spec.seed = 31;
            const fixtures::PerforatedCard card = fixtures::make_perforated_card(spec);
            for (int side = 0; side < 2; ++side) {
                const fixtures::ScannedSide& scanned = side ? card.back : card.front;
                const auto dib = fixtures::to_dib(scanned.page, 8);
                int region[4];
                region_pixels(card, side == 1, region);
                // Room for the turn: the field's corners move by up to 3 mm.
                const int room = static_cast<int>(std::lround(3 * dpi / 25.4));
                const int wide[4] = {region[0] - room, region[1] - room, region[2] + 2 * room, region[3] + 2 * room};
                const Reading r = read(dib.get(), wide, side);
                EXPECT_EQ(r.text, ">TZ9J71CQ7Q_L898902C3");
                EXPECT_EQ(r.result, 19);
            }
        }
}

// Every depth from 0 to 64 and resolutions a page should never have: the
// five depths read, the others are refused, and no resolution makes noise
// or an unknown scale read as characters.
TEST(MalformedPages, DepthsAndResolutions) {
    fixtures::PerforatedCardSpec spec;
    spec.lines = {"AB12"};
    const fixtures::PerforatedCard card = fixtures::make_perforated_card(spec);
    int region[4];
    region_pixels(card, false, region);
    for (int depth = 0; depth <= 64; ++depth) {
        SCOPED_TRACE(depth);
        const bool supported = depth == 1 || depth == 4 || depth == 8 || depth == 24 || depth == 32;
        auto dib = fixtures::to_dib(card.front.page, supported ? depth : 8);
        dib->biBitCount = static_cast<std::uint16_t>(depth);
        if (!supported) dib->biSizeImage = 0;  // the rows of an unknown depth are not measured
        const Reading r = read(dib.get(), region, 0);
        if (!supported) {
            EXPECT_EQ(r.result, PERFOCR_E_IMAGE);
        } else if (depth != 1) {  // a 1-bit page has lost the grey of the holes
            EXPECT_EQ(r.text, ">AB12");
        } else {
            EXPECT_GE(r.result, 0);
        }
    }
    struct ResolutionCase {
        std::int32_t pels_per_metre;
        const char* text;  // what the 300 dpi card reads as
    };
    for (const ResolutionCase c : {ResolutionCase{0, ">AB12"}, ResolutionCase{-11811, ">AB12"}, ResolutionCase{1, ">"},
                                   ResolutionCase{7874, ">"}, ResolutionCase{INT32_MAX, ">"}}) {
        SCOPED_TRACE(c.pels_per_metre);
        auto dib = fixtures::to_dib(card.front.page, 8);
        dib->biXPelsPerMeter = dib->biYPelsPerMeter = c.pels_per_metre;
        const Reading r = read(dib.get(), region, 0);
        EXPECT_EQ(r.text, c.text) << "unknown resolutions are taken as 300 dpi, others are believed";
    }
}

TEST(BadArguments, GiveNegativeResultsAndLeaveTheOutputs) {
    fixtures::GreyPage page = fixtures::blank_page(fixtures::PageSize::Card, 200, 215);
    auto dib = fixtures::to_dib(page, 8);
    BITMAPINFOHEADER bad_depth = *dib;
    bad_depth.biBitCount = 3;
    BITMAPINFOHEADER no_width = *dib;
    no_width.biWidth = 0;
    BITMAPINFOHEADER top_down = *dib;
    top_down.biHeight = -top_down.biHeight;
    BITMAPINFOHEADER short_header = *dib;
    short_header.biSize = 12;
    BITMAPINFOHEADER huge = *dib;
    huge.biWidth = 1 << 30;
    BITMAPINFOHEADER compressed = *dib;
    compressed.biCompression = 1;
    BITMAPINFOHEADER bit_fields = *dib;
    bit_fields.biBitCount = 32;
    bit_fields.biCompression = 3;
    // Header-only copies: a refused image must not be read at all.
    BITMAPINFOHEADER short_rows = *dib;
    short_rows.biSizeImage = static_cast<std::uint32_t>(common::row_stride(8, page.width) * page.height - 1);
    BITMAPINFOHEADER one_byte = *dib;
    one_byte.biSizeImage = 1;
    BITMAPINFOHEADER large = *dib;
    large.biWidth = 4097;
    large.biHeight = 4096;
    large.biSizeImage = 0;
    PerfocrReadOptions options{};
    char text[256];
    PerfocrCharBox boxes[PERFOCR_MAX_BOXES];
    struct Case {
        const char* name;
        const BITMAPINFOHEADER* dib;
        int x, y, w, h;
        const PerfocrReadOptions* options;
        int capacity;
        char* text;
        PerfocrCharBox* boxes;
        int expected;
    };
    // clang-format off
    const Case cases[] = {
        {"null image", nullptr, 0, 0, 10, 10, &options, 254, text, boxes, PERFOCR_E_ARGUMENT},
        {"null options", dib.get(), 0, 0, 10, 10, nullptr, 254, text, boxes, PERFOCR_E_ARGUMENT},
        {"null text", dib.get(), 0, 0, 10, 10, &options, 254, nullptr, boxes, PERFOCR_E_ARGUMENT},
        {"null boxes", dib.get(), 0, 0, 10, 10, &options, 254, text, nullptr, PERFOCR_E_ARGUMENT},
        {"capacity 1", dib.get(), 0, 0, 10, 10, &options, 1, text, boxes, PERFOCR_E_ARGUMENT},
        {"negative capacity", dib.get(), 0, 0, 10, 10, &options, -5, text, boxes, PERFOCR_E_ARGUMENT},
        {"unknown depth", &bad_depth, 0, 0, 10, 10, &options, 254, text, boxes, PERFOCR_E_IMAGE},
        {"zero width image", &no_width, 0, 0, 10, 10, &options, 254, text, boxes, PERFOCR_E_IMAGE},
        {"top-down image", &top_down, 0, 0, 10, 10, &options, 254, text, boxes, PERFOCR_E_IMAGE},
        {"short header", &short_header, 0, 0, 10, 10, &options, 254, text, boxes, PERFOCR_E_IMAGE},
        {"huge image", &huge, 0, 0, 10, 10, &options, 254, text, boxes, PERFOCR_E_IMAGE},
        {"run-length compressed", &compressed, 0, 0, 10, 10, &options, 254, text, boxes, PERFOCR_E_IMAGE},
        {"32-bit bit fields", &bit_fields, 0, 0, 10, 10, &options, 254, text, boxes, PERFOCR_E_IMAGE},
        {"biSizeImage a byte short of the rows", &short_rows, 0, 0, 10, 10, &options, 254, text, boxes, PERFOCR_E_IMAGE},
        {"biSizeImage a single byte", &one_byte, 0, 0, 10, 10, &options, 254, text, boxes, PERFOCR_E_IMAGE},
        {"region beyond the pixel limit", &large, 0, 0, 4097, 4096, &options, 254, text, boxes, PERFOCR_E_TOO_LARGE},
        {"zero width region", dib.get(), 0, 0, 0, 10, &options, 254, text, boxes, PERFOCR_E_REGION},
        {"negative height", dib.get(), 0, 0, 10, -3, &options, 254, text, boxes, PERFOCR_E_REGION},
        {"right of the image", dib.get(), page.width, 0, 10, 10, &options, 254, text, boxes, PERFOCR_E_REGION},
        {"below the image", dib.get(), 0, -50, 10, 50, &options, 254, text, boxes, PERFOCR_E_REGION},
        {"far beyond", dib.get(), INT_MAX, INT_MAX, INT_MAX, INT_MAX, &options, 254, text, boxes, PERFOCR_E_REGION},
        {"far before", dib.get(), INT_MIN, INT_MIN, 5, 5, &options, 254, text, boxes, PERFOCR_E_REGION},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::memset(text, 'x', sizeof text);
        EXPECT_EQ(DECODE_ReadText(c.dib, c.x, c.y, c.w, c.h, 0, c.options, c.capacity, c.text, c.boxes), c.expected);
        EXPECT_EQ(text[0], 'x');
    }
    // A region larger than the image on every side is cut to the image.
    EXPECT_EQ(DECODE_ReadText(dib.get(), -100, -100, INT_MAX, INT_MAX, 0, &options, 254, text, boxes), 0);
}

TEST(Limits, TextCapacityAndBoxCountKeepTextAndBoxesInStep) {
    std::vector<std::vector<perfocr::ReadChar>> lines(3);
    for (int i = 0; i < 400; ++i) {
        perfocr::ReadChar ch;
        ch.code = static_cast<unsigned char>('A' + i % 26);
        ch.x0 = i;
        ch.x1 = i + 5;
        ch.y0 = 10;
        ch.y1 = 17;
        lines[static_cast<std::size_t>(i % 3)].push_back(ch);
    }
    perfocr::OutputFrame frame;
    frame.image_width = 1000;
    frame.image_height = 600;
    struct Case {
        int capacity;
        int expected_chars;
        std::size_t expected_length;
    };
    // Lines of 134, 133 and 133 characters. Capacity 2: only the marker; 5:
    // marker and three characters; 254: the text's room runs out first in
    // the second line (marker, 134, separator, 117); 600: the boxes run out
    // first (255 characters and the end marker).
    const Case cases[] = {{2, 0, 1}, {5, 3, 4}, {254, 251, 253}, {600, 255, 255 + 1 + 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.capacity);
        std::vector<char> text(static_cast<std::size_t>(c.capacity) + 8, 'x');
        std::vector<PerfocrCharBox> boxes(PERFOCR_MAX_BOXES + 8);
        for (auto& b : boxes) b.code = 0x11;
        const int n = perfocr::write_reading(lines, frame, c.capacity, text.data(), boxes.data());
        EXPECT_EQ(n, c.expected_chars);
        EXPECT_EQ(std::strlen(text.data()), c.expected_length);
        EXPECT_EQ(text[static_cast<std::size_t>(c.capacity)], 'x');  // nothing past the capacity
        EXPECT_EQ(boxes[static_cast<std::size_t>(n)].code, PERFOCR_END_OF_BOXES);
        EXPECT_EQ(boxes[static_cast<std::size_t>(n) + 1].code, 0x11);
        std::size_t letters = 0;
        for (const char* p = text.data() + 1; *p; ++p) letters += *p != '_';
        EXPECT_EQ(letters, static_cast<std::size_t>(n));
    }
}

TEST(Concurrency, ParallelReadingsAgree) {
    fixtures::PerforatedCardSpec spec;
    spec.lines = kNumber;
    const fixtures::PerforatedCard card = fixtures::make_perforated_card(spec);
    const auto dib = fixtures::to_dib(card.front.page, 8);
    int region[4];
    region_pixels(card, false, region);
    std::vector<std::string> texts(4);
    std::vector<std::thread> threads;
    for (std::size_t t = 0; t < texts.size(); ++t)
        threads.emplace_back([&, t] {
            for (int i = 0; i < 5; ++i) texts[t] = read(dib.get(), region, 0).text;
        });
    for (auto& th : threads) th.join();
    for (const std::string& s : texts) EXPECT_EQ(s, joined(kNumber));
}

}  // namespace
