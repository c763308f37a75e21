// Random numbers that are the same on every standard library for a seed:
// std::mt19937's sequence is fixed by the standard, the distributions
// built on it here are our own.
#pragma once

#include <cmath>
#include <cstdint>
#include <random>

namespace fixtures {

class SeededRandom {
public:
    explicit SeededRandom(std::uint32_t seed) : engine_(seed) {}

    // Uniform in (0, 1).
    double uniform() { return (static_cast<double>(engine_()) + 0.5) / 4294967296.0; }

    // Uniform integer in [0, n) for n >= 1.
    std::uint32_t below(std::uint32_t n) { return static_cast<std::uint32_t>(uniform() * n); }

    // Standard normal by the Box-Muller transform.
    double normal() {
        if (has_spare_) {
            has_spare_ = false;
            return spare_;
        }
        const double r = std::sqrt(-2.0 * std::log(uniform()));
        const double a = 2.0 * 3.14159265358979323846 * uniform();
        spare_ = r * std::sin(a);
        has_spare_ = true;
        return r * std::cos(a);
    }

private:
    std::mt19937 engine_;
    double spare_ = 0;
    bool has_spare_ = false;
};

}  // namespace fixtures
