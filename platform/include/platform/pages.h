// Large zero-filled blocks taken straight from the system as fresh pages.
//
// For a block of many megabytes of which a call touches little, fresh
// pages are zero without being written, and only the pages touched are
// ever backed by memory; the C heap may serve such a block from memory it
// held before and clear it byte by byte. Under AddressSanitizer the blocks
// come from the C heap, so that accesses past their end are still caught.
#pragma once

#include <cstddef>

namespace platform {

// A zero-filled block of `bytes` bytes (at least one), or nullptr when
// memory runs out.
void* alloc_zeroed_pages(std::size_t bytes);

// The same, for a working block that a call writes in full (an image
// plane): the system is asked to back it with large pages where it offers
// them, which saves most of the page faults and address-translation misses
// of a fresh block of many megabytes. Given back with free_pages().
void* alloc_working_pages(std::size_t bytes);

// Gives back a block of alloc_zeroed_pages() or alloc_working_pages() of
// the same size; null is accepted.
void free_pages(void* block, std::size_t bytes);

}  // namespace platform
