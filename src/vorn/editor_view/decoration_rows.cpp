// The row counters of the decoration layout. Both bring the fold map's hidden index up to the
// current line count first, so their answers are always current. Without folds and wrapping a
// count is constant time, with wrapping alone one tree descent; only folds walk the lines.

#include "vorn/editor_view/decoration_rows.h"

#include <algorithm>

#include "vorn/editor_view/display_rows.h"
#include "vorn/editor_view/fold_lines.h"
#include "vorn/editor_view/text_services.h"
#include "vorn/text/fold_map.h"
#include "vorn/text/input_state.h"
#include "vorn/text/input_view.h"

namespace vorn {

namespace {

bool Wrapping(const InputState* s) { return s->softWrap && s->wrapMap.valid && s->wrapMap.width > 0; }

// With anything folded, a line that has no folded row is hidden; with nothing folded none is.
bool Hidden(const InputState* s, int line) {
  return s->foldMap.folded.len > 0 && FoldMapDisplayRow(&s->foldMap, line) < 0;
}

void RebuildFolds(const InputState* s) {
  FoldMapRebuild(const_cast<FoldMap*>(&s->foldMap), InputLinesLen(s));  // a cache of the state
}

int TreeRows(const InputState* s, int line) {
  const InputWrapTree& tree = s->wrapMap.tree;
  if (!Wrapping(s) || line < 0 || line >= tree.LineCount()) return 1;
  const InputWrapNode* node = tree.Line(line);
  return node ? std::max(node->row_count, 1) : 1;
}

}  // namespace

int RowsOnLine(const InputState* s, int line) {
  if (!s) return 0;
  RebuildFolds(s);
  if (Hidden(s, line)) return 0;
  return TreeRows(s, line);
}

int RowsBeforeLine(const InputState* s, int line) {
  if (!s || line <= 0) return 0;
  RebuildFolds(s);
  bool folded = s->foldMap.folded.len > 0;
  if (!folded && !Wrapping(s)) return line;
  const InputWrapTree& tree = s->wrapMap.tree;
  if (!folded && tree.LineCount() > 0) {
    if (line == tree.LineCount()) return s->wrapMap.rows_total;
    if (line < tree.LineCount()) return tree.RowsAbove(line);
  }
  int count = std::min(line, InputLinesLen(s)), rows = 0;
  if (s->text.len <= 0) return 0;
  for (int l = 0; l < count; l++) {
    if (!Hidden(s, l)) rows += TreeRows(s, l);
  }
  return rows;
}

namespace {

struct DcrLine {
  int line = 0;
  int start = 0;   // the byte where the line starts
  int offset = 0;  // the offset, clamped and on a character's first byte
};

// The line holding an offset: the offset clamped into the text and moved back to its character's
// first byte, then found in the line starts.
DcrLine DcrLineOf(const InputState* s, int offset) {
  base::Str text = InputValue(s);
  int at = std::clamp(offset, 0, text.len);
  while (at > 0 && at < text.len && base::Utf8IsCont(text.s[at])) at--;
  InputLineStartsTable t = InputLineStarts(const_cast<InputState*>(s));  // a cache of the text
  DcrLine l;
  l.offset = at;
  if (t.count <= 0) return l;
  l.line = InputLineStartsLineOf(t, at);
  l.start = t.starts[l.line];
  return l;
}

// The first and end display rows of a visible line: from the spacer rows when the input has them
// and they answer, else from the row counters; false for a hidden line.
bool DcrLineRows(const InputState* s, int line, int* r0, int* r1) {
  Selection rows;
  if (s->spacers && InputBufferLineDisplayRows(InputDisplayMap(s), line, &rows)) {
    *r0 = rows.start, *r1 = rows.end;
    return true;
  }
  int on = RowsOnLine(s, line);
  if (on <= 0) return false;
  *r0 = RowsBeforeLine(s, line);
  *r1 = *r0 + on;
  return true;
}

}  // namespace

DecorationRowSpan InputDecorationRows(const InputState* s, Selection range) {
  DecorationRowSpan span;
  if (!s) return span;
  RebuildFolds(s);
  DcrLine first = DcrLineOf(s, range.start);
  span.folded = Hidden(s, first.line);
  span.first_row = DisplayRowOfLine(s, first.line);
  int r0 = 0, r1 = 0;
  if (range.start == range.end && !span.folded) {
    int row = span.first_row;
    if (DcrLineRows(s, first.line, &r0, &r1)) row = first.offset == first.start ? r0 : r1;
    span.boundary = true;
    span.first_row = span.end_row = row;
    return span;
  }
  DcrLine last = DcrLineOf(s, range.end);
  if (last.line > first.line && last.offset == last.start) last.line--;
  if (DcrLineRows(s, last.line, &r0, &r1)) span.end_row = std::max(span.first_row + 1, r1);
  else span.end_row = std::max(span.first_row + 1, DisplayRowOfLine(s, last.line) + 1);
  return span;
}

}  // namespace vorn
