// Large zero-filled blocks taken straight from the system as fresh pages.
//
// A reading is one block of about 27 MB (room for 256 characters of 2048
// holes each) of which a reading touches a few hundred kilobytes. From
// the C heap such a block is cleared byte by byte once the allocator
// serves it from memory it had before, and clearing it costs more than the
// whole reading; fresh pages are zero without being written and only the
// pages a reading touches are ever backed by memory.
//
// Under AddressSanitizer the blocks come from the C heap instead, so that
// accesses past their end are still caught.
#pragma once

#include <cstddef>

namespace sievra {

// A zero-filled block of `bytes` bytes (at least one), or nullptr when
// memory runs out.
void* zeroed_pages(std::size_t bytes);

// Gives back a block of zeroed_pages() of the same size; null is accepted.
void release_pages(void* block, std::size_t bytes);

}  // namespace sievra
