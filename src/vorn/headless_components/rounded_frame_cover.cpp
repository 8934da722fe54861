// Rounded frame covers: each corner with a radius gets the area between the square corner and
// the quarter circle filled in the backdrop colour, so scrolled content that the square clip lets
// through never shows outside the frame's rounded edge. The horizontal scroll area pairs such a
// cover with content that scrolls sideways.

#include "vorn/headless_components/rounded_frame_cover.h"

#include <cmath>

#include "vorn/base/arena.h"
#include "vorn/elements/element.h"
#include "vorn/elements/paint_ctx.h"
#include "vorn/headless_components/scrollable_mask.h"
#include "vorn/paint/canvas.h"
#include "vorn/theme/base_theme.h"

namespace vorn {

namespace {

// Covers are built in one step and read in a later one. Builder calls fill a record in the frame
// arena and IntoEl hands its address to an element's paint hook. Only when that hook runs are the
// radii, box and colour resolved, so a target's final bounds and style are the ones used. Each
// rounded corner then becomes one small filled path.
constexpr f32 kNotchQuarterTurn = f32(M_PI / 2);

// A target's style replaces the cover's own radii entirely. The order, clockwise from top-left,
// must match the corner table in PaintRoundedFrameCover.
void CoverCornerRadii(const RoundedFrameCover& c, f32 out[4]) {
  if (!c.target) {
    for (int i = 0; i < 4; i++) out[i] = c.radii[i];
    return;
  }
  const ElStyle& st = c.target->style;
  if (st.flags & StylePerCornerRadii) {
    out[0] = st.radiusTL, out[1] = st.radiusTR, out[2] = st.radiusBR, out[3] = st.radiusBL;
  } else {
    for (int i = 0; i < 4; i++) out[i] = st.radius;
  }
}

Rgba CoverFillColor(const PaintCtx* pc, const RoundedFrameCover& c) {
  const base_theme::Theme* theme = BaseThemeGlobal(pc->app);
  Rgba color = c.has_backdrop ? c.backdrop : (theme ? theme->colors.background : ColorTokens().background);
  // The lower clamp keeps a negative opacity from reaching the u8 conversion; alpha 200 at opacity
  // 0.5 becomes 100.
  if (pc->opacity < 1) color.a = u8(f32(color.a) * std::fmax(pc->opacity, 0.f));
  return color;
}

void FillCornerNotch(PaintCtx* pc, f32 x, f32 y, f32 sx, f32 sy, f32 r, Rgba color) {
  CornerNotch n = CornerNotchGeometry(x, y, sx, sy, r);
  Path* path = PathNew(pc, true);
  if (!path) return;
  PathMoveTo(pc, path, x, y);
  // This edge ends exactly where the arc starts, and closing the path draws the other straight
  // edge back to the corner.
  PathLineTo(pc, path, x + r * sx, y);
  PathArcTo(pc, path, n.center_x, n.center_y, n.radius, n.start_angle, n.end_angle, n.arc_flag);
  PathClose(pc, path);
  PathFill(pc, path, color, 0, 0);
  PathFree(pc, path);
}

}  // namespace

// The arc runs from the horizontal edge to the vertical one, with y pointing down. For a top-left
// corner at (0, 0) with r = 8 the centre is (8, 8), and the angle falls from -pi/2, the point (8,
// 0), to -pi, the point (0, 8). arc_flag is set where the angle rises instead: top-right and
// bottom-left.
CornerNotch CornerNotchGeometry(f32 x, f32 y, f32 sx, f32 sy, f32 r) {
  CornerNotch n;
  n.x = sx > 0 ? x : x - r;
  n.y = sy > 0 ? y : y - r;
  n.width = n.height = r;
  n.center_x = x + r * sx;
  n.center_y = y + r * sy;
  n.radius = r;
  n.start_angle = sy > 0 ? -kNotchQuarterTurn : kNotchQuarterTurn;
  n.arc_flag = sx * sy < 0;
  n.end_angle = n.arc_flag ? n.start_angle + kNotchQuarterTurn : n.start_angle - kNotchQuarterTurn;
  return n;
}

RoundedFrameCover* RoundedFrameCover::Uniform(Ctx* ctx, f32 r) {
  base::Arena* arena = ctx ? ctx->arena : nullptr;
  RoundedFrameCover* c = arena ? base::ArenaNew<RoundedFrameCover>(arena) : nullptr;
  if (!c) return nullptr;  // the cover is read while painting, so it lives in the frame arena only
  c->arena = arena;
  for (f32& radius : c->radii) radius = r;
  return c;
}

RoundedFrameCover* RoundedFrameCover::FrameBorder(f32 width) {
  frame_border = std::isfinite(width) ? width : 0;
  return this;
}

RoundedFrameCover* RoundedFrameCover::Backdrop(Rgba color) {
  backdrop = color;
  has_backdrop = true;
  return this;
}

El* RoundedFrameCover::IntoEl() {
  El* el = Div(arena);
  if (!el) return nullptr;
  el->Absolute()->Top(0)->Left(0)->SizeFull()->Grow(1);
  return el->PaintHook(&PaintRoundedFrameCover, this);
}

void PaintRoundedFrameCover(PaintCtx* pc, El* el, void* data) {
  const RoundedFrameCover* c = static_cast<const RoundedFrameCover*>(data);
  if (!pc || !el || !c) return;
  f32 r[4];
  CoverCornerRadii(*c, r);
  // Written as a negated test so that NaN radii also count as nothing to paint.
  if (!(r[0] > 0 || r[1] > 0 || r[2] > 0 || r[3] > 0)) return;
  Bounds box = c->target ? c->target->bounds : el->bounds;
  f32 b = c->frame_border;
  // A border of 2 turns a 100 by 50 box at (10, 10) into 104 by 54 at (8, 8); the radii stay as
  // they are.
  if (b != 0) box = Bounds{box.x - b, box.y - b, box.w + 2 * b, box.h + 2 * b};
  if (!std::isfinite(box.x) || !std::isfinite(box.y) || !std::isfinite(box.w) || !std::isfinite(box.h)) return;
  Rgba color = CoverFillColor(pc, *c);
  const f32 corners[4][4] = {{box.x, box.y, 1, 1},
                             {box.x + box.w, box.y, -1, 1},
                             {box.x + box.w, box.y + box.h, -1, -1},
                             {box.x, box.y + box.h, 1, -1}};
  for (int i = 0; i < 4; i++) {
    // Tested per corner because an infinite radius passes the earlier check; the other corners
    // still get painted.
    if (r[i] > 0 && std::isfinite(r[i]))
      FillCornerNotch(pc, corners[i][0], corners[i][1], corners[i][2], corners[i][3], r[i], color);
  }
}

El* HorizontalScrollArea(Ctx* ctx, base::Str id, El* content) {
  (void)id;  // the content keeps its own id, whatever the caller names the area
  base::Arena* arena = ctx ? ctx->arena : nullptr;
  if (!content) return Div(arena);
  // Applied to the content itself, so it still holds when the area can't be made and the bare
  // content is returned.
  ScrollableMask::Apply(content, 0);
  El* area = Div(arena);
  if (!area) return content;
  area->W(kSizeFull)->FlexCol()->Child(content);
  // The radius 0 is never painted, since the target set below supplies the corners.
  RoundedFrameCover* cover = RoundedFrameCover::Uniform(ctx, 0);
  if (cover) {
    cover->target = content;
    if (El* coverEl = cover->IntoEl()) area->Child(coverEl);
  }
  return area;
}

}  // namespace vorn
