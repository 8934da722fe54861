// The themed single-line field. IntoEl follows the field's build order: theme and metrics, the
// caption column, what the state keeps (paste handler, token presentation, the platform
// content type), the editor style, accessibility, the frame with its look, its children, the
// press listener, and the outermost element. A masked field never lets its value reach
// accessibility, with or without a content type, and the content type reaches the platform
// only while the field is focused in this window and editable.

#include "vorn/component/input.h"

#include "vorn/component/input_list_popup.h"
#include "vorn/component/input_token.h"
#include "vorn/component/list.h"
#include "vorn/component/touch_selection.h"
#include "vorn/component/translations.h"
#include "vorn/editor_view/editor_style.h"
#include "vorn/editor_view/input_element.h"
#include "vorn/elements/element.h"
#include "vorn/headless_components/dock_area.h"
#include "vorn/headless_components/layout_direction.h"
#include "vorn/runtime/focus.h"
#include "vorn/runtime/input_dispatch.h"
#include "vorn/runtime/text_content_type.h"
#include "vorn/theme/theme_state.h"

namespace vorn::component {

// --- Content types ---

namespace {

// Indexed by InputContentType up to birthdate_year; the cellular types report nothing.
const char* const kInputContentTokens[] = {
    "name",
    "honorific-prefix",
    "given-name",
    "additional-name",
    "family-name",
    "honorific-suffix",
    "nickname",
    "organization-title",
    "organization",
    "location",
    "street-address",
    "address-line1",
    "address-line2",
    "address-level2",
    "address-level1",
    "address-level1+2",
    "address-level3",
    "country-name",
    "postal-code",
    "tel",
    "email",
    "url",
    "cc-number",
    "cc-name",
    "cc-given-name",
    "cc-additional-name",
    "cc-family-name",
    "cc-csc",
    "cc-exp",
    "cc-exp-month",
    "cc-exp-year",
    "cc-type",
    "username",
    "password",
    "new-password",
    "one-time-code",
    "shipment-tracking-number",
    "flight-number",
    "date-time",
    "bday",
    "bday-day",
    "bday-month",
    "bday-year",
};
constexpr int kInputContentTokenCount = int(sizeof(kInputContentTokens) / sizeof(kInputContentTokens[0]));
static_assert(kInputContentTokenCount == ContentTypeCellularEid, "one token per content type before the cellular ones");

bool InputPasswordType(const Input& in) {
  return in.contentTypeSet && (in.contentType == ContentTypePassword || in.contentType == ContentTypeNewPassword);
}

}  // namespace

base::Str InputContentTypeToken(u8 type) {
  return type < kInputContentTokenCount ? base::Str(kInputContentTokens[type]) : base::Str();
}

// --- Metrics ---

InputMetrics InputMetricsOf(const Ctx* ctx, UiSize size) {
  InputMetrics m;  // medium, explicit pixels and any other kind
  if (size.kind == 1) m = InputMetrics{20, 4, 0, 12};
  else if (size.kind == 2) m = InputMetrics{24, 8, 2, 14};
  else if (size.kind == 4) m = InputMetrics{44, 12, 10, 16};
  m.height *= UiRem(ctx) / 16;
  return m;
}

// --- State written every frame ---

void InputApplyTokenHooks(InputState* state, const InputTokenHooks& hooks, bool password) {
  InlineTokenStore* store = state ? InputTokenStore(state, true) : nullptr;
  if (!store) return;
  store->render = hooks.render ? hooks.render : &DefaultInputTokenRender;
  store->renderData = hooks.render ? hooks.renderData : nullptr;
  store->onClick = hooks.onClick;
  store->clickData = hooks.clickData;
  store->onHover = hooks.onHover;
  store->hoverData = hooks.onHover ? hooks.hoverData : nullptr;
  store->password = password;
}

int InputFrameFocusHandle(InputState* state) {
  if (!state) return 0;
  if (state->frameFocusId == 0) state->frameFocusId = FocusHandleNew(static_cast<App*>(nullptr));
  return state->frameFocusId;
}

namespace {

// Whether the window's focused element is the handle's element or lies inside it.
bool InputFocusHolds(Window* w, int handle, int focused) {
  return handle != 0 && focused != 0 && (handle == focused || WindowFocusContains(w, handle, focused));
}

}  // namespace

bool InputTextFocused(Ctx* ctx, InputState* state, bool disabled) {
  if (!state || disabled) return false;
  Window* w = ctx ? ctx->window : nullptr;
  if (!w) return false;
  if (state->focused && state->window == w) return true;
  return InputFocusHolds(w, state->focusId, WindowFocusedId(w));
}

bool InputFrameFocused(Ctx* ctx, InputState* state, bool disabled) {
  if (InputTextFocused(ctx, state, disabled)) return true;
  if (!state || disabled || !ctx || !ctx->window) return false;
  return InputFocusHolds(ctx->window, InputFrameFocusHandle(state), WindowFocusedId(ctx->window));
}

namespace {

void InputPreventPressDefault(void*, Ctx* ctx, const void*) { WindowPreventDefault(ctx); }

}  // namespace

void InputKeepUnfocused(Ctx* ctx, El* frame, El* editor) {
  if (editor) editor->FocusId(0)->FocusOnPress(false)->TabStop(false);
  if (frame && ctx) frame->OnMouseDown(ListenerOf(ctx->self, &InputPreventPressDefault));
}

Button* ClearButton(Ctx* ctx) {
  Button* b = Button::New(ctx, base::Str("clean"));
  if (!b) return nullptr;
  return b->Text()->WithSize(UiSize::XSmall())->Icon(IconX)->TabStop(false)->AccessibilityLabel(Tr("Input.Clear"));
}

// --- Builder ---

Input* Input::New(Ctx* ctx, base::Str id, InputState* state) {
  Input* in = BuilderNew<Input>(ctx);
  if (!in) return nullptr;
  in->arena = CtxArena(ctx);
  in->ctx = ctx;
  in->id = id;
  in->state = state;
  return in;
}

#define VORN_INPUT_SET(name, type, field) \
  Input* Input::name(type v) {            \
    field = v;                            \
    return this;                          \
  }
VORN_INPUT_SET(Label, base::Str, label)
VORN_INPUT_SET(W, f32, width)
VORN_INPUT_SET(Prefix, El*, prefix)
VORN_INPUT_SET(Suffix, El*, suffix)
VORN_INPUT_SET(WithSize, UiSize, size)
VORN_INPUT_SET(Align, u8, align)
VORN_INPUT_SET(Disabled, bool, disabled)
VORN_INPUT_SET(Cleanable, bool, cleanable)
VORN_INPUT_SET(Masked, bool, masked)
VORN_INPUT_SET(MaskToggle, bool, maskToggle)
VORN_INPUT_SET(Appearance, bool, appearance)
VORN_INPUT_SET(FocusRing, bool, focusRing)
VORN_INPUT_SET(AccessibilityId, base::Str, accessibilityId)
VORN_INPUT_SET(AriaLabel, base::Str, ariaLabel)
VORN_INPUT_SET(OnChange, Listener, onChange)
VORN_INPUT_SET(OnFocus, Listener, onFocus)
VORN_INPUT_SET(OnClear, Listener, onClear)
VORN_INPUT_SET(OnToggleMask, Listener, onToggleMask)
VORN_INPUT_SET(List, component::List*, list)
#undef VORN_INPUT_SET

Input* Input::List(Entity<ListState> entity, const ListDelegate& delegate) {
  component::List* l = component::List::New(ctx, base::Str("suggestions"), entity);
  if (!l) return this;
  // Marked to sync, so the delegate's counts reach the list state before the popup measures it.
  l->WithDelegate(delegate);
  list = l;
  return this;
}

Input* Input::Readonly(bool b) {
  readOnly = b;
  if (state) state->readOnly = b;
  return this;
}
Input* Input::ContentType(u8 type) {
  contentType = type;
  contentTypeSet = true;
  return this;
}
Input* Input::Role(AccessibilityRole r) {
  role = r;
  roleSet = true;
  return this;
}
Input* Input::TextColor(Rgba c) {
  textColor = c;
  textColorSet = true;
  return this;
}

// --- IntoEl steps ---

namespace {

bool InputMaskingInEffect(const Input& in) { return in.masked || (in.state && in.state->masked); }

bool InputEditable(const Input& in) {
  return in.state && !in.disabled && !in.readOnly && !in.state->readOnly && !in.state->disabled;
}

// Step 4: paste handler, token presentation and, for the focused field, its content type.
void InputUpdateState(const Input& in) {
  InputState* s = in.state;
  bool editable = InputEditable(in);
  s->pasteHandler = editable ? in.pasteHandler : InputPasteHandler{};
  InputApplyTokenHooks(s, in.tokens, InputPasswordType(in));
  Window* w = in.ctx ? in.ctx->window : nullptr;
  if (!w || !s->focused || s->window != w || !editable) return;
  base::Str token = InputContentTypeToken(in.contentType);
  // A masked field without a type still asks for a password method, so that the input method
  // neither completes nor learns what is typed there.
  if (!in.contentTypeSet) token = InputMaskingInEffect(in) ? InputContentTypeToken(ContentTypePassword) : base::Str();
  WindowSetTextContentType(w, token);
}

// Step 5.
InputEditorStyle InputStyleOf(const Input& in, const Theme& t, const InputMetrics& m, bool rtl) {
  InputEditorStyle style;
  style.text_color = in.disabled ? t.muted_foreground : in.textColorSet ? in.textColor : t.foreground;
  style.placeholder_color = t.muted_foreground;
  style.caret_color = t.caret;
  style.selection_color = t.selection_background;
  style.selection_color.a = u8(f32(style.selection_color.a) * 0.4f);
  style.font_size = m.font;
  style.password = in.masked ? 1 : 0;
  style.align = in.align <= InputAlignRight ? i32(in.align) : rtl ? 2 : 0;
  return style;
}

// Step 6: the role, and the description the state carries for its element.
AccessibilityRole InputRoleOf(const Input& in) {
  if (in.roleSet) return in.role;
  if (!in.contentTypeSet && !InputMaskingInEffect(in)) return RoleTextInput;
  u8 type = in.contentTypeSet ? in.contentType : u8(ContentTypePassword);
  switch (type) {
    case ContentTypePassword:
    case ContentTypeNewPassword:
      return RolePasswordInput;
    case ContentTypeDateTime:
      return RoleDateTimeInput;
    case ContentTypeBirthdate:
      return RoleDateInput;
    case ContentTypeTelephoneNumber:
      return RolePhoneNumberInput;
    case ContentTypeEmailAddress:
      return RoleEmailInput;
    case ContentTypeUrl:
      return RoleUrlInput;
    default:
      return RoleTextInput;
  }
}

void InputDescribe(const Input& in) {
  InputState* s = in.state;
  u8 role = u8(InputRoleOf(in));
  base::Str label = in.ariaLabel.len > 0 ? in.ariaLabel : in.label.len > 0 ? in.label : s->placeholder;
  // A masked field keeps its value to itself whatever its content type says: announcing the
  // password role while reading the password out would defeat the mask.
  bool exposed = !InputPasswordType(in) && !InputMaskingInEffect(in);
  InputSetAccessibility(s, InputAccessibility::New(&role)
                               .WithLabel(label)
                               .WithPlaceholder(s->placeholder)
                               .WithAccessibilityId(in.accessibilityId)
                               .WithValueExposed(exposed));
}

// Steps 7 and 8.
El* InputFrame(Input& in, const Theme& t, const InputMetrics& m, bool rtl, bool captioned) {
  Ctx* ctx = in.ctx;
  InputState* s = in.state;
  El* frame = InputBase::New(ctx, in.id, !in.disabled, RoleNone);
  bool bound = !in.disabled && s;
  if (bound) frame->BindInput(s);
  frame->Flex();
  if (rtl) frame->FlexRowReverse();
  else frame->FlexRow();
  frame->ItemsCenter()->W(captioned ? kSizeFull : in.width)->H(m.height)->PadX(m.padX)->PadY(m.padY)->Gap(6);
  frame->Fg(in.textColorSet ? in.textColor : t.foreground)->ClipX();
  if (bound) {
    // The frame is a focus entry only so that its ring and border follow focus inside it; the
    // editor within is the one tab stop of the field.
    frame->FocusId(InputFrameFocusHandle(s))->FocusOnPress(false)->TabStop(false);
  }
  frame->FocusRing(in.appearance && in.focusRing);
  if (!in.appearance) return frame;
  frame->Radius(t.radius);
  frame->Bg(in.disabled ? ThemeTokenByKey(t, "muted.background") : BackgroundSolidOf(t.input_background));
  frame->Border(1, InputFrameFocused(ctx, s, in.disabled) ? t.ring : t.input_border);
  if (in.disabled) frame->Opacity(0.5f);
  return frame;
}

// Step 9.
void InputChildren(Input& in, El* frame, const InputEditorStyle& style) {
  Ctx* ctx = in.ctx;
  InputState* s = in.state;
  bool hasText = s && s->text.len > 0;
  bool masking = InputMaskingInEffect(in);
  if (in.prefix) frame->Child(in.prefix);
  El* editor = vorn::Input::New(ctx, s, style);
  if (in.disabled) InputKeepUnfocused(ctx, frame, editor);
  if (in.suffix || in.prefix || in.maskToggle || (in.cleanable && hasText))
    editor = Div(ctx->arena)->Flex1()->MinW(0)->Child(editor);
  frame->Child(editor);
  if (in.maskToggle) {
    Button* b = Button::New(ctx, base::Str("mask"));
    if (b) {
      const char* key = masking ? "Input.Show Password" : "Input.Hide Password";
      b->Text()->WithSize(UiSize::XSmall())->Icon(IconEye)->TabStop(false)->AccessibilityLabel(Tr(key));
      frame->Child(b->OnClick(in.onToggleMask)->IntoEl()->StopClick());
    }
  }
  if (in.cleanable && hasText && !in.disabled) {
    if (Button* b = ClearButton(ctx)) frame->Child(b->OnClick(in.onClear)->IntoEl()->StopClick());
  }
  if (in.suffix) frame->Child(in.suffix);
}

El* InputCaption(const Input& in, const Theme& t) {
  El* column = Div(in.arena)->Flex()->FlexCol()->GapX(4)->GapY(4)->W(in.width);
  // Element font sizes are scaled by rem / 16 when laid out; the caption stays 12 points.
  column->Child(TextEl(in.arena, in.label)->Font(12 * 16 / UiRem(in.ctx))->Fg(t.foreground));
  return column;
}

}  // namespace

El* Input::IntoEl() {
  const Theme& t = *ThemeNow(CtxApp(ctx));
  bool rtl = LayoutIsRtl(CtxApp(ctx));
  InputMetrics m = InputMetricsOf(ctx, size);
  bool captioned = label.len > 0;
  El* column = captioned ? InputCaption(*this, t) : nullptr;
  if (state) InputUpdateState(*this);
  InputEditorStyle style = InputStyleOf(*this, t, m, rtl);
  if (state) InputDescribe(*this);
  El* frame = InputFrame(*this, t, m, rtl, captioned);
  {
    IdScope scope(ctx, id);
    InputChildren(*this, frame, style);
  }
  Listener press = !onFocus.Empty() ? onFocus : onChange;
  if (!disabled && !press.Empty()) frame->OnClick(press);
  // The touch handles and edit menu first, then the right-click provider, as every text control.
  InputTouchSelectionLayer(ctx, frame, id, state);
  BindInputContextMenu(ctx, frame, id, state, disabled, menuBuilder, menuBuilderData);
  // Step 12: the suggestion popup's host takes the frame's place.
  El* field = frame;
  if (list) {
    if (postBuild && !column) postBuild(frame, postBuildData);
    field = InputListPopupAttach(*this, frame);
  } else if (state) {
    state->onEventFirst = Listener{};
    state->onAction = Listener{};
  }
  El* out = field;
  if (column) out = column->Child(field);
  if (postBuild && (column || !list)) postBuild(out, postBuildData);
  BuilderDone(this);
  return out;
}

}  // namespace vorn::component
