// Heap accounting for the benchmark programs: a program linked with
// bench_support routes malloc, calloc, realloc and free (and so new and
// delete) through counters, so the most heap held during one run of a body
// can be read back. Sanitizer builds keep their own allocator; there the
// figures are not counted.
#pragma once

#include <functional>

namespace bench {

// False when the heap is not counted (sanitizer builds).
bool heap_is_counted();

// The largest number of heap bytes held at once during `body`, beyond what
// was held before it started; 0 when the heap is not counted.
long long peak_heap_bytes(const std::function<void()>& body);

}  // namespace bench
