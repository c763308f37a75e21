// The real PDF417 sample images beside the checkout (photographs, scans
// and renders that nobody here made) with the bytes each is expected to
// give, as the folder's manifest lists them. Shared by the black-box test
// and the benchmark that reads them beside the peers.
#pragma once

#include <cctype>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace lattix_samples {

struct RealSample {
    std::string file;      // path below the samples folder, e.g. "pdf417-1/01.png"
    std::string expected;  // the bytes the symbol holds
};

// The folder of the real samples (empty when the build has none).
inline std::string real_samples_dir() {
#ifdef SCANTK_SHARED_DATA_DIR
    return std::string(SCANTK_SHARED_DATA_DIR) + "/real_samples";
#else
    return {};
#endif
}

// Bytes of a hexadecimal text; empty when it is not one.
inline std::string from_hex(const std::string& hex) {
    if (hex.size() % 2 != 0) return {};
    std::string out;
    for (std::size_t i = 0; i < hex.size(); i += 2) {
        const auto nibble = [](char c) {
            return std::isdigit(static_cast<unsigned char>(c)) ? c - '0' : std::tolower(c) - 'a' + 10;
        };
        if (!std::isxdigit(static_cast<unsigned char>(hex[i])) ||
            !std::isxdigit(static_cast<unsigned char>(hex[i + 1])))
            return {};
        out.push_back(static_cast<char>(nibble(hex[i]) * 16 + nibble(hex[i + 1])));
    }
    return out;
}

// The PDF417 entries of the manifest in `dir` (file, symbology, hex), in
// its order; none when the manifest is missing.
inline std::vector<RealSample> pdf417_samples(const std::string& dir) {
    std::vector<RealSample> out;
    std::ifstream manifest(dir + "/manifest.tsv");
    std::string line;
    while (std::getline(manifest, line)) {
        std::istringstream fields(line);
        std::string file, symbology, hex;
        if (!std::getline(fields, file, '\t') || !std::getline(fields, symbology, '\t') || !std::getline(fields, hex))
            continue;
        if (!hex.empty() && hex.back() == '\r') hex.pop_back();
        if (symbology == "pdf417") out.push_back({file, from_hex(hex)});
    }
    return out;
}

}  // namespace lattix_samples
