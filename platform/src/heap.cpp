#include "platform/heap.h"

#include <cstdlib>

namespace platform {

void* global_alloc(std::size_t bytes) { return std::calloc(bytes == 0 ? 1 : bytes, 1); }

bool global_free(void* block) {
    if (block == nullptr) return false;
    std::free(block);
    return true;
}

}  // namespace platform
