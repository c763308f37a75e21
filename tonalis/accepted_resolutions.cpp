// The resolutions the library takes, for callers that fit their pages to
// them before a call.
#include "pipeline/dib_io.h"
#include "tonalis.h"

int tonalis_accepted_resolutions(const int32_t** list) {
    if (list != nullptr) *list = tonalis::kInputResolutions.data();
    return static_cast<int>(tonalis::kInputResolutions.size());
}
