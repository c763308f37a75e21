// Loading an input's page with the shared options, and bringing it to a
// resolution a library takes.
#pragma once

#include <initializer_list>
#include <string>
#include <vector>

#include "command.h"
#include "common/resolution.h"
#include "imageio/image_file.h"
#include "record.h"
#include "regions.h"

namespace scantk_cli {

struct Page {
    imageio::DibPtr dib;
    int shown_width = 0, shown_height = 0;  // the image as loaded, before any resampling
    bool resolution_recorded = false;
    int recorded_dpi = 0;            // the file's resolution (the lower of X and Y), 0 when it records none
    std::vector<std::string> notes;  // what was done to the page on the way
};

// Loads the page; false with `failure` filled in (outcome error, message
// with the way out where there is one).
bool load_page(const Input& input, const Shared& shared, Page& page, Record& failure);

// Where the page lies in the image as shown, for the regions the user
// gives and reads.
inline PageFrame frame_of(const Page& page) { return {page.shown_width, page.shown_height, page.dib.get()}; }

// Files recording less than this are more often mislabelled than scanned
// so coarsely.
constexpr int kLowRecordedDpi = 100;

// A record that failed on a page whose file records a low resolution says
// that it may be wrong and how to override it.
void hint_resolution(const Page& page, Record& record);

// Libraries that read only some resolutions, as their query of them
// (stp_accepted_resolutions, sv_accepted_resolutions) says: a page at
// another one (or with unequal X and Y) is resampled to the finest of
// them, and a note says so ("page at 150 dpi: resampled to 300 dpi").
// False when that fails.
bool fit_resolution(Page& page, common::ResolutionQuery accepted, const Shared& shared, std::string& error);

// The finest resolution a library lists, in dots per inch: the one other
// pages are resampled to. 0 when it lists none (it takes any).
int finest_dpi(common::ResolutionQuery accepted);

// The resolutions a library lists as a help text names them: "100, 200 or
// 300 dpi" ("any resolution" when it lists none).
std::string resolutions_in_words(common::ResolutionQuery accepted);

// fit_resolution's rule as a help text states it: "100, 200 or 300 dpi are
// resampled to<between>300 dpi first", `between` being where the text
// wraps its line there (a space or a line break).
std::string resampling_in_words(common::ResolutionQuery accepted, const char* between);

// load_page and fit_resolution in one step for the commands that take the
// page as it is: false with `failure` filled in when either fails.
bool load_fitted_page(const Input& input, const Shared& shared, common::ResolutionQuery accepted, Page& page,
                      Record& failure);

// The page as 8-bit grey (1-bit pages and colour pages are converted);
// false when out of memory.
bool make_grey8(Page& page);

// Depths `accepted` keep; others become 8-bit grey.
bool keep_or_grey8(Page& page, std::initializer_list<int> accepted_depths);

}  // namespace scantk_cli
