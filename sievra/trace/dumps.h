// Trace files written into the trace folder while tracing is on: the input
// and straightened images (BMP), and for every document and reading a text
// report and a little-endian binary dump.
//
// Each dump reads the tracing switch under the global lock and writes
// without holding it. The result is 0, or -4 when the lock fails; files
// that cannot be written are skipped silently.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/instances.h"
#include "platform/paths.h"

namespace sievra {

inline constexpr const char* kLibraryVersion = "1.5.0.0_20160309";
// File names longer than the platform takes are not written.
inline constexpr std::size_t kMaxPathChars = platform::kMaxPathBytes;

int dump_inputs(std::int32_t proc_number, const BITMAPINFOHEADER* front, const BITMAPINFOHEADER* back);
int dump_document(const DocProcInstance& proc);
int dump_reading(const DocProcInstance& proc, const DocReadInstance& read);

// The contents, for the dumps and the tests.
std::vector<std::uint8_t> document_dump_bytes(const DocProcInstance& proc);
std::string document_report(const DocProcInstance& proc);
std::vector<std::uint8_t> reading_dump_bytes(const DocReadInstance& read);
std::string reading_report(const DocReadInstance& read);

// "<folder>/F%05d_" and "<folder>/F%05d_C%05d_" (read_number < 0: the
// former), or an empty string when the name would not fit kMaxPathChars
// (terminator included).
std::string trace_prefix(const char* folder, std::int32_t proc_number, std::int32_t read_number);

}  // namespace sievra
