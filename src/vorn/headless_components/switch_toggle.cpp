// Switches and toggles. A disabled control swallows mouse-down so a press on it does not reach
// whatever lies beneath (a row that would select, a dialog that would close). State styles
// resolve over the base, the control's own state first and disabled last.

#include "vorn/headless_components/switch_toggle.h"

#include "vorn/headless_components/base_widgets.h"
#include "vorn/runtime/accessibility.h"
#include "vorn/runtime/window.h"

namespace vorn {

namespace {

base::Arena* SwitchArena(Ctx* ctx) { return ctx ? ctx->arena : nullptr; }

// The toggled value assistive technology reads: 1 false, 2 true.
u8 SwitchToggled(bool on) { return on ? 2 : 1; }

// Serves the style types that have checked and disabled members; Toggle's styles name the first
// one pressed, so Toggle resolves its own.
template <class Styles>
void RefineSwitch(El* el, bool checked, bool disabled, const Styles* styles, const StateStyle* base) {
  // With neither styles nor a base the element is left unrefined; with only a base, the base still
  // applies.
  if (!styles && !base) return;
  StateStyle s = ResolveSwitchStyle(checked, disabled, base, styles ? &styles->checked : nullptr,
                                    styles ? &styles->disabled : nullptr);
  el->Refine(s.style, s.mask);
}

}  // namespace

// Shared by Switch and Toggle: sets up focus, then either swallows mouse-down or attaches the
// click. onChange is never attached to a disabled control.
void SwitchLikeActivation(El* el, Ctx* ctx, base::Str id, bool on, bool disabled, Listener onChange, int tabIndex,
                          bool tabStop, FocusHandle handle) {
  Window* w = ctx ? ctx->window : nullptr;
  // A disabled control with a handle skips the focus setup unless it holds the window's focus
  // right now. For example, handle 7 while focusedId is 7 goes on to ControlFocus, but with
  // focusedId 3, or without a window, it returns here. A handle of 0 always goes on.
  if (handle != 0 && disabled && (!w || w->focusedId != handle)) {
    el->StopMouseDown();
    return;
  }
  ControlFocus(el, handle, id, tabIndex, tabStop, disabled, w);
  // Reached by a disabled control that is still focused or has no handle: it went through the
  // focus setup but must still swallow the press and get no click.
  if (disabled) {
    el->StopMouseDown();
    return;
  }
  // The listener receives the state being asked for, not the current one: a switch that is on
  // passes 0, one that is off passes 1. An argument the listener already carries is kept.
  if (!onChange.Empty()) el->OnClick(ListenerBindValue(onChange, on ? 0 : 1));
}

El* Switch::New(Ctx* ctx, base::Str id, bool checked, bool disabled, Listener onChange, const SwitchStyles* styles,
                const StateStyle* base, base::Str label, int tabIndex, bool tabStop, FocusHandle handle) {
  El* el = Div(SwitchArena(ctx));
  if (!el) return nullptr;
  el->PathClick(id)->Role(RoleSwitch)->AriaToggled(SwitchToggled(checked))->AriaDisabled(disabled);
  // Without a label none is set here, so the caller has to provide the accessible name some other
  // way.
  if (label.len > 0) el->AriaLabel(label);
  RefineSwitch(el, checked, disabled, styles, base);
  SwitchLikeActivation(el, ctx, id, checked, disabled, onChange, tabIndex, tabStop, handle);
  return el;
}

// The track is purely visual: it has no role, focus or click of its own, since the Switch element
// carries them. The thumb is built the same way.
El* SwitchTrack::New(Ctx* ctx, base::Str id, bool checked, bool disabled, const SwitchTrackStyles* styles,
                     const StateStyle* base) {
  El* el = Div(SwitchArena(ctx));
  if (!el) return nullptr;
  if (id.len > 0) el->Id(id);
  RefineSwitch(el, checked, disabled, styles, base);
  return el;
}

El* SwitchThumb::New(Ctx* ctx, bool checked, bool disabled, const SwitchThumbStyles* styles, const StateStyle* base) {
  El* el = Div(SwitchArena(ctx));
  if (!el) return nullptr;
  RefineSwitch(el, checked, disabled, styles, base);
  return el;
}

// Announced as a button with a toggled state rather than as a switch, but activation is the same:
// onClick receives 0 when pressed and 1 when not.
El* Toggle::New(Ctx* ctx, base::Str id, bool pressed, bool disabled, Listener onClick, const ToggleStyles* styles,
                const StateStyle* base, int tabIndex, bool tabStop, FocusHandle handle) {
  El* el = Div(SwitchArena(ctx));
  if (!el) return nullptr;
  el->Flex()->ItemsCenter()->JustifyCenter()->LineHeight(1.0f);
  el->PathClick(id)->Role(RoleButton)->AriaToggled(SwitchToggled(pressed))->AriaDisabled(disabled);
  if (styles || base) {
    // A pressed toggle resolves as a checked switch does: the same layer order.
    StateStyle s = ResolveSwitchStyle(pressed, disabled, base, styles ? &styles->pressed : nullptr,
                                      styles ? &styles->disabled : nullptr);
    el->Refine(s.style, s.mask);
  }
  SwitchLikeActivation(el, ctx, id, pressed, disabled, onClick, tabIndex, tabStop, handle);
  return el;
}

El* ToggleGroup::New(Ctx* ctx, base::Str id, u8 axis) {
  El* el = Div(SwitchArena(ctx));
  if (!el) return nullptr;
  if (id.len > 0) el->Id(id);
  // Axis 1 is announced as orientation 2, the value a vertical slider uses; every other axis value
  // gives 1. The group only sets the role and orientation; it does not link the toggles' pressed
  // states.
  return el->Role(RoleToolbar)->AriaOrientation(axis == 1 ? 2 : 1);
}

}  // namespace vorn
