// Display geometry of multi-line inputs and the byte offset under a window point. Line blocks
// and their document y come from the display rows (soft wrap, folds and spacer rows summed by
// binary search), so a point maps to its row in logarithmic time however long the text; rows
// of an inline completion's ghost text sit under the completion's line and belong to it. The
// offset within a row is measured through the row's text layout (row_hit.h), preferring the
// element the last frame painted when it is still current.

#include "vorn/editor_view/display_geometry.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>

#include "vorn/base/arena.h"
#include "vorn/editor_view/last_paint.h"
#include "vorn/editor_view/row_hit.h"
#include "vorn/editor_view/tab_stops.h"
#include "vorn/editor_view/text_services.h"
#include "vorn/elements/fonts.h"
#include "vorn/elements/runtime_services.h"
#include "vorn/runtime/window.h"
#include "vorn/text/input_state.h"
#include "vorn/text/input_view.h"
#include "vorn/text/text_layout.h"
#include "vorn/text/text_measure.h"

namespace vorn {

namespace {

bool DgFolded(const InputState* s) { return LayoutModeIsFolding(s->layoutMode) && s->foldMap.folded.len > 0; }

int DgLineCount(const InputState* s) { return InputLinesLen(s); }

bool DgHasSpacerRows(const InputState* s) { return s->spacers && s->spacers->total_rows > 0; }

// The line's first text row (spacer rows placed above it come before it).
int DgFirstRow(const InputState* s, int line) {
  Selection rows;
  if (InputBufferLineDisplayRows(InputDisplayMap(s), line, &rows)) return rows.start;
  return InputTextRowsAbove(s, line) + InputSpacerRowsBefore(s, line);
}

// Moves a point lying on an inline completion's ghost rows onto the completion's line, and a
// point below them up by their height.
f64 DgSkipGhostRows(const InputState* s, f64 o, f64 h) {
  const InlineCompletion& ic = s->inlineCompletion;
  if (ic.ghostRows <= 0) return o;
  Selection rows;
  int below = InputBufferLineDisplayRows(InputDisplayMap(s), ic.ghostLine, &rows) ? rows.end : ic.ghostLine + 1;
  f64 u = h * below, extra = h * ic.ghostRows;
  if (o >= u && o < u + extra) return u - h / 2;
  return o - std::clamp(o - u, 0.0, extra);
}

// Columns past a line end: how many space advances (rounded) lie between the end and x.
int DgColumnsPast(f64 x, f64 endX, f32 space) {
  if (!(x > endX) || !(space > 0)) return 0;
  f64 n = (x - endX) / space + 0.5;
  return n >= f64(INT_MAX) ? INT_MAX : int(n);
}

int DgSingleLineIndex(const InputState* s, PaintCtx* paint, f32 x) {
  base::Str text = InputValue(s);
  f32 local = x - s->textBounds.x;
  if (s->tokenChips) return WrapRowIndexAt(paint, s, text, WrapRowSpan{0, text.len, 0, 0}, local);
  if (local <= 0) return 0;
  if (std::memchr(text.s, '\t', size_t(text.len))) return TabSourceAtX(paint, s, text, local);
  base::Str one = TextNoLineBreaks(base::GetTempArena(), text);
  int at = TextIndexAt(paint, one, InputRowFontSize(s), 0, false, local, 0, InputRowFontBits(s), 0, kTextAlignLeft);
  return std::clamp(at, 0, text.len);
}

}  // namespace

int FoldMapDisplayRowCount(const FoldMap* map) {
  if (!map) return 0;
  return map->folded.len > 0 ? map->line_count - map->hidden_total : map->line_count;
}

bool LayoutModeIsFolding(const LayoutMode& mode) { return mode.kind == LayoutModeCodeEditor && mode.folding; }

bool LayoutModeIsActiveLineOnlyWhenFocused(const LayoutMode& mode) {
  return mode.kind == LayoutModeCodeEditor && mode.activeLineOnlyWhenFocused;
}

f64 DisplayLineH(const InputState* s, int line, f64 h) {
  if (!s) return 0;
  if (DgFolded(s)) {
    auto* map = const_cast<FoldMap*>(&s->foldMap);
    int lines = DgLineCount(s);
    FoldMapRebuild(map, lines);
    if (line < 0 || line >= lines || FoldMapLineHidden(map, line)) return 0;
  }
  int spacers = InputSpacerRowsBefore(s, line + 1) - InputSpacerRowsBefore(s, line);
  return f64(i64(InputWrapRows(s, line, nullptr, nullptr)) + spacers) * h;
}

f64 DisplayRowDocY(const InputState* s, int line, f64 h) {
  if (!s || line <= 0) return 0;
  // Text rows above the line count soft wrap and skip what folds hide (bringing the wrap map up
  // to date first); spacer rows of earlier lines follow.
  f64 y = f64(i64(InputTextRowsAbove(s, line)) + InputSpacerRowsBefore(s, line)) * h;
  const InlineCompletion& ic = s->inlineCompletion;
  if (ic.ghostRows > 0 && ic.ghostLine < line) y += h * ic.ghostRows;
  return y;
}

BufferPoint InputOffsetToPoint(const InputState* s, int offset) {
  if (!s) return {};
  base::Str t = InputValue(s);
  if (t.len <= 0 || offset <= 0) return {};
  if (offset >= t.len) offset = t.len;
  else
    while (offset > 0 && base::Utf8IsCont(t.s[offset])) offset--;
  InputLineStartsTable table = InputLineStarts(const_cast<InputState*>(s));
  if (table.count <= 0) {
    int start = offset;
    while (start > 0 && t.s[start - 1] != '\n') start--;
    int line = 0;
    for (int i = 0; i < start; i++) line += t.s[i] == '\n';
    return BufferPoint{line, offset - start};
  }
  int line = InputLineStartsLineOf(table, offset);
  return BufferPoint{line, offset - table.starts[line]};
}

f32 InputEmptyBottomHeight(bool enabled, int rows, f32 viewportHeight, f32 lineHeight) {
  if (!enabled) return 0;
  if (rows >= 0) return f32(rows) * lineHeight;
  return std::max(viewportHeight * 0.5f, lineHeight * 3);
}

bool InputState::HasSelectionFocus(const Window* w) const {
  if (focused && window == w) return true;
  if (!w || selectionFocusId == 0 || w->focusedId == 0) return false;
  return w->focusedId == selectionFocusId;
}

int InputIndexForPosition(const InputState* s, PaintCtx* paint, f32 x, f32 y, u8* rowEnd, int* columns) {
  if (rowEnd) *rowEnd = 0;
  if (columns) *columns = 0;
  if (!s || !paint || s->text.len <= 0) return 0;
  const Bounds& tb = s->textBounds;
  const Bounds& vb = s->screenBounds;
  if (!(tb.w > 0) && !(tb.h > 0) && !(vb.w > 0) && !(vb.h > 0)) return 0;
  if (!InputIsMultiLine(s)) return DgSingleLineIndex(s, paint, x);

  f64 h = s->lineHeight > 0 ? s->lineHeight : tb.h;
  if (!(h > 0)) return 0;
  f64 o = vb.h > 0 ? f64(y) - (f64(vb.y) - s->scrollOffsetY) : f64(y) - tb.y;
  o = DgSkipGhostRows(s, o, h);
  InputWrapMapActive(s);  // brings the wrap map up to date before rows are read

  // The display row under the point, clamped into the rows; a spacer row belongs to its line.
  int count = InputDisplayRowCount(InputDisplayMap(s));
  f64 d = std::max(o, 0.0) / h;
  int r = int(std::min(d, f64(std::max(count - 1, 0))));
  int line = 0;
  if (const SpacerRun* run = DgHasSpacerRows(s) ? SpacerRunAtRow(s, r) : nullptr) line = run->line;
  else line = InputDisplayRowBufferLine(InputDisplayMap(s), r);
  if (DgFolded(s)) line = FoldMapNearestVisibleLine(&s->foldMap, line);
  f64 within = std::max(o - h * DgFirstRow(s, line), 0.0);

  InputLineStartsTable table = InputLineStarts(const_cast<InputState*>(s));
  base::Str text = InputValue(s);
  int lineStart = table.count > line ? table.starts[line] : 0;
  base::Str lineText = InputSliceLine(s, line);
  const i32* starts = nullptr;
  f32 indent = 0;
  int rows = std::max(InputWrapRows(s, line, &starts, &indent), 1);
  int g = int(std::min(within / h, f64(rows - 1)));
  bool lastRow = g == rows - 1;
  WrapRowSpan span;
  span.start = starts ? std::clamp(int(starts[g]), 0, lineText.len) : 0;
  span.end = !lastRow && starts ? std::clamp(int(starts[g + 1]), span.start, lineText.len) : lineText.len;
  span.x = g >= 1 ? indent : 0;
  span.line_start = lineStart;

  if (const RangeDecorationRow* row = ShapedRowFor(paint, s, span)) {
    int k = ShapedInputRowHit(paint, row, x, f32(h / 2));
    if (k >= 0) {
      k = std::min(k, row->row_len);
      if (k == row->row_len && !lastRow && rowEnd) *rowEnd = 1;
      if (k == row->row_len && lastRow && columns) {
        f32 cx = 0, cy = 0, ch = 0;
        const El* el = row->el;
        f32 size = el->fontSizeResolved > 0 ? el->fontSizeResolved : InputRowFontSize(s);
        int shown = row->map ? row->map[row->row_len] : row->row_len;
        f32 space = 0;
        if (TextPointAt(paint, el->text, size, el->textWidth, false, shown, &cx, &cy, &ch, ElTextWeight(el),
                        el->style.lineHeight, false) &&
            TextMeasureAdvance(paint, base::Str(" "), size, ElTextWeight(el), &space)) {
          *columns = DgColumnsPast(x, el->bounds.x + cx, space);
        }
      }
      return std::min(row->row_start + k, text.len);
    }
  }

  AlignWrapRow(paint, s, lineText, starts, rows, &span);
  f64 local = InputRowsDocX(s, x);
  int at = WrapRowIndexAt(paint, s, lineText, span, local);
  if (!lastRow && at == span.end && rowEnd) *rowEnd = 1;
  if (lastRow && at == lineText.len && columns) {
    f64 endX = WrapRowX(paint, s, lineText, span, lineText.len);
    f32 space = 0;
    if (TextMeasureAdvance(paint, base::Str(" "), InputRowFontSize(s), InputRowFontBits(s), &space)) {
      *columns = DgColumnsPast(local, endX, space);
    }
  }
  return std::min(lineStart + at, text.len);
}

}  // namespace vorn
