// zxing-cpp 3 as a peer of the PDF417 benchmarks: the zxing-wasm package
// under node, through bench/peers/zxing_wasm_read.mjs, reading grey pages
// written as PGM files (when node and the package are there).
#pragma once

#include <string>
#include <vector>

#include "support/fixtures.h"

namespace bench_lattix {

struct PeerReading {
    bool success = false;
    std::string text;  // the bytes the peer returned
    double ms = 0;     // median time of one call
};

// Writes the top-first grey page as a binary PGM file; false on failure.
bool write_pgm(const std::string& path, const fixtures::GreyPage& page);

// A temporary folder for the pages of one run, removed with the object.
class PeerFolder {
public:
    PeerFolder();
    ~PeerFolder();
    PeerFolder(const PeerFolder&) = delete;
    PeerFolder& operator=(const PeerFolder&) = delete;
    bool ok() const { return !path_.empty(); }
    // The path of a file named `name` in the folder.
    std::string file(const std::string& name) const { return path_ + "/" + name; }

private:
    std::string path_;
};

// zxing-cpp 3 reading each PGM file of `files` as PDF417 (`runs` calls
// each, the median time kept), one node run for all. False, with the
// reason in `why`, when node, the script or the package is missing; the
// readings are then empty. The package is looked for in the node_modules
// folder that ZXING_WASM_MODULES names, else in the build folder's.
bool read_with_zxing_wasm(const std::vector<std::string>& files, int runs, std::vector<PeerReading>& readings,
                          std::string& why);

}  // namespace bench_lattix
