// The fixed parameters of the grey-to-1-bit decision.
#pragma once

namespace tonalis {

inline constexpr int kDilationSize = 5;       // background by 5 x 5 maximum
inline constexpr double kBoostWeight = 0.2;   // share of (maximum - grey) taken off
inline constexpr int kWindow = 9;             // local statistics and blur window
inline constexpr double kSauvolaRange = 128;  // R: dynamic range of the deviation
inline constexpr double kSauvolaK = 0.2;      // k
inline constexpr double kBackgroundK = 0.5;   // k2: share of the ink contrast

}  // namespace tonalis
