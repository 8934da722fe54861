// Cursor motion: the move and extend tails that install one target per cursor, and vertical
// motion over logical lines with the remembered byte column, so a caret passing a short line
// comes back to its column. Soft-wrapped rows and spacer rows join when the editor view keeps
// them; until then every line is one row.

#include "vorn/text/input_motion.h"

#include "vorn/runtime/caret_blink.h"
#include "vorn/runtime/window.h"
#include "vorn/text/input_boundaries.h"
#include "vorn/text/input_selection.h"

namespace vorn {

namespace {

int SnappedTarget(const InputState* s, int offset) {
  int at = InputCursorBoundary(s, offset, Bias::Left);
  return at < 0 ? 0 : at > s->text.len ? s->text.len : at;
}

int ByteColumn(const InputState* s, int offset) {
  base::Str t = InputValue(s);
  int at = Utf8ClipLeft(t, offset), start = at;
  while (start > 0 && t.s[start - 1] != '\n') start--;
  return at - start;
}

int CaretOf(const CursorSelection& c) { return c.reversed ? c.start : c.end; }

void Pause(InputState* s, App* app, Window* window) {
  if (window) BlinkPause(app, window, &s->caretBlink);
}

}  // namespace

void InputMoveCursorsTo(InputState* s, App* app, Window* window, const CursorTarget* t, int count) {
  if (!s || count < 1) return;
  InputMoveToRevealing(s, app, window, t[0].offset, t[0].affinity);
  if (t[0].keepPreferred) {
    s->preferredColumn = t[0].preferredColumn;
    s->preferredX = t[0].preferredX;
  }
  for (int i = 1; i < count && s->mode != InputSingleLine; i++) {
    int at = SnappedTarget(s, t[i].offset);
    CursorSelection c{at, at, 0, t[i].keepPreferred ? t[i].preferredColumn : ByteColumn(s, at),
                      t[i].keepPreferred ? t[i].preferredX : -1.0f};
    s->extraCursors.Append(c);
  }
  InputMergeOverlappingCursors(s);
}

void InputExtendCursorsTo(InputState* s, App* app, Window* window, const CursorTarget* t, int count) {
  if (!s || count < 1) return;
  UndoBreakCoalescing(&s->undo);
  Pause(s, app, window);
  int from = InputCursor(s);
  InputSelectToWithAffinity(s, nullptr, window, t[0].offset, t[0].affinity);
  InputRevealCaretMovedFrom(s, from);
  if (t[0].keepPreferred) {
    s->preferredColumn = t[0].preferredColumn;
    s->preferredX = t[0].preferredX;
  }
  for (int i = 1; i < count && i - 1 < s->extraCursors.len; i++) {
    CursorSelection& c = s->extraCursors[i - 1];
    int caret = SnappedTarget(s, t[i].offset);
    int anchor = c.reversed ? c.end : c.start;
    c.start = caret < anchor ? caret : anchor;
    c.end = caret < anchor ? anchor : caret;
    c.reversed = caret < anchor;
    if (t[i].keepPreferred) {
      c.preferredColumn = t[i].preferredColumn;
      c.preferredX = t[i].preferredX;
    } else if (c.start == c.end) {
      c.preferredColumn = ByteColumn(s, caret);
      c.preferredX = -1.0f;
    }
  }
  InputMergeOverlappingCursors(s);
}

CursorTarget VerticalTargetFor(InputState* s, Window*, int rows, int caret, bool* unchanged) {
  CursorTarget out;
  base::Str t = InputValue(s);
  int c = Utf8ClipLeft(t, caret < 0 ? 0 : caret > t.len ? t.len : caret);
  InputLineStartsTable table = InputLineStarts(s);
  int lines = table.count > 0 ? table.count : RopeLinesLen(t);
  int line = RopeCountLineFeeds(t.s, c);
  int goal = s->preferredColumn >= 0 ? s->preferredColumn : ByteColumn(s, c);
  int target = line + rows;
  target = target < 0 ? 0 : target > lines - 1 ? lines - 1 : target;
  int start = InputLineStartOffset(s, target);
  int len = RopeLineEndOffset(t, target) - start;
  out.offset = Utf8ClipLeft(t, start + (goal < len ? goal : len));
  out.preferredColumn = goal;
  out.preferredX = -1.0f;
  out.keepPreferred = 1;
  if (unchanged) *unchanged = target == line;
  return out;
}

void MoveVertical(InputState* s, App* app, Window* window, int rows, bool collapse) {
  if (!s || s->mode == InputSingleLine) return;
  Pause(s, app, window);
  MoveAllCursors(s, app, window, [&](InputState* st, const CursorSelection& c) {
    int caret = CaretOf(c);
    if (collapse && c.start != c.end) {
      caret = rows < 0 ? c.start : c.end;
      st->preferredColumn = -1;  // a fresh column from the collapsed end
      st->preferredX = -1.0f;
    }
    return VerticalTargetFor(st, window, rows, caret, nullptr);
  });
}

void SelectVertical(InputState* s, App* app, Window* window, int rows) {
  if (!s || s->mode == InputSingleLine) return;
  bool laidOut = s->textBounds.w > 0;
  SelectAllCursorsTo(s, app, window, [&](InputState* st, const CursorSelection& c) {
    bool unchanged = false;
    CursorTarget t = VerticalTargetFor(st, window, rows, CaretOf(c), &unchanged);
    if (laidOut && unchanged) {
      // Shift+Up on the first row selects to the start of the text, Shift+Down on the last to its end.
      t.offset = rows < 0 ? 0 : st->text.len;
      t.affinity = 0;
    }
    return t;
  });
}

void AddCursorVertical(InputState* s, App* app, Window* window, int direction) {
  if (!s || s->mode == InputSingleLine) return;
  Pause(s, app, window);
  UndoBreakCoalescing(&s->undo);
  int n = 0;
  CursorTarget* targets = InputTargetsWith(s, &n, [&](InputState* st, const CursorSelection& c) {
    return VerticalTargetFor(st, window, direction, CaretOf(c), nullptr);
  });
  CursorSelection* before = targets ? AllCursors(base::GetTempArena(), s, &n) : nullptr;
  if (!before) return;
  int added = -1;
  for (int i = 0; i < n; i++) {
    int at = targets[i].offset;
    bool taken = at == CaretOf(before[i]) || at == InputCursor(s);
    for (const CursorSelection& e : s->extraCursors) taken |= at == CaretOf(e);
    if (taken) continue;
    s->extraCursors.Append(CursorSelection{at, at, 0, targets[i].preferredColumn, targets[i].preferredX});
    added = at;
  }
  if (added >= 0) {
    f32 h = s->lineHeight > 0 ? s->lineHeight : 20;
    InputRevealRow(s, InputOffsetDisplayY(s, added, h));
  }
  AppInvalidate(window);
}

WrapPoint WrapPointAt(InputState* s, int offset) {
  WrapPoint p;
  base::Str t = InputValue(s);
  int at = offset < 0 ? 0 : offset > t.len ? t.len : offset;
  p.line = RopeCountLineFeeds(t.s, at);
  int distance = at - InputLineStartOffset(s, p.line);
  const i32* starts = nullptr;
  f32 indent = 0;
  int rows = InputWrapRows(s, p.line, &starts, &indent);
  for (int r = 0; r < rows; r++) {
    if (starts[r] <= distance) p.row = r;
  }
  p.column = distance - (rows > 0 ? starts[p.row] : 0);
  return p;
}

}  // namespace vorn
