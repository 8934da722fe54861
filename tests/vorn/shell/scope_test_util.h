// A render-phase call scope for a window and app, as the shell enters one before it hands a
// render to script code; tests that resolve theme tokens or materialize run inside one.
#pragma once

#include "vorn/shell/call_scope.h"

namespace vorn::shell {

inline CallScopeGuard EnterHostScope(Window* window, App* app) {
  return ScopeEnter(window, app, ScopePhaseRender, kNoEntity, nullptr, nullptr, nullptr);
}

}  // namespace vorn::shell
