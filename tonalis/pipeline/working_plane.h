// An image-sized working plane of one call. A plane of many megabytes comes
// in fresh pages from the platform layer (large pages where the system
// offers them: otherwise it costs thousands of page faults a call); a small
// one from the C heap, which spares a small page its two system calls.
#pragma once

#include <cstddef>
#include <new>

#include "platform/pages.h"

namespace tonalis {

template <class T>
class WorkingPlane {
public:
    explicit WorkingPlane(std::size_t count)
        : bytes_(count * sizeof(T)),
          data_(static_cast<T*>(in_pages() ? platform::alloc_working_pages(bytes_)
                                           : ::operator new(bytes_ == 0 ? 1 : bytes_))) {
        if (data_ == nullptr) throw std::bad_alloc();
    }
    ~WorkingPlane() {
        if (in_pages()) {
            platform::free_pages(data_, bytes_);
        } else {
            ::operator delete(data_);
        }
    }
    WorkingPlane(const WorkingPlane&) = delete;
    WorkingPlane& operator=(const WorkingPlane&) = delete;

    T* data() const { return data_; }

private:
    static constexpr std::size_t kPagesFrom = std::size_t{1} << 20;
    bool in_pages() const { return bytes_ >= kPagesFrom; }

    std::size_t bytes_;
    T* data_;
};

}  // namespace tonalis
