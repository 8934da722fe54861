// The shared frame of text inputs: mode views, the presentation snapshot and its refinements,
// the focusable frame element, and the resolution of the editor style against the theme. The
// caret colour resolves last, from the already resolved text colour, so a style that sets only
// its text colour draws its caret in that colour.

#include "vorn/editor_view/editor_style.h"

#include "vorn/runtime/accessibility.h"
#include "vorn/runtime/window.h"
#include "vorn/theme/base_theme.h"
#include "vorn/theme/semantic_tokens.h"

namespace vorn {

// Turns an InputState and the caller's styles into what a text input's frame and painting need.
// InputPresentation::Of takes a snapshot of the state, from which InputBase::New builds the frame
// element and has InputStyles::Apply refine it. The extras views hold only a pointer, so their
// answers follow the state as it changes. Colours go a separate way: both public resolvers pass
// their tokens to ResolveWith. A null state is accepted by each reader here.
InputModeKind InputModeKind::Of(const InputState* state) { return InputModeKind{state ? state->mode : u8(0)}; }

bool InputExtras::HasSemanticTokens() const { return state && state->semanticSpans.len > 0; }
bool InputExtras::HasDocumentColors() const { return state && state->documentColors.len > 0; }
bool InputExtras::HasHover() const { return state && state->hoverPopover.text.len > 0; }
bool InputExtras::HasInlineCompletion() const { return state && state->inlineCompletion.text.len > 0; }

EditorExtras EditorExtras::Of(const InputState* state) {
  // Dropping the pointer for other modes lets the queries below test for null alone and never look
  // at the mode.
  return EditorExtras{state && state->mode == InputCodeEditor ? state : nullptr};
}

bool EditorExtras::HasDefinition() const { return state && state->definitionProvider.definitions; }

bool EditorExtras::HasCodeActions() const {
  // Items of a session count on their own, even when no provider is registered.
  return state && (state->primaryCodeAction.list || state->codeActionProviders.len > 0 ||
                   state->codeActionSession.items.len > 0);
}

InputPresentation InputPresentation::Of(base::Arena* arena, const InputState* state) {
  InputPresentation p;
  if (!state) {
    p.disabled = 1;
    return p;
  }
  p.focus_id = u32(state->focusId);
  p.disabled = state->disabled;
  p.read_only = state->readOnly;
  p.loading = state->loading;
  // A pattern mask counts as masked even when the state's own masked flag is off.
  p.masked = state->masked || state->mask.kind == MaskKindPattern;
  p.multi_line = state->mode != InputSingleLine;
  p.code_editor = state->mode == InputCodeEditor;
  p.gutter_side = state->gutterOnRight;
  p.placeholder = state->placeholder;
  if (arena && state->maskSet) p.mask_placeholder = MaskPlaceholder(arena, &state->mask);
  return p;
}

InputStyles& InputStyles::Focused(const Style& style, u32 mask) {
  focused = style;
  focused_mask = mask;
  return *this;
}

InputStyles& InputStyles::Disabled(const Style& style, u32 mask) {
  disabled = style;
  disabled_mask = mask;
  return *this;
}

void InputStyles::Apply(const InputStyles* styles, El* el, bool focused, bool disabled) {
  if (!styles || !el) return;
  // Focused goes first, so where both refinements set the same field the disabled one wins.
  if (focused && styles->focused_mask) ElApplyStyleFields(el, styles->focused, styles->focused_mask);
  if (disabled && styles->disabled_mask) ElApplyStyleFields(el, styles->disabled, styles->disabled_mask);
}

El* InputBase::New(Ctx* ctx, base::Str id, bool enabled, u8 role) {
  El* el = Div(ctx->arena);
  if (enabled) el->PathId(id);
  else el->Id(id);
  return el->Role(role)->AriaDisabled(!enabled);
}

El* InputBase::New(Ctx* ctx, base::Str id, const InputPresentation& p, const InputStyles& styles) {
  // A read-only input also gets the plain id and the accessibility disabled mark, while the
  // disabled refinement below follows p.disabled alone.
  El* el = New(ctx, id, !p.disabled && !p.read_only, RoleTextInput)->FocusId(int(p.focus_id));
  // Focus id 0 stands for none; without that test an input lacking an id would match a window
  // whose focusedId is 0.
  bool focused = ctx->window && p.focus_id != 0 && u32(ctx->window->focusedId) == p.focus_id;
  InputStyles::Apply(&styles, el, focused, p.disabled);
  return el;
}

namespace {

Rgba AlphaTimes(Rgba c, f32 factor) {
  c.a = u8(f32(c.a) * factor);  // truncated
  return c;
}

// Only the five colours below are resolved; the other fields pass through as given. Since alpha 0
// means unset, a style cannot ask for a fully transparent colour here.
InputEditorStyle ResolveWith(const InputEditorStyle& style, const ColorTokens& colors) {
  InputEditorStyle r = style;
  if (r.text_color.a == 0) r.text_color = colors.foreground;
  if (r.placeholder_color.a == 0) r.placeholder_color = colors.muted_foreground;
  if (r.background_color.a == 0) r.background_color = colors.surface;
  // An opaque accent gives alpha 102 (255 * 0.4); one at 128 gives 51, cut from 51.2.
  if (r.selection_color.a == 0) r.selection_color = AlphaTimes(colors.accent, 0.4f);
  if (r.caret_color.a == 0) r.caret_color = r.text_color;
  return r;
}

}  // namespace

InputEditorStyle InputEditorStyleResolve(const InputEditorStyle& style, const SemanticThemeTokens& tokens) {
  return ResolveWith(style, tokens.colors);
}

InputEditorStyle InputEditorStyleResolveBase(const InputEditorStyle& style, const App* app) {
  const base_theme::Theme* global = BaseThemeGlobal(app);
  if (global) return ResolveWith(style, global->colors);
  return ResolveWith(style, ColorTokens());
}

}  // namespace vorn
