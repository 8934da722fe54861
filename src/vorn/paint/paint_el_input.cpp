// The paint pass's service of text inputs drawn by non-text elements (editors with their own
// text model): once per frame the input learns its on-screen bounds, viewport and scrollbar
// reserve, and after the subtree it may reveal its caret and keep a drag selection scrolling.
// A content height within the same device pixel as the viewport counts as fitting, so rounding
// never leaves a scrollable sliver.

#include <cmath>

#include "vorn/elements/element.h"
#include "vorn/elements/paint_ctx.h"
#include "vorn/paint/boxes.h"
#include "vorn/paint/paint_el_internal.h"
#include "vorn/runtime/hit_records.h"
#include "vorn/runtime/window.h"
#include "vorn/text/input_state.h"
#include "vorn/text/input_view.h"

namespace vorn {

namespace {

constexpr f32 kDefaultTrack = 16, kDefaultDragThumb = 8, kDefaultDragPad = 4;
// The smallest reserve keeps a usable strip for the bar even under a wide left padding.
constexpr f32 kMinReserve = 10;

f32 ScrollbarReserve(const El* el, const InputState* in) {
  const ElStyle& st = el->style;
  if (st.overflowY != 2 || !(in->placement & ScrollVerticalBarLeft)) return 0;
  bool look = el->elFlags & ElScrollbarLookResolved;
  const f32* m = el->Bars().scrollbarLook.metrics;
  f32 track = look ? m[0] : kDefaultTrack;
  f32 thumb = look ? m[3] + m[6] : kDefaultDragThumb + kDefaultDragPad;
  f32 r = (track > thumb ? track : thumb) - st.padL;
  return r < kMinReserve ? kMinReserve : r;
}

// The input records where this pass listed it; the list confirms it, as a cleared or reused list
// no longer holds the input at that position.
bool AlreadyPainted(const PaintCtx* pc, const InputState* in) {
  const base::Vec<InputState*>& list = pc->paintedInputs;
  if (in->paintedList != &list) return false;
  return in->paintedAt >= 0 && in->paintedAt < list.len && list[in->paintedAt] == in;
}

void FitContentToViewport(PaintCtx* pc, InputState* in, f32 viewportH) {
  f64 s = PaintDeviceScale(pc);
  if (!(in->contentH > viewportH)) return;
  if (std::round(in->contentH * s) != std::round(f64(viewportH) * s)) return;
  in->contentH = viewportH;
  in->scrollOffsetY = 0;
}

}  // namespace

bool PaintServiceInput(PaintCtx* pc, El* el, int scrollRecord) {
  InputState* in = el->input;
  if (!in || el->kind == ElText || AlreadyPainted(pc, in)) return false;
  const ElStyle& st = el->style;
  in->screenBounds = el->bounds;
  f32 reserve = ScrollbarReserve(el, in);
  if (reserve != in->scrollbarReserve) {
    in->scrollbarReserve = reserve;
    if (pc->window) AppInvalidate(pc->window);
  }
  bool clipsY = st.overflowY == 1 || st.overflowY == 2;
  f32 viewportW = el->bounds.w - st.padL - st.padR;
  f32 inner = el->bounds.h - st.padT - st.padB;
  f32 viewportH = inner > 0 && clipsY ? inner : in->viewportH;
  FitContentToViewport(pc, in, viewportH);
  InputRevealCaretOnResize(in, viewportW, viewportH, in->lineHeight);
  in->viewportW = viewportW;
  if (viewportH > 0 && clipsY) in->viewportH = viewportH;
  InputRememberCaretGeometry(in);
  in->revealPending = 0;
  if (scrollRecord >= 0 && scrollRecord < pc->scrollRects.len && st.overflowY == 2 && in->contentH > 0) {
    pc->scrollRects[scrollRecord].contentHeight = f32(in->contentH);
    pc->scrollRects[scrollRecord].offsetY = f32(in->scrollOffsetY);
  }
  if (pc->paintedInputs.Append(in)) {
    in->paintedList = &pc->paintedInputs;
    in->paintedAt = pc->paintedInputs.len - 1;
  }
  return true;
}

void PaintFinishInput(PaintCtx* pc, El* el) {
  InputState* in = el->input;
  if (!in) return;
  InputRequestReveal(in, pc->window);
  if (!in->dragSelecting) {
    in->drag = InputDragRecord{};
    return;
  }
  InputDragRecord& d = in->drag;
  f32 sx = f32(in->offsetX), sy = f32(in->scrollOffsetY);
  if (d.valid && d.elementX == el->bounds.x && d.elementY == el->bounds.y && d.scrollX == sx && d.scrollY == sy) return;
  d.valid = 1;
  d.elementX = el->bounds.x, d.elementY = el->bounds.y;
  d.scrollX = sx, d.scrollY = sy;
  // Another frame keeps the drag selection scrolling while the pointer stays put.
  if (pc->window) AppInvalidate(pc->window);
}

}  // namespace vorn
