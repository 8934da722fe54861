// The themed multi-line field. IntoEl: editor style, what the state keeps (paste handler, token
// presentation, soft wrap, rows), the height (rows rounded up to whole device pixels), the
// viewport handed to the caret reveal, accessibility, the frame (bound for editing only when
// enabled, but always showing the state's text), the kit text area, the look, scrolling and the
// press listener. The builder's read-only flag withholds the paste handler and nothing else:
// whether typing is allowed is the state's own read-only flag.

#include "vorn/component/text_area.h"

#include <algorithm>

#include "vorn/component/touch_selection.h"
#include "vorn/editor_view/editor_scroll.h"
#include "vorn/editor_view/editor_style.h"
#include "vorn/editor_view/editor_wheel.h"
#include "vorn/editor_view/textarea.h"
#include "vorn/elements/element.h"
#include "vorn/runtime/window.h"
#include "vorn/text/input_view.h"
#include "vorn/text/layout_mode.h"
#include "vorn/theme/theme_state.h"

namespace vorn::component {

f32 TextareaHeightForRows(const Ctx* ctx, int rows, f32 padY) {
  const Window* w = ctx ? ctx->window : nullptr;
  // The kit's rows are 1.25 rem high; 20 points at the default rem.
  f32 lineHeight = 1.25f * (w ? WindowRemSize(w) : 16);
  f32 dpi = w ? w->paint.dpi : 96;
  return InputCeilToDevicePixel(f32(std::max(rows, 1)) * lineHeight, dpi) + 2 * padY + 2;
}

Textarea* Textarea::New(Ctx* ctx, base::Str id, InputState* state) {
  Textarea* t = BuilderNew<Textarea>(ctx);
  if (!t) return nullptr;
  t->arena = CtxArena(ctx);
  t->ctx = ctx;
  t->id = id;
  t->state = state;
  return t;
}

#define VORN_TEXTAREA_SET(name, type, field) \
  Textarea* Textarea::name(type v) {         \
    field = v;                               \
    return this;                             \
  }
VORN_TEXTAREA_SET(Rows, int, rows)
VORN_TEXTAREA_SET(WithSize, UiSize, size)
VORN_TEXTAREA_SET(H, f32, height)
VORN_TEXTAREA_SET(SoftWrap, bool, softWrap)
VORN_TEXTAREA_SET(Disabled, bool, disabled)
VORN_TEXTAREA_SET(Readonly, bool, readOnly)
VORN_TEXTAREA_SET(Appearance, bool, appearance)
VORN_TEXTAREA_SET(Bordered, bool, bordered)
VORN_TEXTAREA_SET(FocusRing, bool, focusRing)
VORN_TEXTAREA_SET(Role, AccessibilityRole, role)
VORN_TEXTAREA_SET(AriaLabel, base::Str, ariaLabel)
VORN_TEXTAREA_SET(AccessibilityId, base::Str, accessibilityId)
VORN_TEXTAREA_SET(OnFocus, Listener, onFocus)
#undef VORN_TEXTAREA_SET

namespace {

InputEditorStyle TextareaStyleOf(const Theme& t, const InputMetrics& m) {
  InputEditorStyle style;
  style.text_color = t.foreground;
  style.placeholder_color = t.muted_foreground;
  style.background_color = t.input_background;
  style.caret_color = t.caret;
  style.selection_color = t.selection_background;
  style.selection_color.a = u8(f32(style.selection_color.a) * 0.4f);
  style.font_size = m.font;
  return style;
}

// Step 3: what the state keeps, and the rows the box shows.
int TextareaUpdateState(const Textarea& ta) {
  InputState* s = ta.state;
  bool editable = !ta.disabled && !ta.readOnly && !s->disabled && !s->readOnly;
  s->pasteHandler = editable ? ta.pasteHandler : InputPasteHandler{};
  InputApplyTokenHooks(s, ta.tokens, false);
  s->softWrap = ta.softWrap ? 1 : 0;
  if (ta.rows >= 1) {
    // A state that grows by itself keeps its own count; the builder's rows still size the box.
    if (s->layoutMode.kind != LayoutModeAutoGrow) LayoutModeSetRows(&s->layoutMode, ta.rows);
    return ta.rows;
  }
  int rows = LayoutModeRows(&s->layoutMode);
  if (s->layoutMode.maxRows > 0) rows = std::min(rows, s->layoutMode.maxRows);
  return std::max(rows, 1);
}

void TextareaDescribe(const Textarea& ta) {
  InputState* s = ta.state;
  u8 role = u8(ta.role);
  base::Str label = ta.ariaLabel.len > 0 ? ta.ariaLabel : s->placeholder;
  InputSetAccessibility(s, InputAccessibility::New(role ? &role : nullptr)
                               .WithLabel(label)
                               .WithPlaceholder(s->placeholder)
                               .WithAccessibilityId(ta.accessibilityId)
                               .WithValueExposed(true));
}

// Steps 8, 10, 11 and 13.
El* TextareaFrame(Textarea& ta, const Theme& t, const InputMetrics& m, f32 height, bool enabled) {
  InputState* s = ta.state;
  El* frame = InputBase::New(ta.ctx, ta.id, enabled, RoleNone);
  if (enabled) frame->BindInput(s);
  frame->W(kSizeFull)->H(height)->PadX(m.padX)->PadY(m.padY);
  if (s) {
    // A disabled area is not bound for editing but still shows (and selects) its text.
    frame->BindInputText(s)->ScrollY(InputLayoutScrollY(s))->ScrollFromPath();
    if (!ta.softWrap) frame->ScrollX(f32(std::max(s->offsetX, 0.0)));
  }
  if (enabled) frame->FocusId(InputFrameFocusHandle(s))->FocusOnPress(false)->TabStop(false);
  bool ring = ta.appearance && ta.bordered && ta.focusRing;
  frame->FocusRing(ring);
  if (!ta.appearance) return frame;
  frame->Radius(t.radius)->Bg(BackgroundSolidOf(t.input_background));
  if (ta.bordered) frame->Border(1, InputFrameFocused(ta.ctx, s, ta.disabled) ? t.ring : t.input_border);
  return frame;
}

}  // namespace

El* Textarea::IntoEl() {
  const Theme& t = *ThemeNow(CtxApp(ctx));
  InputMetrics m = InputMetricsOf(ctx, size);
  InputEditorStyle style = TextareaStyleOf(t, m);
  int shownRows = state ? TextareaUpdateState(*this) : std::max(rows, 1);
  f32 h = height > 0 || height == kSizeFull ? height : TextareaHeightForRows(ctx, shownRows, m.padY);
  if (state && h > 0) {
    f32 inner = h - 2 * m.padY;
    InputRevealCaretOnResize(state, state->viewportW, inner, state->lineHeight);
    state->viewportH = inner;
  }
  bool enabled = state && !state->disabled && !disabled;
  if (state) TextareaDescribe(*this);
  El* frame = TextareaFrame(*this, t, m, h, enabled);
  El* editor = vorn::Textarea::New(ctx, state, style, false);
  // A rubber band pulled past an end shows as the text moved by it.
  f32 band = InputBouncePaint(state, ctx ? ctx->window : nullptr);
  if (band != 0) editor->PaintOffset(0, band);
  if (!enabled) InputKeepUnfocused(ctx, frame, editor);
  frame->Child(editor);
  InputTouchSelectionLayer(ctx, frame, id, state);
  BindInputContextMenu(ctx, frame, id, state, disabled, menuBuilder, menuBuilderData);
  // A disabled frame has no click identity of its own; the press still reaches its listener.
  if (!onFocus.Empty()) frame->PathClick(id)->OnClick(onFocus);
  if (postBuild) postBuild(frame, postBuildData);
  BuilderDone(this);
  return frame;
}

}  // namespace vorn::component
