// Collecting and merging the cursors of an editor state. Merging walks the cursors in start
// order: a cursor that starts after the last kept one ends opens a new entry, any other merges
// into it (so touching ranges and equal carets merge, carets one byte apart do not). The entry
// that took the old primary becomes the primary selection.

#include "vorn/text/input_cursors.h"

#include <cstdlib>

#include "vorn/text/input_state.h"

namespace vorn {

CursorSelection* AllCursors(base::Arena* arena, const InputState* state, int* count) {
  *count = 0;
  if (!state) return nullptr;
  int n = state->extraCursors.len + 1;
  auto* out = static_cast<CursorSelection*>(arena ? arena->Push(u64(n) * sizeof(CursorSelection), 8, false)
                                                  : std::malloc(size_t(n) * sizeof(CursorSelection)));
  if (!out) return nullptr;
  out[0] = CursorSelection{state->selection.start, state->selection.end, state->selectionReversed,
                           state->preferredColumn, state->preferredX};
  for (int i = 1; i < n; i++) out[i] = state->extraCursors[i - 1];
  *count = n;
  return out;
}

int* CursorOrderByStart(base::Arena* arena, const CursorSelection* cursors, int count) {
  if (count <= 0) return nullptr;
  auto* order = static_cast<int*>(arena ? arena->Push(u64(count) * sizeof(int), 8, false)
                                        : std::malloc(size_t(count) * sizeof(int)));
  if (!order) return nullptr;
  // Insertion sort keeps equal starts in their given order; cursor lists are short.
  for (int i = 0; i < count; i++) {
    int j = i;
    while (j > 0 && cursors[order[j - 1]].start > cursors[i].start) {
      order[j] = order[j - 1];
      j--;
    }
    order[j] = i;
  }
  return order;
}

void InputMergeOverlappingCursors(InputState* state) {
  if (!state || state->extraCursors.IsEmpty()) return;
  base::Arena* temp = base::GetTempArena();
  u64 mark = base::ArenaUsed(temp);
  int n = 0;
  CursorSelection* all = AllCursors(temp, state, &n);
  int* order = all ? CursorOrderByStart(temp, all, n) : nullptr;
  auto* out = order ? static_cast<CursorSelection*>(temp->Push(u64(n) * sizeof(CursorSelection), 8, false)) : nullptr;
  if (!out) {
    if (temp) temp->PopTo(mark);
    return;
  }
  int kept = 0, primaryAt = 0;
  for (int k = 0; k < n; k++) {
    const CursorSelection& c = all[order[k]];
    if (kept == 0 || c.start > out[kept - 1].end) {
      out[kept++] = c;
      if (order[k] == 0) primaryAt = kept - 1;
      continue;
    }
    CursorSelection& e = out[kept - 1];
    bool same = c.start == e.start && c.end == e.end;
    if (c.end > e.end) e.end = c.end;
    if (order[k] == 0) {
      e.reversed = c.reversed;
      primaryAt = kept - 1;
    }
    if (!same) {
      e.preferredColumn = -1;
      e.preferredX = -1.0f;
    }
  }
  const CursorSelection& p = out[primaryAt];
  state->selection = Selection{p.start, p.end};
  state->selectionReversed = p.reversed;
  state->preferredColumn = p.preferredColumn;
  state->preferredX = p.preferredX;
  state->extraCursors.Clear();
  for (int i = 0; i < kept; i++) {
    if (i != primaryAt) state->extraCursors.Append(out[i]);
  }
  temp->PopTo(mark);
}

int InputCursor(const InputState* state) {
  if (!state) return 0;
  return state->selectionReversed ? state->selection.start : state->selection.end;
}

int InputCursorCount(const InputState* state) { return state ? state->extraCursors.len + 1 : 0; }

}  // namespace vorn
