// The two exported entries: argument checks, then the straightening stages.
#include "skewfix.h"

#include <cstdlib>

extern "C" {

SCANTK_EXPORT uint8_t* skewfix_straighten(const uint8_t* rows, int32_t width, int32_t height,
                                          int32_t /*reserved*/, SkewParams* params) {
    if (rows == nullptr || params == nullptr || width < 1 || height < 1) return nullptr;
    return nullptr;
}

SCANTK_EXPORT void skewfix_release(uint8_t* image) { std::free(image); }

}  // extern "C"
