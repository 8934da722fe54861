// Least bodies of the window-state plug-in's hooks: no dialog, sheet or notification layer
// exists yet, so a root keeps no state for it and its element is left as it was. Its layer
// shows the edit menu of the window-wide touch selection and the in-window stand-in of a native
// menu while one is shown.

#include "vorn/component/window_state.h"

#include "vorn/component/native_menu.h"
#include "vorn/component/touch_selection.h"
#include "vorn/elements/element.h"

namespace vorn::component {

void* WindowStateBuild(Window*, App*) { return nullptr; }
void WindowStateDrop(void*) {}
void WindowStatePrepare(void*, Ctx*) {}
void WindowStateStyle(void*, El*, Ctx*) {}
El* WindowStateDecorate(void*, El* rootEl, Root*, Ctx*) { return rootEl; }
El* WindowStateRender(void*, Ctx* ctx) {
  El* touch = WindowTouchSelectionOverlay(ctx);
  El* menu = NativeMenuFallbackOverlay(ctx);
  if (!touch || !menu) return touch ? touch : menu;
  El* layer = Div(ctx->arena);
  return layer ? layer->Child(touch)->Child(menu) : menu;
}

const RootPlugin kWindowStatePlugin = {
    WindowStateBuild, WindowStateDrop, WindowStatePrepare, WindowStateStyle, WindowStateDecorate, WindowStateRender,
};

}  // namespace vorn::component
