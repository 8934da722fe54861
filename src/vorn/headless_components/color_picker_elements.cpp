// The colour picker's trigger with its keys, and the swatch element. The trigger's keys live in
// a key context the caller names ("ColorPicker" in the library), bound once per keymap generation
// per context; escape on a closed picker goes on to outer elements.

#include "vorn/elements/actions.h"
#include "vorn/headless_components/base_actions.h"
#include "vorn/headless_components/color_picker.h"
#include "vorn/headless_components/dialog.h"
#include "vorn/headless_components/select_trigger.h"
#include "vorn/runtime/keymap.h"
#include "vorn/runtime/window.h"

namespace vorn {

namespace {

ContextKeysBoundList gColorPickerBound;  // the key contexts that got enter

// Escape is the overlays' shared binding, so a context BaseInit already gave it is not bound twice.
void ColorPickerInitKeys(const char* context) {
  CancelInitKeys(context);
  if (ContextKeysBoundThisGeneration(&gColorPickerBound, KeyContextOf(base::Str(context)))) return;
  const KeyBinding enter{"enter", action::Confirm(), context, 0};
  KeymapBind(&enter, 1);
}

void BindTriggerKeys(Ctx* ctx, El* el, base::Str id, const char* context, bool open, bool disabled, Listener onToggle) {
  ColorPickerInitKeys(context);
  Entity<ColorPickerKeys> e = ElementStateEntity<ColorPickerKeys>(ctx, id, "vorn::ColorPickerKeys");
  ColorPickerKeys* keys = ctx ? EntityGet(ctx->app, e) : nullptr;
  el->KeyContext(base::Str(context));
  if (!keys) return;
  keys->open = open;
  keys->disabled = disabled;
  keys->onToggle = onToggle;
  Listener l = Listen(e, &ColorPickerKeys::OnAction);
  el->OnAction(action::Confirm(), l)->OnAction(action::Cancel(), l);
}

}  // namespace

void ColorPickerKeys::OnAction(ColorPickerKeys* keys, Ctx* ctx, const ActionEvent* e) {
  if (!keys || !e) return;
  bool toggle = e->action == action::Confirm() && !keys->disabled;
  bool close = e->action == action::Cancel() && keys->open;
  if (!toggle && !close) {
    const_cast<ActionEvent*>(e)->propagate = true;
    return;
  }
  bool open = toggle ? !keys->open : false;
  ListenerCallAsClick(ctx, ListenerBindValue(keys->onToggle, open ? 1 : 0));
}

El* ColorPicker::New(Ctx* ctx, base::Str id, bool open, bool disabled, base::Str label, AccessibilityRole role,
                     Listener onToggle, FocusHandle handle, int tabIndex, bool tabStop, const char* keyContext) {
  El* el = Div(ctx ? ctx->arena : nullptr)->Id(id)->Role(u8(role))->AriaExpanded(open)->AriaDisabled(disabled);
  if (label.s) el->AriaLabel(label);
  if (!disabled) {
    if (handle != 0) el->FocusId(handle)->TabIndex(tabIndex)->TabStop(tabStop);
    if (!onToggle.Empty()) el->OnAccessibilityDefault(ListenerBindValue(onToggle, open ? 0 : 1));
  }
  if (ctx && keyContext && *keyContext) BindTriggerKeys(ctx, el, id, keyContext, open, disabled, onToggle);
  return el;
}

El* ColorSwatch::New(Ctx* ctx, base::Str id, Listener onClick, Listener onHover, u32 colour, bool selected,
                     bool disabled, base::Str label, int tabIndex, bool tabStop, AccessibilityRole role) {
  base::Arena* arena = ctx ? ctx->arena : nullptr;
  El* el = Div(arena)->PathClick(id)->Role(u8(role));
  // A heap swatch frees none of its texts: its label goes to the thread's temp arena.
  el->AriaLabel(label.s ? label : ColorPickerHexString(arena ? arena : base::GetTempArena(), colour));
  el->AriaToggled(selected ? CheckboxChecked : CheckboxUnchecked)->AriaSelected(selected)->AriaDisabled(disabled);
  if (disabled) return el;
  el->PathFocus(id)->TabIndex(tabIndex)->TabStop(tabStop);
  if (!onClick.Empty()) el->OnClick(onClick);
  if (!onHover.Empty()) el->OnHover(onHover);
  return el;
}

}  // namespace vorn
