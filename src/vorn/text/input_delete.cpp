// Backspace, Delete and deleting to a line or word boundary. A caret deletes one caret stop (a
// whole user-perceived character); an opener with its closer goes in one stroke; with extra
// cursors every cursor deletes inside one undo step. Consecutive single-caret deletions carry the
// DeleteBackward or DeleteForward intent so the history merges them into one step.

#include "vorn/runtime/caret_blink.h"
#include "vorn/text/input_boundaries.h"
#include "vorn/text/input_editing.h"
#include "vorn/text/input_selection.h"
#include "vorn/text/input_state.h"

namespace vorn {

namespace {

void SetOverride(InputState* s, EditIntent intent) {
  s->undo.overrideSet = 1;
  s->undo.overrideIntent = intent;
}

void ReplaceSelectionWithNothing(InputState* s, App* app, Window* window) {
  InputReplaceTextInRange(s, app, window, nullptr, base::Str("", 0));
}

// The deletion range of every cursor: a caret grows to the caret stop in the direction, a
// selection stays. *allCarets tells whether no cursor had a selection.
CursorSelection* DeletionRanges(InputState* s, bool forward, int* count, bool* allCarets) {
  base::Arena* temp = base::GetTempArena();
  CursorSelection* all = AllCursors(temp, s, count);
  auto* out =
      all ? static_cast<CursorSelection*>(temp->Push(u64(*count) * sizeof(CursorSelection), 8, false)) : nullptr;
  if (!out) return nullptr;
  *allCarets = true;
  Selection keep = s->selection;
  u8 reversed = s->selectionReversed;
  for (int i = 0; i < *count; i++) {
    CursorSelection c = all[i];
    if (c.start != c.end) {
      *allCarets = false;
      out[i] = c;
      continue;
    }
    s->selection = Selection{c.start, c.end};  // the boundary functions read the primary caret
    int stop = forward ? InputNextBoundary(s, c.start) : InputPreviousBoundary(s, c.start);
    out[i] = CursorSelection{forward ? c.start : stop, forward ? stop : c.start, 0, c.preferredColumn, c.preferredX};
  }
  s->selection = keep;
  s->selectionReversed = reversed;
  return out;
}

void InstallCursors(InputState* s, const CursorSelection* cursors, int count) {
  s->selection = Selection{cursors[0].start, cursors[0].end};
  s->selectionReversed = cursors[0].reversed;
  s->preferredColumn = cursors[0].preferredColumn;
  s->preferredX = cursors[0].preferredX;
  s->extraCursors.Clear();
  for (int i = 1; i < count; i++) s->extraCursors.Append(cursors[i]);
}

void RecordCursors(InputState* s, const CursorSelection* before, int beforeCount) {
  int n = 0;
  CursorSelection* after = AllCursors(base::GetTempArena(), s, &n);
  UndoRecordSelections(&s->undo, before, beforeCount, after, n);
}

}  // namespace

void DeleteSelections(InputState* s, App* app, Window* window, EditIntent intent, bool forward) {
  if (!s || s->disabled || s->readOnly) return;
  int before = 0;
  CursorSelection* cursors = AllCursors(base::GetTempArena(), s, &before);
  int n = 0;
  bool allCarets = true;
  CursorSelection* ranges = cursors ? DeletionRanges(s, forward, &n, &allCarets) : nullptr;
  if (!ranges || n < 1) return;
  EditIntent used = allCarets ? intent : EditIntent::Other;
  UndoBeginTransactionWith(&s->undo, used);
  UndoRecordSelections(&s->undo, cursors, before, cursors, before);
  InstallCursors(s, ranges, n);
  SetOverride(s, used);
  InputLiveWatch live(s);
  ReplaceSelectionWithNothing(s, app, window);
  if (!live.Alive()) return;  // a change handler released the state
  RecordCursors(s, cursors, before);
  UndoCommitTransaction(&s->undo);
  BlinkPause(app, window, &s->caretBlink);
}

void DeleteRange(InputState* s, App* app, Window* window, int a, int b) {
  if (!s) return;
  Selection r{a < b ? a : b, a < b ? b : a};
  InputLiveWatch live(s);
  InputReplaceTextInRange(s, app, window, &r, base::Str("", 0));
  if (live.Alive() && window) BlinkPause(app, window, &s->caretBlink);
}

bool InputBackspaceStep(InputState* s, App* app, Window* window, bool forward) {
  EditIntent intent = forward ? EditIntent::DeleteForward : EditIntent::DeleteBackward;
  Selection pair;
  InputLiveWatch live(s);
  if (s->extraCursors.len > 0) {
    DeleteSelections(s, app, window, intent, forward);
  } else if (!forward && InputAutoCloseDeletion(s, app, &pair)) {
    SetOverride(s, EditIntent::Other);
    InputReplaceTextInRange(s, app, window, &pair, base::Str("", 0));
  } else if (s->selection.start == s->selection.end) {
    int caret = s->selection.start;
    int stop = forward ? InputNextBoundary(s, caret) : InputPreviousBoundary(s, caret);
    if (stop != caret) {  // at either end of the text there is nothing to take
      InputSelectToWithAffinity(s, nullptr, window, stop, 0);
      SetOverride(s, intent);
      ReplaceSelectionWithNothing(s, app, window);
    }
  } else {
    SetOverride(s, EditIntent::Other);
    ReplaceSelectionWithNothing(s, app, window);
  }
  if (live.Alive()) BlinkPause(app, window, &s->caretBlink);
  return true;  // also when the pipeline refused the edit or a change handler released the state
}

bool InputDeleteToBoundary(InputState* s, App* app, Window* window, DeleteBoundary boundary) {
  if (s->selection.start != s->selection.end) {
    InputLiveWatch live(s);
    ReplaceSelectionWithNothing(s, app, window);
    if (live.Alive()) BlinkPause(app, window, &s->caretBlink);
    return true;
  }
  int c = s->selection.start;
  switch (boundary) {
    case DeleteBoundary::LineStart: {
      int start = InputStartOfLine(s, window);
      DeleteRange(s, app, window, start > 0 && start == c ? start - 1 : start, c);  // at a line start: join
      break;
    }
    case DeleteBoundary::LineEnd: {
      int end = InputEndOfLine(s, window);
      if (end != c) DeleteRange(s, app, window, c, end);
      else if (c < s->text.len) DeleteRange(s, app, window, c, c + 1);  // the line feed after it
      break;
    }
    case DeleteBoundary::PreviousWordStart:
      DeleteRange(s, app, window, InputPreviousStartOfWordAt(s, c), c);
      break;
    case DeleteBoundary::NextWordEnd:
      DeleteRange(s, app, window, c, InputNextEndOfWordAt(s, c));
      break;
  }
  return true;
}

}  // namespace vorn
