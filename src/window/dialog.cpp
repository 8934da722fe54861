// The file manager's dialog widgets: buttons in three colour schemes, framed inputs, the compact
// search field and the standard modal dialog built from an AppDialogSpec. Everything is rebuilt
// each frame in the context's frame arena; the only state kept is the open dialog's cancel
// listener, copied into the window view so that Escape reaches it wherever the focus is.
#include "window/dialog.h"

#include "base/str_util.h"
#include "vorn/component/builder.h"
#include "vorn/component/button.h"
#include "vorn/component/dialog.h"
#include "vorn/component/icon.h"
#include "vorn/component/input.h"
#include "vorn/editor_view/editor_style.h"
#include "vorn/editor_view/input_element.h"
#include "vorn/elements/color.h"
#include "vorn/elements/element.h"
#include "vorn/runtime/accessibility.h"
#include "vorn/runtime/window.h"
#include "vorn/text/input_state.h"
#include "vorn/theme/theme.h"
#include "vorn/theme/theme_state.h"
#include "window/app_view.h"
#include "window/ui_style.h"

namespace {

using vorn::El;
using vorn::Rgba;

// Share of the border colour in the focus colour: a ring darker than a resting border that never
// shouts like the accent would.
constexpr float kFocusBorderMix = 0.55f;
// Hover fill of filled buttons: the fill leaning a little towards the label.
constexpr float kButtonHoverMix = 0.86f;
// The key hint sits between label and fill so it reads as secondary.
constexpr float kHintMix = 0.45f;
// All three button kinds share these measures: the framed kind applies them to the button itself,
// the filled kinds to the box inside the hover group.
constexpr float kButtonHeight = 28, kButtonMinWidth = 76, kButtonPadX = 12, kButtonRadius = 5;
// Filled kinds sit inside a 32-point hover group whose transparent border draws the focus ring
// one point outside the filled box.
constexpr float kButtonGroupHeight = 32, kButtonGroupRadius = 7;
constexpr float kDialogDefaultWidth = 420, kDialogRadius = 8;

// The colours of one button kind, settled before any element is built so that the label row and
// the box around it agree.
struct DialogButtonLook {
  Rgba fill, label, hover, pressed;
  bool framed;  // kind 0: one framed box
};

// The default kind returns early with theme colours for hover and press. The filled kinds set fill
// and label first, because the hover colour is mixed from both.
DialogButtonLook DialogButtonLookOf(const vorn::Theme& t, AppButtonKind kind) {
  DialogButtonLook look{t.background, t.foreground, {}, {}, false};
  if (kind == AppButtonDefault) {
    look.hover = t.muted_background;
    look.pressed = t.border;
    look.framed = true;
    return look;
  }
  if (kind == AppButtonPrimary) look.fill = t.foreground, look.label = t.background;
  // The danger label is white in every theme, while its fill comes from the theme.
  if (kind == AppButtonDanger) look.fill = t.danger_background, look.label = Rgba{255, 255, 255, 255};
  // The mix factor is the share of the first colour, so the hover fill is 86% fill and 14% label.
  look.hover = vorn::RgbaMixOklab(look.fill, look.label, kButtonHoverMix);
  look.pressed = look.fill;
  return look;
}

// The copy lets callers pass short-lived text, since the elements are read after the building
// function has returned. Empty text costs no allocation.
base::Str DialogArenaCopy(vorn::Ctx* ctx, base::Str s) {
  return s.len > 0 ? base::StrDup(vorn::CtxArena(ctx), s) : base::Str();
}

// "<base><suffix>" in the frame arena: element ids are read until the next frame.
base::Str DialogIdJoin(vorn::Ctx* ctx, base::Str base, const char* suffix) {
  return str::Join(vorn::CtxArena(ctx), base, base::Str(suffix), base::Str());
}

// The mask names the border colour alone, so gaining focus leaves the element's other style fields
// as they are.
vorn::StateStyle DialogFocusBorder(Rgba color) {
  vorn::StateStyle focus;
  focus.style.borderColor = color;
  focus.mask = vorn::StyleField::BorderColor;
  return focus;
}

// Label and hint are copied into the frame arena here. An empty hint adds no element and therefore
// no gap.
El* DialogButtonRow(vorn::Ctx* ctx, base::Str label, base::Str hint, const DialogButtonLook& look) {
  base::Arena* arena = vorn::CtxArena(ctx);
  El* row = vorn::Div(arena)->FlexRow()->ItemsCenter()->Gap(8);
  row->Child(vorn::TextEl(arena, DialogArenaCopy(ctx, label))->Font(13)->Medium()->Fg(look.label)->LineHeight(1.2f));
  if (hint.len > 0) {
    // The hint has 45% of the label colour and 55% of the fill, so it follows the button kind
    // without a colour of its own.
    Rgba hintColor = vorn::RgbaMixOklab(look.label, look.fill, kHintMix);
    row->Child(vorn::TextEl(arena, DialogArenaCopy(ctx, hint))->Font(11)->Fg(hintColor)->LineHeight(1.2f));
  }
  return row;
}

}  // namespace

