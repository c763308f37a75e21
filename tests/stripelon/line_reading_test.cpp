// The default entries find and read what the located regions miss, along
// scan lines across the page: tight crops with little quiet zone, bars
// only 20 grey levels darker than the paper, bars washed out by a
// highlight, labels turned a quarter or any angle, modules of about one
// pixel at 100 dpi, GS1-128; and, as the strict entry does, modules of 12
// pixels and ITF-14 inside its bearer box. No part of a turned symbol
// reads, and where the strict entry reads, the default returns the same
// text.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "decoders/code128_table.h"
#include "decoders/ean13_tables.h"
#include "lines/ean13_line.h"
#include "scenes.h"
#include "support/label_set.h"

namespace {

using fixtures::GreyPage;
using fixtures::Linear;

GreyPage page_of(int width, int height, int dpi, std::uint8_t paper) {
    GreyPage p;
    p.width = width;
    p.height = height;
    p.dpi = dpi;
    p.pixels.assign(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), paper);
    return p;
}

// A symbol at `module` pixels centred on the page.
GreyPage label(Linear type, const std::string& data, double module, int width, int height, int dpi,
               std::uint8_t ink = 20, std::uint8_t paper = 240, int quiet = 10) {
    GreyPage p = page_of(width, height, dpi, paper);
    fixtures::draw_linear_scaled(p, fixtures::encode_linear(type, data), module, height / 2, width / 2.0, height / 2.0,
                                 ink, paper, quiet);
    return p;
}

// The page turned a quarter (columns become rows).
GreyPage quarter_turn(const GreyPage& in) {
    GreyPage out = page_of(in.height, in.width, in.dpi, 0);
    for (int y = 0; y < in.height; ++y)
        for (int x = 0; x < in.width; ++x) out.at(in.height - 1 - y, x) = in.at(x, y);
    return out;
}

// A bearer box round the symbol: bars 5 modules thick, 12 modules of
// quiet zone inside it.
void bearer_box(GreyPage& p, int symbol_cols, double module, int bar_height) {
    const int half_w = static_cast<int>((symbol_cols / 2.0 + 12) * module);
    const int half_h = bar_height / 2 + static_cast<int>(4 * module);
    const int t = static_cast<int>(5 * module);
    const int cx = p.width / 2, cy = p.height / 2;
    for (int y = cy - half_h - t; y < cy + half_h + t; ++y)
        for (int x = cx - half_w - t; x < cx + half_w + t; ++x)
            if (x < cx - half_w || x >= cx + half_w || y < cy - half_h || y >= cy + half_h) p.at(x, y) = 20;
}

// A specular stripe across the label: grey pulled most of the way to
// white over a band some pixels wide.
void highlight(GreyPage& p, double centre_x, double half_width) {
    for (int y = 0; y < p.height; ++y)
        for (int x = 0; x < p.width; ++x) {
            const double d = (x - centre_x) / half_width;
            const double g = p.at(x, y);
            p.at(x, y) = static_cast<std::uint8_t>(g + (250 - g) * 0.85 * std::exp(-d * d));
        }
}

std::string read(const GreyPage& page, Linear type, bool strict) {
    auto dib = fixtures::to_dib(page, 8);
    char codeline[256];
    int direction = 0;
    const int code = stripelon_test::type_code(type);
    const int rc =
        strict ? STP_DecodeImageExStrict(dib.get(), 0, 0, 0, 0, 0, code, sizeof codeline, codeline, nullptr, &direction)
               : STP_DecodeImage(dib.get(), 0, 0, 0, 0, 0, code, sizeof codeline, codeline, &direction);
    return rc == STP_OK ? std::string(codeline) : std::string("(none)");
}

