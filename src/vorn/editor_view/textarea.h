#pragma once
// The multi-line text area and the code editor: every frame they turn an input state into a
// column of elements holding only the lines that can be seen (with fillers standing for the
// rest), their soft-wrapped rows, the caret, selections, spans and search washes, and keep the
// state's scroll offset, content height and auto-grow rows current. With soft wrap on, the rows
// depend on the width layout gives the column, so they are built a second time inside layout.
// Keys, pointer and input method reach the state through the window, never through listeners
// of these elements.
//
//   Textarea::New ── InputRenderBegin ── EditorGutterMeasure
//     ├─ soft wrap, outer pass: a column of the content height ── LayoutEditorColumn (after layout)
//     │                                                              └─ Textarea::New (nested)
//     └─ rows: visible line window ── spans ── last-paint record ── TextareaAppendLine (per line)

#include "vorn/base/types.h"
#include "vorn/editor_view/editor_style.h"
#include "vorn/editor_view/editor_underlay.h"
#include "vorn/elements/element.h"
#include "vorn/text/input_state.h"

namespace vorn {

struct PaintCtx;

struct Textarea {
  // The default style (every colour unset, font size 12) without line numbers.
  static El* New(Ctx* ctx, InputState* state);
  // The root element in the frame arena; lineNumbers asks for the line-number column.
  static El* New(Ctx* ctx, InputState* state, const InputEditorStyle& style, bool lineNumbers);
};

struct Editor {
  // The default style.
  static El* New(Ctx* ctx, InputState* state);
  // A text area whose line-number flag comes from the state's layout mode.
  static El* New(Ctx* ctx, InputState* state, const InputEditorStyle& style);
};

// The root's after-layout hook: builds the rows again for the width (and viewport) layout gave
// the column, adopts them and lays them out in place.
void LayoutEditorColumn(PaintCtx* pc, El* root, void* underlay);

}  // namespace vorn
