#pragma once
// The window text selection as text: the format it copies in, its text in a format, the part one
// owner holds, the text gathered from participants, and whether anything is selected. The copy
// to the clipboard (WindowSelectionCopy) is one of the runtime's calls (text/runtime_services.h).
//
//   WindowSelectionCopy ── SelectedTextInto ── select-all view text
//                                            ├─ participants in document order
//                                            └─ CopyTextHitsFiltered over the painted range

#include "vorn/base/fmt.h"
#include "vorn/rich_text/source_range.h"
#include "vorn/runtime/app.h"
#include "vorn/text/text_selection.h"

namespace vorn {

struct PaintCtx;
struct Window;

// The selection's format: a single text view owner decides (HTML views copy plain text), else the
// default format.
SelectionFormat WindowSelectionFormat(Window* w);
// The default format (creating the selection).
void WindowSelectionSetFormat(Window* w, SelectionFormat format);
// At most capacity - 1 bytes, cut at a whole character, and a NUL; the bytes written.
int WindowSelectionTextAs(Window* w, char* dst, int capacity, SelectionFormat format);
int WindowSelectionText(Window* w, char* dst, int capacity);
// Whether the owner holds part of the selection, and that part as text.
bool WindowSelectionHasEntity(const Window* w, EntityId owner);
int WindowSelectionTextForEntity(Window* w, EntityId owner, char* dst, int capacity, SelectionFormat format);
// The selected text: a select-all view's whole text, else the participants' texts, else the
// painted range; into the builder when one is given (emptied first), else the buffer.
int SelectedTextInto(Window* w, App* app, char* dst, int capacity, base::StrBuilder* builder);

// The source range of the part of [start, end) that one view painted in the scope (its text hits
// with a source map): hits through their segments, atoms and blocks selected whole by their whole
// source; unmapped when any piece cannot be mapped.
SourceRangeSelection TextHitsSourceRange(const PaintCtx* pc, int start, int end, int scopeKey, EntityId view);

namespace TextSelection {
int SelectedText(Window* w, App* app, char* dst, int capacity);
// The window has a selection, or a listed participant holds one of its own.
bool HasSelection(Window* w, const App* app);
}  // namespace TextSelection

}  // namespace vorn
