// Last-paint queries. A record is current when it was made in the window's most recently
// finished frame (its stored frame number plus one is the window's counter) for the state's
// current text, and no frame is running: a running frame has already rewound the arena the
// record lives in, and may have replaced it, so the record is not read then either.

#include "vorn/editor_view/last_paint.h"

#include <algorithm>

#include "vorn/editor_view/editor_underlay.h"
#include "vorn/editor_view/row_hit.h"
#include "vorn/editor_view/token_chips.h"
#include "vorn/elements/element.h"
#include "vorn/paint/text_hit.h"
#include "vorn/runtime/window.h"
#include "vorn/text/input_state.h"

namespace vorn {

namespace {

// Size of the stack array in which LpTextRange collects the rectangles of one text range.
constexpr int kLpRectsMax = 8;

// Every query on a state goes through this check, so a null result covers a missing, stale or
// mid-frame record alike. A record stamped 41 is readable while the window's counter is 42 and no
// longer once it is 43.
const InputLastPaint* LpCurrent(const InputState* s, const Window* w) {
  if (!s || !w || !s->lastPaint || w->inFrame) return nullptr;
  // The frame check comes first: only a record of the last finished frame may be read.
  if (s->lastPaintFrame + 1 != w->frame) return nullptr;
  // Only now is the record itself dereferenced. A version mismatch means its row offsets index a
  // text that has since changed.
  return s->lastPaint->text_version == s->version ? s->lastPaint : nullptr;
}

PaintCtx* LpPaint(Window* w) { return &w->paint; }

// The union of the element's text range rectangles over [start, end) of its text.
bool LpTextRange(PaintCtx* pc, const El* el, int start, int end, Bounds* out) {
  if (!el || el->kind != ElText) return false;
  // The start is clamped first because it is the lower bound for the end. A reversed range
  // collapses to an empty one: with length 10, (7, 3) becomes (7, 7).
  start = std::clamp(start, 0, el->text.len);
  end = std::clamp(end, start, el->text.len);
  Bounds rects[kLpRectsMax];
  int n = ElTextRangeRects(pc, el, start, end, rects, kLpRectsMax);
  if (n <= 0) return false;
  // Only the horizontal extent is merged; top and height come from the first rectangle, as the
  // element is one visual row. Rectangles at x 10 width 20 and x 50 width 5 give 10 to 55, gap
  // included.
  f32 left = rects[0].x, right = rects[0].x + rects[0].w;
  for (int i = 1; i < n; i++) {
    left = std::min(left, rects[i].x);
    right = std::max(right, rects[i].x + rects[i].w);
  }
  *out = Bounds{left, rects[0].y, right - left, rects[0].h};
  return true;
}

// A text offset of the row converted to the offset its element shows.
int LpShown(const RangeDecorationRow& r, int offset) {
  // Offsets here count from the row's start, and the row's end is a valid one, so a map needs
  // row_len + 1 entries. With map {0, 1, 4, 5} on a 3-byte row, offset 2 is shown at 4.
  offset = std::clamp(offset, 0, std::max(r.row_len, 0));
  return r.map ? r.map[offset] : offset;
}

// The first extent overwrites whatever left and right held, since callers may pass defaults that
// must not be merged into the union.
void LpWiden(f32* left, f32* right, bool* found, f32 a, f32 b) {
  if (!*found) {
    *left = a, *right = b, *found = true;
    return;
  }
  *left = std::min(*left, a);
  *right = std::max(*right, b);
}

// Horizontal extent of the row's part [ps, pe) of a range (step 3 of the corner geometry).
bool LpPartExtent(PaintCtx* pc, const RangeDecorationRow& r, int ps, int pe, f32* left, f32* right) {
  // On false, left and right stay as the caller set them; RangeDecorationCorners relies on this
  // for its fallback edges.
  bool found = false;
  if (ps >= pe) return false;
  if (!r.pieces || r.piece_count <= 0) {
    Bounds box;
    if (LpTextRange(pc, r.el, LpShown(r, ps - r.row_start), LpShown(r, pe - r.row_start), &box)) {
      LpWiden(left, right, &found, box.x, box.x + box.w);
    }
    return found;
  }
  for (int i = 0; i < r.piece_count; i++) {
    const InputTokenPiece& p = r.pieces[i];
    // The part of the range inside this piece: [4, 9) over a piece [6, 12) leaves [6, 9). It is
    // then made relative to the piece, whose element holds only its own text.
    int qs = std::max(ps, p.start), qe = std::min(pe, p.end);
    if (qs >= qe || !p.el) continue;
    Bounds box;
    // A chip is taken whole: a range touching any part of it covers its full width.
    if (p.is_chip) {
      box = p.el->bounds;
    } else if (!LpTextRange(pc, p.el, qs - p.start, qe - p.start, &box)) {
      continue;
    }
    LpWiden(left, right, &found, box.x, box.x + box.w);
  }
  return found;
}

// The right edge of the row's text: of the whole element text, or of its last piece.
bool LpTextEnd(PaintCtx* pc, const RangeDecorationRow& r, f32* x) {
  // A row of pieces is a div without text of its own to measure, so its last piece's right edge
  // stands for the end.
  if (r.pieces && r.piece_count > 0) {
    const El* last = r.pieces[r.piece_count - 1].el;
    if (!last) return false;
    *x = last->bounds.x + last->bounds.w;
    return true;
  }
  // The text is measured rather than read from the element's bounds, which may be wider than the
  // text. The length is that of the shown text, so no map is needed.
  Bounds box;
  if (!LpTextRange(pc, r.el, 0, r.el->text.len, &box)) return false;
  *x = box.x + box.w;
  return true;
}

}  // namespace

const InputLastPaint* InputLastPaintCurrent(const InputState* state, const Window* window) {
  return LpCurrent(state, window);
}

bool InputRowPartExtent(PaintCtx* pc, const RangeDecorationRow* row, int start, int end, f32* left, f32* right) {
  if (!pc || !row || !row->el || !left || !right) return false;
  return LpPartExtent(pc, *row, start, end, left, right);
}

const RangeDecorationRow* InputLastPaintRowOf(const InputLastPaint* lp, int offset) {
  if (!lp || !lp->rows.rows) return nullptr;
  // Fallback for an offset that only ends a row. With rows [0, 5) and [5, 9), offset 5 returns the
  // second row, while 9 finds no later row and returns this one. An empty row can be matched only
  // this way.
  const RangeDecorationRow* atEnd = nullptr;
  for (int i = 0; i < lp->rows.row_count; i++) {
    const RangeDecorationRow& r = lp->rows.rows[i];
    if (!r.el || offset < r.row_start || offset > r.row_start + r.row_len) continue;
    // At a soft-wrap boundary the offset starts the next row: the caret stands there.
    if (offset < r.row_start + r.row_len) return &r;
    if (!atEnd) atEnd = &r;
  }
  return atEnd;
}

bool InputLastPaintCaretPoint(const InputState* state, Window* window, int offset, base::PointF* out) {
  const InputLastPaint* lp = LpCurrent(state, window);
  const RangeDecorationRow* row = lp ? InputLastPaintRowOf(lp, offset) : nullptr;
  if (!row || !out) return false;
  *out = ShapedInputRowCaretPoint(LpPaint(window), row, offset, false);
  return true;
}

int RangeDecorationCorners(PaintCtx* pc, const RangeDecorationPaint* paint, Selection range,
                           base::Vec<RangeCorners>* out) {
  if (!paint || !paint->rows || !out) return 0;
  // A selection may run backwards, so its ends are ordered before they are compared with the rows.
  int a = std::min(range.start, range.end), z = std::max(range.start, range.end);
  int added = 0;
  for (int i = 0; i < paint->row_count; i++) {
    const RangeDecorationRow& r = paint->rows[i];
    const El* el = r.el;
    bool pieces = r.pieces && r.piece_count > 0;
    if (!el || (el->kind != ElText && !pieces)) continue;
    int ps = std::max(a, r.row_start), pe = std::min(r.row_start + r.row_len, z);
    int lineEnd = r.line_start + r.line_len;
    // The line break sits at lineEnd and belongs to the line's last visual row. For a line [10,
    // 15), the range [12, 16) includes the break and [12, 15) does not.
    bool lineBreak = r.last_of_line && lineEnd >= a && lineEnd < z;
    if (ps >= pe && !lineBreak) continue;
    // Zero width at the row's left edge is the default, and it remains for an empty row whose
    // break is selected.
    f32 left = el->bounds.x, right = left;
    bool found = LpPartExtent(pc, r, ps, pe, &left, &right);
    f32 end = 0;
    // Only the break of a non-empty row is selected, so the box starts where the text ends instead
    // of at the left edge.
    if (!found && lineBreak && r.row_len > 0 && LpTextEnd(pc, r, &end)) left = right = end;
    // A selected break shows as one space of extra width, which also makes an empty line in the
    // range visible.
    if (lineBreak) right += ElTextSpaceWidth(pc, el);
    f32 top = el->bounds.y, bottom = top + paint->line_height;
    // A failed append ends the walk, so the result counts just the corners really added. What the
    // vector held before is kept.
    if (!out->Append(RangeCorners{{left, top}, {right, top}, {left, bottom}, {right, bottom}})) break;
    added++;
  }
  return added;
}

int InputLastPaintedRows(const InputState* state, Window* window, Selection* out, int capacity) {
  const InputLastPaint* lp = LpCurrent(state, window);
  if (!lp || !lp->rows.rows) return 0;
  int lines = 0;
  for (int i = 0; i < lp->rows.row_count; i++) {
    const RangeDecorationRow& r = lp->rows.rows[i];
    // A buffer line whose first visual row was not painted is left out, even if its later rows
    // were.
    if (!r.first_of_line) continue;
    // Counting goes on past the capacity, so a call with a null out gives the size to allocate.
    if (out && lines < capacity) out[lines] = Selection{r.line_start, r.line_start + r.line_len};
    lines++;
  }
  return lines;
}

int InputLastVisualRows(const InputState* state, Window* window, InputPaintedVisualRow* out, int capacity) {
  const InputLastPaint* lp = LpCurrent(state, window);
  if (!lp || !lp->rows.rows) return 0;
  int n = lp->rows.row_count;
  for (int i = 0; out && i < n && i < capacity; i++) {
    const RangeDecorationRow& r = lp->rows.rows[i];
    // The entry is skipped but keeps its index: out[i] is left as the caller had it, and the row
    // still counts in the result.
    if (!r.el) continue;
    InputPaintedVisualRow row;
    row.row_start = r.row_start, row.row_len = r.row_len;
    row.line_start = r.line_start, row.line_len = r.line_len;
    row.last_of_line = r.last_of_line;
    row.bounds = r.el->bounds;
    Bounds box;
    if (r.el->kind == ElText && r.row_len > 0 && LpTextRange(LpPaint(window), r.el, 0, r.row_len, &box)) {
      row.ink_width = box.x + box.w - r.el->bounds.x;
    }
    out[i] = row;
  }
  return n;
}

int InputLastRangeCorners(const InputState* state, Window* window, Selection range, base::Vec<RangeCorners>* out) {
  const InputLastPaint* lp = LpCurrent(state, window);
  if (!lp || !out) return 0;
  return RangeDecorationCorners(LpPaint(window), &lp->rows, range, out);
}

bool InputLastRangeDecorationPaths(const InputState* state, Window* window, int* filled, int* stroked) {
  // Both counts are reset before the record is checked, so a stale frame leaves zeros and not old
  // values.
  if (filled) *filled = 0;
  if (stroked) *stroked = 0;
  const InputLastPaint* lp = LpCurrent(state, window);
  if (!lp) return false;
  const RangeDecorationPaint* dp = lp->decoration_paint;
  for (int i = 0; dp && dp->paths && i < dp->path_count; i++) {
    int* count = dp->paths[i].stroke_width > 0 ? stroked : filled;
    if (count) ++*count;
  }
  return true;
}

bool InputLastTextMask(const InputState* state, Window* window, Bounds* out) {
  const InputLastPaint* lp = LpCurrent(state, window);
  if (!lp || !lp->underlay) return false;
  const f32* m = lp->underlay->text_mask;
  // The mask is stored as x, y, width and height. A null out still gets the true or false answer.
  if (out) *out = Bounds{m[0], m[1], m[2], m[3]};
  return true;
}

int InputLastLineDecorationBackgrounds(const InputState* state, Window* window, LineDecorationBackground* out,
                                       int capacity) {
  const InputLastPaint* lp = LpCurrent(state, window);
  if (!lp || !lp->underlay) return 0;
  const base::ArenaVec<LineDecorationBackground>& list = lp->underlay->line_backgrounds;
  int i = 0;
  for (const LineDecorationBackground& b : list) {
    if (!out || i >= capacity) break;
    out[i++] = b;
  }
  // The full number of backgrounds is returned even when fewer were copied, so a result above the
  // capacity means the list was cut.
  return list.Size();
}

bool InputLastActiveLine(const InputState* state, Window* window, Bounds* out) {
  const InputLastPaint* lp = LpCurrent(state, window);
  const EditorUnderlay* u = lp ? lp->underlay : nullptr;
  // A fully transparent colour counts as having no active line.
  if (!u || !u->active_line_el || u->active_line_color.a == 0) return false;
  const Bounds& b = u->active_line_el->bounds;
  f32 e = u->active_line_extend;
  // The width grows by the same amount as the left edge moves, so the right edge stays put: x 60,
  // width 300 and extend 10 give x 50, width 310, both ending at 360.
  if (out) *out = Bounds{b.x - e, b.y, b.w + e, b.h};
  return true;
}

}  // namespace vorn
