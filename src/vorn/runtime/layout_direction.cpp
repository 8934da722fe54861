// The process-wide layout direction switch. It lives with the runtime, its lowest reader, so
// input dispatch reads it without reaching up into the component layers.

#include "vorn/runtime/layout_direction.h"

namespace vorn {

namespace {

LayoutDirection gDirection = LayoutLtr;

}  // namespace

LayoutDirection LayoutDirectionGet() { return gDirection; }
void LayoutDirectionSet(LayoutDirection direction) { gDirection = direction == LayoutRtl ? LayoutRtl : LayoutLtr; }

}  // namespace vorn