// Buttons, framed inputs and the search field take their focus colour from here, which keeps them
// alike. The result is 55% border colour and 45% foreground.
vorn::Rgba AppFocusBorder(const vorn::Theme& theme) {
  return vorn::RgbaMixOklab(theme.border, theme.foreground, kFocusBorderMix);
}

// The kit button supplies clicks, focus and the accessible name, while its ghost style and
// disabled focus ring leave the drawing to this function. The framed kind paints the button
// itself; filled kinds paint a box inside it. The accessible name is the label without the key
// hint.
vorn::El* AppButtonEl(vorn::Ctx* ctx, base::Str id, base::Str label, AppButtonKind kind, vorn::Listener onClick,
                      base::Str hint, bool disabled) {
  const vorn::Theme& t = *vorn::ThemeNow(vorn::CtxApp(ctx));
  DialogButtonLook look = DialogButtonLookOf(t, kind);
  El* row = DialogButtonRow(ctx, label, hint, look);
  vorn::component::Button* b = vorn::component::Button::New(ctx, id)
                                   ->Ghost()
                                   ->FocusRing(false)
                                   ->AccessibilityLabel(DialogArenaCopy(ctx, label))
                                   ->Disabled(disabled)
                                   ->OnClick(onClick);
  Rgba clear = vorn::RgbaTransparent();
  El* el = nullptr;
  if (look.framed) {
    el = b->Child(row)->IntoEl();
    el->Bg(vorn::BackgroundSolidOf(look.fill))->H(kButtonHeight)->MinW(kButtonMinWidth)->PadX(kButtonPadX);
    el->Radius(kButtonRadius)->Corners(kButtonRadius, kButtonRadius, kButtonRadius, kButtonRadius);
    el->Border(1, t.border);
    // A disabled button gets no hover or pressed colours, so it does not look as if it would
    // respond.
    if (!disabled) el->HoverBg(vorn::BackgroundSolidOf(look.hover))->ActiveBg(vorn::BackgroundSolidOf(look.pressed));
  } else {
    // The filled box is 28 points high inside a 32-point group. That leaves 2 points above and
    // below: 1 for the group's border and 1 of space between the border and the fill.
    El* inner = vorn::Div(vorn::CtxArena(ctx))
                    ->Flex()
                    ->ItemsCenter()
                    ->JustifyCenter()
                    ->H(kButtonHeight)
                    ->MinW(kButtonMinWidth)
                    ->PadX(kButtonPadX)
                    ->Radius(kButtonRadius)
                    ->Bg(vorn::BackgroundSolidOf(look.fill))
                    ->Child(row);
    // The fill follows the hover of the outer group, so it also changes while the pointer is on
    // the narrow margin around the box.
    if (!disabled) inner->GroupHoverBg(vorn::BackgroundSolidOf(look.hover));
    el = b->Child(inner)->IntoEl();
    // One point of side padding gives the focus ring the same distance from the fill at the sides
    // as above and below.
    el->Group()->Bg(vorn::BackgroundSolidOf(clear))->H(kButtonGroupHeight)->PadX(1);
    el->Radius(kButtonGroupRadius)
        ->Corners(kButtonGroupRadius, kButtonGroupRadius, kButtonGroupRadius, kButtonGroupRadius);
    // The border is always laid out, just transparent, so focus recolours it without moving
    // anything. Clear hover and pressed backgrounds keep the margin around the fill unpainted.
    el->Border(1, clear)->HoverBg(vorn::BackgroundSolidOf(clear))->ActiveBg(vorn::BackgroundSolidOf(clear));
  }
  // This comes after both branches because el is in either case the element that carries the
  // border: the framed box or the outer group.
  el->Focus(DialogFocusBorder(AppFocusBorder(t)))->Shrink0();
  if (disabled) el->Opacity(0.5f);
  return el;
}

