// Trace lines of the decoders. They go to the diagnostic stream of the
// calling thread's decode call (its parameter file, held open until the
// call completes) and nowhere when no stream is open.
#pragma once

namespace stripelon::diag {

void trace_printf(const char* format, ...) __attribute__((format(printf, 1, 2)));

// Whether trace lines would be written now (lets callers skip work).
bool tracing();

}  // namespace stripelon::diag
