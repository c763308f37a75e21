// The resolutions the library takes, for callers that fit their pages to
// them before a call: any, as the page check has no rule on them.
#include "lattix.h"

int lattix_accepted_resolutions(const int32_t** list) {
    if (list != nullptr) *list = nullptr;
    return 0;
}
