// Diagnostic files of the decode calls.
//
// Diagnostics are on when a folder "Images_Stripelon" exists beside the
// library's own file when the library is loaded. Every decode call then
// writes "parameters_NNNN.txt" with its arguments (NNNN the call counter)
// and keeps that file open as its trace stream until the call ends, and
// every region it works on leaves "slice_NNNN_RR.bmp". The call counter
// advances only when a call reaches its completion, so an early -4 or -5
// call's file is overwritten by the next call.
//
// Each call takes its number from the atomic counter when it starts (and
// hands it back if it ends early while no other call has taken one), and
// the trace stream belongs to the calling thread, so calls on different
// threads never share a file number or a stream.
#pragma once

#include <string>

#include "scantk_types.h"

namespace stripelon::diag {

inline constexpr const char* kFolderName = "Images_Stripelon";

// Records the module folder (ending in '/'), turns diagnostics on when
// "<folder>Images_Stripelon" exists, and resets the call counter. Runs when
// the library is loaded; tests call it to point diagnostics elsewhere.
void load_state(const std::string& module_folder);

bool enabled();
// The diagnostic folder path, "<module folder>Images_Stripelon".
const std::string& folder();

struct DecodeArguments {
    const void* page;
    int unit;
    int pos_x, pos_y, size_w, size_h;
    int barcode_type;
    int max_buffer_size;
    const void* codeline;
};

// The diagnostics of one decode call. Construction writes the parameter
// file (when diagnostics are on) and opens it as this thread's trace
// stream; destruction closes it.
class CallDiagnostics {
public:
    explicit CallDiagnostics(const DecodeArguments& arguments);
    ~CallDiagnostics();
    CallDiagnostics(const CallDiagnostics&) = delete;
    CallDiagnostics& operator=(const CallDiagnostics&) = delete;

    // Writes the slice of region `index` as cut.
    void dump_slice(int index, const BITMAPINFOHEADER* slice) const;
    // The call reached its completion: its number stays taken.
    void complete();

private:
    int number_;
    bool completed_ = false;
    bool owns_stream_ = false;
};

}  // namespace stripelon::diag
