// Input-method geometry. Caret points come from the rows the last frame painted (a multi-line
// input) or from the single line's laid-out text, so the candidate window sits where the user
// sees the caret; only a caret on a line no frame has painted yet is estimated. Hit testing
// answers -1 rather than the nearest character when the point lies beside the text, and a masked
// input is hit in its bullets but answers in its real text. UTF-16 exists only in the answer.

#include "vorn/editor_view/ime_geometry.h"

#include <algorithm>

#include "vorn/base/arena.h"
#include "vorn/editor_view/input_element.h"
#include "vorn/editor_view/last_paint.h"
#include "vorn/editor_view/row_hit.h"
#include "vorn/elements/element.h"
#include "vorn/runtime/window.h"
#include "vorn/text/grapheme.h"
#include "vorn/text/input_accessibility.h"
#include "vorn/text/input_boundaries.h"
#include "vorn/text/input_state.h"
#include "vorn/text/input_view.h"
#include "vorn/text/text_layout.h"

namespace vorn {

namespace {

bool ImeInside(const Bounds& b, base::PointF p) {
  return p.x >= b.x && p.x < b.x + b.w && p.y >= b.y && p.y < b.y + b.h;
}

// Whether x lies in [min(a, b), max(a, b)).
bool ImeBetween(f64 x, f64 a, f64 b) { return x >= std::min(a, b) && x < std::max(a, b); }

// The caret point of an offset: from the painted rows of a text area, else from the input's laid
// out text (a single line, or a multi-line input drawn as one text).
bool ImeCaretPoint(const InputState* s, Window* w, int offset, base::PointF* out) {
  if (InputIsMultiLine(s) && s->lastPaint) return InputLastPaintCaretPoint(s, w, offset, out);
  return InputLastCaretPoint(s, w, offset, out);
}

// Whether a frame that painted the current text is there to ask.
bool ImeCurrentFramePainted(const InputState* s, const Window* w) {
  if (InputIsMultiLine(s) && s->lastPaint) return InputLastPaintCurrent(s, w) != nullptr;
  return s->textLaidOutVersion == s->version + 1;
}

int ImeCaretOffset(const InputState* s) { return s->selectionReversed ? s->selection.start : s->selection.end; }

// Step 3 of the candidate rectangle: where the caret will be drawn, from where it was drawn last
// (its window x, which already holds the text's origin and its scroll) and, in a multi-line
// input, the document y of its display row.
bool ImeEstimatedCaret(const InputState* s, int offset, f32 lh, Bounds* out) {
  f32 x = s->caretFrame > 0 ? s->caretPointX : s->textBounds.x;
  f32 y = s->textBounds.y;
  if (InputIsMultiLine(s)) {
    f64 doc = InputOffsetDisplayY(const_cast<InputState*>(s), offset, lh);
    y = f32(f64(s->screenBounds.y) + (doc - s->scrollOffsetY));
  }
  *out = Bounds{x, y, 1, lh};
  return true;
}

// --- Character under a point ---

// The grapheme cluster [d, next boundary) of a painted row contains x, by its drawn extent.
bool ImeClusterHolds(PaintCtx* pc, const RangeDecorationRow* row, base::Str text, int start, f32 x) {
  int end = TextNextGraphemeBoundary(text, start);
  if (end <= start) return false;
  f32 left = 0, right = 0;
  if (!InputRowPartExtent(pc, row, start, end, &left, &right)) return false;
  return x >= left && x < right;
}

// A row drawn with token pieces or several fonts: hit through what was drawn.
int ImeShapedRowOffset(const InputState* s, Window* w, const RangeDecorationRow* row, base::PointF p) {
  PaintCtx* pc = &w->paint;
  int g = ShapedInputRowHit(pc, row, p.x, p.y - row->el->bounds.y);
  if (g < 0) return -1;
  base::Str text = InputValue(s);
  int d = InputCursorBoundary(s, row->row_start + g, Bias::Left) - row->row_start;
  d = std::clamp(d, 0, std::max(row->row_len, 0));
  int at = row->row_start + d;
  if (d < row->row_len && ImeClusterHolds(pc, row, text, at, p.x)) return at;
  // The previous cluster's start, snapped like d: inside a token it is the token's start, so
  // that every point on a chip answers the same offset.
  int before = InputCursorBoundary(s, TextPreviousGraphemeBoundary(text, at), Bias::Left);
  if (before < at && before >= row->row_start && ImeClusterHolds(pc, row, text, before, p.x)) return before;
  return -1;
}

int ImeMultiLineOffset(const InputState* s, Window* w, base::PointF p) {
  const InputLastPaint* lp = InputLastPaintCurrent(s, w);
  if (!lp || !lp->rows.rows || lp->rows.row_count <= 0) return -1;
  f32 lh = lp->rows.line_height > 0 ? lp->rows.line_height : s->lineHeight;
  const RangeDecorationRow* row = nullptr;
  for (int i = 0; i < lp->rows.row_count && !row; i++) {
    const RangeDecorationRow& r = lp->rows.rows[i];
    if (r.el && p.y >= r.el->bounds.y && p.y < r.el->bounds.y + lh) row = &r;
  }
  if (!row) return -1;
  bool pieces = row->pieces && row->piece_count > 0;
  bool fonts = row->el->kind == ElText && row->el->ext && row->el->ext->fontRangeCount > 0;
  if (pieces || fonts || row->el->kind != ElText) return ImeShapedRowOffset(s, w, row, p);
  base::Str text = InputValue(s);
  int lineStart = std::clamp(row->line_start, 0, text.len);
  base::Str line(text.s + lineStart, std::clamp(row->line_len, 0, text.len - lineStart));
  WrapRowSpan span{row->row_start - lineStart, row->row_start + row->row_len - lineStart, 0, lineStart};
  int within = InputCharacterInVisualRow(&w->paint, s, line, span, p.x - row->el->bounds.x);
  if (within < 0) return -1;
  return InputCursorBoundary(s, lineStart + within, Bias::Left);
}

int ImeSingleLineOffset(const InputState* s, Window* w, base::PointF p, f32 lh) {
  const Bounds& box = s->textBounds;
  if (!(p.y >= box.y && p.y < box.y + lh)) return -1;
  base::Str text = InputValue(s);
  base::Arena* temp = base::GetTempArena();
  u64 mark = temp ? base::ArenaUsed(temp) : 0;
  base::Str shown = s->masked ? InputMaskedText(temp, text) : text;
  int at = InputCharacterInVisualRow(&w->paint, s, shown, WrapRowSpan{0, shown.len, 0, 0}, p.x - box.x);
  if (temp) temp->PopTo(mark);
  if (at < 0) return -1;
  // One bullet (three bytes) stands for each code point of the real text.
  if (s->masked) at = at < 3 ? 0 : RopeCharIndexToOffset(text, at / 3);
  return InputCursorBoundary(s, at, Bias::Left);
}

}  // namespace

bool InputImeCandidateBounds(const InputState* s, Window* w, Selection range, Bounds* out) {
  if (!s || !w || !out) return false;
  f32 lh = s->lineHeight;
  if (!(lh > 0)) return false;
  base::PointF a, b;
  if (ImeCaretPoint(s, w, range.start, &a)) {
    f32 width = 1;
    if (ImeCaretPoint(s, w, range.end, &b) && b.y == a.y) width = std::max(b.x - a.x, 1.0f);
    *out = Bounds{a.x, a.y, width, lh};
    return true;
  }
  if (range.start != ImeCaretOffset(s) || ImeCurrentFramePainted(s, w)) return false;
  return ImeEstimatedCaret(s, range.start, lh, out);
}

int InputCharacterIndexForPoint(const InputState* s, Window* w, base::PointF p) {
  if (!s || !w || !ImeInside(s->screenBounds, p)) return -1;
  f32 lh = s->lineHeight;
  if (!(lh > 0)) return -1;
  int offset = InputIsMultiLine(s) ? ImeMultiLineOffset(s, w, p) : ImeSingleLineOffset(s, w, p, lh);
  if (offset < 0) return -1;
  return Utf8OffsetToUtf16(InputValue(s), offset);
}

int InputCharacterInVisualRow(PaintCtx* paint, const InputState* s, base::Str line, WrapRowSpan span, f32 x) {
  if (!s || span.end <= span.start) return -1;
  int r = WrapRowIndexAt(paint, s, line, span, x);
  int clamped = std::clamp(r, 0, line.len);
  int g = TextNextGraphemeBoundary(line, Utf8ClipLeft(line, clamped));
  if (r < span.end &&
      ImeBetween(x, WrapRowX(paint, s, line, span, r), WrapRowX(paint, s, line, span, std::min(g, span.end)))) {
    return r;
  }
  int i = TextPreviousGraphemeBoundary(line, Utf8ClipRight(line, clamped));
  if (span.start >= r) return -1;
  int h = std::max(i, span.start);
  return ImeBetween(x, WrapRowX(paint, s, line, span, h), WrapRowX(paint, s, line, span, r)) ? h : -1;
}

bool InputRangeToBounds(const InputState* s, Window* w, Selection range, Bounds* out) {
  if (!s || !out) return false;
  base::PointF a, b;
  if (!w || !ImeCaretPoint(s, w, range.start, &a) || !ImeCaretPoint(s, w, range.end, &b)) return false;
  f32 lh = s->lineHeight > 0 ? s->lineHeight : 20;
  *out = Bounds{a.x, a.y, b.x - a.x, b.y + lh - a.y};
  return true;
}

bool InputTextOriginOffset(const InputState* s, f32* out) {
  if (!s || !out || s->textOriginX < 0) return false;
  *out = s->textOriginX;
  return true;
}

}  // namespace vorn
