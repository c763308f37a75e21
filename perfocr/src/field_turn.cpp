#include "field_turn.h"

#include <algorithm>
#include <cmath>

namespace perfocr {
namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kCoarseStepDeg = 0.2;
constexpr double kFineStepDeg = 0.01;
// A turn must line the rows up this much better than none to be taken, so
// that an upright field is read exactly as it lies.
constexpr double kTurnGain = 1.02;

// How sharply the holes' rows stand out when the holes are projected across
// lines turned by `angle`: the sum of squared counts of the projections in
// bins of a third of the pitch, the better of two bin phases.
double row_sharpness(const std::vector<HoleCentre>& holes, double angle, double pitch, std::vector<int>& bins) {
    const double s = std::sin(angle), c = std::cos(angle);
    double lowest = 0, highest = 0;
    for (std::size_t i = 0; i < holes.size(); ++i) {
        const double v = holes[i].y * c - holes[i].x * s;
        lowest = i == 0 ? v : std::min(lowest, v);
        highest = i == 0 ? v : std::max(highest, v);
    }
    const double width = pitch / 3;
    double best = 0;
    for (const double phase : {0.0, 0.5}) {
        bins.assign(static_cast<std::size_t>((highest - lowest) / width + 2), 0);
        for (const HoleCentre& h : holes)
            ++bins[static_cast<std::size_t>((h.y * c - h.x * s - lowest) / width + phase)];
        double sum = 0;
        for (int n : bins) sum += static_cast<double>(n) * n;
        best = std::max(best, sum);
    }
    return best;
}

}  // namespace

double field_turn(const std::vector<HoleCentre>& holes, double pitch) {
    if (holes.size() < 3 || !(pitch > 0)) return 0;
    std::vector<int> bins;
    double best_angle = 0;
    double best_score = row_sharpness(holes, 0, pitch, bins) * kTurnGain;
    const int coarse_steps = static_cast<int>(std::lround(kMaxTurnDeg / kCoarseStepDeg));
    for (int k = -coarse_steps; k <= coarse_steps; ++k) {
        if (k == 0) continue;
        const double angle = k * kCoarseStepDeg * kPi / 180;
        const double score = row_sharpness(holes, angle, pitch, bins);
        if (score > best_score) {
            best_score = score;
            best_angle = angle;
        }
    }
    if (best_angle == 0) return 0;
    const double centre = best_angle;
    const int fine_steps = static_cast<int>(std::lround(kCoarseStepDeg / kFineStepDeg));
    for (int k = -fine_steps; k <= fine_steps; ++k) {
        const double angle = centre + k * kFineStepDeg * kPi / 180;
        const double score = row_sharpness(holes, angle, pitch, bins);
        if (score > best_score) {
            best_score = score;
            best_angle = angle;
        }
    }
    return best_angle;
}

void Turn::upright(double& x, double& y) const {
    const double s = std::sin(angle), c = std::cos(angle);
    const double dx = x - pivot_x, dy = y - pivot_y;
    x = pivot_x + dx * c + dy * s;
    y = pivot_y - dx * s + dy * c;
}

void Turn::restore(double& x, double& y) const {
    const double s = std::sin(angle), c = std::cos(angle);
    const double dx = x - pivot_x, dy = y - pivot_y;
    x = pivot_x + dx * c - dy * s;
    y = pivot_y + dx * s + dy * c;
}

}  // namespace perfocr
