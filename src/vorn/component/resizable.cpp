// The styled resize handle: the grip table by handle state, its length and opacity animated
// with the theme's motion timing under the context's id scope, and the line with the grip pill.

#include "vorn/component/resizable.h"

#include <algorithm>

#include "vorn/component/builder.h"
#include "vorn/elements/element.h"
#include "vorn/headless_components/motion_appear.h"
#include "vorn/headless_components/motion_step.h"
#include "vorn/theme/theme.h"
#include "vorn/theme/theme_state.h"

namespace vorn::component {

ResizeGrip ResizeHandleIndicator(u8 state) {
  switch (state) {
    case 1:
      return ResizeGrip{20, 0.35f};
    case 2:
      return ResizeGrip{28, 0.6f};
    case 3:
      return ResizeGrip{44, 0.9f};
    default:
      return ResizeGrip{0, 0};
  }
}

El* RenderResizeHandleWith(Ctx* ctx, const ResizeHandleContext* handle, bool line) {
  if (!ctx || !handle) return nullptr;
  base::Arena* arena = CtxArena(ctx);
  const Theme& t = *ThemeNow(CtxApp(ctx));
  const ResizeGrip target = ResizeHandleIndicator(handle->phase);
  motion::Transition timing;
  timing.duration = t.motion.duration_fast;
  timing.easing = t.motion.ease_standard;
  const f32 length =
      MotionValueWithStatus<float>(ctx, MotionName(ctx, base::Str("grip-length")), target.length, timing).value;
  const f32 opacity = std::clamp(
      MotionValueWithStatus<float>(ctx, MotionName(ctx, base::Str("grip-opacity")), target.opacity, timing).value, 0.0f,
      1.0f);

  // The grip is 3 points thick across a 1-point line: a -1 margin centres it on the line.
  El* el = Div(arena)->FlexRow()->FlexNone();
  if (handle->axis == 0) el->W(1)->H(kSizeFull)->ItemsCenter();
  else el->W(kSizeFull)->H(1)->JustifyCenter();
  if (line) el->Bg(BackgroundSolidOf(t.border));
  if (length <= 0.5f) return el;

  El* grip = Div(arena)
                 ->Id(base::Str("grip"))
                 ->FlexNone()
                 ->Radius(t.radius > 0 ? 10000 : 0)
                 ->Bg(BackgroundSolidOf(RgbaOpacity(t.muted_foreground, opacity)));
  if (handle->axis == 0) grip->W(3)->H(length)->MarginL(-1);
  else grip->W(length)->H(3)->MarginT(-1);
  if (handle->inside) grip->Deferred()->ZIndex(-1);  // over the panel whose edge the handle lies in
  return el->Child(grip);
}

El* RenderResizeHandle(void*, const ResizeHandleContext* handle, Ctx* ctx) {
  return RenderResizeHandleWith(ctx, handle, true);
}

ResizablePanelGroup* Resizable::New(Ctx* ctx, base::Str id, Entity<ResizableState> state, u8 axis) {
  ResizablePanelGroup* g = ResizablePanelGroup::New(ctx, id, state, axis);
  return g ? g->WithHandleAppearance(nullptr, &RenderResizeHandle) : nullptr;
}

}  // namespace vorn::component
