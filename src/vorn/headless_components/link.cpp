// The unstyled link. A disabled link keeps its click id (so a restyle by id still finds it) but
// has no focus and no listener, and says so to assistive technology.

#include "vorn/headless_components/link.h"

#include "vorn/runtime/accessibility.h"

namespace vorn {

El* Link::New(Ctx* ctx, base::Str id, bool disabled, Listener onClick, const LinkStyles* styles) {
  El* el = Div(ctx ? ctx->arena : nullptr);
  if (!el) return nullptr;
  el->PathClick(id)->Role(RoleLink)->AriaDisabled(disabled);
  if (disabled) {
    if (styles) {
      const StateStyle* layers[1] = {&styles->disabled};
      StateStyle resolved = StateStyleResolve(StateStyle{}, layers, 1);
      el->Refine(resolved.style, resolved.mask);
    }
    return el;
  }
  el->PathFocus(id);
  if (!onClick.Empty()) el->OnClick(onClick);
  return el;
}

}  // namespace vorn
