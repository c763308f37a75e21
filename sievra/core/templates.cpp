#include "core/templates.h"

#include <cstring>

#include "core/records.h"
#include "glyph_table_data.h"
#include "platform/heap.h"

namespace sievra {

GlyphTemplate* build_glyph_table() {
    auto* table = static_cast<GlyphTemplate*>(platform::global_alloc(sizeof(GlyphTemplate) * kGlyphTableSize));
    if (table == nullptr) return nullptr;
    for (const auto& glyph : sievra_glyphs::kGlyphDefinitions) {
        GlyphTemplate& entry = table[glyph.code];
        entry.holes = glyph.holes;
        entry.width = glyph.width;
        entry.height = glyph.height;
        std::strncpy(entry.pattern, glyph.pattern, sizeof entry.pattern - 1);
    }
    return table;
}

void free_glyph_table(GlyphTemplate* table) { platform::global_free(table); }

WorkingImage* build_hole_template(int mode) {
    const bool high = mode == 1;
    const int size = high ? sievra_glyphs::kHoleTemplate300Size : sievra_glyphs::kHoleTemplate200Size;
    const unsigned char* values = high ? sievra_glyphs::kHoleTemplate300 : sievra_glyphs::kHoleTemplate200;
    WorkingImage* image = new_working_image(size, size, 8, high ? kResolution300 : kResolution200);
    if (image == nullptr) return nullptr;
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) image->write_grey(x, y, values[y * size + x]);
    return image;
}

}  // namespace sievra
