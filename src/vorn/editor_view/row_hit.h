#pragma once
// The byte offset at an x within one row of an input line, measured through the row's text
// layout: the row's fragments (wrap_rows.h) walked, text shaped on one line with tabs at the
// input's stops, chips at their widths, and rows the last frame painted as one text element
// read back from that element. A row's alignment comes from where the last frame placed it.

#include "vorn/base/geometry.h"
#include "vorn/base/str.h"
#include "vorn/base/types.h"
#include "vorn/editor_view/wrap_rows.h"

namespace vorn {

struct InputState;
struct PaintCtx;
struct El;
struct RangeDecorationRow;

// The font size rows are measured in: the input's measuring size, else 14.
f32 InputRowFontSize(const InputState* state);
// The font bits rows are measured with (the last render's, as the wrap map measures).
u16 InputRowFontBits(const InputState* state);
// The line offset within the row at an x relative to the text origin.
int WrapRowIndexAt(PaintCtx* paint, const InputState* state, base::Str line, WrapRowSpan span, f64 x);
// The byte offset at x within a text holding tabs: a point anywhere on a tab lands before it.
int TabSourceAtX(PaintCtx* paint, const InputState* state, base::Str text, f64 x);
// The byte offset nearest x within a text of one line without tabs, in the input's font. A long
// text is not shaped whole (the platform's units overflow past about two million points): a
// printable ASCII text in a font proven fixed-pitch is counted, any other is walked in the pieces
// its width is summed from and only the piece holding x is asked.
int InputPlainIndexAt(PaintCtx* paint, const InputState* state, base::Str text, f64 x);
// The offset within a painted row at a window x and a y within its element; -1 when the row
// cannot tell (no element, or a text piece that cannot be hit).
int ShapedInputRowHit(PaintCtx* paint, const RangeDecorationRow* row, f32 x, f32 y);
// The byte offset at a window x and a y within a text element's text as it was painted; -1
// when the element has no text.
int InputPieceHit(PaintCtx* paint, const El* element, f32 x, f32 y);
// The caret point (window coordinates) of a text offset in a painted row, through its pieces.
base::PointF ShapedInputRowCaretPoint(PaintCtx* paint, const RangeDecorationRow* row, int offset, bool affinity);
// The row the last frame painted for the span when that frame is current and the row was drawn
// in several pieces or fonts (a plain re-measurement would not reproduce it); else null.
const RangeDecorationRow* ShapedRowFor(PaintCtx* paint, const InputState* state, WrapRowSpan span);
// The window x rows are measured from: the column's x plus the text offset once a text area's
// column was painted, else the x of the text element showing the input.
f32 InputRowsOriginX(const InputState* state);
// The x along a line (from its start, in double precision) shown at a window x: the window x
// from the rows' origin, plus the document x the rows are placed relative to.
f64 InputRowsDocX(const InputState* state, f32 windowX);
// Moves span.x to where the last frame painted the row; without such a row it leaves it alone.
void AlignWrapRow(PaintCtx* paint, const InputState* state, base::Str line, const int* row_starts, int row_count,
                  WrapRowSpan* span);

}  // namespace vorn
