// What a text area paints under its rows, in this order: gutter cells and marks pinned to the
// visible area, the text mask, line-decoration backgrounds, a redraw when a soft-wrapped column
// was painted at a width its rows were not wrapped for, fold backgrounds, the active-line band,
// decoration icons and range decorations (filled ones before framed ones). Every colour takes
// the paint context's opacity here and once more where it is drawn, as every underlay fill does.

#include <algorithm>
#include <cmath>

#include "vorn/editor_view/editor_underlay.h"
#include "vorn/editor_view/frame_outline.h"
#include "vorn/editor_view/line_decorations.h"
#include "vorn/editor_view/range_decorations.h"
#include "vorn/elements/element.h"
#include "vorn/elements/paint_ctx.h"
#include "vorn/image/svg_cache.h"
#include "vorn/paint/canvas.h"
#include "vorn/paint/vector_draw.h"
#include "vorn/runtime/window.h"
#include "vorn/text/input_state.h"

namespace vorn {

namespace {

constexpr f32 kEuFillShare = 0.12f;  // a Fill without a colour: the text colour at 12 %

// The colour with its alpha scaled by the paint context's opacity (the fill applies it again).
Rgba EuUnderOpacity(const PaintCtx* pc, Rgba c) {
  if (pc->opacity < 1) c.a = u8(std::clamp(std::round(c.a * std::max(pc->opacity, 0.0f)), 0.0f, 255.0f));
  return c;
}

Rgba EuDisabled(const InputState* s, Rgba c) {
  if (s->disabled) c.a = u8(c.a / 2);
  return c;
}

// Steps 3 to 6: where the gutter is painted, its band, and its cells and marks pinned there.
f32 EuGutter(PaintCtx* pc, El* root, EditorUnderlay* u, Bounds v) {
  InputState* s = u->state;
  f32 right = v.x + v.w;
  // The column's unscrolled x: the root is moved by the scroll less the rows' origin.
  f32 bx = root->bounds.x + f32(s->offsetX - s->scrollOriginX);
  f32 g = s->gutterWidth, gx = bx + u->gutter_offset;
  if (s->gutterOnRight && g > 0) {
    f32 t = s->viewportW > 0 && bx + s->viewportW < right ? bx + s->viewportW : right;
    gx = t - g;
  } else if (s->gutterOnRight) {
    gx = bx;
  }
  if (u->gutter_padding > 0 || g > 0) {
    f32 p = s->gutterOnRight ? u->gutter_padding : 0;
    f32 left = std::max(v.x, gx - p), r = std::min(right, gx - p + g + u->gutter_padding);
    u->gutter_rect[0] = left, u->gutter_rect[1] = v.y, u->gutter_rect[2] = std::max(r - left, 0.0f);
    u->gutter_rect[3] = v.h;
  }
  u->gutter_x = gx;
  u->painted_scroll_y = s->scrollOffsetY;
  bool first = true;
  for (El* cell : u->gutter_cells) {
    cell->PaintOffset(gx - cell->bounds.x, 0);
    if (first) s->gutterBounds = Bounds{gx, cell->bounds.y, cell->bounds.w, cell->bounds.h};
    first = false;
  }
  for (El* mark : u->mark_elements) {
    f32 d = mark->bounds.x - root->bounds.x;
    if (u->marks_mirrored) d = u->mark_strip_width - d - mark->bounds.w;
    mark->PaintOffset(gx + u->mark_strip_x + d - mark->bounds.x, 0);
  }
  (void)pc;
  return bx;
}

// Step 7: the area the text rows show in.
void EuTextMask(EditorUnderlay* u, Bounds v, f32 bx) {
  InputState* s = u->state;
  f32 right = v.x + v.w, g = s->gutterWidth, gx = u->gutter_x;
  f32 textLeft = s->gutterOnRight ? bx + u->text_offset : gx + g;
  f32 textRight = s->gutterOnRight && g > 0 ? gx : right;
  f32 mx = std::min(std::max(v.x, textLeft), right);
  u->text_mask[0] = mx, u->text_mask[1] = v.y, u->text_mask[2] = std::max(textRight - mx, 0.0f);
  u->text_mask[3] = v.h;
}

bool EuMeets(const El* el, Bounds v) { return el && el->bounds.y < v.y + v.h && el->bounds.y + el->bounds.h > v.y; }

// Step 8: the providers' backgrounds and icons for the line slots in view.
void EuLineDecorations(PaintCtx* pc, EditorUnderlay* u, Bounds v) {
  u->line_backgrounds = base::ArenaVec<LineDecorationBackground>{};
  u->icons = base::ArenaVec<UnderlayIcon>{};
  int slots = u->last_line - u->first_line, lo = -1, hi = -1;
  for (int i = 0; i < slots; i++) {
    if (!EuMeets(u->line_slots[i], v)) continue;
    if (lo < 0) lo = i;
    hi = i + 1;
  }
  if (lo < 0) return;
  base::Arena* arena = u->ctx.arena;
  base::ArenaVec<LineDecoration> found{};
  InputLineDecorationsForRows(u->state, Selection{u->first_line + lo, u->first_line + hi}, &u->ctx, &found);
  for (const LineDecoration& d : found) {
    const El* el = u->line_slots[d.line - u->first_line];
    if (!EuMeets(el, v)) continue;
    if (u->icon_size > 0 && d.icon.len > 0)
      u->icons.Append(arena, UnderlayIcon{d.icon, el->bounds.y + u->icon_inset, EuDisabled(u->state, d.icon_color)});
    if (!d.has_background) continue;
    Rgba c = EuDisabled(u->state, d.background);
    CanvasFillRect(pc, v.x, el->bounds.y, v.w, el->bounds.h, EuUnderOpacity(pc, c));
    u->line_backgrounds.Append(arena, LineDecorationBackground{d.line, v.x, el->bounds.y, v.w, el->bounds.h, c});
  }
}

// Step 10: the backgrounds of the folded lines in view; the first one is the state's record.
void EuFoldBackgrounds(PaintCtx* pc, EditorUnderlay* u) {
  if (u->fold_background_color.a == 0) return;
  for (int i = 0; i < u->fold_background_count; i++) {
    const El* el = u->fold_background_elements[i];
    if (!el || !(el->bounds.w > 0) || !(el->bounds.h > 0)) continue;
    CanvasFillRect(pc, el->bounds.x, el->bounds.y, el->bounds.w, el->bounds.h,
                   EuUnderOpacity(pc, u->fold_background_color));
    if (!u->state->lastFoldBackgroundSet) {
      u->state->lastFoldBackgroundSet = true;
      u->state->lastFoldBackground = el->bounds;
    }
  }
}

// Step 12: the decoration icons in the icon column.
void EuIcons(PaintCtx* pc, EditorUnderlay* u) {
  if (!(u->icon_size > 0) || !pc->target) return;
  for (const UnderlayIcon& icon : u->icons) {
    int len = 0;
    const u8* ops = SvgDrawOpsFor(icon.source, &len);
    if (!ops || len <= 0) continue;
    DrawOpsTarget t;
    t.x = u->gutter_x + u->icon_x, t.y = icon.y, t.width = u->icon_size, t.height = u->icon_size;
    t.tint = EuUnderOpacity(pc, icon.color);
    ExecuteDrawOps(pc, ops, len, t);
  }
}

// Step 13: the outline of each decoration over the painted rows, made once per paint record:
// every Fill before any Frame, a Frame padded, snapped to the device grid and kept in the mask.
void EuBuildPaths(PaintCtx* pc, EditorUnderlay* u, RangeDecorationPaint* dp) {
  f32 scale = pc->dpi > 0 ? pc->dpi / 96 : 1;
  Bounds mask{u->text_mask[0], u->text_mask[1], u->text_mask[2], u->text_mask[3]};
  base::Arena* arena = dp->arena ? dp->arena : u->ctx.arena;
  dp->paths = static_cast<RangeDecorationPath*>(
      arena->Push(sizeof(RangeDecorationPath) * size_t(dp->decoration_count), alignof(RangeDecorationPath), true));
  if (!dp->paths) return;
  base::Vec<RangeCorners> rows;
  base::Vec<base::PointF> points;
  for (RangeDecorationStyle style : {RangeDecorationStyle::Fill, RangeDecorationStyle::Frame}) {
    for (int i = 0; i < dp->decoration_count; i++) {
      const RangeDecoration& d = dp->decorations[i];
      if (d.style != style) continue;
      rows.len = 0, points.len = 0;
      if (RangeDecorationCorners(pc, dp, d.range, &rows) <= 0) continue;
      RangeDecorationPath path;
      if (style == RangeDecorationStyle::Fill) {
        path.color = d.has_color ? d.color : dp->text_color;
        if (!d.has_color) path.color.a = u8(path.color.a * kEuFillShare);
      } else {
        path.color = d.has_color ? d.color : dp->text_color;
        PadFrameCorners(rows.els, rows.len, 1);
      }
      FrameOutlinePoints(rows.els, rows.len, &points);
      if (style == RangeDecorationStyle::Frame) {
        path.stroke_width = SnapFrameOutline(points.els, points.len, 1, scale);
        ClampFrameToContentMask(points.els, points.len, path.stroke_width, mask);
      }
      auto* copy = static_cast<base::PointF*>(
          arena->Push(sizeof(base::PointF) * size_t(points.len), alignof(base::PointF), false));
      if (!copy) continue;
      std::copy(points.begin(), points.end(), copy);
      path.points = copy;
      path.point_count = points.len;
      dp->paths[dp->path_count++] = path;
    }
  }
}

void EuDrawPaths(PaintCtx* pc, const RangeDecorationPaint* dp) {
  for (int i = 0; i < dp->path_count; i++) {
    const RangeDecorationPath& p = dp->paths[i];
    if (p.point_count < 2) continue;
    Path* path = PathNew(pc, true);
    if (!path) continue;
    PathMoveTo(pc, path, p.points[0].x, p.points[0].y);
    for (int k = 1; k < p.point_count; k++) PathLineTo(pc, path, p.points[k].x, p.points[k].y);
    PathClose(pc, path);
    Rgba c = EuUnderOpacity(pc, p.color);
    if (p.stroke_width > 0) PathStroke(pc, path, p.stroke_width, c, false, 0, 0);
    else PathFill(pc, path, c, 0, 0);
    PathFree(pc, path);
  }
}

}  // namespace

void PaintEditorUnderlay(PaintCtx* pc, El* root, void* data) {
  auto* u = static_cast<EditorUnderlay*>(data);
  InputState* s = u ? u->state : nullptr;
  if (!pc || !root || !s) return;
  s->textOriginX = u->text_offset;
  Bounds v = pc->hasClip ? pc->clip : root->bounds;
  f32 bx = EuGutter(pc, root, u, v);
  EuTextMask(u, v, bx);
  if (u->line_slots) EuLineDecorations(pc, u, v);
  if (s->softWrap && root->bounds.w > 0 && root->bounds.w != s->wrapMap.laid_out_width && pc->window)
    AppInvalidate(pc->window);
  EuFoldBackgrounds(pc, u);
  const El* active = u->active_line_el;
  if (active && u->active_line_color.a != 0) {
    f32 extend = u->active_line_extend;
    CanvasFillRect(pc, active->bounds.x - extend, active->bounds.y, active->bounds.w + extend, active->bounds.h,
                   EuUnderOpacity(pc, u->active_line_color));
  }
  EuIcons(pc, u);
  if (RangeDecorationPaint* dp = u->decoration_paint) {
    if (!dp->paths && dp->decoration_count > 0) EuBuildPaths(pc, u, dp);
    if (dp->paths) EuDrawPaths(pc, dp);
  }
}

}  // namespace vorn
