// The rubber-band container's builder; see the header for what this build draws.

#include "vorn/headless_components/scroll_bounce.h"

#include "vorn/elements/element.h"

namespace vorn {

ScrollBounce* ScrollBounce::New(Ctx* ctx, base::Str id, El* child) {
  base::Arena* arena = ctx ? ctx->arena : nullptr;
  ScrollBounce* b = arena ? base::ArenaNew<ScrollBounce>(arena) : nullptr;
  if (!b) return nullptr;  // a builder lives in the frame arena only
  b->ctx = ctx;
  b->id = id;
  b->child = child;
  return b;
}

ScrollBounce* ScrollBounce::Motion(const ScrollBounceMotion& m) {
  motion = m;
  return this;
}
ScrollBounce* ScrollBounce::Enabled(bool b) {
  enabled = b;
  return this;
}
ScrollBounce* ScrollBounce::ScrollWheel(bool b) {
  owned_wheel = b;
  return this;
}
ScrollBounce* ScrollBounce::OnScroll(Listener l) {
  on_scroll = l;
  return this;
}
ScrollBounce* ScrollBounce::Measure(PositiveScroll* scroll) {
  measure = scroll;
  return this;
}

El* ScrollBounce::IntoEl() {
  El* el = Div(ctx ? ctx->arena : nullptr);
  if (!el) return child;
  el->Id(id)->FlexCol()->WFrac(1)->MinH(0);
  if (child) el->Child(child);
  return el;
}

}  // namespace vorn
