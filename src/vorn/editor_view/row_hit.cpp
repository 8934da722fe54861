// Row hit testing through each row's text layout. A row's fragments are walked: a chip is hit at
// its nearer edge, text is shaped on one line in the input's font, where a tab ends a run and
// advances to the next stop and a point anywhere on a tab's span lands before the tab. A row the last frame painted as
// one text element is asked through that element's own layout, so that what is hit is what was drawn.

#include "vorn/editor_view/row_hit.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "vorn/base/arena.h"
#include "vorn/editor_view/last_paint.h"
#include "vorn/editor_view/line_positions.h"
#include "vorn/editor_view/shown_tabs.h"
#include "vorn/editor_view/tab_stops.h"
#include "vorn/editor_view/token_chips.h"
#include "vorn/editor_view/wrap_measurers.h"
#include "vorn/elements/fonts.h"
#include "vorn/elements/runtime_services.h"
#include "vorn/text/input_state.h"
#include "vorn/text/text_layout.h"
#include "vorn/text/text_measure.h"

namespace vorn {

namespace {

// A text longer than this is never hit-tested through one layout of it.
constexpr int kRhPieceHitMin = 4096;

// The offset within a tab-free text at x (clamped into the text): a short text through its
// layout, a long one counted or walked piece by piece.
int RhPlainIndex(PaintCtx* paint, const InputState* state, f32 size, u16 bits, base::Str text, f64 x) {
  if (!paint || text.len <= 0 || x <= 0) return 0;
  base::Str one = TextNoLineBreaks(base::GetTempArena(), text);
  if (text.len > kRhPieceHitMin) {
    f64 counted = InputMonoAsciiWidth(state, paint, size, bits, text);
    if (counted > 0) return int(std::clamp(std::floor(x / (counted / text.len) + 0.5), 0.0, f64(text.len)));
    if (LinePositionsApply(state, text)) {
      // Walked in the font this text is hit-tested in, as the paths around it count and shape it.
      LinePosFont font = InputLinePosFont(paint, state, size);
      font.bits = bits;
      int along = LinePositionIndexAt(paint, state, text, x, font);
      if (along >= 0) return along;
    }
    return std::clamp(TextMeasureIndexAtF64(paint, one, size, bits, x), 0, text.len);
  }
  return std::clamp(TextIndexAt(paint, one, size, 0, false, f32(x), 0, bits, 0, kTextAlignLeft), 0, text.len);
}

bool RhHasTab(base::Str text) { return text.len > 0 && std::memchr(text.s, '\t', size_t(text.len)); }

}  // namespace

f32 InputRowFontSize(const InputState* state) { return state && state->fontSize > 0 ? state->fontSize : 14; }

u16 InputRowFontBits(const InputState* state) { return state ? state->measureFontBits : 0; }

int InputPlainIndexAt(PaintCtx* paint, const InputState* state, base::Str text, f64 x) {
  return RhPlainIndex(paint, state, InputRowFontSize(state), InputRowFontBits(state), text, x);
}

int WrapRowIndexAt(PaintCtx* paint, const InputState* state, base::Str line, WrapRowSpan span, f64 x) {
  int start = std::clamp(span.start, 0, line.len), end = std::clamp(span.end, start, line.len);
  if (!paint || !state || end <= start) return start;
  if (x <= span.x && !(state && state->mode == InputMultiLine)) return start;
  span.start = start;
  span.end = end;
  if (const RangeDecorationRow* row = ShapedRowFor(paint, state, span)) {
    int hit = ShapedInputRowHit(paint, row, f32(x - span.x) + row->el->bounds.x, row->el->bounds.h / 2);
    if (hit >= 0) return start + hit;
  }
  WrapFragment frags[kWrapFragmentsMax];
  int n = WrapRowFragments(state, line, span, frags, kWrapFragmentsMax);
  f64 x0 = span.x;
  for (int i = 0; i < n; i++) {
    const WrapFragment& f = frags[i];
    if (f.is_chip) {
      if (x < x0 + f.width) return x < x0 + f.width / 2 ? f.start : f.end;
      x0 += f.width;
      continue;
    }
    base::Str piece(line.s + f.start, f.end - f.start);
    f64 w = WrapTextAdvance(paint, state, piece);
    if (x < x0 + w || i == n - 1) {
      int at =
          RhHasTab(piece) ? TabSourceAtX(paint, state, piece, x - x0) : InputPlainIndexAt(paint, state, piece, x - x0);
      return f.start + std::clamp(at, 0, piece.len);
    }
    x0 += w;
  }
  return end;
}

int TabSourceAtX(PaintCtx* paint, const InputState* state, base::Str text, f64 x) {
  if (x <= 0 || text.len <= 0) return 0;
  if (LinePositionsApply(state, text)) {
    int along = LinePositionIndexAt(paint, state, text, x, InputLinePosFont(paint, state));
    if (along >= 0) return along;
  }
  InputTabMetrics m = InputTabMetricsOf(paint, state);
  f64 at = 0;
  int i = 0;
  while (i < text.len) {
    if (text.s[i] == '\t') {
      f64 stop = TabNextStop(at, m.stop);
      if (x < stop) return i;
      at = stop;
      i++;
      continue;
    }
    const void* next = std::memchr(text.s + i, '\t', size_t(text.len - i));
    int runEnd = next ? int(static_cast<const char*>(next) - text.s) : text.len;
    base::Str run(text.s + i, runEnd - i);
    f64 w = 0;
    if (!TextMeasureAdvanceF64(paint, TextNoLineBreaks(base::GetTempArena(), run), m.size, m.bits, &w)) w = 0;
    if (x < at + w) return i + RhPlainIndex(paint, state, m.size, m.bits, run, x - at);
    at += w;
    i = runEnd;
  }
  return text.len;
}

namespace {

f32 RhElSize(const El* el) {
  return el->fontSizeResolved > 0 ? el->fontSizeResolved : el->style.fontSize > 0 ? el->style.fontSize : 14;
}

// The caret x of an offset of a text element's text, relative to the element (shaped through
// the measurement cache with the element's parameters, as it was painted).
f32 RhElCaretX(PaintCtx* paint, const El* el, int offset, bool affinity) {
  f32 x = 0, y = 0, h = 0;
  offset = std::clamp(offset, 0, el->text.len);
  if (!TextPointAt(paint, el->text, RhElSize(el), el->textWidth, (el->style.flags & StyleWrap) != 0, offset, &x, &y, &h,
                   ElTextWeight(el), el->style.lineHeight, affinity)) {
    return 0;
  }
  return x;
}

// A row drawn in text pieces and chips: the first piece whose right edge lies beyond x decides.
int RhPiecesHit(PaintCtx* paint, const RangeDecorationRow* row, f32 x) {
  for (int i = 0; i < row->piece_count; i++) {
    const InputTokenPiece& p = row->pieces[i];
    if (!p.el || !(p.el->bounds.x + p.el->bounds.w > x)) continue;
    if (p.is_chip) return (x < p.el->bounds.x + p.el->bounds.w / 2 ? p.start : p.end) - row->row_start;
    int at = InputPieceHit(paint, p.el, x, p.el->bounds.h / 2);
    return at < 0 ? -1 : p.start + at - row->row_start;
  }
  return row->row_len;
}

}  // namespace

int InputPieceHit(PaintCtx* paint, const El* el, f32 x, f32 y) {
  if (!paint || !el || el->kind != ElText || el->text.len <= 0) return -1;
  int at = TextIndexAt(paint, el->text, RhElSize(el), el->textWidth, (el->style.flags & StyleWrap) != 0,
                       x - el->bounds.x, y, ElTextWeight(el), el->style.lineHeight, kTextAlignLeft);
  return at < 0 ? -1 : std::min(at, el->text.len);
}

base::PointF ShapedInputRowCaretPoint(PaintCtx* paint, const RangeDecorationRow* row, int offset, bool affinity) {
  if (!row || !row->el) return base::PointF{0, 0};
  const El* el = row->el;
  if (row->pieces && row->piece_count > 0) {
    const InputTokenPiece* p = &row->pieces[row->piece_count - 1];
    for (int i = 0; i < row->piece_count; i++) {
      if (row->pieces[i].end > offset) {
        p = &row->pieces[i];
        break;
      }
    }
    if (!p->el) return base::PointF{el->bounds.x, el->bounds.y};
    if (p->is_chip)
      return base::PointF{offset < p->end ? p->el->bounds.x : p->el->bounds.x + p->el->bounds.w, el->bounds.y};
    return base::PointF{p->el->bounds.x + RhElCaretX(paint, p->el, offset - p->start, affinity), el->bounds.y};
  }
  if (el->kind != ElText) return base::PointF{el->bounds.x, el->bounds.y};
  int local = std::clamp(offset - row->row_start, 0, std::max(row->row_len, 0));
  int drawn = row->map ? row->map[local] : local;
  return base::PointF{el->bounds.x + RhElCaretX(paint, el, drawn, affinity), el->bounds.y};
}

namespace {

// The row a frame painted for the span, whatever it was drawn as; null when it drew none.
const RangeDecorationRow* PaintedRowOf(const InputLastPaint* lp, WrapRowSpan span) {
  int rowStart = span.line_start + span.start, rowLen = span.end - span.start;
  for (int i = 0; i < lp->rows.row_count; i++) {
    const RangeDecorationRow& r = lp->rows.rows[i];
    if (r.el && r.row_start == rowStart && r.row_len == rowLen) return &r;
  }
  return nullptr;
}

}  // namespace

const RangeDecorationRow* ShapedRowFor(PaintCtx* paint, const InputState* state, WrapRowSpan span) {
  if (!paint || !paint->window || !state) return nullptr;
  const InputLastPaint* lp = InputLastPaintCurrent(state, paint->window);
  if (!lp || !lp->complex_rows) return nullptr;
  const RangeDecorationRow* r = PaintedRowOf(lp, span);
  if (!r) return nullptr;
  bool pieces = r->pieces && r->piece_count > 0;
  bool ranges = r->el->kind == ElText && r->el->ext && r->el->ext->fontRangeCount > 0;
  return pieces || ranges ? r : nullptr;
}

int ShapedInputRowHit(PaintCtx* paint, const RangeDecorationRow* row, f32 x, f32 y) {
  if (!paint || !row || !row->el) return -1;
  if (row->pieces && row->piece_count > 0) return RhPiecesHit(paint, row, x);
  if (row->el->kind != ElText) return -1;
  int drawn = InputPieceHit(paint, row->el, x, y);
  if (drawn < 0) return -1;
  if (!row->map) return std::min(drawn, std::max(row->row_len, 0));
  if (row->row_len <= 0) return 0;
  // The row offset whose drawn offset lies nearest.
  int lo = 0, hi = row->row_len;
  while (lo < hi) {
    int mid = lo + (hi - lo) / 2;
    if (row->map[mid] >= drawn) hi = mid;
    else lo = mid + 1;
  }
  if (lo > 0 && drawn - row->map[lo - 1] < row->map[lo] - drawn) lo--;
  return lo;
}

f32 InputRowsOriginX(const InputState* s) {
  if (!s) return 0;
  const Bounds& column = s->columnBounds;
  return column.w > 0 && s->textOriginX >= 0 ? column.x + s->textOriginX : s->textBounds.x;
}

f64 InputRowsDocX(const InputState* s, f32 windowX) {
  if (!s) return windowX;
  return f64(windowX) - f64(InputRowsOriginX(s)) + s->scrollOriginX;
}

namespace {

// 0 start, 1 centre, 2 end. A plain text area follows the first row with a strong directional
// character (right to left aligns to the end); other inputs follow the state's setting.
int RhRowAlignment(const InputState* s, base::Str line, const int* rowStarts, int rowCount) {
  if (s->mode != InputMultiLine || s->layoutMode.kind == LayoutModeCodeEditor) return s->align;
  for (int k = 0; k < std::max(rowCount, 1); k++) {
    int a = rowStarts && rowCount > 0 ? std::clamp(rowStarts[k], 0, line.len) : 0;
    int e = rowStarts && k + 1 < rowCount ? std::clamp(rowStarts[k + 1], a, line.len) : line.len;
    int dir = FirstStrongBidi(base::Str(line.s + a, e - a));
    if (dir == 1) return 2;
    if (dir == 0) return 0;
  }
  return 0;
}

}  // namespace

void AlignWrapRow(PaintCtx* paint, const InputState* state, base::Str line, const int* row_starts, int row_count,
                  WrapRowSpan* span) {
  if (!state || !span) return;
  // Where the last frame drew the row wins: it is what the user sees.
  const InputLastPaint* lp = paint && paint->window ? InputLastPaintCurrent(state, paint->window) : nullptr;
  if (const RangeDecorationRow* r = lp ? PaintedRowOf(lp, *span) : nullptr) {
    span->x = InputRowsDocX(state, r->el->bounds.x);
    return;
  }
  int align = RhRowAlignment(state, line, row_starts, row_count);
  if (align != 1 && align != 2) return;
  f64 width = WrapRowX(paint, state, line, *span, span->end) - span->x;
  f64 available = state->columnBounds.w - std::max(state->textOriginX, 0.0f);
  if (state->gutterOnRight) available -= state->gutterWidth + state->gutterPadding;
  span->x += align == 2 ? available - width : (available - width) / 2;
}

}  // namespace vorn
