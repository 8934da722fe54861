// The scroll handle's offset, its attachment to one frame, and the fold of Scroll and Scrollbar
// ops.

#include "component_shell/scroll/scroll_handle.h"

#include "vorn/elements/element.h"
#include "vorn/runtime/window.h"

namespace vorn::component_shell::scroll::scroll {

void ScrollHandleState::OnScroll(ScrollHandleState* state, Ctx* ctx, const ScrollEvent* event) {
  if (!state || !event) return;
  state->offset_x = event->offsetX;
  state->offset_y = event->offsetY;
  if (ctx) NotifyEntity(ctx->app, ctx->self, ctx->window);
}

void ScrollHandleState::Attach(const Ctx* ctx) {
  Window* current = ctx ? ctx->window : nullptr;
  i64 stamp = current ? (i64)current->frame : -1;
  if (window == current && frame == stamp) return;
  window = current;
  frame = stamp;
  element = nullptr;
  attached = false;
  mode_set = false;
}

void ScrollHandleState::ApplyScrollbars(El* box) const {
  if (!box) return;
  // A Scrollbar later in the frame than its Scroll shows again what the Scroll hid.
  box->elFlags &= ~u32(ElHideScrollbarX | ElHideScrollbarY);
  if (!attached || (axis != AxisHorizontal && axis != AxisBoth)) box->HideScrollbarX();
  if (!attached || (axis != AxisVertical && axis != AxisBoth)) box->HideScrollbarY();
  if (attached && mode_set) box->ScrollMode(mode);
}

void ResolvedOps::Fold(const Op& op) {
  switch (op.kind) {
    case Op::Axis:
      axis_set = true;
      axis = op.axis;
      break;
    case Op::Mode:
      mode_set = true;
      mode = op.mode;
      break;
    case Op::ViewportFromLayout:
      viewport_from_layout = op.viewport_from_layout;
      break;
    default:
      break;
  }
}

}  // namespace vorn::component_shell::scroll::scroll
