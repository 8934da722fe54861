// The input group's frame: it takes over its control's border, fill, focus ring and post-build
// hook, fades its own border and fill over the theme's fast duration, draws the halo outside the
// border, sizes itself from the rem unless a full-width addon row asks it to grow, and places the
// addons around the control; addon texts, icons and compact ghost buttons are styled here too.

#include "vorn/component/input_group.h"

#include "vorn/component/icon.h"
#include "vorn/component/progress.h"
#include "vorn/headless_components/layout_direction.h"
#include "vorn/headless_components/motion_step.h"
#include "vorn/runtime/accessibility.h"
#include "vorn/runtime/hit_records.h"
#include "vorn/runtime/input_dispatch.h"
#include "vorn/runtime/window.h"
#include "vorn/theme/theme.h"
#include "vorn/theme/theme_state.h"

namespace vorn::component {

namespace {

// The border and fill motions are both keyed by the group's id, so each adds its own salt. With
// one salt for both, the two colours would ask for the same motion key.
constexpr u32 kInputGroupBorderSalt = 0x1de554d1u;
constexpr u32 kInputGroupBackgroundSalt = 0x0662ae27u;

// α × f: the colour kept, its alpha scaled and cut to a whole number.
Rgba InputGroupAlpha(Rgba c, f32 f) {
  // An alpha of 255 at 0.5 gives 127.5 and is stored as 127; at 0.3 it gives 76.5 and is stored as
  // 76. The factor has to stay within 0..1, or the product may not fit the u8.
  c.a = u8(int(f32(c.a) * f));
  return c;
}

// The fixed height of a group holding a single-line input, in rems.
f32 InputGroupHeightRems(UiSize size) {
  // With a rem of 16, kinds 1, 2 and 4 give 20, 24 and 44 points, and any other kind gives 32.
  switch (size.kind) {
    case 1:
      return 1.25f;
    case 2:
      return 1.5f;
    case 4:
      return 2.75f;
    default:
      return 2;
  }
}

}  // namespace

f32 InputGroupEase(f32 t) {
  f32 v = gInputGroupEase.Sample(t);
  // Written as a negated comparison so that NaN, for which `v >= 0` is false, also ends up as 0. A
  // plain `v < 0` would let it through to the colour blend.
  if (!(v >= 0)) return 0;
  return v > 1 ? 1 : v;
}

El* InputGroupAddonChildEl(base::Arena* arena, El* element) {
  if (!element) return nullptr;
  const ElStyle& s = element->style;
  // One explicit width, height or fraction is enough to count as sized, and the icon then passes
  // through unwrapped.
  bool unsized = s.w == kSizeAuto && s.h == kSizeAuto && s.wFrac == 0 && s.hFrac == 0;
  if (element->kind != ElIcon || !unsized) return element;
  El* wrap = Div(arena);
  // If the wrapper cannot be made, the bare icon is still returned, so the addon keeps its child.
  if (!wrap) return element;
  return wrap->Font(16)->Shrink0()->Child(element);
}

// --- Appearance and host ---

InputGroupAppearance InputGroupAppearance::New(const Theme& theme, bool focused, bool disabled, bool invalid) {
  bool dark = theme.mode == ThemeModeDark;
  InputGroupAppearance a;
  // Disabled is tested before the mode, so a disabled dark group gets the stronger 0.8 fill and
  // not the usual 0.3. With an input border alpha of 255 that is 204 against 76; a light group is
  // transparent until disabled, when it gets 127.
  if (disabled) a.background = InputGroupAlpha(theme.input_border, dark ? 0.8f : 0.5f);
  else if (dark) a.background = InputGroupAlpha(theme.input_border, 0.3f);
  else a.background = RgbaTransparent();
  // Invalid is tested first and so wins over both focus and disabled: the danger border and halo
  // show even on an unfocused group. The background chosen above is left as it is.
  if (invalid) {
    a.border = theme.danger_background;
    a.halo = InputGroupAlpha(theme.danger_background, dark ? 0.4f : 0.2f);
    a.haloShown = true;
  } else if (disabled || !focused) {
    // The halo stays zeroed and haloShown false here, which is how IntoEl knows to add no halo
    // element.
    a.border = theme.input_border;
  } else {
    a.border = theme.ring;
    a.halo = InputGroupAlpha(theme.ring, 0.5f);
    a.haloShown = true;
  }
  return a;
}

void InputGroupHost::OnDown(InputGroupHost* host, Ctx* ctx, const MouseDownEvent* e) {
  if (!host || !host->state || !ctx) return;
  InputFocus(host->state, ctx->app, ctx->window);
  // A press on the text itself goes on to place the caret; one beside it (an addon, the padding)
  // must not go on to blur, as a press outside every text does, the text it has just focused.
  Window* w = ctx->window;
  if (w && e && InputAtPosition(&w->paint, e->x, e->y) != host->state) WindowPreventDefault(ctx);
}

// --- Group button ---

InputGroupButton* InputGroupButton::New(Ctx* ctx, base::Str id) {
  // The wrapper can exist with a null button if the inner one could not be made, so the setters
  // and RenderInGroup test the pointer before using it.
  InputGroupButton* g = BuilderNew<InputGroupButton>(ctx);
  if (!g) return nullptr;
  g->arena = CtxArena(ctx);
  g->ctx = ctx;
  g->button = Button::New(ctx, id);
  if (g->button) g->button->WithVariant(ButtonGhost);
  return g;
}

// Each generated setter does nothing when the button is null, which is also the state after
// RenderInGroup has spent it. The first name is the group button's setter and the last is the
// Button method it calls.
#define VORN_GROUP_BUTTON_FORWARD(name, type, call)  \
  InputGroupButton* InputGroupButton::name(type v) { \
    if (button) button->call(v);                     \
    return this;                                     \
  }
VORN_GROUP_BUTTON_FORWARD(Label, base::Str, Label)
VORN_GROUP_BUTTON_FORWARD(Tooltip, base::Str, Tooltip)
VORN_GROUP_BUTTON_FORWARD(TooltipShowDelay, int, TooltipShowDelay)
VORN_GROUP_BUTTON_FORWARD(AriaLabel, base::Str, AccessibilityLabel)
VORN_GROUP_BUTTON_FORWARD(WithVariant, u8, WithVariant)
VORN_GROUP_BUTTON_FORWARD(Disabled, bool, Disabled)
VORN_GROUP_BUTTON_FORWARD(Loading, bool, Loading)
VORN_GROUP_BUTTON_FORWARD(OnClick, Listener, OnClick)
VORN_GROUP_BUTTON_FORWARD(Child, El*, Child)
#undef VORN_GROUP_BUTTON_FORWARD

InputGroupButton* InputGroupButton::Icon(IconName name) {
  if (button) {
    button->icon = name;
    button->buttonIcon = nullptr;
  }
  return this;
}

InputGroupButton* InputGroupButton::Icon(base::Str path) {
  if (!button || path.len <= 0) return this;
  component::Icon* icon = component::Icon::Empty(ctx);
  if (icon) icon->Path(path);
  // If the icon object could not be made, both icon sources end up empty and the button shows no
  // icon, not the earlier one.
  button->buttonIcon = icon ? ButtonIcon::New(ctx, icon) : nullptr;
  button->icon = IconNone;
  return this;
}

InputGroupButton* InputGroupButton::Outline() {
  if (button) button->Outline();
  return this;
}

InputGroupButton* InputGroupButton::WithSize(UiSize s) {
  // Kept here and not forwarded, because RenderInGroup decides from it whether the button gets the
  // compact measures or the Button's own size.
  size = s;
  return this;
}

El* InputGroupButton::IntoEl() { return RenderInGroup(false); }

El* InputGroupButton::RenderInGroup(bool disabled) {
  El* el = nullptr;
  // Without an inner button an empty Div stands in. A second render comes this way too, since the
  // first one clears the pointer.
  if (!button) {
    el = Div(arena);
    BuilderDone(this);
    return el;
  }
  const Theme& t = *ThemeNow(CtxApp(ctx));
  f32 rem = UiRem(ctx);
  Button* b = button;
  bool off = disabled || b->disabled;
  if (off) b->disabled = true;
  // Worked out before IntoEl, because the label, children and icon can no longer be read once the
  // builder is spent. The result decides below between a square button and a padded one.
  bool iconOnly = b->label.len <= 0 && b->children.Size() == 0 && !b->leadingChild &&
                  (b->icon != IconNone || b->buttonIcon != nullptr);
  // A ghost button without an outline takes the group's own colours; other variants and outlined
  // ones keep theirs.
  bool plainGhost = b->variant == ButtonGhost && !b->outline;
  bool xsmall = size.kind == 1;
  bool compact = xsmall || size.kind == 2;
  if (compact) {
    // The size is set to medium and then text, gap and icon are overridden one by one; the height
    // follows on the built element. With a rem of 16, kind 1 has a gap of 4 and an icon of 14,
    // kind 2 a gap of 6 and an icon of 16.
    b->size = UiSize::Medium();
    b->textSize = 14;
    b->lineHeight = 20;
    b->gap = rem * (xsmall ? 0.25f : 0.375f);
    b->iconSize = xsmall ? rem * 0.875f : rem;
  } else {
    b->size = size;
  }
  if (plainGhost) {
    Rgba hover = t.mode == ThemeModeDark ? InputGroupAlpha(t.muted_background, 0.5f) : t.muted_background;
    // A selected button uses the full muted colour while pressed, even in dark mode, where hover
    // is at half alpha.
    Rgba active = b->selected ? t.muted_background : hover;
    b->Custom(ButtonCustomVariant::New(CtxApp(ctx))
                  .Color(RgbaTransparent())
                  .Foreground(t.foreground)
                  .Shadow(false)
                  .Hover(hover)
                  .Active(active));
  }
  if (off) b->focusRing = false;
  el = b->IntoEl();  // the button builder is spent from here on
  button = nullptr;
  if (!el) {
    BuilderDone(this);
    return nullptr;
  }
  if (plainGhost) {
    el->Fg(t.foreground);
    if (off) el->Opacity(0.5f);
  }
  el->Font(14)->Weight(500)->Shadows(nullptr, 0);
  // Every button of a group keeps one outer size, bordered or not.
  if (el->style.border < 1) el->Border(1, RgbaTransparent());
  if (compact) {
    // With a rem of 16 the height is 24 for kind 1 and 32 for kind 2. An icon-only button uses the
    // same number as its width and drops its padding, which makes it square.
    f32 h = rem * (xsmall ? 1.5f : 2);
    el->H(h)->Radius(xsmall ? t.radius * 0.5f : t.radius);
    if (iconOnly) el->W(h)->Pad(0);
    else el->PadX(rem * (xsmall ? 0.5f : 0.625f));
  }
  // The hook runs after all the styling above, so what it sets on the element comes last.
  if (postBuild) postBuild(el, postBuildData);
  BuilderDone(this);
  return el;
}

// --- Addon ---

InputGroupAddon* InputGroupAddon::New(Ctx* ctx, base::Str id) {
  InputGroupAddon* a = BuilderNew<InputGroupAddon>(ctx);
  if (!a) return nullptr;
  a->arena = CtxArena(ctx);
  a->ctx = ctx;
  a->id = id;
  return a;
}

InputGroupAddon* InputGroupAddon::Align(u8 alignment) {
  align = alignment;
  return this;
}

InputGroupAddon* InputGroupAddon::Child(El* el) {
  if (el && arena) children.Append(arena, InputGroupAddonChild{el, nullptr});
  return this;
}

InputGroupAddon* InputGroupAddon::Child(InputGroupButton* button) {
  // The builder is stored unrendered, because whether the group is disabled is known only when the
  // addon itself is rendered.
  if (button && arena) children.Append(arena, InputGroupAddonChild{nullptr, button});
  return this;
}

El* InputGroupAddon::IntoEl() { return RenderInGroup(false); }

El* InputGroupAddon::RenderInGroup(bool disabled) {
  const Theme& t = *ThemeNow(CtxApp(ctx));
  App* app = CtxApp(ctx);
  f32 rem = UiRem(ctx);
  f32 font = 14, padX = 10;
  // Each branch sets both values through the comma operator, so keep them in one statement:
  // without braces, a semicolon between them would leave the second assignment outside the `if`.
  // padX is used by the block alignments alone.
  if (size.kind == 1) font = 12, padX = 4;
  else if (size.kind == 2) font = 14, padX = 8;
  else if (size.kind == 4) font = 16, padX = 12;
  El* el = Div(arena);
  if (!el) {
    BuilderDone(this);
    return nullptr;
  }
  el->PathId(id)->Flex();
  // Right-to-left layouts reverse the row, so the children stay in the order they were added and
  // the first one sits at the right.
  if (LayoutIsRtl(app)) el->FlexRowReverse();
  else el->FlexRow();
  el->GapX(rem * 0.5f)->GapY(rem * 0.5f)->ItemsCenter()->JustifyCenter()->Shrink0()->Weight(500)->Font(font);
  el->Fg(t.muted_foreground)->Cursor(CursorIBeam);
  bool tight = size.kind == 1 || size.kind == 2;
  el->PadT(tight ? 0 : rem * 0.375f)->PadB(tight ? 0 : rem * 0.375f);
  // Inline addons get padding on the side away from the text. Block addons fill the width, pack
  // their children at the start and set their outer vertical padding again, so this switch has to
  // follow the general padding above: with a rem of 16, 8 points replace 6, or 0 when tight.
  switch (align) {
    case InputGroupAddonInlineStart:
      el->PadS(rem * 0.375f, app);
      break;
    case InputGroupAddonInlineEnd:
      el->PadE(rem * 0.375f, app);
      break;
    case InputGroupAddonBlockStart:
      el->W(kSizeFull)->JustifyFlexStart()->PadL(padX)->PadR(padX)->PadT(rem * 0.5f);
      break;
    case InputGroupAddonBlockEnd:
      el->W(kSizeFull)->JustifyFlexStart()->PadL(padX)->PadR(padX)->PadB(rem * 0.5f);
      break;
    default:
      break;
  }
  // Unlike a button's hook, this one runs before the children are added, so it sees the styled but
  // still empty element.
  if (postBuild) postBuild(el, postBuildData);
  for (InputGroupAddonChild& c : children) {
    El* child = c.button ? c.button->RenderInGroup(disabled) : InputGroupAddonChildEl(arena, c.element);
    if (child) el->Child(child);
  }
  BuilderDone(this);
  return el;
}

// --- Text ---

InputGroupText* InputGroupText::New(Ctx* ctx) {
  InputGroupText* g = BuilderNew<InputGroupText>(ctx);
  if (!g) return nullptr;
  g->arena = CtxArena(ctx);
  g->ctx = ctx;
  return g;
}

InputGroupText* InputGroupText::Child(El* el) {
  if (el && arena) children.Append(arena, el);
  return this;
}

El* InputGroupText::IntoEl() {
  const Theme& t = *ThemeNow(CtxApp(ctx));
  f32 rem = UiRem(ctx);
  El* el = Div(arena);
  if (!el) {
    BuilderDone(this);
    return nullptr;
  }
  el->Flex();
  if (LayoutIsRtl(CtxApp(ctx))) el->FlexRowReverse();
  else el->FlexRow();
  el->GapX(rem * 0.5f)->GapY(rem * 0.5f)->ItemsCenter()->Font(14)->Fg(t.muted_foreground);
  // Called before the children are appended, as in the addon.
  if (postBuild) postBuild(el, postBuildData);
  for (El* c : children) {
    if (El* child = InputGroupAddonChildEl(arena, c)) el->Child(child);
  }
  BuilderDone(this);
  return el;
}

// --- Group ---

InputGroup* InputGroup::New(Ctx* ctx, base::Str id) {
  InputGroup* g = BuilderNew<InputGroup>(ctx);
  if (!g) return nullptr;
  g->arena = CtxArena(ctx);
  g->ctx = ctx;
  g->id = id;
  return g;
}

InputGroup* InputGroup::Input(component::Input* control) {
  // The two overloads clear each other's pointer, so a group holds at most one control and the
  // last call wins. Passing null leaves the group without one.
  input = control;
  textarea = nullptr;
  return this;
}

InputGroup* InputGroup::Input(component::Textarea* control) {
  textarea = control;
  input = nullptr;
  return this;
}

InputGroup* InputGroup::Addon(InputGroupAddon* addon) {
  // The order of the calls is the order on screen among addons of the same alignment. The
  // alignment is read in IntoEl, so it may still change after this call.
  if (addon && arena) addons.Append(arena, addon);
  return this;
}

#define VORN_GROUP_SET(name, type, field) \
  InputGroup* InputGroup::name(type v) {  \
    field = v;                            \
    return this;                          \
  }
VORN_GROUP_SET(Disabled, bool, disabled)
VORN_GROUP_SET(Readonly, bool, readOnly)
VORN_GROUP_SET(Invalid, bool, invalid)
VORN_GROUP_SET(FocusRing, bool, focusRing)
VORN_GROUP_SET(AriaLabel, base::Str, ariaLabel)
VORN_GROUP_SET(WithSize, UiSize, size)
#undef VORN_GROUP_SET

El* InputGroup::IntoEl() {
  App* app = CtxApp(ctx);
  const Theme& t = *ThemeNow(app);
  bool rtl = LayoutIsRtl(app);
  f32 rem = UiRem(ctx);

  // The control gives up its frame to the group; its hook runs once its element exists.
  InputPostBuildFn controlHook = nullptr;
  void* controlHookData = nullptr;
  InputState* s = nullptr;
  bool controlDisabled = false;
  if (input) {
    // The hook is taken off the control so that its own IntoEl does not run it. It is called
    // further down, once the group has set its flex and padding on the element.
    controlHook = input->postBuild;
    controlHookData = input->postBuildData;
    input->postBuild = nullptr;
    input->postBuildData = nullptr;
    input->size = size;
    input->appearance = false;
    input->focusRing = false;
    // The flags are combined with "or": the group can disable a control or make it read-only, but
    // cannot lift what the control set for itself.
    input->disabled = input->disabled || disabled;
    input->readOnly = input->readOnly || readOnly;
    // Written to the lasting state on each build, so that clearing the flag later makes the text
    // editable again.
    if (input->state) input->state->readOnly = input->readOnly;
    controlDisabled = input->disabled;
    s = input->state;
  } else if (textarea) {
    controlHook = textarea->postBuild;
    controlHookData = textarea->postBuildData;
    textarea->postBuild = nullptr;
    textarea->postBuildData = nullptr;
    textarea->appearance = false;
    textarea->focusRing = false;
    textarea->disabled = textarea->disabled || disabled;
    textarea->readOnly = textarea->readOnly || readOnly;
    // A text area without an id borrows the group's.
    if (textarea->id.len <= 0) textarea->id = id;
    controlDisabled = textarea->disabled;
    s = textarea->state;
  }
  // A disabled control turns the whole group off too: look, opacity, addons and the press handler
  // all follow this value.
  bool off = disabled || controlDisabled;
  // The group is the control's frame: the control's own frame handle plays no part.
  bool focused = InputTextFocused(ctx, s, off);
  InputGroupAppearance look = InputGroupAppearance::New(t, focused, off, invalid);

  // The easing is a bare function pointer that carries no data, so the theme's curve reaches
  // InputGroupEase through this shared variable. It has to be set before the motions below are
  // asked for their values, and the groups share whichever curve was written last.
  gInputGroupEase = t.motion.ease_standard;
  motion::Transition fade;
  fade.duration = t.motion.duration_fast;
  fade.easing.kind = EasingFunction;
  fade.easing.function = &InputGroupEase;
  Rgba border =
      MotionValueWithStatus<Rgba>(ctx, ComponentMotionKey(id, kInputGroupBorderSalt), look.border, fade).value;
  Rgba fill =
      MotionValueWithStatus<Rgba>(ctx, ComponentMotionKey(id, kInputGroupBackgroundSalt), look.background, fade).value;

  bool inlineStart = false, inlineEnd = false, block = false;
  for (InputGroupAddon* a : addons) {
    if (a->align == InputGroupAddonInlineStart) inlineStart = true;
    else if (a->align == InputGroupAddonInlineEnd) inlineEnd = true;
    else if (a->align == InputGroupAddonBlockStart || a->align == InputGroupAddonBlockEnd) block = true;
  }
  // Has to be set before the control's IntoEl below, which spends the builder.
  if (input) input->width = kSizeFull;

  El* root = Div(arena);
  if (!root) {
    BuilderDone(this);
    return nullptr;
  }
  root->PathId(id)->Role(RoleGroup)->Flex()->FlexCol()->W(kSizeFull)->Radius(t.radius)->Border(1, border);
  root->Bg(BackgroundSolidOf(fill))->Fg(t.foreground);
  if (ariaLabel.len > 0) root->AriaLabel(ariaLabel);
  // Only a single-line input without block addons gets a fixed height. A text area or a block row
  // needs the frame to grow with its content.
  bool fixedHeight = input && !block;
  if (fixedHeight) root->H(InputGroupHeightRems(size) * rem);
  // The hook sees the root with its frame and size, but before the opacity, halo, press handler
  // and children are added.
  if (postBuild) postBuild(root, postBuildData);
  if (off) root->Opacity(0.5f);
  // The halo colour goes in directly and not through a motion, so it appears and disappears at
  // once while border and fill fade.
  if (look.haloShown && ThemeFocusRing(app) && focusRing) {
    El* halo = Div(arena);
    if (halo) {
      // The halo is absolute, so it takes no room in the column. Its radius is 3 larger than the
      // root's, matching the 3 points it reaches outward, so the corners stay parallel.
      halo->Absolute()->Top(-3)->Left(-3)->Bottom(-3)->Right(-3)->Radius(t.radius + 3)->Border(3, look.halo);
      root->Child(halo);
    }
  }
  // A group that is off, or whose control has no state, gets no press handler. The host is kept by
  // id across frames, so its state is refreshed here for a later press to reach the current text.
  if (s && !off) {
    Entity<InputGroupHost> host = ElementStateEntity<InputGroupHost>(ctx, id, base::Str("vorn::InputGroupHost"));
    if (InputGroupHost* h = EntityGet(app, host)) {
      h->state = s;
      root->OnMouseDown(Listen(host, &InputGroupHost::OnDown));
    }
  }

  El* row = Div(arena);
  if (row) {
    row->Flex();
    if (rtl) row->FlexRowReverse();
    else row->FlexRow();
    row->W(kSizeFull)->ItemsCenter();
    if (fixedHeight) row->H(kSizeFull);
  }
  // Has to come before any addon is rendered, since RenderInGroup derives font and padding from
  // the size. It replaces a size set on the addon itself.
  for (InputGroupAddon* a : addons) a->size = size;
  // The root is a column and its child order is the order on screen, so the block-start rows go in
  // before the control's row.
  for (InputGroupAddon* a : addons) {
    if (a->align == InputGroupAddonBlockStart) {
      if (El* e = a->RenderInGroup(off)) root->Child(e);
    }
  }
  auto inRow = [&](u8 align) {
    for (InputGroupAddon* a : addons) {
      if (a->align != align) continue;
      // Rendered even when the row could not be made, so the addon's builder is still finished;
      // its element is then dropped.
      El* e = a->RenderInGroup(off);
      if (e && row) row->Child(e);
    }
  };
  inRow(InputGroupAddonInlineStart);
  controlElement = nullptr;
  if (input) {
    controlElement = input->IntoEl();
    if (controlElement) {
      controlElement->Flex1();
      // Leaves half a rem between the text and an inline addon, 8 points with a rem of 16, on just
      // the sides that have one.
      if (inlineStart) controlElement->PadS(rem * 0.5f, app);
      if (inlineEnd) controlElement->PadE(rem * 0.5f, app);
    }
  } else if (textarea) {
    controlElement = textarea->IntoEl();
    // The text area starts at no less than 4 rems, 64 points with a rem of 16, and may grow from
    // there.
    if (controlElement) controlElement->Flex1()->MinH(rem * 4);
  }
  if (controlElement) {
    if (controlHook) controlHook(controlElement, controlHookData);
    if (row) row->Child(controlElement);
  }
  // The control builders are spent by their IntoEl, so the pointers are cleared to keep them from
  // being used again.
  input = nullptr;
  textarea = nullptr;
  // Added after the control so that these addons follow it in the row; a right-to-left layout
  // mirrors the whole row through its direction and needs no other order here.
  inRow(InputGroupAddonInlineEnd);
  if (row) root->Child(row);
  for (InputGroupAddon* a : addons) {
    if (a->align == InputGroupAddonBlockEnd) {
      if (El* e = a->RenderInGroup(off)) root->Child(e);
    }
  }
  BuilderDone(this);
  return root;
}

}  // namespace vorn::component
