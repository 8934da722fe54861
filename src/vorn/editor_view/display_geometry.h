#pragma once
// Geometry of a multi-line input between and during frames: the height of a buffer line's block
// (its spacer rows above, its wrap rows, its spacer rows below), the document y of its top (the
// y before the scroll origin applies), a byte offset as a line and column, the empty room a code
// editor leaves under its last line, and the byte offset under a window point
// (InputIndexForPosition, declared with the state).

#include "vorn/base/types.h"
#include "vorn/editor_view/display_rows.h"
#include "vorn/text/fold_map.h"
#include "vorn/text/layout_mode.h"

namespace vorn {

struct InputState;

// The rows a fold map leaves: its line count less the hidden lines; 0 for a null map.
int FoldMapDisplayRowCount(const FoldMap* map);
bool LayoutModeIsFolding(const LayoutMode& mode);
bool LayoutModeIsActiveLineOnlyWhenFocused(const LayoutMode& mode);

// The height of the line's block; 0 for a line a fold hides (or out of range while folded).
f64 DisplayLineH(const InputState* state, int line, f64 lineHeight);
// The document y of the top of the line's block.
f64 DisplayRowDocY(const InputState* state, int line, f64 lineHeight);
// The offset clamped into the text and moved back to its character start, as a line and column.
BufferPoint InputOffsetToPoint(const InputState* state, int offset);
// Room under the last line: none when disabled, `rows` lines when rows >= 0, else half the
// viewport but at least three lines.
f32 InputEmptyBottomHeight(bool enabled, int rows, f32 viewportHeight, f32 lineHeight);

}  // namespace vorn
