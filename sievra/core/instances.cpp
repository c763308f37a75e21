/*
 * Hands out and releases the blocks behind readings and documents, and numbers a document's
 * readings. A reading goes back to the page allocator with its size, while a document's members
 * are freed before its own block. Numbering uses the document's semaphore, so it must have ended
 * before the document is freed.
 */
#include "core/instances.h"

#include "common/dib.h"
#include "platform/heap.h"
#include "platform/pages.h"

namespace sievra {

// A reading is large and mostly untouched: fresh zero pages, not a
// cleared heap block (see platform/pages.h).
DocReadInstance* new_read_instance() {
    return static_cast<DocReadInstance*>(platform::alloc_zeroed_pages(sizeof(DocReadInstance)));
}

void free_read_instance(DocReadInstance* read) { platform::free_pages(read, sizeof(DocReadInstance)); }

void free_proc_instance(DocProcInstance* proc) {
    if (proc == nullptr) return;
    platform::close_semaphore(proc->lock);
    common::free_dib(proc->front_image);
    common::free_dib(proc->back_image);
    free_working_image(proc->front_work);
    free_working_image(proc->back_work);
    platform::global_free(proc);
}

bool take_read_number(DocProcInstance& proc, std::int32_t& number) {
    if (!platform::wait_semaphore(proc.lock)) return false;
    number = proc.read_counter;
    // Stops at INT32_MAX instead of overflowing, so 2147483647 is handed out again on each later
    // call.
    if (proc.read_counter < INT32_MAX) ++proc.read_counter;
    return platform::release_semaphore(proc.lock);
}

}  // namespace sievra
