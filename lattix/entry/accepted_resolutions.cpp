// The resolutions the library takes, for callers that fit their pages to
// them before a call: the page check's own table (empty: any resolution).
#include "front/page_grey.h"
#include "lattix.h"

int lattix_accepted_resolutions(const int32_t** list) {
    if (list != nullptr) *list = lattix::kAcceptedResolutions.empty() ? nullptr : lattix::kAcceptedResolutions.data();
    return static_cast<int>(lattix::kAcceptedResolutions.size());
}
