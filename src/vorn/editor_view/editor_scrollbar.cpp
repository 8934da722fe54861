// The code editor's scrollbar hook and placement settings, and the overview ruler's painter. The
// scrollbar area starts right of a left gutter (or at the left padding with the gutter on the
// right) and runs over the right padding to the editor's edge; with the vertical bar on the left
// it covers the editor's whole width. The context's offset setter clamps to the scroll range and
// drops values that are not finite, so a renderer's arithmetic cannot hand layout a negative or
// NaN scroll.

#include "vorn/editor_view/editor_scrollbar.h"

#include <algorithm>
#include <cmath>

#include "vorn/base/arena.h"
#include "vorn/editor_view/caret_reveal.h"
#include "vorn/editor_view/mark_layout.h"
#include "vorn/elements/el_records.h"
#include "vorn/elements/element.h"
#include "vorn/elements/paint_ctx.h"
#include "vorn/layout_pass/layout_cache.h"
#include "vorn/layout_pass/layout_el.h"
#include "vorn/paint/canvas.h"
#include "vorn/runtime/window.h"
#include "vorn/text/input_state.h"

namespace vorn {

namespace {

// Describes an editor's scrollable area to the application's scrollbar renderer and lays the
// element it returns over the editor. The setters store paddings, gutter side and placement in the
// InputState; during layout EditorScrollbarPrePaint has EditorScrollbarContextFor turn them into
// an area, then calls the renderer. The context points at that same state, so SetOffset scrolls
// the editor directly and Offset reads the clamped result back. The overview ruler's painter works
// apart from this and takes its area from the caller.
constexpr int kGutterColumnCount = 4;

void ScrollbarRedraw(Window* window) {
  if (window) AppInvalidate(window);
}

f32 ScrollbarPadding(const InputState* s, int i) { return s->editorPaddingsSet ? s->editorPaddings[i] : 0; }

}  // namespace

// --- Context ---

base::PointF EditorScrollbarContext::Offset() const {
  if (!state) return base::PointF{0, 0};
  return base::PointF{f32(-state->offsetX), f32(-state->scrollOffsetY)};
}

void EditorScrollbarContext::SetOffset(base::PointF offset) {
  // One coordinate that is not finite drops the whole call, so the other axis does not move
  // either.
  if (!state || !std::isfinite(offset.x) || !std::isfinite(offset.y)) return;
  InputState* s = state;
  s->offsetX = InputClampHorizontalScrollOffset(-f64(offset.x), s->contentW, s->viewportW, s->align != 0);
  s->scrollOffsetY =
      s->mode != InputSingleLine ? InputClampVerticalScrollOffsetF64(-f64(offset.y), s->contentH, s->viewportH) : 0.0;
}

f64 EditorScrollbarContext::ScrollYF64() const { return state ? -state->scrollOffsetY : 0; }

f64 EditorScrollbarContext::ContentHeightF64() const {
  // The difference of the two heights is the vertical padding: an editor 400 high with paddings 10
  // and 20 has a viewport of 370, so 30 is added.
  return state ? state->contentH + f64(height - viewport_height) : 0;
}

base::SizeF EditorScrollbarContext::ContentSize() const {
  return base::SizeF{content_width + width - viewport_width, content_height + height - viewport_height};
}

// --- Settings ---

void InputSetEditorPaddings(InputState* s, base::RectF p) {
  if (!s) return;
  s->editorPaddings[0] = p.x, s->editorPaddings[1] = p.y, s->editorPaddings[2] = p.w, s->editorPaddings[3] = p.h;
  // Until this is set, ScrollbarPadding reports 0 for all four sides, whatever the array holds.
  s->editorPaddingsSet = 1;
}

void InputSetGutterSide(InputState* s, u8 side, App*, Window* window) {
  // An unchanged side returns before the redraw, so a build may call this every frame without
  // keeping the window redrawing.
  if (!s || s->gutterOnRight == side) return;
  s->gutterOnRight = side;
  ScrollbarRedraw(window);
}

void InputSetScrollbarPlacement(InputState* s, u8 placement, App*, Window* window) {
  if (!s || s->placement == placement) return;
  s->placement = placement;
  ScrollbarRedraw(window);
}

// The stored order is always a permutation of the four ids: columns 2, 2, 7, 0 keep 2 and 0, then
// gain the missing 1 and 3, giving 2, 0, 1, 3.
void InputSetGutterOrder(InputState* s, const GutterColumn* columns, int count, App*, Window* window) {
  if (!s) return;
  u8 order[kGutterColumnCount];
  bool taken[kGutterColumnCount] = {};
  int n = 0;
  for (int i = 0; columns && i < count && n < kGutterColumnCount; i++) {
    u8 c = columns[i];
    // The range test must come first, because c indexes taken.
    if (c >= kGutterColumnCount || taken[c]) continue;
    taken[c] = true;
    order[n++] = c;
  }
  for (u8 c = 0; c < kGutterColumnCount; c++)
    if (!taken[c]) order[n++] = c;
  if (std::equal(order, order + kGutterColumnCount, s->gutterOrder)) return;
  std::copy(order, order + kGutterColumnCount, s->gutterOrder);
  ScrollbarRedraw(window);
}

void SetScrollbarRenderer(InputState* s, EditorScrollbarRenderFn render, void* user_data, EditorScrollbarDropFn drop) {
  if (!s) return;
  InputState::ScrollbarRenderer& r = s->scrollbarRenderer;
  // Runs before the fields are overwritten, while the old drop is still known. An unchanged
  // pointer is not dropped, since the new registration goes on using it.
  if (r.drop && r.user_data && r.user_data != user_data) r.drop(r.user_data);
  r.render = render;
  r.user_data = render ? user_data : nullptr;
  r.drop = render ? drop : nullptr;
}

// --- Hook ---

EditorScrollbarContext EditorScrollbarContextFor(InputState* s, f32 x, f32 y, f32 w, f32 h) {
  EditorScrollbarContext c;
  if (!s) return c;
  f32 left = ScrollbarPadding(s, 0), right = ScrollbarPadding(s, 1);
  f32 iw = std::max(w - left - right, 0.0f);
  f32 ih = std::max(h - ScrollbarPadding(s, 2) - ScrollbarPadding(s, 3), 0.0f);
  // g is how far the area's left edge moves from the left padding. With w 800, paddings 10 and 20
  // and a gutter of 50, a left gutter gives x + 60 and width 740, a right gutter x + 10 and 790,
  // and a left bar g = -10, so x + 0 and 800. Each ends at the editor's right edge.
  f32 g = (s->placement & ScrollbarVerticalLeft) ? -left : s->gutterOnRight ? 0 : std::min(iw, s->gutterWidth);
  c.state = s;
  c.x = x + left + g;
  c.y = y;
  c.width = right + iw - g;
  c.height = h;
  c.viewport_width = c.width;
  c.viewport_height = ih;
  c.content_width = f32(std::max(s->contentW - f64(g), 0.0));
  c.content_height = f32(s->contentH);
  c.axes = s->softWrap ? 0 : 2;
  c.placement = s->placement;
  return c;
}

void EditorScrollbarPrePaint(PaintCtx* pc, El* el, void*) {
  InputState* s = el ? el->input : nullptr;
  // A scratch pass must leave before the hook is detached below, or the real pass would not find
  // it.
  if (!s || !s->scrollbarRenderer.render || LayoutInScratchPass()) return;
  // Once per frame: the editor's column pass lays the element out again.
  if (el->ext && el->ext->layoutHook == EditorScrollbarPrePaint) el->ext->layoutHook = nullptr;
  el->HideScrollbar();
  const Bounds& b = el->bounds;
  EditorScrollbarContext context = EditorScrollbarContextFor(s, b.x, b.y, b.w, b.h);
  Window* w = pc ? pc->window : nullptr;
  if (!w || !w->root.Valid()) return;
  Ctx ctx{w->app, w, w->frameArena, w->root, 0};
  // The context is a local of this call, so the renderer must not keep the pointer after it
  // returns.
  El* bar = s->scrollbarRenderer.render(s->scrollbarRenderer.user_data, &context, &ctx);
  if (!bar) return;
  el->Child(bar);
  // Appended after layout: laid out alone, over the area it was given.
  f32 fontSize = el->fontSizeResolved > 0 ? el->fontSizeResolved : 16;
  LayoutEl(pc, bar, context.x, context.y, context.width, context.height, fontSize, RgbaBlack(), nullptr);
}

// --- Overview ruler ---

void InputPaintOverviewRuler(InputState* s, PaintCtx* pc, f32 x, f32 y, f32 width, f32 height, f64 contentHeight,
                             f32 contentTop, f32 rowHeight) {
  if (!s || !pc || !(width > 0) || !(height > 0)) return;
  // With no buffer this pass only counts the marks, which sizes the array for the second pass.
  int n = InputLayoutOverviewRuler(s, x, y, width, height, contentHeight, contentTop, rowHeight, nullptr, 0);
  if (n <= 0) return;
  base::Arena* temp = base::GetTempArena();
  if (!temp) return;
  u64 mark = base::ArenaUsed(temp);
  auto* marks = static_cast<OverviewRulerMark*>(
      temp->Push(u64(n) * sizeof(OverviewRulerMark), alignof(OverviewRulerMark), false));
  if (!marks) return;
  n = std::min(n, InputLayoutOverviewRuler(s, x, y, width, height, contentHeight, contentTop, rowHeight, marks, n));
  for (int i = 0; i < n; i++)
    CanvasFillRect(pc, marks[i].x, marks[i].y, marks[i].width, marks[i].height, marks[i].color);
  // Releases everything pushed since the mark was taken, so the marks must be painted before this.
  temp->PopTo(mark);
}

}  // namespace vorn
