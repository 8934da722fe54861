#pragma once
// The window root plug-in of the component library: the layer that stacks a window's dialogs,
// sheets and notifications. Until those layers exist its hooks keep no state and change nothing:
// the root element passes through and no layer is rendered.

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
