// Row hit testing through each row's text layout. A row's fragments are walked: a chip is hit at
// its nearer edge, text is shaped on one line in the input's font, where a tab ends a run and
// advances to the next stop and a point anywhere on a tab's span lands before the tab. A row the last frame painted as
// one text element is asked through that element's own layout, so that what is hit is what was drawn.

#include "vorn/editor_view/row_hit.h"

#include <algorithm>
#include <cstring>

#include "vorn/base/arena.h"
#include "vorn/editor_view/last_paint.h"
#include "vorn/editor_view/shown_tabs.h"
#include "vorn/editor_view/tab_stops.h"
#include "vorn/elements/fonts.h"
#include "vorn/elements/runtime_services.h"
#include "vorn/text/input_state.h"
#include "vorn/text/text_layout.h"
#include "vorn/text/text_measure.h"

namespace vorn {

namespace {

f32 RhAdvance(PaintCtx* paint, f32 size, u16 bits, base::Str text) {
  f32 w = 0;
  if (!paint || text.len <= 0) return 0;
  return TextMeasureAdvance(paint, TextNoLineBreaks(base::GetTempArena(), text), size, bits, &w) ? w : 0;
}

// The offset within a tab-free text at x (clamped into the text).
int RhPlainIndex(PaintCtx* paint, f32 size, u16 bits, base::Str text, f32 x) {
  if (!paint || text.len <= 0 || x <= 0) return 0;
  base::Str one = TextNoLineBreaks(base::GetTempArena(), text);
  return std::clamp(TextIndexAt(paint, one, size, 0, false, x, 0, bits, 0, kTextAlignLeft), 0, text.len);
}

bool RhHasTab(base::Str text) { return text.len > 0 && std::memchr(text.s, '\t', size_t(text.len)); }

}  // namespace

f32 InputRowFontSize(const InputState* state) { return state && state->fontSize > 0 ? state->fontSize : 14; }

u16 InputRowFontBits(const InputState* state) { return state ? state->measureFontBits : 0; }

int WrapRowIndexAt(PaintCtx* paint, const InputState* state, base::Str line, WrapRowSpan span, f32 x) {
  int start = std::clamp(span.start, 0, line.len), end = std::clamp(span.end, start, line.len);
  if (!paint || !state || end <= start) return start;
  if (x <= span.x && !(state && state->mode == InputMultiLine)) return start;
  span.start = start;
  span.end = end;
  WrapFragment frags[kWrapFragmentsMax];
  int n = WrapRowFragments(state, line, span, frags, kWrapFragmentsMax);
  f32 x0 = span.x;
  for (int i = 0; i < n; i++) {
    const WrapFragment& f = frags[i];
    if (f.is_chip) {
      if (x < x0 + f.width) return x < x0 + f.width / 2 ? f.start : f.end;
      x0 += f.width;
      continue;
    }
    base::Str piece(line.s + f.start, f.end - f.start);
    f32 w = WrapTextAdvance(paint, state, piece);
    if (x < x0 + w || i == n - 1) {
      int at = RhHasTab(piece) ? TabSourceAtX(paint, state, piece, x - x0)
                               : RhPlainIndex(paint, InputRowFontSize(state), InputRowFontBits(state), piece, x - x0);
      return f.start + std::clamp(at, 0, piece.len);
    }
    x0 += w;
  }
  return end;
}

int TabSourceAtX(PaintCtx* paint, const InputState* state, base::Str text, f32 x) {
  if (x <= 0 || text.len <= 0) return 0;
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
    f32 w = RhAdvance(paint, m.size, m.bits, run);
    if (x < at + w) return i + RhPlainIndex(paint, m.size, m.bits, run, f32(x - at));
    at += w;
    i = runEnd;
  }
  return text.len;
}

int ShapedInputRowHit(PaintCtx* paint, const RangeDecorationRow* row, f32 x, f32 y) {
  if (!paint || !row || !row->el || row->piece_count > 0 || row->el->kind != ElText) return -1;
  const El* el = row->el;
  f32 size = el->fontSizeResolved > 0 ? el->fontSizeResolved : el->style.fontSize > 0 ? el->style.fontSize : 14;
  int drawn = TextIndexAt(paint, el->text, size, el->textWidth, (el->style.flags & StyleWrap) != 0, x - el->bounds.x, y,
                          ElTextWeight(el), el->style.lineHeight, kTextAlignLeft);
  if (drawn < 0) return -1;
  drawn = std::min(drawn, el->text.len);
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

void AlignWrapRow(PaintCtx* paint, const InputState* state, base::Str, const int*, int, WrapRowSpan* span) {
  if (!paint || !state || !span || !paint->window) return;
  const InputLastPaint* lp = InputLastPaintCurrent(state, paint->window);
  if (!lp) return;
  int rowStart = span->line_start + span->start, rowLen = span->end - span->start;
  for (int i = 0; i < lp->rows.row_count; i++) {
    const RangeDecorationRow& r = lp->rows.rows[i];
    if (r.el && r.row_start == rowStart && r.row_len == rowLen) {
      span->x = r.el->bounds.x - InputRowsOriginX(state);
      return;
    }
  }
}

}  // namespace vorn