// The caller decides whether the frame counts as focused, as the frame itself holds no state. Both
// states have a border 1 point wide, so a focus change does not shift the content. A null child
// gives an empty frame.
vorn::El* AppInputFrameEl(vorn::Ctx* ctx, bool focused, vorn::El* child) {
  const vorn::Theme& t = *vorn::ThemeNow(vorn::CtxApp(ctx));
  El* frame = vorn::Div(vorn::CtxArena(ctx))
                  ->FlexRow()
                  ->ItemsCenter()
                  ->WFrac(1)
                  ->MinH(30)
                  ->Radius(5)
                  ->Bg(vorn::BackgroundSolidOf(t.input_background))
                  ->Border(1, focused ? AppFocusBorder(t) : t.input_border)
                  ->ClipX();
  if (child) frame->Child(child);
  return frame;
}

// The kit input's own appearance and focus ring are turned off and AppInputFrameEl draws them
// instead, so there is a single border. The label serves twice: as the visible caption and as the
// input's accessible name.
vorn::El* AppInputEl(vorn::Ctx* ctx, base::Str id, vorn::InputState* state, base::Str label, bool password) {
  const vorn::Theme& t = *vorn::ThemeNow(vorn::CtxApp(ctx));
  base::Arena* arena = vorn::CtxArena(ctx);
  vorn::component::Input* input =
      vorn::component::Input::New(ctx, id, state)->Appearance(false)->FocusRing(false)->W(vorn::kSizeFull);
  // Masking hides the characters on screen; the content type separately marks the field as a
  // password.
  if (password) input->Masked(true)->ContentType(vorn::component::ContentTypePassword);
  if (label.len > 0) input->AriaLabel(DialogArenaCopy(ctx, label));  // the caption above it
  // A minimum width of 0 lets the box become narrower than its text, so long input stays within
  // the frame.
  El* box = vorn::Div(arena)->Grow(1)->MinW(0)->PadX(2)->Child(input->IntoEl());
  El* frame = AppInputFrameEl(ctx, vorn::component::InputFrameFocused(ctx, state, false), box);
  // Without a label the bare frame is returned, with no column or gap around it.
  if (label.len <= 0) return frame;
  El* caption = vorn::TextEl(arena, DialogArenaCopy(ctx, label))->Font(12)->Fg(t.muted_foreground);
  return vorn::Div(arena)->FlexCol()->WFrac(1)->Gap(4)->Child(caption)->Child(frame);
}

vorn::El* AppSearchFieldEl(vorn::Ctx* ctx, base::Str id, vorn::InputState* state) {
  const vorn::Theme& t = *vorn::ThemeNow(vorn::CtxApp(ctx));
  base::Arena* arena = vorn::CtxArena(ctx);
  bool focused = vorn::component::InputFrameFocused(ctx, state, false);
  // At rest the border below has the background's colour, so the field looks borderless yet keeps
  // the 1-point border that focus recolours.
  Rgba bg = focused ? t.input_background : t.muted_background;
  // Bound, so that the frame Tab lands on hands the keys to the text inside it.
  El* field = vorn::InputBase::New(ctx, id, true, vorn::RoleTextInput)
                  ->BindInput(state)
                  ->FlexRow()
                  ->WFrac(1)
                  ->H(26)
                  ->PadX(8)
                  ->Gap(6)
                  ->Radius(6)
                  ->ItemsCenter()
                  ->ClipX()
                  ->Bg(vorn::BackgroundSolidOf(bg))
                  ->Border(1, focused ? AppFocusBorder(t) : bg);
  if (state && state->placeholder.len > 0) field->AriaPlaceholder(state->placeholder);
  El* icon = vorn::component::Icon::New(ctx, vorn::IconSearch)->Size(13.0f)->Color(t.muted_foreground)->IntoEl();
  if (icon) field->Child(icon->Shrink0());
  // The text follows the user interface font size, unlike the fixed sizes of the dialog's own
  // texts.
  El* text = vorn::Input::New(ctx, state, AppInputStyle(t, float(UiFont())));
  field->Child(vorn::Div(arena)->Grow(1)->MinW(0)->Child(text));
  return field;
}