TEST(LineReading, ReadsWhatTheRegionsMiss) {
    const struct {
        const char* what;
        Linear type;
        const char* expected;
        bool strict_reads;
        std::function<GreyPage()> make;
    } cases[] = {
        {"EAN-13 cut 2 modules outside its guards", Linear::Ean13, "5901234123457", false,
         [] { return label(Linear::Ean13, "590123412345", 3, 297, 120, 300, 20, 240, 2); }},
        {"Code 39 cut 1.5 narrow widths outside its bars", Linear::Code39, "TIGHT-39", false,
         [] { return label(Linear::Code39, "TIGHT-39", 2, 264, 100, 300, 20, 240, 1); }},
        {"Code 128 20 levels darker than its paper", Linear::Code128, "THERMAL-42", false,
         [] {
             GreyPage p = label(Linear::Code128, "THERMAL-42", 2, 600, 240, 200, 212, 232);
             fixtures::Degradation d;
             d.noise_sigma = 1.5;
             d.blur_sigma = 0.6;
             fixtures::degrade(p, d);
             return p;
         }},
        {"Code 39 turned a quarter", Linear::Code39, "TURN90", false,
         [] { return quarter_turn(label(Linear::Code39, "TURN90", 3, 900, 300, 300)); }},
        {"Interleaved 2 of 5 turned 37 degrees", Linear::Itf, "12345678", false,
         [] {
             GreyPage p = label(Linear::Itf, "12345678", 3, 700, 700, 300);
             fixtures::Degradation d;
             d.rotate_deg = 37;
             fixtures::degrade(p, d);
             return p;
         }},
        {"Code 128 under a specular stripe", Linear::Code128, "GLOSSY-7", false,
         [] {
             GreyPage p = label(Linear::Code128, "GLOSSY-7", 4, 1000, 400, 300);
             highlight(p, 520, 14);
             fixtures::Degradation d;
             d.blur_sigma = 0.8;
             d.noise_sigma = 2;
             fixtures::degrade(p, d);
             return p;
         }},
        {"Code 39 under a specular stripe narrower than a character", Linear::Code39, ".+-1JM8ZG", false,
         [] {
             GreyPage p = label(Linear::Code39, ".+-1JM8ZG", 4, 1100, 400, 300);
             highlight(p, 520, 16);
             fixtures::Degradation d;
             d.blur_sigma = 1.3;
             d.noise_sigma = 3;
             fixtures::degrade(p, d);
             return p;
         }},
        {"Code 128 of 12 px modules", Linear::Code128, "BIG", true,
         [] { return label(Linear::Code128, "BIG", 12, 1400, 500, 300); }},
        {"ITF-14 inside its bearer box", Linear::Itf, "15400141288763", true,
         [] {
             const auto symbol = fixtures::encode_linear(Linear::Itf, "15400141288763");
             GreyPage p = label(Linear::Itf, "15400141288763", 3, 900, 400, 300, 20, 240, 12);
             bearer_box(p, symbol.cols, 3, 200);
             return p;
         }},
        {"EAN-13 of 1.2 px modules at 100 dpi", Linear::Ean13, "4006381333931", false,
         [] {
             GreyPage p = label(Linear::Ean13, "400638133393", 1.2, 394, 197, 100, 30, 240);
             fixtures::Degradation d;
             d.blur_sigma = 0.4;
             d.noise_sigma = 2;
             fixtures::degrade(p, d);
             return p;
         }},
    };
    for (const auto& c : cases) {
        const GreyPage page = c.make();
        EXPECT_EQ(read(page, c.type, false), c.expected) << c.what;
        EXPECT_EQ(read(page, c.type, true), c.strict_reads ? c.expected : "(none)") << c.what << ", strict";
    }
}

// A Code 128 symbol of the given values (start first; the check character
// and the stop are added), as modules.
fixtures::ModuleMatrix code128_of(const std::vector<int>& values) {
    std::vector<int> all = values;
    int sum = values[0];
    for (std::size_t i = 1; i < values.size(); ++i) sum += static_cast<int>(i) * values[i];
    all.push_back(sum % 103);
    all.push_back(stripelon::kCode128Stop);
    fixtures::ModuleMatrix m;
    m.rows = 1;
    for (int v : all)
        for (int i = 0; i < 6; ++i)
            for (int k = 0; k < stripelon::kCode128Widths[v][i]; ++k) m.dark.push_back(i % 2 == 0 ? 1 : 0);
    m.dark.push_back(1);  // the stop's final bar
    m.dark.push_back(1);
    m.cols = static_cast<int>(m.dark.size());
    return m;
}

