// The "global heap": zero-initialised blocks that may be handed to a caller,
// who releases them with free() or global_free().
#pragma once
#include <cstddef>

#include "scantk_heap.h"

namespace platform {

// A zero-filled block of `bytes` bytes (at least one byte), or nullptr when
// memory runs out. It comes from calloc(), so that free() and the installed
// scantk_heap::FreeBlock release it as well.
void* global_alloc(std::size_t bytes);

// Releases a block from global_alloc. Returns false for a null block.
bool global_free(void* block);

// Releases a global-heap block when its owner goes out of scope; every
// block from global_alloc (and every packed DIB of the kit) is held this way.
// The deleter is the installed one, so an owner inside the kit and one in a
// program using the kit are the same type.
using GlobalBlockDeleter = scantk_heap::FreeBlock;
template <typename T>
using GlobalBlock = scantk_heap::Block<T>;

}  // namespace platform
