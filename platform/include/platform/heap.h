// The "global heap": zero-initialised blocks that may be handed to a caller,
// who releases them with free() or global_free().
#pragma once
#include <cstddef>
#include <memory>

namespace platform {

// A zero-filled block of `bytes` bytes (at least one byte), or nullptr when
// memory runs out.
void* global_alloc(std::size_t bytes);

// Releases a block from global_alloc. Returns false for a null block.
bool global_free(void* block);

// Releases a global-heap block when its owner goes out of scope; every
// block from global_alloc (and every packed DIB of the kit) is held this way.
struct GlobalBlockDeleter {
    void operator()(void* block) const { global_free(block); }
};
template <typename T>
using GlobalBlock = std::unique_ptr<T, GlobalBlockDeleter>;

}  // namespace platform
