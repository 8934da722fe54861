#pragma once
// Rectangles of the element layer: laid-out bounds in window coordinates (points).

#include "vorn/base/types.h"

namespace vorn {

struct Bounds {
  f32 x = 0, y = 0, w = 0, h = 0;
};

}  // namespace vorn
