/*
 * Two builds of one allocate and release pair, chosen at compile time: the C heap under
 * AddressSanitizer, private anonymous mappings otherwise.
 */
#include "core/zeroed_pages.h"

#include "platform/heap.h"

#if defined(__SANITIZE_ADDRESS__)
#define SIEVRA_PAGES_FROM_HEAP 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define SIEVRA_PAGES_FROM_HEAP 1
#endif
#endif

#ifndef SIEVRA_PAGES_FROM_HEAP
#include <sys/mman.h>
#endif

namespace sievra {

#ifdef SIEVRA_PAGES_FROM_HEAP

void* zeroed_pages(std::size_t bytes) { return platform::global_alloc(bytes); }

void release_pages(void* block, std::size_t) { platform::global_free(block); }

#else

void* zeroed_pages(std::size_t bytes) {
    // mmap rejects a length of zero, so an empty request maps one byte; release_pages() makes the
    // same substitution.
    if (bytes == 0) bytes = 1;
    void* block = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    // mmap reports failure as MAP_FAILED, which is not null.
    return block == MAP_FAILED ? nullptr : block;
}

void release_pages(void* block, std::size_t bytes) {
    if (block != nullptr) munmap(block, bytes == 0 ? 1 : bytes);
}

#endif

}  // namespace sievra
