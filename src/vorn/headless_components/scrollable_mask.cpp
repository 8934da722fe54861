// The wheel bits of scrolling elements. The bits are the ones the hit records carry to the wheel
// dispatcher; an element keeps a scroll id it was given, else its path gives it one.

#include "vorn/headless_components/scrollable_mask.h"

#include "vorn/elements/element.h"
#include "vorn/runtime/hit_records.h"

namespace vorn {

namespace {

El* ScrollMaskAdd(El* el, u8 bit) {
  if (!el) return nullptr;
  el->scrollMask |= bit;
  if (el->scrollId == 0) el->ScrollFromPath();
  return el;
}

}  // namespace

El* ScrollableMask::Apply(El* el, int axis) {
  return ScrollMaskAdd(el, axis == 0 ? u8(ScrollFilterHorizontal) : u8(ScrollFilterVertical));
}

El* ScrollableMask::ApplyVerticalWheel(El* el) { return ScrollMaskAdd(el, u8(ScrollVerticalToHorizontal)); }

}  // namespace vorn
