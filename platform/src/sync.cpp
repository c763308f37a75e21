#include "platform/sync.h"

#include <condition_variable>
#include <mutex>
#include <new>

namespace platform {

struct Semaphore {
    std::mutex mutex;
    std::condition_variable available;
    long count;
    long maximum;
};

Semaphore* create_semaphore(long initial, long maximum) {
    if (maximum < 1 || initial < 0 || initial > maximum) return nullptr;
    auto* s = new (std::nothrow) Semaphore;
    if (s == nullptr) return nullptr;
    s->count = initial;
    s->maximum = maximum;
    return s;
}

bool wait_semaphore(Semaphore* s) {
    if (s == nullptr) return false;
    std::unique_lock lock(s->mutex);
    s->available.wait(lock, [s] { return s->count > 0; });
    --s->count;
    return true;
}

bool release_semaphore(Semaphore* s) {
    if (s == nullptr) return false;
    {
        std::lock_guard lock(s->mutex);
        if (s->count >= s->maximum) return false;
        ++s->count;
    }
    s->available.notify_one();
    return true;
}

void close_semaphore(Semaphore* s) { delete s; }

}  // namespace platform
