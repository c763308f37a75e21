#include "zxing_wasm_peer.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include "harness/zxing_wasm_run.h"
#include "lattix/real_samples.h"

namespace bench_lattix {

namespace fs = std::filesystem;

bool write_pgm(const std::string& path, const fixtures::GreyPage& page) {
    std::ofstream out(path, std::ios::binary);
    out << "P5\n" << page.width << ' ' << page.height << "\n255\n";
    out.write(reinterpret_cast<const char*>(page.pixels.data()), static_cast<std::streamsize>(page.pixels.size()));
    return static_cast<bool>(out);
}

PeerFolder::PeerFolder() {
    std::error_code ec;
    const fs::path folder = fs::temp_directory_path(ec) / ("scantk_lattix_peer_" + std::to_string(::getpid()));
    if (!ec && fs::create_directories(folder, ec)) path_ = folder.string();
}

PeerFolder::~PeerFolder() {
    std::error_code ignored;
    if (!path_.empty()) fs::remove_all(path_, ignored);
}

bool read_with_zxing_wasm(const std::vector<std::string>& files, int runs, std::vector<PeerReading>& readings,
                          std::string& why) {
    readings.assign(files.size(), PeerReading{});
    if (files.empty()) return true;
    std::vector<bench::WasmReading> read;
    if (!bench::run_zxing_wasm(fs::path(files.front()).parent_path().string(), "PDF417", runs, files, read, why))
        return false;
    for (std::size_t i = 0; i < files.size(); ++i) {
        readings[i].success = read[i].read;
        readings[i].ms = read[i].ms;
        if (read[i].read) readings[i].text = lattix_samples::from_hex(read[i].hex);
    }
    return true;
}

}  // namespace bench_lattix
