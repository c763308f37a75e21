#include "read/glyph_templates.h"

#include <cstddef>

namespace mrz {

namespace {

constexpr float kTemplates[] = {
#include "glyph_templates.inc"
};
static_assert(sizeof kTemplates / sizeof kTemplates[0] ==
                  static_cast<std::size_t>(kCharacterCount) * kVariants * kCellPixels,
              "the generated templates do not fit the cell grid");

}  // namespace

const float* glyph_template(int character, int variant) {
    return kTemplates +
           (static_cast<std::size_t>(character) * kVariants + static_cast<std::size_t>(variant)) * kCellPixels;
}

}  // namespace mrz
