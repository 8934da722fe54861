// The row counters of the decoration layout. Both bring the fold map's hidden index up to the
// current line count first, so their answers are always current. Without folds and wrapping a
// count is constant time, with wrapping alone one tree descent; only folds walk the lines.

#include "vorn/editor_view/decoration_rows.h"

#include <algorithm>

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

}  // namespace vorn
