// scantk_heap.h - C++ ownership of the blocks the scantk libraries hand over.
//
// Every block a library or the image loader gives its caller (a packed DIB,
// a region list) comes from calloc(), as scantk_types.h says, so one deleter
// releases them all with free(). A block may pass from one owner to another
// (release() and reset()) whichever part of the kit made it.
#pragma once

#include <cstdlib>
#include <memory>

namespace scantk_heap {

struct FreeBlock {
    void operator()(void* block) const noexcept { std::free(block); }
};

template <typename T>
using Block = std::unique_ptr<T, FreeBlock>;

}  // namespace scantk_heap
