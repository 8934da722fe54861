#pragma once
// Cursor motion of an editor state: drivers that apply one target function to every cursor
// (primary first, then the extra cursors), the vertical motions that keep a caret in its column
// over short lines, and adding a caret on the row above or below every cursor. Every driver ends
// with overlapping cursors merged.

#include "vorn/base/arena.h"
#include "vorn/base/types.h"
#include "vorn/text/input_cursors.h"
#include "vorn/text/input_state.h"

namespace vorn {

struct CursorTarget {
  int offset = 0;
  u8 affinity = 0;
  u8 keepPreferred = 0;  // take the preferred column and x below instead of recomputing them
  int preferredColumn = -1;
  f32 preferredX = -1.0f;
};

struct WrapPoint {
  int line = 0;
  int row = 0;
  int column = 0;  // bytes from the row's start
};

// --- Tails shared by the drivers ---
// Every cursor becomes a caret at its target (the first is the primary).
void InputMoveCursorsTo(InputState* state, App* app, Window* window, const CursorTarget* targets, int count);
// Every cursor keeps its anchor and moves its caret to its target.
void InputExtendCursorsTo(InputState* state, App* app, Window* window, const CursorTarget* targets, int count);

// Runs target(state, cursor) for every cursor with that cursor installed as the primary
// selection (the line and word functions read the primary caret); the state's own fields are
// restored after each. Targets live in the temp arena; null when it cannot hold them.
template <typename Target>
CursorTarget* InputTargetsWith(InputState* s, int* count, Target target) {
  base::Arena* temp = base::GetTempArena();
  CursorSelection* all = AllCursors(temp, s, count);
  auto* out = all ? static_cast<CursorTarget*>(temp->Push(u64(*count) * sizeof(CursorTarget), 8, true)) : nullptr;
  if (!out) return nullptr;
  Selection sel = s->selection;
  u8 reversed = s->selectionReversed, affinity = s->affinity;
  int column = s->preferredColumn;
  f32 x = s->preferredX;
  for (int i = 0; i < *count; i++) {
    s->selection = Selection{all[i].start, all[i].end};
    s->selectionReversed = all[i].reversed;
    s->preferredColumn = all[i].preferredColumn;
    s->preferredX = all[i].preferredX;
    s->affinity = i == 0 ? affinity : 0;
    out[i] = target(s, all[i]);
    s->selection = sel;
    s->selectionReversed = reversed;
    s->preferredColumn = column;
    s->preferredX = x;
    s->affinity = affinity;
  }
  return out;
}

// Moves every cursor (collapsing selections) to target(state, cursor).
template <typename Target>
void MoveAllCursors(InputState* s, App* app, Window* window, Target target) {
  int n = 0;
  CursorTarget* t = s ? InputTargetsWith(s, &n, target) : nullptr;
  if (t) InputMoveCursorsTo(s, app, window, t, n);
}

template <typename Target>
void AllCursorsWith(InputState* s, App* app, Window* window, bool extend, Target target) {
  int n = 0;
  CursorTarget* t = s ? InputTargetsWith(s, &n, target) : nullptr;
  if (!t) return;
  if (extend) InputExtendCursorsTo(s, app, window, t, n);
  else InputMoveCursorsTo(s, app, window, t, n);
}

template <typename Target>
void SelectAllCursorsTo(InputState* s, App* app, Window* window, Target target) {
  AllCursorsWith(s, app, window, true, target);
}

// The target of a caret moved by `rows` rows (negative up); *unchanged tells that it stayed on
// its row (the first or last one).
CursorTarget VerticalTargetFor(InputState* state, Window* window, int rows, int caret, bool* unchanged);
void MoveVertical(InputState* state, App* app, Window* window, int rows, bool collapse);
void SelectVertical(InputState* state, App* app, Window* window, int rows);
void AddCursorVertical(InputState* state, App* app, Window* window, int direction);
// The line, wrapped row and column of an offset.
WrapPoint WrapPointAt(InputState* state, int offset);

}  // namespace vorn
