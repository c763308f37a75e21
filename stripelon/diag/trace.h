// Trace lines of the decoders. They go to the diagnostic stream of the
// calling thread's decode call (its parameter file, held open until the
// call completes) and nowhere when no stream is open.
#pragma once

namespace stripelon::diag {

void trace_printf(const char* format, ...) __attribute__((format(printf, 1, 2)));

// Whether trace lines would be written now (lets callers skip work).
bool tracing();

// Holds the calling thread's trace lines back while it lives: the second
// chance of a decode call leaves the call's file as its first pass wrote
// it.
class TracePause {
public:
    TracePause();
    ~TracePause();
    TracePause(const TracePause&) = delete;
    TracePause& operator=(const TracePause&) = delete;

private:
    void* held_;
};

}  // namespace stripelon::diag
