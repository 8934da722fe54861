#pragma once
// Folding as an input sees it: the commands that apply the fold map to a code editor with folding
// on (candidates, one line, all, one nesting level, whatever hides a position), the hooks that
// let an application style folds (a placeholder element after a folded line, a background behind
// folded lines), and hit tests over the fold icons and placeholders the code editor element
// recorded in its last build. Commands on any other input do nothing.
//
//   InputToggleFold / InputSetFolded / InputFoldAll / InputFoldAtLevel / InputUnfoldAt
//     ── FoldMap* (fold_map.h) ── AppInvalidate(window)

#include "vorn/base/geometry.h"
#include "vorn/base/str.h"
#include "vorn/base/types.h"
#include "vorn/elements/color.h"
#include "vorn/text/fold_map.h"
#include "vorn/text/rope.h"

namespace vorn {

struct App;
struct Ctx;
struct El;
struct InputState;
struct Window;

// A fold icon or placeholder as the code editor element placed it (window coordinates).
struct FoldHitRect {
  i32 line = 0;
  f32 x = 0, y = 0, width = 0, height = 0;
};

// Makes the element shown after a folded line's text (null for none). The user data belongs to
// whoever installed the renderer; drop releases it when the renderer is replaced or the state dies.
struct FoldPlaceholderRenderer {
  void* user_data = nullptr;
  El* (*render)(void* user_data, Ctx* ctx, int line) = nullptr;
  void (*drop)(void* user_data) = nullptr;
};

// --- Commands (code editor with folding on; the window, when given, is redrawn) ---

void InputSetFoldCandidates(InputState* state, const FoldRange* ranges, int count);
// The candidates of any input (null and 0 for a null state); count may be null.
const FoldRange* InputFoldCandidates(const InputState* state, int* count);
void InputToggleFold(InputState* state, App* app, Window* window, int line);
// False (and no redraw) when no candidate starts at the line.
bool InputSetFolded(InputState* state, App* app, Window* window, int line, bool folded);
void InputFoldAll(InputState* state, App* app, Window* window);
void InputUnfoldAll(InputState* state, App* app, Window* window);
// Folds exactly the candidates of one nesting level (1: the outermost) and unfolds the others.
void InputFoldAtLevel(InputState* state, App* app, Window* window, int level);
// Unfolds every fold that hides the line of the position; true when one was unfolded.
bool InputUnfoldAt(InputState* state, App* app, Window* window, RopePoint point);

// The edit path of a code editor with folding on: `removed` (of the text before the edit, starting
// on startLine) became `inserted`; folds on the edited lines open and later ones shift.
void InputFoldsAdjustForEdit(InputState* state, int startLine, base::Str removed, base::Str inserted);

// --- Hooks and hit tests ---

void InputSetFoldPlaceholderRenderer(InputState* state, FoldPlaceholderRenderer renderer);
// Null clears the colour.
void InputSetFoldBackground(InputState* state, const Rgba* colour);
// The first folded-line background the last frame painted; false when there was none.
bool InputLastFoldBackground(const InputState* state, Bounds* out);
// The line of the first recorded icon, respectively placeholder, with a positive size that
// contains the point (right and bottom edges outside); -1 for none.
int InputFoldIconAt(const InputState* state, f32 x, f32 y);
int InputFoldPlaceholderAt(const InputState* state, f32 x, f32 y);

}  // namespace vorn
