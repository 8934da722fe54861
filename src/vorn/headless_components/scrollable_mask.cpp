// The wheel bits of scrolling elements. The bits are the ones the hit records carry to the wheel
// dispatcher; an element keeps a scroll id it was given, else its path gives it one.

#include "vorn/headless_components/scrollable_mask.h"

#include "vorn/base/arena.h"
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

ScrollableMask* ScrollableMask::New(Ctx* ctx, int axis, El* el) {
  base::Arena* arena = ctx ? ctx->arena : nullptr;
  ScrollableMask* m = arena ? base::ArenaNew<ScrollableMask>(arena) : nullptr;
  if (!m) return nullptr;  // a builder lives in the frame arena only
  m->arena = arena;
  m->axis = axis;
  m->target = el;
  return m;
}

ScrollableMask* ScrollableMask::VerticalWheel(Ctx* ctx, El* el) {
  ScrollableMask* m = New(ctx, 1, el);
  if (m) m->vertical_wheel = true;
  return m;
}

ScrollableMask* ScrollableMask::Id(base::Str s) {
  id = s;
  return this;
}

ScrollableMask* ScrollableMask::Debug(bool b) {
  debug = b;
  return this;
}

El* ScrollableMask::IntoEl() {
  if (!target) return Div(arena);
  u8 bit = vertical_wheel ? u8(ScrollVerticalToHorizontal)
           : axis == 0    ? u8(ScrollFilterHorizontal)
                          : u8(ScrollFilterVertical);
  ScrollMaskAdd(target, bit);
  if (id.len > 0) target->PathId(id)->ScrollFromPath();
  if (debug) target->Border(1, RgbaHex(0xffff00));
  return target;
}

}  // namespace vorn
