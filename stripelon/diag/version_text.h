// The library's version text: the version call copies it to the caller,
// and every parameter file of the diagnostics starts with it. It sits with
// the diagnostics, the lower of the two stages, so both reach it.
#pragma once

namespace stripelon {

inline constexpr const char* kVersionText = "Stripelon.dll  --  Version 2.3.0.0, date 06/10/2015";

}  // namespace stripelon
