// Licence pages for the end-to-end tests: a libzint PDF417 symbol drawn on
// a page, degraded like a scan, delivered as a packed DIB.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "support/fixtures.h"

namespace lattix_test {

struct LicencePage {
    fixtures::PageSize size = fixtures::PageSize::Card;
    int dpi = 300;
    int module_px = 3;
    int depth = 8;
    int ec_level = 2;
    int data_columns = 5;
    int bytes = 100;
    std::uint32_t seed = 1;
    fixtures::Degradation degradation{};
    // A dark scratch across part of the symbol: its length as a fraction of
    // the symbol width (0 = none).
    double scratch = 0;
};

struct RenderedPage {
    std::string data;      // the bytes encoded
    fixtures::DibPtr dib;  // null when the symbol could not be made
    std::string error;
};

RenderedPage render_licence_page(const LicencePage& how);

// Result of the export on a page, with the caller's buffers prefilled so
// that untouched outputs can be recognised.
struct ExportResult {
    int status = 0;
    std::string text;          // textLength bytes (when written)
    short text_length = -123;  // -123 = untouched
    short corrected = -123;    // -123 = untouched
    bool text_untouched = true;
};
// Which export reads the page: the decorated one, or the plain C entries
// (the same call, and the call without the second chance).
enum class Entry { Decorated, Plain, Strict };
ExportResult run_export(BITMAPINFOHEADER* dib, Entry entry = Entry::Decorated);

// Every output the same: status, text, length, corrections, untouched text.
bool same_outputs(const ExportResult& a, const ExportResult& b);

// A page the first attempt reads gives the same outputs with the second
// chance as without it, and the plain entry those of the decorated one.
inline void expect_first_attempt_unchanged(BITMAPINFOHEADER* dib, const ExportResult& decorated) {
    const ExportResult strict = run_export(dib, Entry::Strict);
    if (strict.status == 0) {
        EXPECT_TRUE(same_outputs(strict, decorated)) << "the second chance changed a read";
    }
    EXPECT_TRUE(same_outputs(run_export(dib, Entry::Plain), decorated));
}

// The plain entry reads exactly `data` from the page, and the strict one,
// where it reads at all, the same text; `what` names the case.
inline void expect_reads_exactly(BITMAPINFOHEADER* dib, const std::string& data, const std::string& what = {}) {
    const ExportResult ours = run_export(dib, Entry::Plain);
    ASSERT_EQ(ours.status, 0) << what;
    EXPECT_EQ(ours.text, data) << what;
    const ExportResult strict = run_export(dib, Entry::Strict);
    if (strict.status == 0) {
        EXPECT_EQ(strict.text, ours.text) << what;
    }
}

}  // namespace lattix_test
