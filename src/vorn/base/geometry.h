#pragma once
// Rectangles in window coordinates (points): the laid-out bounds of elements, which the runtime,
// painting and the components all read, so they live in the foundation.

#include "vorn/base/types.h"

namespace vorn {

struct Bounds {
  f32 x = 0, y = 0, w = 0, h = 0;
};

}  // namespace vorn
