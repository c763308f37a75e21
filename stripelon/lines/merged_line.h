// One scan line's characters joined by position across the forms of its
// edges.
//
// A line across a curved or glossy label is thresholded several ways
// (line_reader.cpp); each way reads the characters of some stretch of the
// line and breaks the others: the bars under a highlight need the edges
// that follow a falling contrast, the rest the plain threshold. Here every
// character that any form reads is placed on the line, and a symbol is
// followed from its start character to its stop, each next character
// taken where the previous one ends (Code 128, within a module) or one gap
// after it (Code 39, the nearest character that begins within a few narrow
// widths), and only when every form that reads a character there reads
// the same one. A character is thus never skipped nor made up: where no
// form reads the next one, or forms disagree, the line reads nothing. The
// joined edges are then read and checked like those of any single form.
#pragma once

#include <vector>

#include "lines/scan_line.h"

namespace stripelon {

// Whether barcode_type is one that merge_by_position() joins (Code 39 and
// Code 128).
bool merges_by_position(int barcode_type);

// The edges of the first whole symbol (start to stop) that the forms'
// characters give, with the bar before and after it as the forms show
// them; false (and `out` without edges) when none. Every form's edges run
// in one direction over one line.
bool merge_by_position(int barcode_type, const std::vector<const LineEdges*>& forms, LineEdges& out);

}  // namespace stripelon
