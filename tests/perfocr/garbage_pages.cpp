#include "garbage_pages.h"

#include <algorithm>
#include <cmath>

#include "support/seeded_random.h"

namespace garbage {

const char* name_of(Kind kind) {
    switch (kind) {
        case Kind::UniformNoise: return "uniform noise";
        case Kind::CoarseNoise2: return "2-pixel noise";
        case Kind::CoarseNoise3: return "3-pixel noise";
        case Kind::Checkerboard1: return "1-pixel checkerboard";
        case Kind::Checkerboard2: return "2-pixel checkerboard";
        case Kind::Checkerboard3: return "3-pixel checkerboard";
        case Kind::BlankWhite: return "blank white";
        case Kind::BlankCard: return "blank card";
        case Kind::ScatteredDots: return "scattered dots";
        case Kind::SaltAndPepper: return "salt and pepper";
    }
    return "?";
}

fixtures::GreyPage make_page(Kind kind, int dpi, std::uint32_t seed) {
    fixtures::GreyPage page = fixtures::blank_page(fixtures::PageSize::Card, dpi, 215);
    fixtures::SeededRandom random(seed);
    auto noise_in_blocks = [&](int block) {
        for (int y = 0; y < page.height; y += block)
            for (int x = 0; x < page.width; x += block) {
                const auto v = static_cast<std::uint8_t>(random.below(256));
                for (int j = y; j < std::min(y + block, page.height); ++j)
                    for (int i = x; i < std::min(x + block, page.width); ++i) page.at(i, j) = v;
            }
    };
    auto checkerboard = [&](int square) {
        for (int y = 0; y < page.height; ++y)
            for (int x = 0; x < page.width; ++x) page.at(x, y) = ((x / square + y / square) % 2) ? 255 : 0;
    };
    switch (kind) {
        case Kind::UniformNoise: noise_in_blocks(1); break;
        case Kind::CoarseNoise2: noise_in_blocks(2); break;
        case Kind::CoarseNoise3: noise_in_blocks(3); break;
        case Kind::Checkerboard1: checkerboard(1); break;
        case Kind::Checkerboard2: checkerboard(2); break;
        case Kind::Checkerboard3: checkerboard(3); break;
        case Kind::BlankWhite: std::fill(page.pixels.begin(), page.pixels.end(), 255); break;
        case Kind::BlankCard:
            for (auto& v : page.pixels)
                v = static_cast<std::uint8_t>(std::clamp(215 + 3 * random.normal(), 0.0, 255.0));
            break;
        case Kind::ScatteredDots: {
            const double ppmm = dpi / 25.4;
            const double radius = 0.17 * ppmm;
            const int dots = static_cast<int>(85.6 * 54 * 3);
            for (int d = 0; d < dots; ++d) {
                const double cx = random.uniform() * page.width, cy = random.uniform() * page.height;
                for (int y = static_cast<int>(cy - radius); y <= static_cast<int>(cy + radius); ++y)
                    for (int x = static_cast<int>(cx - radius); x <= static_cast<int>(cx + radius); ++x)
                        if (x >= 0 && y >= 0 && x < page.width && y < page.height &&
                            std::hypot(x + 0.5 - cx, y + 0.5 - cy) <= radius)
                            page.at(x, y) = 20;
            }
            break;
        }
        case Kind::SaltAndPepper:
            for (auto& v : page.pixels)
                if (random.below(20) == 0) v = random.below(2) ? 255 : 0;
            break;
    }
    return page;
}

}  // namespace garbage
