// Event objects a caller hands to a library to be signalled.
//
// An event handle is an eventfd(2) descriptor carried as a pointer-sized
// value (HANDLE)(intptr_t)fd; a null handle means "no event".
#pragma once

namespace platform {

// A new, unsignalled event, or nullptr.
void* create_event();

// Signals the event. Returns false for a null or invalid handle.
bool set_event(void* event);

// True when the event has been signalled since the last check (the check
// resets it).
bool take_event(void* event);

// Closes an event from create_event; null is accepted.
void close_event(void* event);

}  // namespace platform
