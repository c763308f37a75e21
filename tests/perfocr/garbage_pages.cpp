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

const char* name_of(DotPattern pattern) {
    switch (pattern) {
        case DotPattern::TurnedScreen: return "turned dot screen";
        case DotPattern::JitteredText: return "jittered dot text";
        case DotPattern::SparseScatter: return "sparse scattered dots";
    }
    return "?";
}

namespace {

void draw_dot(fixtures::GreyPage& page, double cx, double cy, double radius) {
    for (int y = static_cast<int>(std::floor(cy - radius)); y <= static_cast<int>(cy + radius); ++y)
        for (int x = static_cast<int>(std::floor(cx - radius)); x <= static_cast<int>(cx + radius); ++x)
            if (x >= 0 && y >= 0 && x < page.width && y < page.height &&
                std::hypot(x + 0.5 - cx, y + 0.5 - cy) <= radius)
                page.at(x, y) = 20;
}

}  // namespace

fixtures::GreyPage make_dot_page(DotPattern pattern, int dpi, double pitch_mm, int variant, std::uint32_t seed) {
    fixtures::GreyPage page = fixtures::blank_page(fixtures::PageSize::Card, dpi, 215);
    fixtures::SeededRandom random(seed);
    const double pitch = pitch_mm * dpi / 25.4;
    const double radius = 0.34 * pitch;  // the share of a cell a hole takes
    switch (pattern) {
        case DotPattern::TurnedScreen: {
            const double angle = (15.0 + 15.0 * variant) * 3.14159265358979323846 / 180;
            const double c = std::cos(angle), s = std::sin(angle);
            const int reach = static_cast<int>((page.width + page.height) / pitch) + 1;
            for (int j = -reach; j <= reach; ++j)
                for (int i = -reach; i <= reach; ++i) {
                    const double x = page.width / 2.0 + (i * c - j * s) * pitch;
                    const double y = page.height / 2.0 + (i * s + j * c) * pitch;
                    if (x < -pitch || y < -pitch || x > page.width + pitch || y > page.height + pitch) continue;
                    if (random.below(2) == 0) draw_dot(page, x, y, radius);
                }
            break;
        }
        case DotPattern::JitteredText: {
            const double jitter = (0.3 + 0.1 * variant) * pitch;
            const double ppmm = dpi / 25.4;
            for (int line = 0; line < 2; ++line)
                for (int k = 0; k < 10; ++k)
                    for (int r = 0; r < 7; ++r)
                        for (int col = 0; col < 5; ++col) {
                            if (random.below(2) == 0) continue;
                            const double x =
                                10 * ppmm + (k * 6 + col + 0.5) * pitch + (2 * random.uniform() - 1) * jitter;
                            const double y =
                                (20 + line * 6) * ppmm + (r + 0.5) * pitch + (2 * random.uniform() - 1) * jitter;
                            draw_dot(page, x, y, radius);
                        }
            break;
        }
        case DotPattern::SparseScatter: {
            const double cells_per_dot = 2 << variant;
            const int dots = static_cast<int>(page.width * page.height / (pitch * pitch * cells_per_dot));
            for (int d = 0; d < dots; ++d)
                draw_dot(page, random.uniform() * page.width, random.uniform() * page.height, radius);
            break;
        }
    }
    return page;
}

}  // namespace garbage
