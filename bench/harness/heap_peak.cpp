#include "heap_peak.h"

#include <malloc.h>

#include <atomic>
#include <cstddef>

#if defined(__SANITIZE_ADDRESS__)
#define SCANTK_BENCH_COUNTS_HEAP 0
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define SCANTK_BENCH_COUNTS_HEAP 0
#endif
#endif
#ifndef SCANTK_BENCH_COUNTS_HEAP
#define SCANTK_BENCH_COUNTS_HEAP 1
#endif

namespace {

std::atomic<long long> g_current{0};
std::atomic<long long> g_peak{0};

}  // namespace

#if SCANTK_BENCH_COUNTS_HEAP
extern "C" {
void* __libc_malloc(std::size_t);
void* __libc_calloc(std::size_t, std::size_t);
void* __libc_realloc(void*, std::size_t);
void __libc_free(void*);
}

namespace {

void note_alloc(void* p) {
    if (p == nullptr) return;
    const long long now = g_current += static_cast<long long>(malloc_usable_size(p));
    long long peak = g_peak.load();
    while (now > peak && !g_peak.compare_exchange_weak(peak, now)) {}
}

void note_free(void* p) {
    if (p != nullptr) g_current -= static_cast<long long>(malloc_usable_size(p));
}

}  // namespace

extern "C" {
void* malloc(std::size_t n) {
    void* p = __libc_malloc(n);
    note_alloc(p);
    return p;
}
void* calloc(std::size_t n, std::size_t m) {
    void* p = __libc_calloc(n, m);
    note_alloc(p);
    return p;
}
void* realloc(void* old, std::size_t n) {
    note_free(old);
    void* p = __libc_realloc(old, n);
    note_alloc(p != nullptr ? p : (n == 0 ? nullptr : old));
    return p;
}
void free(void* p) {
    note_free(p);
    __libc_free(p);
}
}
#endif

namespace bench {

bool heap_is_counted() { return SCANTK_BENCH_COUNTS_HEAP != 0; }

long long peak_heap_bytes(const std::function<void()>& body) {
    const long long base = g_current.load();
    g_peak = base;
    body();
    return heap_is_counted() ? g_peak.load() - base : 0;
}

}  // namespace bench
