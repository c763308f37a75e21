#include "platform/event.h"

#include <fcntl.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <cstdint>

namespace platform {
namespace {

int descriptor(void* event) { return static_cast<int>(reinterpret_cast<std::intptr_t>(event)); }

}  // namespace

void* create_event() {
    int fd = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    if (fd == 0) {
        // Descriptor 0 (free when standard input is closed) would read as
        // the null handle: move it above 0.
        const int moved = ::fcntl(fd, F_DUPFD_CLOEXEC, 1);
        ::close(fd);
        fd = moved;
    }
    if (fd < 0) return nullptr;
    return reinterpret_cast<void*>(static_cast<std::intptr_t>(fd));
}

bool set_event(void* event) {
    if (event == nullptr) return false;
    const std::uint64_t one = 1;
    return ::write(descriptor(event), &one, sizeof one) == static_cast<ssize_t>(sizeof one);
}

bool take_event(void* event) {
    if (event == nullptr) return false;
    std::uint64_t value = 0;
    return ::read(descriptor(event), &value, sizeof value) == static_cast<ssize_t>(sizeof value) && value > 0;
}

void close_event(void* event) {
    if (event != nullptr) ::close(descriptor(event));
}

}  // namespace platform
