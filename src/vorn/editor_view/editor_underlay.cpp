// What a text area paints under its rows. The gutter, line decorations, fold backgrounds and
// range decorations are not painted yet (none exist to paint); what the rows and the queries
// need is kept: the state's text origin, the text mask the rows show in, the active-line band,
// and a redraw when a soft-wrapped column was painted at a width its rows were not wrapped for.

#include <algorithm>
#include <cmath>

#include "vorn/editor_view/editor_underlay.h"
#include "vorn/elements/element.h"
#include "vorn/elements/paint_ctx.h"
#include "vorn/paint/canvas.h"
#include "vorn/runtime/window.h"
#include "vorn/text/input_state.h"

namespace vorn {

namespace {

// The colour with its alpha scaled by the paint context's opacity (the fill applies it again).
Rgba EuUnderOpacity(const PaintCtx* pc, Rgba c) {
  if (pc->opacity < 1) c.a = u8(std::clamp(std::round(c.a * std::max(pc->opacity, 0.0f)), 0.0f, 255.0f));
  return c;
}

}  // namespace

void PaintEditorUnderlay(PaintCtx* pc, El* root, void* data) {
  auto* u = static_cast<EditorUnderlay*>(data);
  InputState* s = u ? u->state : nullptr;
  if (!pc || !root || !s) return;
  s->textOriginX = u->text_offset;
  Bounds v = pc->hasClip ? pc->clip : root->bounds;
  f32 right = v.x + v.w;
  // The column's unscrolled x: the root is moved by the scroll less the rows' origin.
  f32 bx = root->bounds.x + f32(s->offsetX - s->scrollOriginX);
  f32 g = s->gutterWidth;
  f32 gx = bx + u->gutter_offset;
  if (u->gutter_padding > 0 || g > 0) {
    f32 left = std::max(v.x, gx);
    f32 r = std::min(right, gx + g + u->gutter_padding);
    u->gutter_rect[0] = left, u->gutter_rect[1] = v.y, u->gutter_rect[2] = std::max(r - left, 0.0f);
    u->gutter_rect[3] = v.h;
  }
  u->gutter_x = gx;
  u->painted_scroll_y = s->scrollOffsetY;
  f32 textLeft = s->gutterOnRight ? bx + u->text_offset : gx + g;
  f32 textRight = s->gutterOnRight && g > 0 ? gx : right;
  f32 mx = std::min(std::max(v.x, textLeft), right);
  u->text_mask[0] = mx, u->text_mask[1] = v.y, u->text_mask[2] = std::max(textRight - mx, 0.0f);
  u->text_mask[3] = v.h;
  if (s->softWrap && root->bounds.w > 0 && root->bounds.w != s->wrapMap.laid_out_width && pc->window)
    AppInvalidate(pc->window);
  const El* active = u->active_line_el;
  if (active && u->active_line_color.a != 0) {
    f32 extend = u->active_line_extend;
    CanvasFillRect(pc, active->bounds.x - extend, active->bounds.y, active->bounds.w + extend, active->bounds.h,
                   EuUnderOpacity(pc, u->active_line_color));
  }
}

}  // namespace vorn
