#include "reading/criteria.h"

#include <algorithm>

namespace sievra {
namespace {

Criteria row(int mode, int side, int method) {
    Criteria c{};
    c.mode = mode;
    c.bitCount = 8;
    c.side = side;
    c.method = method;
    c.scoreThreshold = 0.5f;
    c.darkRatio = -1.0f;
    c.minHoleShare = -1.0f;
    c.minContrast = -1;
    c.scaleTolerance = -1.0f;
    c.minCorrelation = -1.0f;
    c.maxMeanDiff = -1.0f;
    c.maxSdDiff = -1.0f;
    c.maxDistanceMm = -1.0f;
    switch (method) {
        case 0:
            c.darkRatio = 0.55f;
            c.minHoleShare = 0.7f;
            c.minContrast = 16;
            c.scaleTolerance = 0.35f;
            break;
        case 1:
            c.darkRatio = side == 0 ? 0.4f : 0.5f;
            c.minHoleShare = 0.7f;
            c.minContrast = 16;
            c.minCorrelation = mode == 0 ? 0.5f : 0.6f;
            c.maxMeanDiff = 0.4f;
            c.maxSdDiff = 0.35f;
            break;
        default:
            c.maxDistanceMm = 0.6f;
            break;
    }
    return c;
}

}  // namespace

Criteria select_criteria(int mode, int bit_count, int side, int method) {
    const int m = method == 0 || method == 1 ? method : 2;
    Criteria c = row(mode == 0 ? 0 : 1, side == 0 ? 0 : 1, m);
    if (m != 2) c.minContrast = bit_count == 4 ? 4 : 16;
    return c;
}

const char* method_name(int method) {
    switch (method) {
        case 0: return "SV_HOLES_AREA_METHOD";
        case 1: return "SV_HOLES_RECOGNITION_METHOD";
        case 2: return "SV_CHARS_MATCHING_METHOD";
        default: return "UNKNOWN";
    }
}

}  // namespace sievra
