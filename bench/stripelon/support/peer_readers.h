// The peers the one-dimensional benchmarks measure beside Stripelon in the
// same run: zxing-cpp 1.4 and ZBar through their C++ and C interfaces (when
// they were found at configure time), and zxing-cpp 3 under node through
// bench/peers/zxing_wasm_read.mjs (when node and the package are there).
// Every peer reads the same top-first grey pixels, is asked for one symbol
// of one symbology and is timed per call.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "support/fixtures.h"

namespace bench_stripelon {

struct PeerReading {
    bool success = false;
    std::string text;  // the bytes the peer returned
    double ms = 0;     // median time of one call
};

// A peer that reads one page at a time.
class Peer {
public:
    virtual ~Peer() = default;
    virtual const char* name() const = 0;
    virtual PeerReading read(const fixtures::GreyPage& page, fixtures::Linear type, int runs) = 0;
};

// The peers of this build that read in process, in a fixed order.
std::vector<std::unique_ptr<Peer>> in_process_peers();

// zxing-cpp 3 under node, over many pages at once: each page is written
// to a temporary folder when added (so a large set need not stay in
// memory), and run() reads them all, one node run per symbology.
class WasmBatch {
public:
    WasmBatch();
    ~WasmBatch();
    WasmBatch(const WasmBatch&) = delete;
    WasmBatch& operator=(const WasmBatch&) = delete;
    // False when the page cannot be written.
    bool add(const fixtures::GreyPage& page, fixtures::Linear type);
    // One reading per added page, in the order added. False, with the
    // reason in `why`, when node, the script or the package is missing.
    bool run(int runs, std::vector<PeerReading>& readings, std::string& why);

private:
    std::string folder_;
    std::vector<fixtures::Linear> types_;
};

// The same for pages held in memory.
bool read_with_zxing_wasm(const std::vector<const fixtures::GreyPage*>& pages,
                          const std::vector<fixtures::Linear>& types, int runs, std::vector<PeerReading>& readings,
                          std::string& why);

}  // namespace bench_stripelon
