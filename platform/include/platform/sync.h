// Counting semaphores used as locks; every call reports failure instead of
// throwing.
#pragma once

namespace platform {

struct Semaphore;

// A semaphore holding `initial` of at most `maximum` counts, or nullptr.
Semaphore* create_semaphore(long initial, long maximum);

// Waits, without a time limit, until a count is available and takes it.
// Returns false for a null semaphore.
bool wait_semaphore(Semaphore* semaphore);

// Gives one count back; false for a null semaphore or when the count is
// already at its maximum.
bool release_semaphore(Semaphore* semaphore);

// Destroys a semaphore; null is accepted.
void close_semaphore(Semaphore* semaphore);

}  // namespace platform
