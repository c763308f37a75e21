#include "zxing_wasm_peer.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include "lattix/real_samples.h"

namespace bench_lattix {

namespace fs = std::filesystem;

namespace {

std::string quoted(const std::string& s) {
    std::string out = "'";
    for (char c : s) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return out + "'";
}

std::string wasm_modules() {
    const char* env = std::getenv("ZXING_WASM_MODULES");
    if (env != nullptr && *env != '\0') return env;
    return SCANTK_BENCH_NODE_MODULES;
}

}  // namespace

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
    const fs::path folder = fs::path(files.front()).parent_path();
    const fs::path list = folder / "list.txt";
    std::map<std::string, std::size_t> index_of;
    {
        std::ofstream names(list);
        for (std::size_t i = 0; i < files.size(); ++i) {
            names << files[i] << '\n';
            index_of[files[i]] = i;
        }
    }
    const std::string command = "ZXING_WASM_MODULES=" + quoted(wasm_modules()) + " node " +
                                quoted(std::string(SCANTK_BENCH_PEERS_DIR) + "/zxing_wasm_read.mjs") + " PDF417 " +
                                std::to_string(runs) + " < " + quoted(list.string()) + " 2>" +
                                quoted((folder / "stderr.txt").string());
    std::FILE* pipe = ::popen(command.c_str(), "r");
    if (pipe == nullptr) {
        why = "cannot start node";
        return false;
    }
    char line[65536];
    while (std::fgets(line, sizeof line, pipe) != nullptr) {
        std::stringstream fields(line);
        std::string file, status, ms, format, hex;
        std::getline(fields, file, '\t');
        std::getline(fields, status, '\t');
        std::getline(fields, ms, '\t');
        std::getline(fields, format, '\t');
        std::getline(fields, hex);
        while (!hex.empty() && (hex.back() == '\n' || hex.back() == '\r')) hex.pop_back();
        const auto found = index_of.find(file);
        if (found == index_of.end()) continue;
        PeerReading& r = readings[found->second];
        r.ms = std::atof(ms.c_str());
        r.success = status == "read";
        if (r.success) r.text = lattix_samples::from_hex(hex);
    }
    if (::pclose(pipe) != 0) {
        std::ifstream err(folder / "stderr.txt");
        std::getline(err, why);
        if (why.empty()) why = "node failed";
        readings.assign(files.size(), PeerReading{});
        return false;
    }
    return true;
}

}  // namespace bench_lattix
