// The text selection layer element. It paints nothing of its own; its presence in a frame is
// what makes participant registrations of that frame count (the layer frame is the window's
// frame number plus one, the number of the frame being built).

#include "vorn/headless_components/text_selection_layer.h"

#include "vorn/runtime/window.h"
#include "vorn/text/runtime_services.h"

namespace vorn {

El* TextSelectionLayer::New(Ctx* ctx) {
  El* el = Div(ctx ? ctx->arena : nullptr);
  if (el) el->Id(base::Str("window-text-selection"))->W(0)->H(0);  // takes no room among the root's children
  Window* w = ctx ? ctx->window : nullptr;
  if (WindowSelection* s = WindowSelectionOf(w)) s->layerFrame = w->frame + 1;
  return el;
}

}  // namespace vorn
