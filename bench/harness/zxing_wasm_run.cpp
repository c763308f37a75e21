#include "harness/zxing_wasm_run.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

namespace bench {
namespace {

std::string quoted(const std::string& s) {
    std::string out = "'";
    for (char c : s) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return out + "'";
}

// The node_modules folder holding zxing-wasm: the environment's, else the
// one bench/peers/install_zxing_wasm.sh fills in the build folder.
std::string wasm_modules() {
    const char* env = std::getenv("ZXING_WASM_MODULES");
    if (env != nullptr && *env != '\0') return env;
    return SCANTK_BENCH_NODE_MODULES;
}

}  // namespace

bool run_zxing_wasm(const std::string& folder, const std::string& format, int runs,
                    const std::vector<std::string>& files, std::vector<WasmReading>& readings, std::string& why) {
    namespace fs = std::filesystem;
    readings.assign(files.size(), WasmReading{});
    if (files.empty()) return true;
    const fs::path list = fs::path(folder) / "list.txt";
    const fs::path errors = fs::path(folder) / "stderr.txt";
    std::map<std::string, std::size_t> index_of;
    {
        std::ofstream names(list);
        for (std::size_t i = 0; i < files.size(); ++i) {
            names << files[i] << '\n';
            index_of[files[i]] = i;
        }
        if (!names) {
            why = "cannot write the list of files";
            return false;
        }
    }
    const std::string command = "ZXING_WASM_MODULES=" + quoted(wasm_modules()) + " node " +
                                quoted(std::string(SCANTK_BENCH_PEERS_DIR) + "/zxing_wasm_read.mjs") + " " + format +
                                " " + std::to_string(runs) + " < " + quoted(list.string()) + " 2>" +
                                quoted(errors.string());
    std::FILE* pipe = ::popen(command.c_str(), "r");
    if (pipe == nullptr) {
        why = "cannot start node";
        return false;
    }
    char line[65536];
    while (std::fgets(line, sizeof line, pipe) != nullptr) {
        std::stringstream fields(line);
        std::string file, status, ms, found_format, hex;
        std::getline(fields, file, '\t');
        std::getline(fields, status, '\t');
        std::getline(fields, ms, '\t');
        std::getline(fields, found_format, '\t');
        std::getline(fields, hex);
        while (!hex.empty() && (hex.back() == '\n' || hex.back() == '\r')) hex.pop_back();
        const auto found = index_of.find(file);
        if (found == index_of.end()) continue;
        WasmReading& r = readings[found->second];
        r.ms = std::atof(ms.c_str());
        r.read = status == "read";
        if (r.read) r.hex = hex;
    }
    if (::pclose(pipe) != 0) {
        std::ifstream err(errors);
        std::getline(err, why);
        if (why.empty()) why = "node failed";
        readings.assign(files.size(), WasmReading{});
        return false;
    }
    return true;
}

}  // namespace bench
