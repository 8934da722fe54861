// Scroll offsets and caret reveal of text inputs. A reveal brings the caret's display row into
// the viewport with the code editor's padding of surrounding lines, never against the direction
// the caret moved in, and, without soft wrap, the caret's x into the visible width (measured
// afresh: the x the last frame painted belongs to where the caret was then); after paint the caret's geometry is
// remembered (its x along its line) so that a later resize can keep a caret that was fully visible in view, on both
// axes without soft wrap, until the user scrolls; and every
// frame the window is asked to keep the caret's area clear of an on-screen keyboard. Offsets are kept finite and never
// negative: requests that are not finite are ignored.

#include "vorn/editor_view/caret_reveal.h"

#include <algorithm>
#include <cmath>

#include "vorn/editor_view/display_geometry.h"
#include "vorn/editor_view/row_hit.h"
#include "vorn/editor_view/text_services.h"
#include "vorn/editor_view/wrap_rows.h"
#include "vorn/runtime/window.h"
#include "vorn/text/input_cursors.h"
#include "vorn/text/input_selection.h"
#include "vorn/text/input_state.h"
#include "vorn/text/input_view.h"

namespace vorn {

namespace {

constexpr f32 kCrCaretHeightFactor = 0.85f;
constexpr f32 kCrRevealOutset = 8;
constexpr f32 kCrMultiLineRevealMax = 120;

f32 CrLineHeight(const InputState* s) { return s->lineHeight > 0 ? s->lineHeight : 20; }

bool CrFolded(const InputState* s) { return LayoutModeIsFolding(s->layoutMode) && s->foldMap.folded.len > 0; }

int CrCaretOffset(const InputState* s) { return s->selectionReversed ? s->selection.start : s->selection.end; }

f64 CrClampY(const InputState* s, f64 y) { return InputClampVerticalScrollOffsetF64(y, s->contentH, s->viewportH); }

// Spacer rows placed above a visible line.
int CrSpacerRowsAbove(const InputState* s, int line) {
  if (!s->spacers || s->spacers->total_rows <= 0) return 0;
  Selection rows;
  if (!InputBufferLineDisplayRows(InputDisplayMap(s), line, &rows)) return 0;
  return std::max(rows.start - InputTextRowsAbove(s, line) - InputSpacerRowsBefore(s, line), 0);
}

// The window frame that painted last: the running one while a frame is drawn.
u64 CrLatestFrame(const Window* w) { return w->inFrame ? w->frame : w->frame - 1; }

}  // namespace

f64 InputClampVerticalScrollOffsetF64(f64 offset, f64 contentHeight, f64 viewportHeight) {
  f64 max = contentHeight - viewportHeight;
  if (!std::isfinite(max) || max < 0) max = 0;
  if (!std::isfinite(offset) || offset < 0) return 0;
  return offset > max ? max : offset;
}

f32 InputClampVerticalScrollOffset(f32 offset, f32 contentHeight, f32 viewportHeight) {
  return f32(InputClampVerticalScrollOffsetF64(offset, contentHeight, viewportHeight));
}

f64 InputClampHorizontalScrollOffset(f64 offset, f64 contentWidth, f64 viewportWidth, bool extraPoint) {
  f64 room = contentWidth - viewportWidth;
  if (!std::isfinite(room) || room < 0) room = 0;
  f64 max = (extraPoint ? 1.0 : 0.0) + room;
  if (!std::isfinite(offset)) return 0;
  return std::max(std::min(offset, max), 0.0);
}

f32 InputCursorSurroundingPadding(bool autoGrow, int surroundingLines, int visibleLines, f32 lineHeight) {
  if (autoGrow) return lineHeight;
  f32 p = surroundingLines >= 0 ? lineHeight * f32(surroundingLines) : visibleLines < 24 ? lineHeight : 3 * lineHeight;
  return std::min(p, lineHeight * f32(visibleLines) * 0.5f);
}

f64 InputRevealRowF64(f64 offset, f64 rowY, f32 rowHeight, f32 viewport, f32 edge) {
  if (!std::isfinite(offset)) offset = 0;
  if (!std::isfinite(rowY) || !std::isfinite(rowHeight) || !std::isfinite(viewport) || !std::isfinite(edge))
    return std::max(offset, 0.0);
  f64 H = viewport, h = rowHeight;
  if (H <= 0) return std::max(offset, 0.0);
  f64 p = std::max(std::min(h, H), 0.0);
  p = std::min(std::max(f64(edge), p), H);
  f64 q = std::min(f64(edge), std::max(H - p, 0.0));
  offset = std::max(offset, rowY - (H - p));
  offset = std::min(offset, rowY - q);
  return std::max(offset, 0.0);
}

f32 InputRevealRow(f32 offset, f32 rowY, f32 rowHeight, f32 viewport, f32 edge) {
  return f32(InputRevealRowF64(offset, rowY, rowHeight, viewport, edge));
}

f32 InputLayoutCursorEdge(const InputState* s, f32 lineHeight, f32 viewportHeight) {
  if (!s) return 0;
  int n = lineHeight > 0 && std::isfinite(viewportHeight / lineHeight) ? int(viewportHeight / lineHeight) : 0;
  return InputCursorSurroundingPadding(s->layoutMode.kind == LayoutModeAutoGrow, s->scrollMarginLines, n, lineHeight);
}

f64 InputOffsetDisplayY(InputState* s, int offset, f32 lineHeight) {
  if (!s || !(lineHeight > 0)) return 0;
  BufferPoint point = InputOffsetToPoint(s, offset);
  int line = point.line;
  if (CrFolded(s)) {
    FoldMapRebuild(&s->foldMap, InputLinesLen(s));
    if (line >= s->foldMap.line_count || FoldMapLineHidden(&s->foldMap, line)) {
      line = FoldMapNearestVisibleLine(&s->foldMap, line);
      return DisplayRowDocY(s, line, lineHeight) + f64(lineHeight) * CrSpacerRowsAbove(s, line);
    }
  }
  f64 y = DisplayRowDocY(s, line, lineHeight) + f64(lineHeight) * CrSpacerRowsAbove(s, line);
  if (!s->softWrap || !InputWrapMapActive(s)) return y;
  const i32* starts = nullptr;
  int rows = InputWrapRows(s, line, &starts, nullptr);
  if (rows <= 1 || !starts) return y;
  // The last row starting at or before the column: a line of many rows is searched, not walked.
  int row = int(std::upper_bound(starts + 1, starts + rows, point.column) - starts) - 1;
  BufferPoint caret = InputOffsetToPoint(s, InputCursor(s));
  bool atCaret = caret.line == line && caret.column == point.column;
  if (atCaret && s->affinity && row > 0 && point.column == starts[row]) row--;
  return y + f64(row) * lineHeight;
}

f64 InputOffsetDocX(InputState* s, int offset) {
  if (!s || !InputIsMultiLine(s) || (s->softWrap && InputWrapMapActive(s))) return -1;
  PaintCtx* pc = s->window ? &s->window->paint : nullptr;
  if (!pc || !pc->paintApp) return -1;
  base::Str text = InputValue(s);
  offset = std::clamp(offset, 0, text.len);
  Selection around = InputLineAround(s, offset);
  int start = around.start;
  base::Str line(text.s + start, around.end - start);
  return WrapRowX(pc, s, line, WrapRowSpan{0, line.len, 0, start}, offset - start);
}

namespace {

// Moves the horizontal offset so that a caret at document x stays at least 5 points inside the
// text's visible width W, which the gutter narrows on whichever side it stands. The content is at
// least as wide as the caret needs: typing past the widest line widens it before the next frame.
void CrRevealXIn(InputState* s, f64 caretX, f32 W) {
  if (!(caretX >= 0) || !std::isfinite(caretX) || !(W > 0)) return;
  f64 gutter = s->gutterOnRight ? s->gutterWidth : s->gutterWidth + s->gutterPadding;
  f64 x = s->offsetX;
  if (caretX - 5 < x) x = caretX - 5;
  else if (caretX + 5 + gutter > x + W) x = caretX + 5 + gutter - W;
  s->contentW = std::max(s->contentW, caretX + 5 + gutter);
  s->offsetX = InputClampHorizontalScrollOffset(x, s->contentW, W, false);
}

void CrRevealX(InputState* s, f64 caretX) { CrRevealXIn(s, caretX, s->viewportW); }

// The painted caret's x along its line. A multi-line input's rows may be slices standing far along
// a long line, so the x within the caret's element says nothing there: the window x it was painted
// at is taken from the rows' origin instead.
f64 CrCaretDocX(const InputState* s) {
  if (InputIsMultiLine(s) && s->caretFrame > 0) return InputRowsDocX(s, s->caretPointX);
  return s->caretX;
}

}  // namespace

void InputScrollToCaretWithPaddingF64(InputState* s, f64 caretX, f64 caretY, InputMoveDir dir,
                                      InputScrollPadding padding) {
  if (!s || !std::isfinite(caretX) || !std::isfinite(caretY)) return;
  f32 lh = CrLineHeight(s);
  CrRevealX(s, caretX);
  f32 H = s->viewportH;
  if (!(H > 0)) return;
  f32 edge = 0;
  if (padding == InputScrollPaddingLines && s->layoutMode.kind == LayoutModeCodeEditor) {
    edge = InputCursorSurroundingPadding(false, s->scrollMarginLines, int(H / lh), lh);
  }
  f64 saved = s->scrollOffsetY;
  f64 y = InputRevealRowF64(saved, caretY, lh, H, edge);
  if ((dir == InputMoveBackward && y > saved) || (dir == InputMoveForward && y < saved)) y = saved;
  s->scrollOffsetY = CrClampY(s, y);
}

void InputScrollToCaretWithPadding(InputState* s, f32 caretX, f32 caretY, InputMoveDir dir,
                                   InputScrollPadding padding) {
  InputScrollToCaretWithPaddingF64(s, caretX, caretY, dir, padding);
}

void InputScrollToCaret(InputState* s, f32 caretX, f32 caretY, InputMoveDir dir) {
  InputScrollToCaretWithPadding(s, caretX, caretY, dir,
                                dir != InputMoveNone ? InputScrollPaddingLines : InputScrollPaddingRow);
}

void InputScrollToCursor(InputState* s, InputMoveDir dir) {
  if (!s) return;
  if (!InputIsMultiLine(s)) {
    s->revealPending = 1;
    return;
  }
  f64 y = InputOffsetDisplayY(s, CrCaretOffset(s), CrLineHeight(s));
  f64 x = InputOffsetDocX(s, CrCaretOffset(s));
  InputScrollToCaretWithPaddingF64(s, x >= 0 ? x : CrCaretDocX(s), y, dir,
                                   dir != InputMoveNone ? InputScrollPaddingLines : InputScrollPaddingRow);
}

void InputScrollToOffsetWithPadding(InputState* s, int offset, InputMoveDir dir, InputScrollPadding padding) {
  if (!s) return;
  f64 x = InputOffsetDocX(s, offset);
  InputScrollToCaretWithPaddingF64(s, x, InputOffsetDisplayY(s, offset, CrLineHeight(s)), dir, padding);
}

void InputRevealOffsetX(InputState* s, int offset) {
  if (s) CrRevealX(s, InputOffsetDocX(s, offset));
}

void InputScrollToOffset(InputState* s, int offset, InputMoveDir dir) {
  InputScrollToOffsetWithPadding(s, offset, dir,
                                 dir != InputMoveNone ? InputScrollPaddingLines : InputScrollPaddingRow);
}

bool InputUpdateScrollOffset(InputState* s, App*, Window* window, const base::PointF* offset) {
  if (!s) return false;
  if (offset && (!std::isfinite(offset->x) || !std::isfinite(offset->y))) return false;
  f64 y = InputIsMultiLine(s) ? CrClampY(s, offset ? f64(offset->y) : s->scrollOffsetY) : 0.0;
  f64 x =
      InputClampHorizontalScrollOffset(offset ? f64(offset->x) : s->offsetX, s->contentW, s->viewportW, s->align != 0);
  if (y == s->scrollOffsetY && x == s->offsetX) return false;
  s->scrollOffsetY = y;
  s->offsetX = x;
  if (window) AppInvalidate(window);
  return true;
}

void InputRememberCaretGeometry(InputState* s) {
  if (!s) return;
  f32 lh = CrLineHeight(s);
  InputCaretGeometry& g = s->caretGeometry;
  g.caret_y = InputOffsetDisplayY(s, InputCursor(s), lh) + (lh - kCrCaretHeightFactor * lh) * 0.5;
  g.caret_x = CrCaretDocX(s);
  g.caret_width = 1;
  g.caret_height = kCrCaretHeightFactor * lh;
  g.scroll_x = s->offsetX;
  g.scroll_y = s->scrollOffsetY;
  g.viewport_width = s->viewportW;
  g.viewport_height = s->viewportH;
  g.line_height = lh;
  g.valid = 1;
}

bool InputRevealCaretOnResize(InputState* s, f32 viewportWidth, f32 viewportHeight, f32 lineHeight) {
  if (!s) return false;
  InputCaretGeometry& g = s->caretGeometry;
  if (s->scrollRequested) {
    g.following = 0;
    return false;
  }
  if (!(lineHeight > 0)) lineHeight = CrLineHeight(s);
  if (!g.valid) return false;
  if (viewportWidth == g.viewport_width && viewportHeight == g.viewport_height && lineHeight == g.line_height)
    return false;
  bool wholeText = s->text.len > 0 && std::min(s->selection.start, s->selection.end) <= 0 &&
                   std::max(s->selection.start, s->selection.end) >= s->text.len;
  if (!s->focused || !(viewportHeight > 0) || s->autoscrollRunning || wholeText) {
    g.following = 0;
    return false;
  }
  if (g.following) {
    if (s->offsetX != g.scroll_x || s->scrollOffsetY != g.scroll_y) {
      g.following = 0;
      return false;
    }
  } else {
    f64 top = g.caret_y - g.scroll_y;
    f64 left = g.caret_x - g.scroll_x;
    bool visible =
        top >= 0 && top + g.caret_height <= g.viewport_height && left >= 0 && left + g.caret_width <= g.viewport_width;
    if (!visible) {
      g.following = 0;
      return false;
    }
  }
  f64 y = InputOffsetDisplayY(s, InputCursor(s), lineHeight);
  f32 edge = InputLayoutCursorEdge(s, lineHeight, viewportHeight);
  f64 next = InputRevealRowF64(s->scrollOffsetY, y, lineHeight, viewportHeight, edge);
  s->scrollOffsetY = InputClampVerticalScrollOffsetF64(next, s->contentH, viewportHeight);
  // Without soft wrap a narrower view would leave a caret near the right edge out of sight: its x
  // is kept inside the new width as a caret motion keeps it.
  CrRevealXIn(s, InputOffsetDocX(s, InputCursor(s)), viewportWidth);
  g.scroll_x = s->offsetX;
  g.scroll_y = s->scrollOffsetY;
  g.viewport_width = viewportWidth;
  g.viewport_height = viewportHeight;
  g.line_height = lineHeight;
  g.following = 1;
  return true;
}

void InputRequestReveal(InputState* s, Window* window) {
  if (!s || !window) return;
  Bounds full = WindowFullyVisibleBounds(window);
  if (!s->focused || s->window != window) {
    s->revealTracking = 0;
    return;
  }
  const Bounds& last = s->revealBounds;
  if (s->revealTracking && full.x == last.x && full.y == last.y && full.w == last.w) {
    bool heightChanged = full.h != last.h;
    s->revealBounds = full;
    if (!heightChanged) return;
  } else {
    s->revealBounds = full;
    s->revealTracking = 1;
  }
  const Bounds& v = s->screenBounds;
  if (!(v.h > 0)) return;
  f32 top = v.y, height = v.h;
  if (InputIsMultiLine(s)) {
    f32 lh = CrLineHeight(s);
    if (s->caretFrame == CrLatestFrame(window)) {
      top = std::clamp(s->caretBottom - lh, v.y, v.y + v.h);
      height = std::min(lh, std::max(v.y + v.h - top, 0.0f));
    } else {
      height = std::min(v.h, kCrMultiLineRevealMax);
    }
  }
  WindowRequestAutoscroll(window, Bounds{v.x - kCrRevealOutset, top - kCrRevealOutset, v.w + 2 * kCrRevealOutset,
                                         height + 2 * kCrRevealOutset});
}

}  // namespace vorn