// --- The modal dialog ---

namespace {

// The row is exposed as a level 2 heading. The title takes the free width and is truncated when
// too long, so the close button, which does not shrink, keeps its place.
El* DialogTitleRow(vorn::Ctx* ctx, const AppDialogSpec& spec, base::Str baseId, const vorn::Theme& t) {
  base::Arena* arena = vorn::CtxArena(ctx);
  El* row = vorn::Div(arena)->FlexRow()->ItemsCenter()->WFrac(1)->Role(vorn::RoleHeading)->AriaLevel(2);
  row->Child(vorn::TextEl(arena, DialogArenaCopy(ctx, spec.title))
                 ->Font(15)
                 ->Semibold()
                 ->Fg(t.foreground)
                 ->LineHeight(1.3f)
                 ->Truncate()
                 ->Grow(1)
                 ->MinW(0));
  if (spec.showClose) {
    El* x = vorn::component::Icon::New(ctx, vorn::IconX)->Size(14.0f)->Color(t.muted_foreground)->IntoEl();
    // The close button runs the same listener as Cancel, so callers handle one way of dismissing
    // the dialog.
    El* close = vorn::component::Button::New(ctx, DialogIdJoin(ctx, baseId, "-close"))
                    ->Ghost()
                    ->FocusRing(false)
                    ->AccessibilityLabel("Close")
                    ->OnClick(spec.onCancel)
                    ->Child(x)
                    ->IntoEl();
    close->W(26)->H(26)->PadX(0)->Radius(5)->Corners(5, 5, 5, 5)->Shrink0();
    row->Child(close);
  }
  return row;
}

// Title, message and body are each optional and stacked in that order. The caller's body element
// is used directly, whereas title and message are copied into the arena.
El* DialogContent(vorn::Ctx* ctx, const AppDialogSpec& spec, base::Str baseId, const vorn::Theme& t) {
  base::Arena* arena = vorn::CtxArena(ctx);
  El* content = vorn::Div(arena)->FlexCol()->WFrac(1)->PadX(20)->PadY(18)->Gap(6);
  if (spec.title.len > 0) content->Child(DialogTitleRow(ctx, spec, baseId, t));
  if (spec.message.len > 0) {
    content->Child(vorn::TextEl(arena, DialogArenaCopy(ctx, spec.message))
                       ->Font(13)
                       ->Fg(t.muted_foreground)
                       ->LineHeight(1.5f)
                       ->Wrap()
                       ->WFrac(1));
  }
  if (spec.body) {
    // The extra 10 points separate the body from text above it and, with the column's gap of 6,
    // make 16. A body on its own starts at the content's padding.
    bool headed = spec.title.len > 0 || spec.message.len > 0;
    El* box = vorn::Div(arena)->WFrac(1)->PadT(headed ? 10 : 0)->Child(spec.body);
    // With a fixed height the body takes what title and message leave over. The minimum of 0 lets
    // it be smaller than its content, so a tall body does not force the dialog to grow.
    if (spec.height > 0) box->FlexCol()->Grow(1)->MinH(0);
    content->Child(box);
  }
  // The surface, this column and the body box must all grow for the fixed height to reach the
  // body; leaving out one of them breaks the chain.
  if (spec.height > 0) content->Grow(1)->MinH(0);
  return content;
}

// The extra button stands at the left and the spacer pushes what follows to the right edge: either
// the caller's footer or Cancel and then OK.
El* DialogFooter(vorn::Ctx* ctx, const AppDialogSpec& spec, base::Str baseId, const vorn::Theme& t) {
  El* footer = vorn::Div(vorn::CtxArena(ctx))
                   ->FlexRow()
                   ->ItemsCenter()
                   ->WFrac(1)
                   ->Gap(8)
                   ->PadX(12)
                   ->PadY(10)
                   ->BorderT(1, t.border);
  if (spec.extraLabel.len > 0) {
    footer->Child(AppButtonEl(ctx, DialogIdJoin(ctx, baseId, "-extra"), spec.extraLabel, AppButtonDefault, spec.onExtra,
                              base::Str(), false));
  }
  footer->Child(vorn::Div(vorn::CtxArena(ctx))->Grow(1));
  // A custom footer replaces Cancel and OK but not the extra button. The Enter binding in
  // AppDialogEl does not look at it, so enterOk still connects Enter to onOk.
  if (spec.footer) return footer->Child(spec.footer);
  base::Str cancel = spec.cancelLabel.len > 0 ? spec.cancelLabel : base::Str("Cancel");
  base::Str ok = spec.okLabel.len > 0 ? spec.okLabel : base::Str("OK");
  footer->Child(AppButtonEl(ctx, DialogIdJoin(ctx, baseId, "-cancel"), cancel, AppButtonDefault, spec.onCancel,
                            base::Str("Esc"), false));
  footer->Child(AppButtonEl(ctx, DialogIdJoin(ctx, baseId, "-ok"), ok, spec.okKind, spec.onOk,
                            spec.enterOk ? base::Str("Enter") : base::Str(), spec.okDisabled));
  return footer;
}

}  // namespace

