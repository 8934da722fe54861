#pragma once
// The display rows of a multi-line input: buffer lines shown as their soft-wrap rows, lines a
// fold hides contributing none, and spacer rows that a provider asks for above or below a line.
// Rows above a line, the rows of a line, the line of a row and points in either coordinate
// system convert here; the code editor picks its visible lines with them, vertical caret motion
// moves through them and hit testing tells spacer rows from text rows.
//
//   InputDisplayRowBufferLine ── InputTextRowsAbove ── wrap tree RowsAbove + hidden fold runs
//   PrepareEditorSpacers (each build) ── provider ── runs ── AppendEditorSpacers (elements)

#include "vorn/base/arena.h"
#include "vorn/base/geometry.h"
#include "vorn/base/str.h"
#include "vorn/base/types.h"
#include "vorn/base/vec.h"
#include "vorn/editor_view/measured_wrap.h"
#include "vorn/elements/color.h"
#include "vorn/text/rope.h"

namespace vorn {

struct App;
struct Ctx;
struct El;
struct InputState;
struct Window;

// A const input seen as a display map. Every function taking one answers 0 (false, the origin,
// nothing) for a null input.
struct InputDisplayMapRef {
  const InputState* state = nullptr;
};
InputDisplayMapRef InputDisplayMap(const InputState* state);

struct BufferPoint {
  int line = 0;
  int column = 0;  // byte offset within the line
};

struct DisplayPoint {
  int row = 0;
  int column = 0;  // byte offset from the start of the wrap row
};

// What a provider asks for: `rows` blank rows above (1) or below (0) a buffer line.
struct SpacerItem {
  int line = 0;
  int rows = 0;
  u8 above = 0;
  u8 has_color = 0;
  Rgba color{};
};

// Called by the spacer refresh with the lines [start, end) of the whole text; appends items.
struct SpacerProvider {
  void (*fn)(const InputState* state, int start, int end, App* app, base::Arena* arena, base::ArenaVec<SpacerItem>* out,
             void* context) = nullptr;
  void* context = nullptr;
};

// One accepted item. Runs are sorted by line, runs above before runs below, then by `order`.
struct SpacerRun {
  int line = 0;
  int rows = 0;
  u8 above = 0;
  u8 has_color = 0;
  Rgba color{};
  int order = 0;        // the item's index in the provider's output
  int rows_before = 0;  // spacer rows of all earlier runs
  int first_row = 0;    // display row at which the run starts
};

// Owned by the input state once a provider is set.
struct InputSpacers {
  SpacerProvider provider;
  base::Vec<SpacerRun> runs;
  u64 built_key = 0;
  u64 version = 0;  // rises by 4 whenever the runs change
  u8 ready = 0;     // cleared to ask for a rebuild
  int total_rows = 0;
};

// Frees the input's spacer record (its destructor calls it).
void InputSpacersFree(InputState* state);

// Text rows (wrap rows, no spacers) of the visible lines before a line; the line is clamped to
// the text's lines.
int InputTextRowsAbove(const InputState* state, int line);
// Spacer rows of the runs on lines before the line (0 without spacer rows).
int InputSpacerRowsBefore(const InputState* state, int line);
int InputDisplayRowCount(InputDisplayMapRef map);
// False when the line is out of range, hidden, or the map is not ready; else out = {first text
// row, end text row}. out may be null.
bool InputBufferLineDisplayRows(InputDisplayMapRef map, int line, Selection* out);
// The first text row of a line; for a hidden line the row it collapses to.
int InputBufferLineDisplayRow(InputDisplayMapRef map, int line);
// The line a display row belongs to (spacer rows belong to their line); 0 out of range.
int InputDisplayRowBufferLine(InputDisplayMapRef map, int row);
DisplayPoint InputBufferToDisplayPoint(InputDisplayMapRef map, BufferPoint point);
BufferPoint InputDisplayToBufferPoint(InputDisplayMapRef map, DisplayPoint point);
// The line's text without its line break; empty for a line out of range.
base::Str InputSliceLine(const InputState* state, int line);
bool InputIsSpacerRow(InputDisplayMapRef map, int row);
const SpacerRun* SpacerRunAtRow(const InputState* state, int row);
// Changes whenever display rows may have changed.
u64 InputDisplayMapVersion(InputDisplayMapRef map);

void InputSetSpacerProvider(InputState* state, SpacerProvider provider, App* app, Window* window);
void InputRefreshSpacers(InputState* state, App* app, Window* window);
void InputSetWrappingIndent(InputState* state, App* app, Window* window, WrappingIndent indent);

// The code editor's spacer refresh, once per build: rebuilds the runs when the display changed
// or a rebuild was asked for. The provider's items live in `arena` (the temp arena when null).
void PrepareEditorSpacers(InputState* state, App* app, base::Arena* arena);
// Appends the spacer bands of line `line` placed on one side (above 1, below 0) to `parent`,
// each `lineHeight` × its rows tall.
void AppendEditorSpacers(Ctx* ctx, El* parent, const InputState* state, int line, u8 above, f32 lineHeight);

}  // namespace vorn
