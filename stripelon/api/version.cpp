#include "api/version.h"

#include <algorithm>
#include <cstring>

namespace stripelon {

int copy_version(char* buffer, unsigned short size) {
    const std::size_t length = std::strlen(kVersionText);
    if (size > 52) {
        if (buffer != nullptr) std::memcpy(buffer, kVersionText, length + 1);
        return 0;
    }
    if (buffer == nullptr || size == 0) return 4;
    const std::size_t copied = std::min<std::size_t>(length, size - 1u);
    std::memcpy(buffer, kVersionText, copied);
    buffer[size - 1] = '\0';
    return 4;
}

}  // namespace stripelon
