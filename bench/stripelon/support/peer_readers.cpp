#include "support/peer_readers.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include <unistd.h>

#include "harness/bench_timing.h"

#ifdef SCANTK_BENCH_HAS_ZBAR
#include <zbar.h>
#endif
#ifdef SCANTK_BENCH_HAS_ZXING
#include <ZXing/ReadBarcode.h>
#endif

namespace bench_stripelon {
namespace {

using fixtures::Linear;

#ifdef SCANTK_BENCH_HAS_ZXING
class Zxing : public Peer {
public:
    const char* name() const override { return "zxing-cpp 1.4"; }
    PeerReading read(const fixtures::GreyPage& page, Linear type, int runs) override {
        const ZXing::BarcodeFormat formats[] = {ZXing::BarcodeFormat::EAN13, ZXing::BarcodeFormat::ITF,
                                                ZXing::BarcodeFormat::Code39, ZXing::BarcodeFormat::Code128};
        ZXing::DecodeHints hints;
        hints.setFormats(formats[static_cast<int>(type)]);
        hints.setMaxNumberOfSymbols(1);
        const ZXing::ImageView view(page.pixels.data(), page.width, page.height, ZXing::ImageFormat::Lum);
        PeerReading r;
        ZXing::Result result;
        r.ms = bench::median_ms(runs, [&] { result = ZXing::ReadBarcode(view, hints); });
        r.success = result.isValid();
        if (r.success) r.text.assign(result.bytes().begin(), result.bytes().end());
        return r;
    }
};
#endif

#ifdef SCANTK_BENCH_HAS_ZBAR
class Zbar : public Peer {
public:
    Zbar() {
        const zbar::zbar_symbol_type_t types[] = {zbar::ZBAR_EAN13, zbar::ZBAR_I25, zbar::ZBAR_CODE39,
                                                  zbar::ZBAR_CODE128};
        for (int i = 0; i < 4; ++i) {
            scanner_[i] = zbar::zbar_image_scanner_create();
            zbar::zbar_image_scanner_set_config(scanner_[i], zbar::ZBAR_NONE, zbar::ZBAR_CFG_ENABLE, 0);
            zbar::zbar_image_scanner_set_config(scanner_[i], types[i], zbar::ZBAR_CFG_ENABLE, 1);
        }
    }
    ~Zbar() override {
        for (auto* s : scanner_) zbar::zbar_image_scanner_destroy(s);
    }
    Zbar(const Zbar&) = delete;
    Zbar& operator=(const Zbar&) = delete;
    const char* name() const override { return "ZBar"; }
    PeerReading read(const fixtures::GreyPage& page, Linear type, int runs) override {
        using namespace zbar;
        PeerReading r;
        r.ms = bench::median_ms(runs, [&] {
            zbar_image_t* img = zbar_image_create();
            zbar_image_set_format(img, zbar_fourcc('Y', '8', '0', '0'));
            zbar_image_set_size(img, static_cast<unsigned>(page.width), static_cast<unsigned>(page.height));
            zbar_image_set_data(img, page.pixels.data(), page.pixels.size(), nullptr);
            r.success = false;
            r.text.clear();
            if (zbar_scan_image(scanner_[static_cast<int>(type)], img) > 0) {
                const zbar_symbol_t* s = zbar_image_first_symbol(img);
                if (s != nullptr) {
                    r.success = true;
                    r.text.assign(zbar_symbol_get_data(s), zbar_symbol_get_data_length(s));
                }
            }
            zbar_image_destroy(img);
        });
        return r;
    }

private:
    zbar::zbar_image_scanner_t* scanner_[4] = {};
};
#endif

const char* wasm_format(Linear type) {
    switch (type) {
        case Linear::Ean13: return "EAN-13";
        case Linear::Itf: return "ITF";
        case Linear::Code39: return "Code39";
        case Linear::Code128: return "Code128";
    }
    return "";
}

std::string from_hex(const std::string& hex) {
    std::string out;
    for (std::size_t i = 0; i + 1 < hex.size(); i += 2)
        out.push_back(static_cast<char>(std::strtol(hex.substr(i, 2).c_str(), nullptr, 16)));
    return out;
}

bool write_pgm(const std::filesystem::path& file, const fixtures::GreyPage& page) {
    std::ofstream out(file, std::ios::binary);
    out << "P5\n" << page.width << ' ' << page.height << "\n255\n";
    out.write(reinterpret_cast<const char*>(page.pixels.data()), static_cast<std::streamsize>(page.pixels.size()));
    return static_cast<bool>(out);
}

std::string quoted(const std::string& s) {
    std::string out = "'";
    for (char c : s) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return out + "'";
}

// The node_modules folder holding zxing-wasm: the environment's, else the
// one scripts/deps.sh --bench fills in the build folder.
std::string wasm_modules() {
    const char* env = std::getenv("ZXING_WASM_MODULES");
    if (env != nullptr && *env != '\0') return env;
    return SCANTK_BENCH_NODE_MODULES;
}

}  // namespace

std::vector<std::unique_ptr<Peer>> in_process_peers() {
    std::vector<std::unique_ptr<Peer>> peers;
#ifdef SCANTK_BENCH_HAS_ZXING
    peers.push_back(std::make_unique<Zxing>());
#endif
#ifdef SCANTK_BENCH_HAS_ZBAR
    peers.push_back(std::make_unique<Zbar>());
#endif
    return peers;
}

WasmBatch::WasmBatch() {
    std::error_code ec;
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path(ec) / ("scantk_zxing_wasm_" + std::to_string(::getpid()));
    if (!ec && std::filesystem::create_directories(folder, ec)) folder_ = folder.string();
}

WasmBatch::~WasmBatch() {
    std::error_code ignored;
    if (!folder_.empty()) std::filesystem::remove_all(folder_, ignored);
}

bool WasmBatch::add(const fixtures::GreyPage& page, Linear type) {
    if (folder_.empty()) return false;
    const std::filesystem::path file = std::filesystem::path(folder_) / (std::to_string(types_.size()) + ".pgm");
    if (!write_pgm(file, page)) return false;
    types_.push_back(type);
    return true;
}

bool WasmBatch::run(int runs, std::vector<PeerReading>& readings, std::string& why) {
    namespace fs = std::filesystem;
    readings.assign(types_.size(), PeerReading{});
    if (folder_.empty()) {
        why = "no temporary folder";
        return false;
    }
    const fs::path folder(folder_);
    std::map<std::string, std::size_t> index_of;
    for (const Linear type : {Linear::Ean13, Linear::Itf, Linear::Code39, Linear::Code128}) {
        const fs::path list = folder / "list.txt";
        std::ofstream names(list);
        bool any = false;
        for (std::size_t i = 0; i < types_.size(); ++i) {
            if (types_[i] != type) continue;
            const fs::path file = folder / (std::to_string(i) + ".pgm");
            names << file.string() << '\n';
            index_of[file.string()] = i;
            any = true;
        }
        names.close();
        if (!any) continue;
        const std::string command = "ZXING_WASM_MODULES=" + quoted(wasm_modules()) + " node " +
                                    quoted(std::string(SCANTK_BENCH_PEERS_DIR) + "/zxing_wasm_read.mjs") + " " +
                                    wasm_format(type) + " " + std::to_string(runs) + " < " + quoted(list.string()) +
                                    " 2>" + quoted((folder / "stderr.txt").string());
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
            if (r.success) r.text = from_hex(hex);
        }
        if (::pclose(pipe) != 0) {
            std::ifstream err(folder / "stderr.txt");
            std::getline(err, why);
            if (why.empty()) why = "node failed";
            readings.assign(types_.size(), PeerReading{});
            return false;
        }
    }
    return true;
}

bool read_with_zxing_wasm(const std::vector<const fixtures::GreyPage*>& pages, const std::vector<Linear>& types,
                          int runs, std::vector<PeerReading>& readings, std::string& why) {
    WasmBatch batch;
    for (std::size_t i = 0; i < pages.size(); ++i) {
        if (!batch.add(*pages[i], types[i])) {
            why = "cannot write the pages";
            readings.assign(pages.size(), PeerReading{});
            return false;
        }
    }
    return batch.run(runs, readings, why);
}

}  // namespace bench_stripelon
