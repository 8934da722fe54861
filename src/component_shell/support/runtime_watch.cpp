// The hold a relay keeps on a runtime's control block.

#include "component_shell/support/runtime_watch.h"

namespace vorn::component_shell {

RuntimeWatch::~RuntimeWatch() { ControlRelease(control); }

void RuntimeWatch::Set(ShellRuntime* next) {
  if (next == runtime && (!next || next->control == control)) return;
  RuntimeControl* held = next ? ControlRetain(next->control) : nullptr;
  ControlRelease(control);
  runtime = next;
  control = held;
}

ShellRuntime* RuntimeWatch::Live() const {
  if (!runtime) return nullptr;
  if (control && control->runtime != runtime) return nullptr;
  return runtime;
}

}  // namespace vorn::component_shell
