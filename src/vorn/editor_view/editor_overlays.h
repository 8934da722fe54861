#pragma once
// The language-feature overlays of a text area or code editor: the inline (ghost) completion after
// the caret, with a row under its line for every further line of it; the underlines of diagnostics
// and of the go-to-definition link; the diagnostic and the hover word under the pointer, with the
// hover request's delay; and the anchor range whose painted bounds the hover and diagnostic
// popovers are placed against. The popovers themselves are the caller's components: this only
// keeps the state's fields they read current.
//
//   build ── Upkeep (inline completion asked when due) ── PlaceCompletion (line in view?)
//         ── per row: Row (underlines, link and anchor bounds) ── per line: GhostRows
//         ── CompletionBox (after the bottom filler; placed at the caret after layout)
//         ── Pointer (link, hovered diagnostic, hover request after 0.15 s)

#include "vorn/base/types.h"
#include "vorn/text/rope.h"

namespace vorn {

struct Ctx;
struct El;
struct InputState;
struct PaintCtx;
struct RangeDecorationRow;
struct TabShown;
struct TextareaBuild;

// A new word under the pointer waits this long before the hover provider is asked.
inline constexpr double kHoverDelay = 0.15;

// Once per build, before the rows: a disabled or read-only input drops its context menu and
// inline completion; another asks for a due inline completion (frames kept coming until it is).
void EditorOverlaysUpkeep(Ctx* ctx, InputState* state);
// Once the scroll is known: the line that shows the completion when the caret's line is in view,
// and the rows its further lines take under it (0 otherwise).
void EditorOverlaysPlaceCompletion(TextareaBuild* build);
// The completion's further lines, after the element of line `line` when it shows them.
void EditorOverlaysGhostRows(TextareaBuild* build, El* root, int line);
// The completion's first line over the text after the caret (after the bottom filler).
void EditorOverlaysCompletionBox(TextareaBuild* build, El* root);
// Diagnostic and link underlines of a row without chips, [rs, re) of the text shown through tabs;
// the painted bounds of the link and of the hover anchor are reported by the row that holds their
// start (or the first row of their line).
void EditorOverlaysRow(TextareaBuild* build, El* row, int rs, int re, bool firstOfLine, const TabShown& tabs);
// After the rows: the definition link, the hovered diagnostic and the hover request at the
// window's last pointer position.
void EditorOverlaysPointer(Ctx* ctx, InputState* state);

// The after-layout hook of the completion box: one point right of the caret, at its row's top.
void PositionInlineCompletion(PaintCtx* paint, El* box, void* record);

}  // namespace vorn