// GS1-128: the default entry reads a leading FNC1 as the name of the data
// (not written) and a later one as the group separator; the strict entry
// reads no symbol with FNC1.
TEST(LineReading, Gs1128) {
    const int kStartC = stripelon::kCode128StartC, kFnc1 = 102;
    const auto symbol = code128_of({kStartC, kFnc1, 1, 12, 34, 56, 78, 90, 12, 31, kFnc1, 10, 12, 34});
    GreyPage p = page_of(900, 300, 300, 240);
    fixtures::draw_linear_scaled(p, symbol, 3, 150, 450, 150, 20, 240, 10);
    EXPECT_EQ(read(p, Linear::Code128, false),
              "0112345678901231\x1d"
              "101234");
    EXPECT_EQ(read(p, Linear::Code128, true), "(none)");
}

// Scan lines that cross a turned symbol of short bars through its top or
// bottom edge see paper in front of and behind the part they cross; such a
// part of an Interleaved 2 of 5 or Code 39 symbol must not read.
TEST(LineReading, PartsOfTurnedSymbolsDoNotRead) {
    const struct {
        Linear type;
        const char* data;
        double degrees;
        int bar_height;
    } cases[] = {{Linear::Itf, "03439966451252", 36.04, 46},  // read "4399664512" without the lines beside
                 {Linear::Itf, "12345678901234", 20, 30},
                 {Linear::Code39, "PART-OF-IT", 30, 30}};
    for (const auto& c : cases) {
        GreyPage p = page_of(900, 900, 300, 240);
        fixtures::draw_linear_scaled(p, fixtures::encode_linear(c.type, c.data), 3, c.bar_height, 450, 450, 20, 240,
                                     10);
        fixtures::Degradation d;
        d.rotate_deg = c.degrees;
        fixtures::degrade(p, d);
        const std::string text = read(p, c.type, false);
        EXPECT_TRUE(text == c.data || text == "(none)") << c.data << " at " << c.degrees << ": " << text;
    }
}

// Where the strict entry reads, the default entry gives its text; a page
// without a symbol gives nothing.
TEST(LineReading, DefaultGivesTheStrictText) {
    const struct {
        Linear type;
        const char* data;
    } cases[] = {{Linear::Ean13, "590123412345"},
                 {Linear::Itf, "0123456789"},
                 {Linear::Code39, "CODE-39"},
                 {Linear::Code128, "Code 128"}};
    for (const auto& c : cases) {
        const GreyPage page = label(c.type, c.data, 3, 1181, 590, 300);
        const std::string strict = read(page, c.type, true);
        EXPECT_NE(strict, "(none)") << c.data;
        EXPECT_EQ(read(page, c.type, false), strict) << c.data;
    }
    EXPECT_EQ(read(page_of(1181, 590, 300, 240), Linear::Code128, false), "(none)");
}

}  // namespace

// An EAN-13 symbol whose left half is smudged (three modules inked over)
// above its middle and whose right half is smudged below it, so that no
// line across it reads both halves; drawn at `cy` on the page.
void smudged_ean13(GreyPage& p, const std::string& data, double module, int bar_height, double cy, bool left_above) {
    const auto symbol = fixtures::encode_linear(Linear::Ean13, data);
    fixtures::draw_linear_scaled(p, symbol, module, bar_height, p.width / 2.0, cy, 20, 240);
    const double left = p.width / 2.0 - symbol.cols * module / 2.0;
    // Past the bars' ends too, as the guards reach lower than the digits.
    for (int y = static_cast<int>(cy) - bar_height / 2 - 12; y < static_cast<int>(cy) + bar_height / 2 + 12; ++y) {
        const bool above = y < static_cast<int>(cy);
        const double from = left + ((above == left_above) ? 30 : 75) * module;
        for (int x = static_cast<int>(from); x < static_cast<int>(from + 3 * module); ++x) p.at(x, y) = 20;
    }
}

