#pragma once
// What the editing model and the paint pass ask of an input's view: the line-start table of the
// text, the mask placeholder, fold upkeep after an edit, the y of an offset, and the per-frame
// caret services. Decorations and their upkeep after an edit are the editor view's, and soft wrap
// too (vorn/editor_view/text_services.h). Folds: fold_map.h.

#include "vorn/base/arena.h"
#include "vorn/base/geometry.h"
#include "vorn/base/str.h"
#include "vorn/base/types.h"
#include "vorn/base/vec.h"
#include "vorn/text/fold_map.h"
#include "vorn/text/rope.h"

namespace vorn {

struct InputState;
struct MaskPattern;
struct PaintCtx;
struct Window;

// The start offset of every logical line; count 0 only when the table could not be built.
struct InputLineStartsTable {
  int count = 0;
  const i32* starts = nullptr;
};

// Built on demand and kept until the state's version moves on.
InputLineStartsTable InputLineStarts(InputState* state);
// The number of lines of the text, from the line-start table (counted afresh when the table
// cannot be built); 0 for a null state.
int InputLinesLen(const InputState* state);
// The line holding the offset in a table: the last start at or before it (0 for an empty table).
int InputLineStartsLineOf(InputLineStartsTable table, int offset);
// Bytes of [s, s + len) that are neither printable ASCII (0x20 to 0x7E) nor a line feed.
i64 TextOddByteCount(const char* s, i64 len);
// Whether the whole text is printable ASCII and line feeds, so that a piece of one line measures
// by counting in a fixed-pitch font and a column is a byte count. Counted once, then kept by
// the edits themselves: asking costs nothing per keystroke on a line of megabytes.
bool InputTextIsPlainAscii(const InputState* state);
// The first of the longest lines of the text and its length in bytes (before its break); 0 and 0
// for a null state. Found once, then kept through edits: typing into a text of millions of lines
// does not measure every line again.
int InputLongestLine(InputState* state, int* length);
// The line around a byte offset (clamped into the text): its start and its end before the line
// break, from the line-start table, so that a very long line costs no scan of its bytes.
Selection InputLineAround(InputState* state, int offset);
// The document y of the top of the display row that shows the offset: folds, soft wrap (the
// caret's end-of-row affinity picks the upper row at a wrap boundary) and spacer rows counted;
// 0 when the line height is not positive.
f64 InputOffsetDisplayY(InputState* state, int offset, f32 lineHeight);
// For a pattern mask: the pattern with every non-literal shown as "_"; empty for other masks.
base::Str MaskPlaceholder(base::Arena* arena, const MaskPattern* mask);

// --- Rows, folds and scrolling asked for by caret motion ---

struct App;
// The motion that moved the caret: a reveal never scrolls against it.
enum InputMoveDir : u8 { InputMoveNone = 0, InputMoveBackward = 1, InputMoveForward = 2 };
// What a reveal keeps in view: the caret row only, or also the surrounding-line padding (code
// editors only).
enum InputScrollPadding : u8 { InputScrollPaddingRow = 0, InputScrollPaddingLines = 1 };

// Scroll offsets, caret reveal and the caret's remembered geometry
// (vorn/editor_view/caret_reveal.cpp; its pure rules: caret_reveal.h). A null state does nothing.
// Scrolls so that the caret at (x, document y) is visible; x below 0 leaves the horizontal
// scroll alone.
void InputScrollToCaretWithPaddingF64(InputState* state, f64 caretX, f64 caretY, InputMoveDir dir,
                                      InputScrollPadding padding);
void InputScrollToCaretWithPadding(InputState* state, f32 caretX, f32 caretY, InputMoveDir dir,
                                   InputScrollPadding padding);
// The reveal-row rule of caret_reveal.h, which the edit path's reveal applies with its own margin.
f64 InputRevealRowF64(f64 offset, f64 rowY, f32 rowHeight, f32 viewport, f32 edge);
// Padding lines when a direction is given, else the row only.
void InputScrollToCaret(InputState* state, f32 caretX, f32 caretY, InputMoveDir dir);
// Reveals the caret offset at the stored caret x; a single-line input only asks its element to.
void InputScrollToCursor(InputState* state, InputMoveDir dir);
// Reveals the row of an offset vertically only.
void InputScrollToOffset(InputState* state, int offset, InputMoveDir dir);
void InputScrollToOffsetWithPadding(InputState* state, int offset, InputMoveDir dir, InputScrollPadding padding);
// The x of an offset from its line's start (tabs at their stops) when soft wrap is off in a
// multi-line input focused in a window; -1 otherwise. Lines of any length: double precision.
f64 InputOffsetDocX(InputState* state, int offset);
// Scrolls sideways, only, so that the offset's x lies inside the visible width.
void InputRevealOffsetX(InputState* state, int offset);
// Clamps and stores new offsets (the stored ones when offset is null); true, and a redraw, when
// either changed. Offsets that are not finite are ignored.
bool InputUpdateScrollOffset(InputState* state, App* app, Window* window, const base::PointF* offset);
// The reveal edge of the input's surrounding-line setting for a viewport.
f32 InputLayoutCursorEdge(const InputState* state, f32 lineHeight, f32 viewportHeight);

// Keeps the caret in view after the viewport or line height changed; true when it scrolled.
bool InputRevealCaretOnResize(InputState* input, f32 viewportWidth, f32 viewportHeight, f32 lineHeight);
// Records the caret geometry after paint.
void InputRememberCaretGeometry(InputState* input);
// Asks the window to keep the caret area inside its fully visible bounds (every frame).
void InputRequestReveal(InputState* input, Window* window);
// Fills the input's overview-ruler marks, laid out over the rectangle for a content of the given
// height whose first row starts at topPadding (vorn/editor_view/editor_scrollbar.cpp).
void InputPaintOverviewRuler(InputState* input, PaintCtx* pc, f32 x, f32 y, f32 trackWidth, f32 trackHeight,
                             f64 contentHeightPlusTrackMinusViewport, f32 topPadding, f32 lineHeight);

}  // namespace vorn
