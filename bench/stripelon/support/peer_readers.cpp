#include "support/peer_readers.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include <unistd.h>

#include "harness/bench_timing.h"
#include "harness/zxing_wasm_run.h"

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
    readings.assign(types_.size(), PeerReading{});
    if (folder_.empty()) {
        why = "no temporary folder";
        return false;
    }
    // One node run per symbology, each over the pages of that symbology.
    for (const Linear type : {Linear::Ean13, Linear::Itf, Linear::Code39, Linear::Code128}) {
        std::vector<std::string> files;
        std::vector<std::size_t> pages;
        for (std::size_t i = 0; i < types_.size(); ++i) {
            if (types_[i] != type) continue;
            files.push_back((std::filesystem::path(folder_) / (std::to_string(i) + ".pgm")).string());
            pages.push_back(i);
        }
        if (files.empty()) continue;
        std::vector<bench::WasmReading> read;
        if (!bench::run_zxing_wasm(folder_, wasm_format(type), runs, files, read, why)) {
            readings.assign(types_.size(), PeerReading{});
            return false;
        }
        for (std::size_t k = 0; k < pages.size(); ++k) {
            PeerReading& r = readings[pages[k]];
            r.success = read[k].read;
            r.ms = read[k].ms;
            if (r.success) r.text = from_hex(read[k].hex);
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
