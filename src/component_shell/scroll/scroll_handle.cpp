// The scroll handle's offset and the fold of Scroll and Scrollbar ops.

#include "component_shell/scroll/scroll_handle.h"

namespace vorn::component_shell::scroll::scroll {

void ScrollHandleState::OnScroll(ScrollHandleState* state, Ctx* ctx, const ScrollEvent* event) {
  if (!state || !event) return;
  state->offset_x = event->offsetX;
  state->offset_y = event->offsetY;
  if (ctx) NotifyEntity(ctx->app, ctx->self, ctx->window);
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
