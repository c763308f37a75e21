// STP_DecodeImageOpt: Code 39 full ASCII and EAN add-ons on request (the
// raw characters and the symbol alone otherwise), scan lines turned off
// (the whole image is then still read as a region when nothing is found),
// and the fewest Interleaved 2 of 5 digits the caller allows; a null
// options reads as STP_DecodeImageEx.
#include <gtest/gtest.h>

#include <string>

#include "decoders/full_ascii.h"
#include "scenes.h"
#include "support/label_set.h"

namespace {

using fixtures::GreyPage;
using fixtures::Linear;

// The symbol is centred on paper of grey 240 at 3 pixels a module, with bars half as tall as the
// page, so the height argument sets the bar length: 120 gives bars of 60 pixels, about 5 mm at 300
// dpi. EAN-13 data goes in as twelve digits, while the expected texts carry the check digit as a
// thirteenth.
GreyPage label(Linear type, const std::string& data, int width, int height, int quiet = 10) {
    GreyPage p;
    p.width = width;
    p.height = height;
    p.dpi = 300;
    p.pixels.assign(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), 240);
    fixtures::draw_linear_scaled(p, fixtures::encode_linear(type, data), 3, height / 2, width / 2.0, height / 2.0, 20,
                                 240, quiet);
    return p;
}

// Offsets and sizes of zero leave it to the call to find the symbol. Every result but STP_OK
// becomes "(none)", so a case that expects "(none)" does not tell a refused call from one that
// read nothing.
std::string read(const GreyPage& page, Linear type, const STP_Options* options) {
    auto dib = fixtures::to_dib(page, 8);
    char codeline[256];
    int direction = 0;
    const int rc = STP_DecodeImageOpt(dib.get(), 0, 0, 0, 0, 0, stripelon_test::type_code(type), options,
                                      sizeof codeline, codeline, nullptr, &direction);
    return rc == STP_OK ? std::string(codeline) : std::string("(none)");
}

TEST(Options, EachOptionThroughTheWholeCall) {
    // The %U pair stands for NUL, which would end the C string the caller gets. One such pair
    // keeps the whole text raw, the valid +A and +B before it included.
    const GreyPage code39 = label(Linear::Code39, "+A+B-$M%U/A", 1000, 300);
    const GreyPage pairs = label(Linear::Code39, "+T+E+S+T/Z", 1000, 300);
    // An EAN-13 is 95 modules wide, 285 pixels at 3 each; two quiet modules on each side add 12,
    // which fills the 297 exactly.
    const GreyPage tight = label(Linear::Ean13, "590123412345", 297, 120, 2);
    const GreyPage four = label(Linear::Itf, "1234", 600, 300);
    // Bars 36 px tall at 300 dpi: shorter than the 4 mm the locator takes.
    const GreyPage short_bars = label(Linear::Ean13, "590123412345", 1000, 72);
    // libzint draws the add-on after a "+".
    const GreyPage five = label(Linear::Ean13, "978080481663+51599", 1000, 300);
    const GreyPage two = label(Linear::Ean13, "978080481663+07", 1000, 300);
    const GreyPage none = label(Linear::Ean13, "978080481663", 1000, 300);
    // UPC-A 036000291452 is EAN-13 0036000291452, bar for bar.
    const GreyPage upc = label(Linear::Ean13, "003600029145", 1000, 300);
    // The first member holds the option flags, the second the fewest Interleaved 2 of 5 digits.
    const STP_Options addons{STP_OPT_EAN_ADDONS, 0};
    const STP_Options full_ascii{STP_OPT_CODE39_FULL_ASCII, 0};
    const STP_Options no_lines{STP_OPT_NO_SCAN_LINES, 0};
    const STP_Options itf4{0, 4};
    const struct {
        const char* what;
        // A reference, so rows that differ only in their options read the very same image; the
        // pages must outlive the table.
        const GreyPage& page;
        Linear type;
        const STP_Options* options;
        const char* expected;
    } cases[] = {
        {"raw Code 39", pairs, Linear::Code39, nullptr, "+T+E+S+T/Z"},
        {"full ASCII", pairs, Linear::Code39, &full_ascii, "test:"},
        {"a pair for NUL leaves the text raw", code39, Linear::Code39, &full_ascii, "+A+B-$M%U/A"},
        {"scan lines read the tight crop", tight, Linear::Ean13, nullptr, "5901234123457"},
        {"without scan lines", tight, Linear::Ean13, &no_lines, "(none)"},
        {"nothing located: the whole image as a region", short_bars, Linear::Ean13, &no_lines, "5901234123457"},
        {"four ITF digits by default", four, Linear::Itf, nullptr, "(none)"},
        {"four ITF digits allowed", four, Linear::Itf, &itf4, "1234"},
        {"EAN-13 without its add-on by default", five, Linear::Ean13, nullptr, "9780804816632"},
        {"a 5-digit add-on", five, Linear::Ean13, &addons, "9780804816632 51599"},
        {"a 2-digit add-on", two, Linear::Ean13, &addons, "9780804816632 07"},
        {"no add-on to read", none, Linear::Ean13, &addons, "9780804816632"},
        {"UPC-A", upc, Linear::Ean13, &addons, "0036000291452"},
    };
    for (const auto& c : cases) EXPECT_EQ(read(c.page, c.type, c.options), c.expected) << c.what;
}

TEST(Options, FullAsciiPairs) {
    const struct {
        const char* raw;
        bool expanded;
        const char* text;
    } cases[] = {
        {"+A+Z", true, "az"},
        {"$A$Z", true, "\x01\x1a"},
        {"/A/O/Z", true, "!/:"},
        {"%A%F%K%P%V%W%X", true, "\x1b;[{@`\x7f"},
        {"PLAIN-39", true, "PLAIN-39"},
        {"/P", false, ""},
        {"%U", false, ""},
        {"AB+", false, ""},
        {"+1", false, ""},
    };
    for (const auto& c : cases) {
        // The marker shows that a refused text leaves the output alone: "AB+" ends in a shift
        // without its letter and must return false with the marker still in place.
        std::string out = "(unchanged)";
        EXPECT_EQ(stripelon::expand_full_ascii(c.raw, out), c.expanded) << c.raw;
        EXPECT_EQ(out, c.expanded ? c.text : "(unchanged)") << c.raw;
    }
}

}  // namespace
