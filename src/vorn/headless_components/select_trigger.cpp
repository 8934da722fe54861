// The select trigger element and the listener argument binding the base widgets share.

#include "vorn/headless_components/select_trigger.h"

#include "vorn/runtime/accessibility.h"

namespace vorn {

Listener ListenerBindValue(Listener l, u64 value) {
  // A listener whose maker bound an argument is returned as it came, so the widget's value never
  // replaces that argument.
  if (l.Empty() || (l.fn & kListenerArgBound)) return l;
  l.fn |= kListenerPassArg;
  l.arg = value;
  return l;
}

El* Select::New(Ctx* ctx, base::Str id, bool expanded, bool disabled, base::Str label, Listener on_toggle,
                base::Str value) {
  El* el = Div(ctx ? ctx->arena : nullptr)->Id(id)->Role(RoleComboBox)->AriaExpanded(expanded)->AriaDisabled(disabled);
  if (label.s) el->AriaLabel(label);
  if (value.s) el->AriaValue(value);
  // The bound argument is the state being asked for: a closed select passes 1, an open one 0. A
  // disabled select gets no action.
  if (!disabled && !on_toggle.Empty()) el->OnAccessibilityDefault(ListenerBindValue(on_toggle, expanded ? 0 : 1));
  return el;
}

}  // namespace vorn
