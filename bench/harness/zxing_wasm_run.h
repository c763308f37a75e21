// zxing-cpp 3 as a benchmark peer: one node run of bench/peers/zxing_wasm_read.mjs
// over a list of image files, each read `runs` times for one symbology.
// Both the PDF417 and the linear benchmarks go through it.
#pragma once

#include <string>
#include <vector>

namespace bench {

struct WasmReading {
    bool read = false;
    std::string hex;  // the bytes the peer returned, as hex
    double ms = 0;    // median time of one call
};

// Reads every file of `files` as `format` (the script's format name, e.g.
// PDF417 or EAN13) and puts the outcome of files[i] in readings[i]. The
// list and the script's error output are written into `folder`. False,
// with the reason in `why` and empty readings, when node, the script or
// the package is missing or the run fails. The package is looked for in the
// node_modules folder that ZXING_WASM_MODULES names, else in the build
// folder's.
bool run_zxing_wasm(const std::string& folder, const std::string& format, int runs,
                    const std::vector<std::string>& files, std::vector<WasmReading>& readings, std::string& why);

}  // namespace bench
