// The plain colours the paint tests draw with, one definition for every test of the folder.
#pragma once

#include "vorn/elements/color.h"

namespace vorn {

inline constexpr Rgba kRed{255, 0, 0, 255};
inline constexpr Rgba kGreen{0, 255, 0, 255};
inline constexpr Rgba kBlue{0, 0, 255, 255};
inline constexpr Rgba kWhite{255, 255, 255, 255};

}  // namespace vorn
