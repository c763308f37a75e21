// The locator's stages run in order over one page.
#include "common/locator_config.h"

namespace common {

int locate_with_config(const LocatorConfig&, const GreyImage&, CandidateRectangle*, int) {
    return 0;  // stages land next
}

}  // namespace common
