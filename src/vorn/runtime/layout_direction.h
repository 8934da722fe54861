#pragma once
// The process-wide layout direction: left to right until set. Input dispatch reads it (a slider
// runs from its start edge), and the direction-aware element setters of the headless components
// (headless_components/direction_setters.h) map start and end through it. Main thread only.

#include "vorn/base/types.h"

namespace vorn {

enum LayoutDirection : u8 { LayoutLtr = 0, LayoutRtl = 1 };

LayoutDirection LayoutDirectionGet();
// Any value other than LayoutRtl sets left to right.
void LayoutDirectionSet(LayoutDirection direction);

}  // namespace vorn
