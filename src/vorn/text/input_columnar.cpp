// Columnar (box) selection: the same byte columns on every logical line, or every soft-wrapped
// row, between an anchor and the pointer, as one primary selection plus one extra cursor per
// further row. It is rebuilt from scratch on every pointer move; rows shorter than the box get a
// caret or a selection to their end, and a pointer past a row's end widens the box by the space
// widths it lies beyond it.

#include <algorithm>

#include "vorn/runtime/window.h"
#include "vorn/text/input_motion.h"
#include "vorn/text/input_state.h"
#include "vorn/text/input_view.h"

namespace vorn {

namespace {

struct Box {
  int firstLine = 0, lastLine = 0;
  int lo = 0, hi = 0;  // columns
};

CursorSelection BoxCursor(base::Str t, int a, int b) {
  a = Utf8ClipLeft(t, a);
  b = Utf8ClipLeft(t, b);
  return CursorSelection{a, b, 0, -1, -1.0f};
}

bool LineFoldedAway(InputState* s, int line) {
  if (s->layoutMode.kind != LayoutModeCodeEditor || !s->layoutMode.folding || s->foldMap.folded.IsEmpty()) return false;
  FoldMapRebuild(&s->foldMap, InputLinesLen(s));
  return FoldMapLineHidden(&s->foldMap, line);
}

int LineEnd(base::Str t, int start) {
  int e = start;
  while (e < t.len && t.s[e] != '\n') e++;
  return e;
}

void LogicalLineCursors(InputState* s, ColumnarPoint a, ColumnarPoint b, base::Vec<CursorSelection>* out) {
  base::Str t = InputValue(s);
  int oa = Utf8ClipLeft(t, a.offset), ob = Utf8ClipLeft(t, b.offset);
  int la = RopeCountLineFeeds(t.s, oa), lb = RopeCountLineFeeds(t.s, ob);
  int ca = oa - InputLineStartOffset(s, la) + a.columnsPastEnd;
  int cb = ob - InputLineStartOffset(s, lb) + b.columnsPastEnd;
  int lo = std::min(ca, cb), hi = std::max(ca, cb);
  for (int line = la; line <= lb; line++) {
    if (LineFoldedAway(s, line)) continue;
    int start = InputLineStartOffset(s, line);
    int n = start < t.len ? LineEnd(t, start) - start : 0;
    out->Append(BoxCursor(t, start + std::min(lo, n), start + std::min(hi, n)));
  }
}

// False when some line has no rows in the wrap map: the caller falls back to logical lines.
bool DisplayRowCursors(InputState* s, Window* window, ColumnarPoint a, ColumnarPoint b,
                       base::Vec<CursorSelection>* out) {
  if (s->wrapMap.valid) WrapMapCatchUp(s, &window->paint);
  else WrapMapRebuild(s, &window->paint);
  base::Str t = InputValue(s);
  WrapPoint pa = WrapPointAt(s, a.offset), pb = WrapPointAt(s, b.offset);
  int lo = std::min(pa.column + a.columnsPastEnd, pb.column + b.columnsPastEnd);
  int hi = std::max(pa.column + a.columnsPastEnd, pb.column + b.columnsPastEnd);
  for (int line = pa.line; line <= pb.line; line++) {
    if (LineFoldedAway(s, line)) continue;
    const i32* rows = nullptr;
    f32 indent = 0;
    int count = InputWrapRows(s, line, &rows, &indent);
    if (count <= 0 || !rows) return false;
    int start = InputLineStartOffset(s, line);
    int lineLen = (start < t.len ? LineEnd(t, start) : start) - start;
    int first = line == pa.line ? pa.row : 0, last = line == pb.line ? pb.row : count - 1;
    for (int r = first; r <= last && r < count; r++) {
      int rs = rows[r], re = r + 1 < count ? rows[r + 1] : lineLen;
      out->Append(BoxCursor(t, start + std::min(lo + rs, re), start + std::min(hi + rs, re)));
    }
  }
  return true;
}

}  // namespace

void InputBuildColumnarSelection(InputState* s, App*, Window* window, ColumnarPoint anchor, ColumnarPoint pointer) {
  if (!s || s->mode == InputSingleLine) return;
  UndoBreakCoalescing(&s->undo);
  if (pointer.offset < anchor.offset) std::swap(anchor, pointer);
  pointer.offset = std::min(pointer.offset, s->text.len);
  anchor.offset = std::clamp(anchor.offset, 0, pointer.offset);
  int fallback = pointer.offset;
  base::Vec<CursorSelection> cursors;
  bool rows = window && s->softWrap && s->wrapMap.width > 0;
  if (!rows || !DisplayRowCursors(s, window, anchor, pointer, &cursors)) {
    cursors.Clear();
    LogicalLineCursors(s, anchor, pointer, &cursors);
  }
  s->extraCursors.Clear();
  if (cursors.len == 0) {
    s->selection = Selection{fallback, fallback};
  } else {
    s->selection = Selection{cursors[0].start, cursors[0].end};
    for (int i = 1; i < cursors.len; i++) s->extraCursors.Append(cursors[i]);
  }
  s->selectionReversed = 0;
  s->preferredColumn = -1;
  s->preferredX = -1.0f;
  s->affinity = 0;
  s->wordAnchorActive = 0;
  AppInvalidate(window);
}

}  // namespace vorn
