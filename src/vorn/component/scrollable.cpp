// The scroll container: the builder, the themed scroll area in the given or the theme's mode, the
// sideways wheel of a horizontal one, and for vertical scrolling the rubber-band wrapper over the
// id's kept metrics, onto which the outer box moves so that the wrapper takes the place the
// element had and the element fills it.

#include "vorn/component/scrollable.h"

#include "vorn/component/builder.h"
#include "vorn/elements/element.h"
#include "vorn/headless_components/scroll_bounce.h"
#include "vorn/headless_components/scrollable_mask.h"
#include "vorn/runtime/window.h"
#include "vorn/theme/theme_state.h"

namespace vorn::component {

namespace {

constexpr u16 kScRelBox = RelMinW | RelMinH | RelMaxH;
constexpr u8 kScBasisFraction = 1 << 3;  // of ElStyle::layoutBits: the basis is a fraction

Scrollable* ScBuilder(Ctx* ctx) {
  Scrollable* b = BuilderNew<Scrollable>(ctx);
  if (!b) return nullptr;
  b->arena = CtxArena(ctx);
  b->ctx = ctx;
  return b;
}

// The wrapper takes the element's outer box (sizes, limits, flex and self-alignment, with the
// markers of which are fractions or given); the element then fills the wrapper on the axes it
// scrolls and yields to it in the column.
void ScMoveBox(El* scroll, El* wrapper, ScrollbarAxis axis) {
  const ElStyle& s = scroll->style;
  ElStyle& w = wrapper->style;
  w.w = s.w, w.h = s.h, w.wFrac = s.wFrac, w.hFrac = s.hFrac;
  w.minW = s.minW, w.minH = s.minH, w.maxW = s.maxW, w.maxH = s.maxH, w.maxWFrac = s.maxWFrac;
  w.grow = s.grow, w.shrink = s.shrink, w.basis = s.basis, w.basisFrac = s.basisFrac;
  w.layoutBits = u8((w.layoutBits & ~kScBasisFraction) | (s.layoutBits & kScBasisFraction));
  w.relBits = u16((w.relBits & ~kScRelBox) | (s.relBits & kScRelBox));
  w.alignSelf = s.alignSelf;
  w.flags = (w.flags & ~u32(StyleAlignSelfGiven)) | (s.flags & StyleAlignSelfGiven);
  wrapper->FlexCol();

  ElStyle& e = scroll->style;
  e.h = kSizeFull, e.hFrac = 0;
  e.minH = 1, e.relBits |= RelMinH;
  e.maxH = 1e9f, e.relBits &= u16(~RelMaxH);
  if (axis == ScrollbarAxisBoth) {
    e.w = kSizeFull, e.wFrac = 0;
    e.minW = 1, e.relBits |= RelMinW;
    e.maxW = 1e9f, e.maxWFrac = 0;
  }
  e.grow = 0, e.shrink = 1;
  scroll->Basis(kSizeAuto)->BasisFrac(0);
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

  // Vertical and both: the rubber band over the metrics kept for the id. The offset given each
  // frame wins, so a caller that scrolls freely hands back what its listener reported.
  Entity<ScrollBounceMetrics> e = ElementStateEntity<ScrollBounceMetrics>(ctx, name, base::Str("ScrollBounceMetrics"));
  ScrollBounceMetrics* metrics = EntityGet(CtxApp(ctx), e);
  if (!metrics) return scroll;
  metrics->scroll = PositiveScroll{&metrics->offset, &metrics->viewport, &metrics->content, true};
  metrics->offset = scroll_y;
  vorn::ScrollBounce* bounce =
      vorn::ScrollBounce::New(ctx, base::Str("scrollable-bounce"), PositiveScrollHandle(&metrics->scroll), scroll);
  if (!bounce) return scroll;
  bounce->Measure(&metrics->scroll);
  // Without a choice the platform's: the desktop here scrolls such areas plainly.
  bounce->Enabled(scroll_bounce >= 0 ? scroll_bounce == 1 : vorn::ScrollBounce::EnabledByDefault());
  if (!on_scroll.Empty()) bounce->OnScroll(on_scroll);
  El* wrapper = bounce->IntoEl();
  if (!wrapper || wrapper == scroll) return scroll;
  ScMoveBox(scroll, wrapper, axis);
  return wrapper;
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
