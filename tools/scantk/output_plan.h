// Where a command's output files go, checked before anything is written:
// an input is never an output, no two inputs share one, and a file that
// exists is replaced only with --force.
//
// Several inputs write into a folder and keep their place below it: a file
// found in a folder given on the command line keeps its path below that
// folder (coll/a/x.png -> OUT/a/x.png), a file named on the command line
// its name, standard input the name "stdin". The extension becomes the
// output's (x.bmp -> x.png); where two inputs of one folder would then
// share a name (x.png, x.jpg), those whose extension is not the output's
// keep their whole name and add it (x.png, x.jpg.png).
#pragma once

#include <string>
#include <vector>

#include "inputs.h"

namespace scantk_cli {

// The output path below `folder` of each of `inputs` (indices into
// `all`), with `extension` (".png").
std::vector<std::string> outputs_below(const std::string& folder, const std::vector<Input>& all,
                                       const std::vector<std::size_t>& inputs, const std::string& extension);

// "" when every output may be written: none is an input (the same file,
// or the same path before it exists), no two are one file, and none exists
// unless `force`. Else the usage error, naming the files. `outputs[k]` is
// written for the input `inputs[k]`.
std::string check_outputs(const std::vector<Input>& all, const std::vector<std::size_t>& inputs,
                          const std::vector<std::string>& outputs, bool force);

}  // namespace scantk_cli
