#pragma once
// A script runtime remembered beyond the frame that gave it, as an event relay keeps the runtime
// of the last render: the pointer with a hold on the runtime's control block, which the runtime
// clears when it goes, so the relay calls nothing into a runtime that no longer exists.
//
//   render ── Set(runtime) ── ControlRetain(control) │ event ── Live() ── runtime │ null (gone)

#include "vorn/shell/shell_runtime.h"

namespace vorn::component_shell {

struct RuntimeWatch {
  ShellRuntime* runtime = nullptr;
  RuntimeControl* control = nullptr;  // held; null for a runtime made without one

  RuntimeWatch() = default;
  RuntimeWatch(const RuntimeWatch&) = delete;
  RuntimeWatch& operator=(const RuntimeWatch&) = delete;
  ~RuntimeWatch();

  // Watches runtime (null forgets), releasing the hold on the one watched before.
  void Set(ShellRuntime* next);
  // The watched runtime while it lives; null once its control block says it went. A runtime
  // without a control block (an embedder's, made without an engine) is taken as living.
  ShellRuntime* Live() const;
};

}  // namespace vorn::component_shell
