// The scroll container: the builder, the themed scroll area in the given or the theme's mode, and
// the sideways wheel of a horizontal one.

#include "vorn/component/scrollable.h"

#include "vorn/component/builder.h"
#include "vorn/elements/element.h"
#include "vorn/headless_components/scrollable_mask.h"
#include "vorn/runtime/window.h"
#include "vorn/theme/theme_state.h"

namespace vorn::component {

namespace {

Scrollable* ScBuilder(Ctx* ctx) {
  Scrollable* b = BuilderNew<Scrollable>(ctx);
  if (!b) return nullptr;
  b->arena = CtxArena(ctx);
  b->ctx = ctx;
  return b;
}

}  // namespace

Scrollable* Scrollable::New(Ctx* ctx) {
  Scrollable* b = ScBuilder(ctx);
  if (!b) return nullptr;
  b->el = Div(b->arena);
  if (b->el) b->el->WFrac(1);
  return b;
}

Scrollable* Scrollable::New(Ctx* ctx, base::Str id) {
  Scrollable* b = New(ctx);
  return b ? b->Id(id) : nullptr;
}

Scrollable* Scrollable::New(Ctx* ctx, El* el, ScrollbarAxis axis) {
  Scrollable* b = ScBuilder(ctx);
  if (!b) return nullptr;
  b->el = el ? el : Div(b->arena);
  b->axis = axis;
  if (b->el) b->placement = u8((b->el->scrollbarBits >> 2) & 3);
  return b;
}

Scrollable* Scrollable::Id(base::Str text) {
  id = text;
  return this;
}
Scrollable* Scrollable::OnScroll(Listener l) {
  on_scroll = l;
  return this;
}
Scrollable* Scrollable::Child(El* child) {
  if (el && child) el->Child(child);
  return this;
}
Scrollable* Scrollable::ScrollY(f32 offset) {
  scroll_y = offset;
  return this;
}
Scrollable* Scrollable::ScrollX(f32 offset) {
  scroll_x = offset;
  return this;
}
Scrollable* Scrollable::Axis(ScrollbarAxis a) {
  axis = a;
  return this;
}
Scrollable* Scrollable::Mode(ScrollbarMode m) {
  mode = m;
  mode_set = true;
  return this;
}
Scrollable* Scrollable::Placement(u8 bits) {
  placement = bits;
  return this;
}
Scrollable* Scrollable::H(f32 height) {
  h = height;
  h_set = true;
  return this;
}
Scrollable* Scrollable::ScrollBounce(bool b) {
  scroll_bounce = b ? 1 : 0;
  return this;
}

El* Scrollable::IntoEl() {
  base::Str name = id.len > 0 ? id : base::Str("scrollable");
  // The theme's mode is read every frame, so a change of it shows on the next one.
  ScrollbarMode m = mode_set ? mode : ScrollbarModeNow(CtxApp(ctx));
  El* scroll = vorn::Scrollbar::Apply(ctx, el, name, scroll_y, scroll_x, on_scroll, axis, m);
  if (!scroll) return nullptr;
  vorn::Scrollbar::Placement(scroll, placement);
  if (h_set) scroll->H(h);
  if (axis == ScrollbarAxisHorizontal) return ScrollableMask::ApplyVerticalWheel(scroll);

  // Vertical and both: the scroll element scrolls plainly (the desktop here does not rubber-band).
  return scroll;
}

// --- Scrollbars on an element ---

El* ScrollableElement::Scrollbar(Ctx* ctx, El* el, base::Str id, f32 scroll_y, f32 scroll_x, Listener on_scroll,
                                 ScrollbarAxis axis) {
  return vorn::Scrollbar::Apply(ctx, el, id, scroll_y, scroll_x, on_scroll, axis);
}
El* ScrollableElement::VerticalScrollbar(Ctx* ctx, El* el, base::Str id, f32 scroll_y, Listener on_scroll) {
  return Scrollbar(ctx, el, id, scroll_y, 0, on_scroll, ScrollbarAxisVertical);
}
El* ScrollableElement::HorizontalScrollbar(Ctx* ctx, El* el, base::Str id, f32 scroll_x, Listener on_scroll) {
  return Scrollbar(ctx, el, id, 0, scroll_x, on_scroll, ScrollbarAxisHorizontal);
}
Scrollable* ScrollableElement::OverflowScrollbar(Ctx* ctx, El* el) {
  return Scrollable::New(ctx, el, ScrollbarAxisBoth);
}
Scrollable* ScrollableElement::OverflowXScrollbar(Ctx* ctx, El* el) {
  return Scrollable::New(ctx, el, ScrollbarAxisHorizontal);
}
Scrollable* ScrollableElement::OverflowYScrollbar(Ctx* ctx, El* el) {
  return Scrollable::New(ctx, el, ScrollbarAxisVertical);
}

}  // namespace vorn::component
