#include "read/strip.h"

#include <algorithm>

namespace mrz {

Strip turned(const Strip& strip) {
    Strip t = strip;
    std::reverse(t.dark.begin(), t.dark.end());
    return t;
}

}  // namespace mrz
