// The styled code editor: the input configured for code editing, the Highlighter's body with
// paddings from the component size, and the frame look, touch selection and context menu on it.

#include "vorn/component/code_editor.h"

#include <algorithm>

#include "vorn/component/touch_selection.h"
#include "vorn/elements/element.h"
#include "vorn/text/input_accessibility.h"
#include "vorn/theme/theme_state.h"

namespace vorn::component {

// Turns the settings gathered on a per-frame builder into an editor element around an InputState
// the caller owns. The setters only store values; IntoEl does the work, first writing the mode
// flags into the input, then passing the settings to a Highlighter whose body it decorates.
// Because the input is written again on each IntoEl, the builder's fields decide its flags, not
// what the input held before. Each way out of IntoEl calls BuilderDone first.
EditorPaddings EditorPaddingsFor(UiSize size) {
  switch (size.kind) {
    case 1:
      return EditorPaddings{0, 4};
    case 2:
      return EditorPaddings{2, 8};
    case 4:
      return EditorPaddings{10, 12};
    default:
      return EditorPaddings{8, 10};
  }
}

// The fixed id also reaches the highlighter, touch selection and context menu, so several editors
// in one view are told apart through the overload below.
Editor* Editor::New(Ctx* ctx, InputState* input) { return New(ctx, base::Str("editor"), input); }

Editor* Editor::New(Ctx* ctx, base::Str id, InputState* input) {
  Editor* e = BuilderNew<Editor>(ctx);
  if (!e) return nullptr;
  e->arena = CtxArena(ctx);
  e->ctx = ctx;
  e->id = id;
  e->input = input;
  return e;
}

// Each use defines one setter that stores its argument unchecked; range checks wait until IntoEl.
#define VORN_EDITOR_SET(name, type, field) \
  Editor* Editor::name(type v) {           \
    field = v;                             \
    return this;                           \
  }
VORN_EDITOR_SET(H, f32, height)
VORN_EDITOR_SET(Font, f32, fontSize)
VORN_EDITOR_SET(FontFamily, base::Str, fontFamily)
VORN_EDITOR_SET(WithSize, UiSize, size)
VORN_EDITOR_SET(Appearance, bool, appearance)
VORN_EDITOR_SET(Bordered, bool, bordered)
VORN_EDITOR_SET(Disabled, bool, disabled)
VORN_EDITOR_SET(Readonly, bool, readOnly)
VORN_EDITOR_SET(TabIndex, int, tabIndex)
VORN_EDITOR_SET(Role, AccessibilityRole, role)
VORN_EDITOR_SET(AriaLabel, base::Str, ariaLabel)
VORN_EDITOR_SET(Language, base::Str, language)
VORN_EDITOR_SET(ActiveLine, bool, activeLine)
VORN_EDITOR_SET(IndentGuides, bool, indentGuides)
VORN_EDITOR_SET(Searchable, bool, searchable)
VORN_EDITOR_SET(Folding, bool, folding)
#undef VORN_EDITOR_SET

Editor* Editor::Decorations(const TextSpan* spans, int count) {
  // Only the pointer is kept, so the array must outlive the call to IntoEl; a negative count
  // becomes 0.
  decorations = spans;
  decorationCount = std::max(count, 0);
  return this;
}

Editor* Editor::Diagnostics(const Diagnostic* list, int count) {
  diagnostics = list;
  diagnosticCount = std::max(count, 0);
  return this;
}

Editor* Editor::GutterStyle(const component::GutterStyle& style) {
  gutter.ApplyOverrides(style);
  return this;
}

Editor* Editor::Refine(const Style& style, u32 mask) {
  refinement.Merge(style, mask);
  return this;
}

El* Editor::IntoEl() {
  if (!input) {
    El* empty = Div(arena);
    BuilderDone(this);
    return empty;
  }
  const Theme& t = *ThemeNow(CtxApp(ctx));
  // The code-editor mode itself is set by the Highlighter below, every frame.
  input->disabled = disabled;
  input->readOnly = readOnly;
  // The builder keeps its own handler, so the input gets it back on the first render that is
  // neither disabled nor read-only.
  input->pasteHandler = !disabled && !readOnly ? pasteHandler : InputPasteHandler{};

  Highlighter* h = Highlighter::New(ctx, id, input);
  if (!h) {
    BuilderDone(this);
    return Div(arena);
  }
  h->Decorations(decorations, decorationCount)
      ->ActiveLine(activeLine)
      ->IndentGuides(indentGuides)
      ->Searchable(searchable)
      ->Folding(folding)
      ->Diagnostics(diagnostics, diagnosticCount)
      ->FontFamily(fontFamily);
  if (language.len > 0) h->Language(language);
  // A height of 0, or a negative one other than kSizeFull, is not passed on.
  if (height > 0 || height == kSizeFull) h->H(height);
  if (fontSize > 0) h->Font(fontSize);
  // This points into the builder itself, so the builder must stay intact until h->IntoEl has run.
  h->gutterStyle = &gutter;

  if (input->editorPaddingsSet) {
    h->padLeft = input->editorPaddings[0];
    h->padRight = input->editorPaddings[1];
    h->padTop = input->editorPaddings[2];
    h->padBottom = input->editorPaddings[3];
  } else {
    EditorPaddings p = EditorPaddingsFor(size);
    // The gutter's side keeps close to the edge; the text's side gets the full padding.
    f32 gutterSide = std::min(p.horizontal, 6.0f);
    // With size kind 4 and the gutter on the left, top and bottom get 10, left min(12, 6) = 6 and
    // right 12; kind 1 gets 4 on both sides.
    h->padTop = p.vertical;
    h->padBottom = p.vertical;
    h->padLeft = input->gutterOnRight ? p.horizontal : gutterSide;
    h->padRight = input->gutterOnRight ? gutterSide : p.horizontal;
  }

  // A role whose byte is 0 is passed as null, as no role.
  u8 roleByte = u8(role);
  InputSetAccessibility(input, InputAccessibility::New(roleByte ? &roleByte : nullptr).WithLabel(ariaLabel));

  El* body = h->IntoEl();
  if (!body) {
    BuilderDone(this);
    return Div(arena);
  }
  body->TabIndex(tabIndex);
  if (appearance) body->Bg(BackgroundSolidOf(t.input_background));
  if (bordered) body->Border(1, t.input_border)->Radius(t.radius);
  if (disabled) body->Opacity(0.5f);
  // Applied after the themed look, so the caller's refinement has the last word over it.
  refinement.ApplyTo(body);
  InputTouchSelectionLayer(ctx, body, id, input);
  BindInputContextMenu(ctx, body, id, input, disabled, menuBuilder, menuBuilderData);
  BuilderDone(this);
  return body;
}

}  // namespace vorn::component
