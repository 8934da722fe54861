#pragma once
// The window root plug-in of the component library. Its state is the window's layers
// (window_layers.h): every frame it takes the theme's font size, draws the notification list,
// the sheet and the dialog stack above the content (with the touch-selection menu and the
// in-window stand-in of native menus), styles the root in the theme's colours and corner radii,
// and wraps it in the styled window border.

#include "vorn/headless_components/root.h"

namespace vorn::component {

void* WindowStateBuild(Window* window, App* app);
void WindowStateDrop(void* state);
void WindowStatePrepare(void* state, Ctx* ctx);
void WindowStateStyle(void* state, El* root, Ctx* ctx);
El* WindowStateDecorate(void* state, El* rootEl, Root* root, Ctx* ctx);
El* WindowStateRender(void* state, Ctx* ctx);

extern const RootPlugin kWindowStatePlugin;

}  // namespace vorn::component
