// The input-level fold commands, fold hooks and fold hit tests. Commands act only on a code
// editor with folding on; they change the state's fold map and redraw the given window. Scratch
// lists (level walks, lines to unfold) live in the temp arena and are released before returning.

#include "vorn/text/input_folds.h"

#include "vorn/base/arena.h"
#include "vorn/runtime/window.h"
#include "vorn/text/input_state.h"
#include "vorn/text/input_view.h"

namespace vorn {

namespace {

bool FoldsEnabled(const InputState* s) {
  return s && s->layoutMode.kind == LayoutModeCodeEditor && s->layoutMode.folding;
}

// A scratch array of n ints in the temp arena, released when the scope ends.
struct FoldScratch {
  base::Arena* temp = base::GetTempArena();
  u64 mark = base::ArenaUsed(temp);
  int* items = nullptr;
  explicit FoldScratch(int n) {
    if (n > 0) items = static_cast<int*>(temp->Push(u64(n) * sizeof(int), alignof(int), false));
  }
  ~FoldScratch() { temp->PopTo(mark); }
  FoldScratch(const FoldScratch&) = delete;
  FoldScratch& operator=(const FoldScratch&) = delete;
};

int FoldHitAt(const base::Vec<FoldHitRect>& rects, f32 x, f32 y) {
  for (const FoldHitRect& r : rects) {
    if (!(r.width > 0 && r.height > 0)) continue;
    if (x >= r.x && x < r.x + r.width && y >= r.y && y < r.y + r.height) return r.line;
  }
  return -1;
}

// The byte offset of a position: its row's start plus its column, the text length for a row
// outside the text, moved back to a character start.
int FoldOffsetOfPoint(InputState* s, RopePoint point) {
  base::Str text = InputValue(s);
  i64 offset = text.len;
  if (point.row >= 0 && point.row < InputLinesLen(s)) offset = i64(InputLineStartOffset(s, point.row)) + point.column;
  if (offset < 0) offset = 0;
  if (offset > text.len) offset = text.len;
  return Utf8ClipLeft(text, int(offset));
}

}  // namespace

// --- Commands ---

void InputSetFoldCandidates(InputState* state, const FoldRange* ranges, int count) {
  if (FoldsEnabled(state)) FoldMapSetCandidates(&state->foldMap, ranges, count);
}

const FoldRange* InputFoldCandidates(const InputState* state, int* count) {
  if (count) *count = state ? state->foldMap.candidates.len : 0;
  return state ? state->foldMap.candidates.els : nullptr;
}

void InputToggleFold(InputState* state, App*, Window* window, int line) {
  if (!FoldsEnabled(state)) return;
  FoldMapToggle(&state->foldMap, line);
  AppInvalidate(window);
}

bool InputSetFolded(InputState* state, App*, Window* window, int line, bool folded) {
  if (!FoldsEnabled(state) || !FoldMapIsCandidate(&state->foldMap, line)) return false;
  FoldMapSetFolded(&state->foldMap, line, folded);
  AppInvalidate(window);
  return true;
}

void InputFoldAll(InputState* state, App*, Window* window) {
  if (!FoldsEnabled(state)) return;
  const base::Vec<FoldRange>& candidates = state->foldMap.candidates;
  FoldScratch lines(candidates.len);
  if (candidates.len > 0 && !lines.items) return;
  for (int i = 0; i < candidates.len; i++) lines.items[i] = candidates[i].start;
  FoldMapSetFoldedLines(&state->foldMap, lines.items, candidates.len);
  AppInvalidate(window);
}

void InputUnfoldAll(InputState* state, App*, Window* window) {
  if (!FoldsEnabled(state)) return;
  FoldMapClearFolds(&state->foldMap);
  AppInvalidate(window);
}

void InputFoldAtLevel(InputState* state, App*, Window* window, int level) {
  if (!FoldsEnabled(state)) return;
  const base::Vec<FoldRange>& candidates = state->foldMap.candidates;
  // A candidate nests in an earlier one whose end is at or past its own: the stack holds the
  // ends of the open ancestors, so its depth is the candidate's level minus one.
  FoldScratch ends(candidates.len);
  FoldScratch lines(candidates.len);
  if (candidates.len > 0 && (!ends.items || !lines.items)) return;
  int depth = 0, count = 0;
  for (const FoldRange& c : candidates) {
    while (depth > 0 && ends.items[depth - 1] < c.end) depth--;
    if (depth + 1 == level) lines.items[count++] = c.start;
    ends.items[depth++] = c.end;
  }
  FoldMapSetFoldedLines(&state->foldMap, lines.items, count);
  AppInvalidate(window);
}

bool InputUnfoldAt(InputState* state, App*, Window* window, RopePoint point) {
  if (!FoldsEnabled(state)) return false;
  InputLineStartsTable table = InputLineStarts(state);
  int offset = FoldOffsetOfPoint(state, point);
  int line = table.count > 0 ? InputLineStartsLineOf(table, offset) : RopeOffsetToPoint(InputValue(state), offset).row;
  const base::Vec<FoldRange>& folded = state->foldMap.folded;
  FoldScratch hiding(folded.len);
  if (!hiding.items) return false;
  int count = 0;
  for (const FoldRange& f : folded) {
    if (f.start < line && line < f.end) hiding.items[count++] = f.start;
  }
  if (count == 0) return false;
  for (int i = 0; i < count; i++) FoldMapSetFolded(&state->foldMap, hiding.items[i], false);
  AppInvalidate(window);
  return true;
}

void InputFoldsAdjustForEdit(InputState* state, int startLine, base::Str removed, base::Str inserted) {
  if (!FoldsEnabled(state)) return;
  int oldEndLine = startLine + RopeCountLineFeeds(removed.s, removed.len);
  int added = RopeCountLineFeeds(inserted.s, inserted.len);
  FoldMapAdjustForEdit(&state->foldMap, startLine, oldEndLine, startLine + added - oldEndLine);
}

// --- Hooks and hit tests ---

void InputSetFoldPlaceholderRenderer(InputState* state, FoldPlaceholderRenderer renderer) {
  if (!state) return;
  FoldPlaceholderRenderer& old = state->foldPlaceholderRenderer;
  // A renderer without a render function is stored without user data, so the old data is
  // released even when the new record names it: nothing would release it later.
  bool kept = old.user_data == renderer.user_data && renderer.render;
  if (old.drop && old.user_data && !kept) old.drop(old.user_data);
  if (!renderer.render) {
    renderer.user_data = nullptr;
    renderer.drop = nullptr;
  }
  old = renderer;
  AppInvalidate(state->window);
}

void InputSetFoldBackground(InputState* state, const Rgba* colour) {
  if (!state) return;
  state->foldBackgroundSet = colour != nullptr;
  state->foldBackground = colour ? *colour : Rgba{0, 0, 0, 255};
  AppInvalidate(state->window);
}

bool InputLastFoldBackground(const InputState* state, Bounds* out) {
  if (!state || !state->lastFoldBackgroundSet) return false;
  if (out) *out = state->lastFoldBackground;
  return true;
}

int InputFoldIconAt(const InputState* state, f32 x, f32 y) { return state ? FoldHitAt(state->foldIcons, x, y) : -1; }

int InputFoldPlaceholderAt(const InputState* state, f32 x, f32 y) {
  return state ? FoldHitAt(state->foldPlaceholders, x, y) : -1;
}

}  // namespace vorn
