// The unstyled radio. A checked radio has no click listener: choosing it again changes nothing,
// so callers that want to hear it (to confirm a choice) set their own listener afterwards.

#include "vorn/headless_components/radio.h"

#include "vorn/headless_components/base_widgets.h"
#include "vorn/headless_components/select_trigger.h"
#include "vorn/runtime/accessibility.h"
#include "vorn/runtime/window.h"

namespace vorn {

El* Radio::New(Ctx* ctx, base::Str id, bool checked, bool disabled, Listener onChange, const RadioStyles* styles,
               const StateStyle* base, int tabIndex, bool tabStop, FocusHandle handle) {
  El* el = Div(ctx ? ctx->arena : nullptr);
  if (!el) return nullptr;
  el->PathClick(id)->Role(RoleRadioButton)->AriaToggled(checked ? 2 : 1)->AriaSelected(checked)->AriaDisabled(disabled);
  if (styles || base) {
    const StateStyle* layers[2] = {checked && styles ? &styles->checked : nullptr,
                                   disabled && styles ? &styles->disabled : nullptr};
    StateStyle s = StateStyleResolve(base ? *base : StateStyle{}, layers, 2);
    if (s.mask != 0) el->Refine(s.style, s.mask);
  }
  Window* w = ctx ? ctx->window : nullptr;
  if (handle != 0 && disabled && (!w || w->focusedId != handle)) return el;
  ControlFocus(el, handle, id, tabIndex, tabStop, disabled, w);
  if (!checked && !disabled && !onChange.Empty()) el->OnClick(ListenerBindValue(onChange, 1));
  return el;
}

El* RadioGroup::New(Ctx* ctx, base::Str id, u8 axis) {
  El* el = Div(ctx ? ctx->arena : nullptr);
  if (!el) return nullptr;
  if (id.len > 0) el->Id(id);
  return el->Role(RoleRadioGroup)->AriaOrientation(axis == 1 ? 2 : 1);
}

}  // namespace vorn
