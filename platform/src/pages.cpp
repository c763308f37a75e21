#include "platform/pages.h"

#include "platform/heap.h"

#if defined(__SANITIZE_ADDRESS__)
#define SCANTK_PAGES_FROM_HEAP 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define SCANTK_PAGES_FROM_HEAP 1
#endif
#endif

#ifndef SCANTK_PAGES_FROM_HEAP
#include <sys/mman.h>
#endif

namespace platform {

#ifdef SCANTK_PAGES_FROM_HEAP

void* alloc_zeroed_pages(std::size_t bytes) { return global_alloc(bytes); }

void* alloc_working_pages(std::size_t bytes) { return global_alloc(bytes); }

void free_pages(void* block, std::size_t) { global_free(block); }

#else

void* alloc_zeroed_pages(std::size_t bytes) {
    if (bytes == 0) bytes = 1;
    void* block = ::mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    return block == MAP_FAILED ? nullptr : block;
}

void* alloc_working_pages(std::size_t bytes) {
    void* block = alloc_zeroed_pages(bytes);
#ifdef MADV_HUGEPAGE
    // Only advice: without large pages the block works all the same.
    if (block != nullptr) ::madvise(block, bytes == 0 ? 1 : bytes, MADV_HUGEPAGE);
#endif
    return block;
}

void free_pages(void* block, std::size_t bytes) {
    if (block != nullptr) ::munmap(block, bytes == 0 ? 1 : bytes);
}

#endif

}  // namespace platform
