#pragma once
// Marking an element as a scroller for the wheel: which wheel motions it takes (horizontal,
// vertical, or vertical motion applied horizontally). An element without a scroll id takes its
// scroll identity from its id path, so that its offset survives from frame to frame.

#include "vorn/runtime/app.h"

namespace vorn {

struct El;

struct ScrollableMask {
  // Takes wheel motion along the axis (0 horizontal, else vertical); a null element comes back.
  static El* Apply(El* el, int axis);
  // Vertical wheel motion scrolls the element along its scrolling axis.
  static El* ApplyVerticalWheel(El* el);
};

}  // namespace vorn
