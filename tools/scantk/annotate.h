// Pictures of what a command found on a page (--annotate): boxes of the
// symbols read in green with their text beside them, candidates that did
// not read in red, located regions in blue, and the record's message at
// the top, so that a user sees why a page did or did not read.
#pragma once

#include <string>
#include <vector>

#include "command.h"
#include "record.h"
#include "stripelon.h"

namespace scantk_cli {

struct Mark {
    enum Kind { found, failed, region };
    BarRegion box;  // page pixels: x from the left, y from the bottom row
    std::string label;
    Kind kind;
};

// With --annotate, sets where the picture of each record goes (in the
// first input of each record of shared.inputs_per_record inputs): the
// --annotate file for a single record, else a PNG file below the
// --annotate folder (see output_plan.h), and checks those outputs.
// Returns -1 to go on, or 2 after the usage error it printed.
int plan_annotations(const char* command, Shared& shared);

// Draws the marks and the heading on the page and writes a PNG (whole or
// not at all; an existing file only when `replace`; missing folders made
// with `make_folders`); "" or the error.
std::string write_annotation(const BITMAPINFOHEADER* page, const std::vector<Mark>& marks, const std::string& heading,
                             const std::string& path, bool replace, bool make_folders);

// With --annotate, writes the record's picture (heading: its message); a
// note names the file, and a picture that cannot be written makes the
// record an error.
void annotate(const Shared& shared, const Input& input, const BITMAPINFOHEADER* page, const std::vector<Mark>& marks,
              Record& record);

}  // namespace scantk_cli
