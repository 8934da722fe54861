// The small base widgets' builders. Disabled controls get no click listener; a disabled control
// keeps its focus id only while it holds the focus (so focus is not lost under the user), and is
// never a tab stop. State styles resolve into the element's refine slot.

#include "vorn/headless_components/base_widgets.h"

#include "vorn/elements/state_style.h"
#include "vorn/headless_components/motion_appear.h"
#include "vorn/runtime/window.h"

namespace vorn {

namespace {

// Builds unstyled div trees for accordion, avatar, button, checkbox, collapsible and combobox
// widgets. The plain builders finish their element in one call, while the accordion item, avatar
// and collapsible values gather children through chained setters and hand out their root at the
// end. Value-carrying listeners are bound to the next state while the element is built, so a click
// reports what the widget should become and nothing here stores that change. Setters that add
// children read the flags as they stand at that moment, so state has to be set before content.
base::Arena* ArenaOf(Ctx* ctx) { return ctx ? ctx->arena : nullptr; }

// The accessibility toggled value of a checkbox state: 1 false, 2 true, 3 mixed.
u8 ToggledOf(CheckboxState state) {
  if (state == CheckboxChecked) return 2;
  if (state == CheckboxIndeterminate) return 3;
  return 1;
}

void ApplyRefine(El* el, const StateStyle& s) { el->Refine(s.style, s.mask); }

// The checkbox style resolution over the three records of either styles type.
template <class Styles>
void RefineCheckbox(El* el, CheckboxState state, bool disabled, const Styles* styles, const StateStyle* base) {
  // Without a styles record and a base style the element's refine is left untouched. A record
  // alone or a base alone is enough to resolve.
  if (!styles && !base) return;
  ApplyRefine(el,
              ResolveCheckboxStyle(state, disabled, base, styles ? &styles->checked : nullptr,
                                   styles ? &styles->indeterminate : nullptr, styles ? &styles->disabled : nullptr));
}

}  // namespace

// --- Accordion ---

El* Accordion::New(Ctx* ctx, base::Str id) { return Div(ArenaOf(ctx))->Id(id)->Role(RoleGroup); }

El* AccordionTrigger::New(Ctx* ctx, base::Str id, bool open, bool disabled, Listener onToggle) {
  El* el = Div(ArenaOf(ctx))->PathClick(id)->Role(RoleButton)->AriaExpanded(open)->AriaDisabled(disabled);
  // The bound value is the opposite of the state drawn: an open item binds 0, a closed one 1. It
  // is fixed at build time, so the trigger must be rebuilt after the state changes.
  if (!disabled && !onToggle.Empty()) el->OnClick(ListenerBindValue(onToggle, open ? 0 : 1));
  return el;
}

El* AccordionHeader::New(Ctx* ctx, El* trigger, base::Str id, int level) {
  El* el = Div(ArenaOf(ctx));
  if (trigger) el->Child(trigger);
  // Without an id the header stays a plain div and level is ignored.
  if (id.s) el->Id(id)->Role(RoleHeading)->AriaLevel(level);
  return el;
}

El* AccordionPanel::New(Ctx* ctx, base::Str id) {
  El* el = Div(ArenaOf(ctx));
  if (id.s) el->Id(id)->Role(RoleRegion);
  return el;
}

AccordionItem AccordionItem::New(Ctx* ctx) {
  AccordionItem item;
  item.root = Div(ArenaOf(ctx))->FlexCol();
  return item;
}

// Call this, and KeepMounted, before Panel, which tests both flags at once and keeps no reference
// to a panel it drops.
AccordionItem& AccordionItem::Open(bool b) {
  open = b;
  return *this;
}

AccordionItem& AccordionItem::KeepMounted(bool b) {
  keepMounted = b;
  return *this;
}

// Children are appended in call order, so Header has to come before Panel for the trigger to sit
// on top.
AccordionItem& AccordionItem::Header(El* el) {
  if (el) root->Child(el);
  return *this;
}

AccordionItem& AccordionItem::Panel(El* el) {
  if (el && (open || keepMounted)) root->Child(el);
  return *this;
}

// --- Avatar ---

Avatar Avatar::New(Ctx* ctx) {
  Avatar a;
  a.root = Div(ArenaOf(ctx));
  return a;
}

Avatar& Avatar::Size(float f) {
  root->W(f)->H(f);
  return *this;
}

// Only stored; the choice between image and fallback waits for IntoEl, so the two setters may come
// in either order.
Avatar& Avatar::Image(El* el) {
  image = el;
  return *this;
}

Avatar& Avatar::Fallback(El* el) {
  fallback = el;
  return *this;
}

// Appends the chosen child to the root, so call it once per avatar. With neither part set the root
// is returned empty.
El* Avatar::IntoEl() {
  if (image) root->Child(image);
  else if (fallback) root->Child(fallback);
  return root;
}

El* AvatarImage::New(Ctx* ctx) { return Div(ArenaOf(ctx)); }
El* AvatarFallback::New(Ctx* ctx) { return Div(ArenaOf(ctx)); }

// --- Control helpers ---

El* ControlBox(base::Arena* arena, base::Str id) {
  return Div(arena)->Flex()->ItemsCenter()->JustifyCenter()->LineHeight(1.0f)->PathClick(id);
}

El* ControlFocus(El* el, FocusHandle handle, base::Str id, int tabIndex, bool tabStop, bool disabled, Window* w) {
  if (!el) return el;
  if (handle != 0) {
    // A null window counts as not focused. This early return also skips the tab index and tab
    // stop, leaving the element as the caller built it.
    if (disabled && (!w || handle != w->focusedId)) return el;
    el->FocusId(handle);
  } else {
    el->PathId(id);
  }
  // A disabled control that still holds the focus gets here with its focus id, but tabStop &&
  // !disabled keeps it out of the tab order.
  return el->TabIndex(tabIndex)->TabStop(tabStop && !disabled);
}

// --- Button ---

El* Button::New(Ctx* ctx, base::Str id, bool disabled, Listener onClick, bool focusable, const ButtonStyles* styles,
                bool selected) {
  El* el = Div(ArenaOf(ctx))->Flex()->ItemsCenter()->JustifyCenter()->LineHeight(1.0f);
  el->PathClick(id)->Role(RoleButton)->AriaDisabled(disabled)->SuppressTextSelection();
  // IsDisabled reads this flag back from the finished element; the accessibility value alone would
  // not answer it.
  if (disabled) el->elFlags |= ElDisabled;
  if (styles) {
    // A state that does not hold passes a null layer, so a selected, enabled button resolves from
    // {selected, null}.
    const StateStyle* layers[2] = {selected ? &styles->selected : nullptr, disabled ? &styles->disabled : nullptr};
    ApplyRefine(el, StateStyleResolve(StateStyle{}, layers, 2));
  }
  if (focusable) el->PathFocus(id);
  if (disabled) {
    // PathFocus above still gives the disabled button its focus path; only the tab stop is
    // withdrawn. The return below then leaves out the click listener.
    if (focusable) el->TabStop(false);
    return el;
  }
  if (!onClick.Empty()) el->OnClick(onClick);
  return el;
}

// In this file only Button::New sets the flag, so a disabled checkbox gives false here, as does
// null.
bool Button::IsDisabled(const El* el) { return el && (el->elFlags & ElDisabled); }

// --- Checkbox ---

bool CheckboxActivated(CheckboxState state) { return state != CheckboxChecked; }

El* Checkbox::New(Ctx* ctx, base::Str id, CheckboxState state, bool disabled, Listener onChange,
                  const CheckboxStyles* styles, const StateStyle* base, base::Str label, int tabIndex, bool tabStop,
                  FocusHandle handle, AccessibilityRole role) {
  El* el = Div(ArenaOf(ctx))->PathClick(id)->Role(role)->AriaToggled(ToggledOf(state))->AriaDisabled(disabled);
  if (label.s) el->AriaLabel(label);
  RefineCheckbox(el, state, disabled, styles, base);
  ControlFocus(el, handle, id, tabIndex, tabStop, disabled, ctx ? ctx->window : nullptr);
  // Binds the value a press leads to: checked binds 0, unchecked and indeterminate both bind 1, so
  // a mixed box becomes checked first.
  if (!disabled && !onChange.Empty()) el->OnClick(ListenerBindValue(onChange, CheckboxActivated(state) ? 1 : 0));
  return el;
}

// Purely visual: no id, role, focus or listener, since the enclosing checkbox carries those.
El* CheckboxIndicator::New(Ctx* ctx, CheckboxState state, bool disabled, const CheckboxIndicatorStyles* styles,
                           const StateStyle* base) {
  El* el = Div(ArenaOf(ctx));
  RefineCheckbox(el, state, disabled, styles, base);
  return el;
}

// --- Collapsible ---

Collapsible Collapsible::New(Ctx* ctx) {
  Collapsible c;
  c.root = Div(ArenaOf(ctx));
  // Kept because Content needs it to build the reveal.
  c.ctx = ctx;
  return c;
}

Collapsible& Collapsible::FlexCol() {
  root->FlexCol();
  return *this;
}

Collapsible& Collapsible::Open(bool b) {
  open = b;
  return *this;
}

// Must come before Content, which picks between reveal and plain child when it is called. Once
// enabled, the open flag no longer matters.
Collapsible& Collapsible::Reveal(base::Str id, float progress) {
  revealEnabled = true;
  revealId = id;
  revealProgress = progress;
  return *this;
}

Collapsible& Collapsible::Child(El* el) {
  if (el) root->Child(el);
  return *this;
}

Collapsible& Collapsible::Content(El* el) {
  // The reveal is built even while closed and even for a null el, since progress rather than open
  // decides what shows.
  if (revealEnabled) root->Child(MotionReveal::New(ctx, revealId, revealProgress, el));
  else if (open && el) root->Child(el);
  return *this;
}

// --- Combobox ---

El* Combobox::New(Ctx* ctx, base::Str id) {
  return Select::New(ctx, id, false, false, base::Str(), Listener{}, base::Str());
}

}  // namespace vorn
