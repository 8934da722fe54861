#pragma once
// Where the text area put its rows in the last frame, for the next frame's readers: hit testing,
// caret geometry, input-method windows, accessibility and the range-decoration painter. The
// record and everything it points to live in the frame arena; the state keeps a pointer and the
// window's frame number, and every query answers only while the record belongs to the window's
// most recently finished frame and to the state's current text, so no query reads a rewound
// arena.

#include "vorn/base/arena.h"
#include "vorn/base/geometry.h"
#include "vorn/base/types.h"
#include "vorn/base/vec.h"
#include "vorn/elements/color.h"
#include "vorn/text/rope.h"

namespace vorn {

struct El;
struct EditorUnderlay;
struct InputState;
struct InputTokenPiece;
struct PaintCtx;
struct RangeDecoration;
struct Window;

// One painted visual row.
struct RangeDecorationRow {
  El* el = nullptr;                         // a text element, or a div row of text pieces and chips
  const i32* map = nullptr;                 // the row's tab table, null when nothing was expanded
  const InputTokenPiece* pieces = nullptr;  // when drawn with chips
  i32 piece_count = 0;
  i32 row_start = 0;  // first byte of the row in the text
  i32 row_len = 0;
  i32 line_start = 0;  // first byte of the buffer line holding the row
  i32 line_len = 0;    // without its line break
  u8 first_of_line = 0;
  u8 last_of_line = 0;
};

// An outline made when the range decorations were painted: stroked when its width is positive,
// filled otherwise.
struct RangeDecorationPath {
  const base::PointF* points = nullptr;
  i32 point_count = 0;
  Rgba color{};
  f32 stroke_width = 0;
};

// The rows and decorations of one painted text area.
struct RangeDecorationPaint {
  const RangeDecoration* decorations = nullptr;
  i32 decoration_count = 0;
  RangeDecorationRow* rows = nullptr;  // in display order
  i32 row_count = 0;
  Rgba text_color{0, 0, 0, 255};
  f32 line_height = 0;
  base::Arena* arena = nullptr;
  RangeDecorationPath* paths = nullptr;
  i32 path_count = 0;
};

// One per painted text area, in the frame arena.
struct InputLastPaint {
  u64 text_version = 0;
  RangeDecorationPaint rows;  // its decoration list stays empty
  RangeDecorationPaint* decoration_paint = nullptr;
  u8 complex_rows = 0;  // some row has token pieces or per-character data
  EditorUnderlay* underlay = nullptr;
};

struct InputPaintedVisualRow {
  i32 row_start = 0, row_len = 0, line_start = 0, line_len = 0;
  u8 last_of_line = 0;
  Bounds bounds;      // the row element's laid-out bounds
  f32 ink_width = 0;  // a text row's text right edge minus the element's x; else 0
};

// The corners of one row's part of a range.
struct RangeCorners {
  base::PointF top_left, top_right, bottom_left, bottom_right;
};

// A full-width line background the underlay painted.
struct LineDecorationBackground {
  i32 line = 0;
  f32 x = 0, y = 0, width = 0, height = 0;
  Rgba color{};
};

// The record of the window's previous frame when it was made for the input's current text;
// null otherwise, and while a frame runs.
const InputLastPaint* InputLastPaintCurrent(const InputState* state, const Window* window);
// The horizontal extent [*left, *right) of a painted row's part [start, end) (text offsets): the
// range's rectangles in a text row, the union over the pieces it overlaps in a row of pieces and
// chips; false when nothing of it was drawn.
bool InputRowPartExtent(PaintCtx* pc, const RangeDecorationRow* row, int start, int end, f32* left, f32* right);
// The painted row holding a text offset (the row it starts when it ends another); null when no
// painted row holds it.
const RangeDecorationRow* InputLastPaintRowOf(const InputLastPaint* lp, int offset);
// The caret point (window x, and the y of its row's top) of a text offset in the rows the last
// frame painted; false when that frame is not current or painted no row holding the offset.
bool InputLastPaintCaretPoint(const InputState* state, Window* window, int offset, base::PointF* out);
// The byte range of every painted buffer line (rows that start a line), at most `capacity`
// written; returns the number of such rows.
int InputLastPaintedRows(const InputState* state, Window* window, Selection* out, int capacity);
// Fills out[i] for row entries i below `capacity` that have an element; returns the row count.
int InputLastVisualRows(const InputState* state, Window* window, InputPaintedVisualRow* out, int capacity);
// Appends the corners of a range over the painted rows; returns how many it appended.
int InputLastRangeCorners(const InputState* state, Window* window, Selection range, base::Vec<RangeCorners>* out);
int RangeDecorationCorners(PaintCtx* pc, const RangeDecorationPaint* rows, Selection range,
                           base::Vec<RangeCorners>* out);
// The counts of the frame's filled and stroked decoration paths; false (both 0) when stale.
bool InputLastRangeDecorationPaths(const InputState* state, Window* window, int* filled, int* stroked);
// The area text rows show in (without the gutter); false without an underlay.
bool InputLastTextMask(const InputState* state, Window* window, Bounds* out);
int InputLastLineDecorationBackgrounds(const InputState* state, Window* window, LineDecorationBackground* out,
                                       int capacity);
// The active line's bounds widened to the left by the underlay's extend.
bool InputLastActiveLine(const InputState* state, Window* window, Bounds* out);

}  // namespace vorn
