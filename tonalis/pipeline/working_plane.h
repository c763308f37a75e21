// An image-sized working plane of one call, in fresh pages from the
// platform layer (large pages where the system offers them: a plane of
// many megabytes otherwise costs thousands of page faults a call).
#pragma once

#include <cstddef>
#include <new>

#include "platform/pages.h"

namespace tonalis {

template <class T>
class WorkingPlane {
public:
    explicit WorkingPlane(std::size_t count)
        : bytes_(count * sizeof(T)), data_(static_cast<T*>(platform::alloc_working_pages(bytes_))) {
        if (data_ == nullptr) throw std::bad_alloc();
    }
    ~WorkingPlane() { platform::free_pages(data_, bytes_); }
    WorkingPlane(const WorkingPlane&) = delete;
    WorkingPlane& operator=(const WorkingPlane&) = delete;

    T* data() const { return data_; }

private:
    std::size_t bytes_;
    T* data_;
};

}  // namespace tonalis
