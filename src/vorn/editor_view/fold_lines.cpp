// Line-level mapping through folds. A line's first row comes from the spacer-row record when the
// input has one, else from the decoration layout's row counters; a hidden line collapses to the
// nearest visible line above it. The line of a row walks the visible lines only when folds and
// soft wrap meet and there are no spacer rows; otherwise it is a lookup.

#include "vorn/editor_view/fold_lines.h"

#include <algorithm>

#include "vorn/editor_view/decoration_rows.h"
#include "vorn/editor_view/display_rows.h"
#include "vorn/editor_view/text_services.h"
#include "vorn/text/fold_map.h"
#include "vorn/text/input_state.h"
#include "vorn/text/input_view.h"

namespace vorn {

namespace {

// The first row of a line from the spacer record, else from the row counters; -1 when neither
// reports rows for it.
int FirstRowOf(const InputState* s, int line) {
  Selection rows;
  if (s->spacers && InputBufferLineDisplayRows(InputDisplayMap(s), line, &rows) && rows.end > rows.start &&
      rows.start >= 0) {
    return rows.start;
  }
  if (RowsOnLine(s, line) > 0) {
    int before = RowsBeforeLine(s, line);
    if (before >= 0) return before;
  }
  return -1;
}

// The byte offset where a line starts; the text's length past its last line.
int LineStartOf(const InputState* s, int line) {
  if (line <= 0) return 0;
  InputLineStartsTable t = InputLineStarts(const_cast<InputState*>(s));
  return line < t.count ? t.starts[line] : s->text.len;
}

}  // namespace

int DisplayRowOfLine(const InputState* s, int line) {
  if (!s) return 0;
  int row = FirstRowOf(s, line);
  if (row >= 0) return row;
  row = FirstRowOf(s, FoldMapNearestVisibleLine(&s->foldMap, line));
  return std::max(row, 0);
}

int BufferLineAtDisplay(const InputState* s, int row) {
  if (!s) return 0;
  InputDisplayMapRef map = InputDisplayMap(s);
  if (s->spacers) {
    int n = InputDisplayRowCount(map);
    if (n > 0) return InputDisplayRowBufferLine(map, std::clamp(row, 0, n - 1));
  }
  int count = InputLinesLen(s), last = count < 2 ? 0 : count - 1;
  const InputWrapMap& wrap = s->wrapMap;
  bool wrapping = s->softWrap && wrap.valid && wrap.width > 0;
  bool folded = s->foldMap.folded.len > 0;
  if (!wrapping && !folded) return row < 0 ? 0 : row < count ? row : last;
  if (!folded) {
    int total = wrap.tree.RowCount();
    return total > 0 ? wrap.tree.LineAtRow(std::clamp(row, 0, total - 1)) : 0;
  }
  for (int line = 0, sum = 0; line < count; line++) {
    sum += RowsOnLine(s, line);
    if (sum > row) return line;
  }
  return last;
}

Selection InputVisibleDecorationSpan(const InputState* s, Selection lines) {
  if (!s || lines.start >= lines.end) return Selection{0, 0};
  int count = InputLinesLen(s);
  FoldMapRebuild(const_cast<FoldMap*>(&s->foldMap), count);
  int r = DisplayRowOfLine(s, lines.end - 1) + 1;
  int total = s->spacers && InputDisplayRowCount(InputDisplayMap(s)) > 0 ? InputDisplayRowCount(InputDisplayMap(s))
                                                                         : RowsBeforeLine(s, count);
  int end = s->text.len;
  if (r < total) {
    int line = BufferLineAtDisplay(s, r);
    if (s->text.len <= 0 && line > 0) return Selection{0, 0};
    end = LineStartOf(s, line);
  }
  return Selection{LineStartOf(s, lines.start), end};
}

}  // namespace vorn