// Content and footer are built into one surface, which is handed to the kit dialog for placement,
// entrance and key handling. The result is never null: a closed dialog, or one the kit does not
// create, yields an empty element that the caller can add as usual.
vorn::El* AppDialogEl(AppView* view, vorn::Ctx* ctx, const AppDialogSpec& spec) {
  base::Arena* arena = vorn::CtxArena(ctx);
  // Returning before the view is touched means that a closed dialog does not overwrite the cancel
  // listener of another one that is open in the same frame.
  if (!spec.open) return vorn::Div(arena);
  // The view has room for one listener, so when several open dialogs are built in a frame, the
  // last one built receives Escape.
  if (view) view->dialogCancel = spec.onCancel;
  const vorn::Theme& t = *vorn::ThemeNow(vorn::CtxApp(ctx));
  // The ids of the close button and the footer's own buttons extend this one: a spec id of
  // "rename" gives "dialog-rename" and "dialog-rename-ok". Two dialogs in one window therefore
  // need different spec ids.
  base::Str baseId = str::Join(arena, base::Str("dialog-"), spec.id, base::Str());
  // The kit dialog keeps its own ids for its layers and focus trap; the application's id names
  // the surface the dialog is made of.
  El* surface = vorn::Div(arena)->Id(baseId)->FlexCol()->WFrac(1);
  surface->Child(DialogContent(ctx, spec, baseId, t))->Child(DialogFooter(ctx, spec, baseId, t));
  if (spec.height > 0) surface->Grow(1)->MinH(0);

  vorn::component::Dialog* d = vorn::component::Dialog::New(ctx);
  if (!d) return vorn::Div(arena);
  d->Open(true)
      ->Title(DialogArenaCopy(ctx, spec.title))  // the surface draws it; a reader hears it as the name
      ->Surface(surface)
      ->W(spec.width > 0 ? spec.width : kDialogDefaultWidth)
      ->Radius(kDialogRadius)
      ->Entrance(vorn::component::DialogEntranceFadeSlide)
      ->OnCancel(spec.onCancel)
      ->OnClose(spec.onCancel);
  // The kit gets the OK listener only while OK is enabled, so Enter cannot confirm what the greyed
  // button refuses.
  if (spec.enterOk && !spec.okDisabled) d->OnOk(spec.onOk);
  // A height of 0 or less leaves the kit's height unset, and the grow rules on surface, content
  // and body are skipped under the same condition.
  if (spec.height > 0) d->H(spec.height);
  vorn::WindowSizeInfo size = vorn::WindowSize(ctx->window);
  El* el = d->IntoEl(vorn::component::WinSize{size.width, size.height});
  return el ? el : vorn::Div(arena);
}
