#include "diag/diagnostics.h"

#include <atomic>
#include <cinttypes>
#include <cstdarg>
#include <cstdio>

#include "common/dib.h"
#include "diag/trace.h"
#include "diag/version_text.h"
#include "platform/paths.h"

namespace stripelon::diag {
namespace {

// Longest folder path for which every diagnostic file name still fits the
// platform's path limit ("/parameters_" or "/slice_" plus an 11-digit
// number, an index and an extension).
constexpr std::size_t kPathLimit = 4096;
constexpr std::size_t kLongestFileName = 48;

// Load-time state: set once when the library is loaded.
struct LoadState {
    std::string folder;
    bool enabled = false;
};
LoadState& load_time_state() {
    static LoadState state;
    return state;
}
std::atomic<int> g_call_counter{0};

// The open parameter file of the calling thread's decode call.
thread_local std::FILE* t_stream = nullptr;

std::string numbered_name(const char* format, int number, int index) {
    char name[kLongestFileName + 16];
    std::snprintf(name, sizeof name, format, number, index);
    return load_time_state().folder + name;
}

void record_at_load() {
    // Any function of this library locates its own module file.
    const auto folder = platform::module_folder(reinterpret_cast<const void*>(&record_at_load));
    load_state(folder.value_or(std::string()));
}

__attribute__((constructor)) void on_library_load() { record_at_load(); }

}  // namespace

void load_state(const std::string& module_folder) {
    LoadState& state = load_time_state();
    state.folder = module_folder + kFolderName;
    state.enabled = !module_folder.empty() && state.folder.size() + kLongestFileName < kPathLimit &&
                    platform::file_attributes(state.folder) != platform::kInvalidFileAttributes;
    g_call_counter.store(0);
}

bool enabled() { return load_time_state().enabled; }
const std::string& folder() { return load_time_state().folder; }

void trace_printf(const char* format, ...) {
    if (t_stream == nullptr) return;
    va_list args;
    va_start(args, format);
    std::vfprintf(t_stream, format, args);
    va_end(args);
}

bool tracing() { return t_stream != nullptr; }

TracePause::TracePause() : held_(t_stream) { t_stream = nullptr; }

TracePause::~TracePause() { t_stream = static_cast<std::FILE*>(held_); }

// The call's number is taken when it starts, so that calls running at the
// same time never share one; a call that ends early hands its number back
// when no later call has taken one since, so that on one thread its file
// is overwritten by the next call as before.
CallDiagnostics::CallDiagnostics(const DecodeArguments& a) : number_(g_call_counter.fetch_add(1)) {
    if (!enabled()) return;
    const std::string path = numbered_name("/parameters_%04d.txt", number_, 0);
    std::FILE* f = std::fopen(path.c_str(), "wt");
    if (f == nullptr) return;
    std::fprintf(f, "%s\n", kVersionText);
    std::fprintf(f, "\n");
    std::fprintf(f, "pBMP = %" PRIxPTR " (hex)\n", reinterpret_cast<std::uintptr_t>(a.page));
    std::fprintf(f, "unit = %d\n", static_cast<int>(static_cast<std::int16_t>(a.unit & 0xFFFF)));
    std::fprintf(f, "pos_x = %d\n", a.pos_x);
    std::fprintf(f, "pos_y = %d\n", a.pos_y);
    std::fprintf(f, "sizeW = %d\n", a.size_w);
    std::fprintf(f, "sizeH = %d\n", a.size_h);
    std::fprintf(f, "barcodeType = %d\n", a.barcode_type);
    std::fprintf(f, "maxBufferSize = %d\n", a.max_buffer_size);
    std::fprintf(f, "mszCodeline = %" PRIxPTR " (hex)\n", reinterpret_cast<std::uintptr_t>(a.codeline));
    std::fflush(f);
    // A nested call on the same thread cannot happen (the decoders do not
    // call back), but never replace a stream this object did not open.
    if (t_stream == nullptr) {
        t_stream = f;
        owns_stream_ = true;
    } else {
        std::fclose(f);
    }
}

CallDiagnostics::~CallDiagnostics() {
    if (!completed_) {
        int expected = number_ + 1;
        g_call_counter.compare_exchange_strong(expected, number_);
    }
    if (owns_stream_) {
        std::FILE* f = t_stream;
        t_stream = nullptr;  // no trace line may reach a closed file
        std::fclose(f);
    }
}

void CallDiagnostics::dump_slice(int index, const BITMAPINFOHEADER* slice) const {
    if (!enabled() || slice == nullptr) return;
    const std::string path = numbered_name("/slice_%04d_%02d.bmp", number_, index);
    common::write_bmp_file(path.c_str(), slice);
}

void CallDiagnostics::complete() { completed_ = true; }

}  // namespace stripelon::diag
