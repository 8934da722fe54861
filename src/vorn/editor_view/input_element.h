#pragma once
// The single-line input element: a focusable, clipping frame with the input key context and one
// child showing the text (plain, tab-expanded, masked as bullets, or as text pieces and token
// chips), the placeholder of an empty text, the caret, selection, marked text and washes. After
// layout the text scrolls horizontally so the caret stays in view. Keys, pointer and input
// method reach the state through the window; this element only draws and scrolls.

#include "vorn/base/arena.h"
#include "vorn/base/str.h"
#include "vorn/base/types.h"
#include "vorn/editor_view/editor_style.h"
#include "vorn/elements/element.h"
#include "vorn/text/input_state.h"

namespace vorn {

// What every input render starts from (the text area uses it too).
struct InputRenderRecord {
  InputEditorStyle style;  // unset colours resolved against the base theme
  f32 font_size = 12;
  f32 line_height = 20;
  f32 line_height_factor = 1;  // given to text elements, which multiply their font size by it
  base::Str text;
  bool caret_visible = false;
  bool focus_within = false;
};

// Hook data of the frame element: the caret's byte offset and its offset in the shown text.
struct InputCaretRecord {
  i32 caret = 0;
  i32 shown = 0;
};

struct Input {
  static El* New(Ctx* ctx, InputState* state);
  static El* New(Ctx* ctx, InputState* state, const InputEditorStyle& style);
};

InputRenderRecord InputRenderBegin(Ctx* ctx, InputState* state, const InputEditorStyle& style, bool editor);
// One bullet (U+2022) per code point; NUL-terminated, in the arena (heap when null).
base::Str InputMaskedText(base::Arena* arena, base::Str text);
bool InputMarkedRange(const InputState* state, Selection* out);
// The accessibility block of the state on the element that carries it: id "input-state", role,
// label, placeholder and id when set, the text as value when exposed and not masked, disabled.
void InputApplyAccessibility(El* el, const InputState* state, base::Str text, bool masked);
// The frame element's after-layout hook.
void InputSingleLinePrepaint(PaintCtx* pc, El* frame, void* caretRecord);

}  // namespace vorn