TEST(LineReading, Ean13HalvesFromTwoLines) {
    const struct {
        const char* what;
        const char* expected;  // "(none)", or the one text it may read
        const char* wrong;     // a text it must never read
        std::function<GreyPage()> make;
    } cases[] = {
        {"each half smudged on a different part of the bars", "5901234123457", "",
         [] {
             GreyPage p = page_of(420, 200, 200, 240);
             smudged_ean13(p, "590123412345", 3, 120, 100, true);
             fixtures::Degradation d;
             d.blur_sigma = 0.7;
             d.noise_sigma = 2;
             fixtures::degrade(p, d);
             return p;
         }},
        {"the same with the halves the other way round", "5901234123457", "",
         [] {
             GreyPage p = page_of(420, 200, 200, 240);
             smudged_ean13(p, "590123412345", 3, 120, 100, false);
             return p;
         }},
        // 5901234 and 333931 also make a valid text: the left half of the
        // upper symbol and the right half of the lower one lie at one
        // place along the lines and at one module, but too far apart
        // across them to be one symbol.
        {"two symbols stacked, each with one half smudged", "", "5901234333931",
         [] {
             GreyPage p = page_of(420, 300, 200, 240);
             smudged_ean13(p, "590123412345", 3, 100, 80, false);
             smudged_ean13(p, "400638133393", 3, 100, 220, true);
             return p;
         }},
    };
    for (const auto& c : cases) {
        const GreyPage page = c.make();
        const std::string text = read(page, Linear::Ean13, false);
        if (*c.expected != '\0') {
            EXPECT_EQ(text, c.expected) << c.what;
        }
        EXPECT_NE(text, c.wrong) << c.what;
    }
}

// The 59 element widths of an EAN-13 text at `unit` per module.
std::vector<int> ean13_widths(const std::string& text, int unit) {
    std::vector<int> w(3, unit);
    const int* sets = stripelon::kEan13LeadingDigit.entries[text[0] - '0'];
    for (int p = 0; p < 6; ++p) {
        const auto& table = sets[p] == 1 ? stripelon::kEan13SetB : stripelon::kEan13SetA;
        for (int i = 0; i < 4; ++i) w.push_back(unit * table.entries[text[1 + p] - '0'][i]);
    }
    for (int i = 0; i < 5; ++i) w.push_back(unit);
    for (int p = 0; p < 6; ++p)
        for (int i = 0; i < 4; ++i) w.push_back(unit * stripelon::kEan13SetC.entries[text[7 + p] - '0'][i]);
    for (int i = 0; i < 3; ++i) w.push_back(unit);
    return w;
}

TEST(LineReading, Ean13HalvesJoin) {
    const struct {
        const char* what;
        const char* left_of;   // the text whose left half is read
        const char* right_of;  // the text whose right half is read
        int merged;            // an element of the right half merged with the next (-1: none)
        const char* expected;  // "" when the halves do not join
    } cases[] = {
        {"two halves of one symbol", "5901234123457", "5901234123457", -1, "5901234123457"},
        {"halves of two symbols that keep the check digit", "5901234123457", "4006381333931", -1, "5901234333931"},
        {"halves of two symbols that break it", "5901234123457", "4006381333939", -1, ""},
        {"a thin space lost in the right half", "5901234123457", "5901234123457", 10, ""},
    };
    for (const auto& c : cases) {
        const std::vector<int> l = ean13_widths(c.left_of, 12);
        std::vector<int> r = ean13_widths(c.right_of, 12);
        if (c.merged >= 0) {
            const auto at = r.begin() + 27 + c.merged;
            *at += *(at + 1) + *(at + 2);
            r.erase(at + 1, at + 3);
        }
        stripelon::Ean13Half left{}, right{};
        char text[14] = {};
        const bool joined = stripelon::read_ean13_left(l.data(), static_cast<int>(l.size()), left) &&
                            stripelon::read_ean13_right(r.data() + 27, static_cast<int>(r.size()) - 27, right) &&
                            stripelon::join_ean13_halves(left, right, text);
        EXPECT_EQ(joined ? std::string(text) : std::string(), c.expected) << c.what;
    }
}
