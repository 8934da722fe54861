#pragma once
// The window-keyed hosts of the Combobox and Select delegates: the kit state each keeps across
// frames, the private copy of the last distinct rows, and the script callbacks of the latest
// render, which the host's event relay calls. A host holds the runtime's control block beside the
// runtime, so that once the runtime is gone (a host outlives it in a window that stays open) its
// relays call nothing.

#include "component_shell/delegate/searchable_rows.h"
#include "component_shell/support/entity_state.h"
#include "vorn/base/str.h"
#include "vorn/base/types.h"
#include "vorn/component/combobox.h"
#include "vorn/component/select_state.h"
#include "vorn/runtime/app.h"
#include "vorn/shell/component_callback.h"
#include "vorn/shell/materialize_request.h"

namespace vorn {
struct RuntimeControl;
struct ShellRuntime;
}  // namespace vorn

namespace vorn::component_shell {

// The runtime of the latest render with its control block (one reference held).
struct HostRuntime {
  ShellRuntime* runtime = nullptr;
  RuntimeControl* control = nullptr;

  HostRuntime() = default;
  HostRuntime(const HostRuntime&) = delete;
  HostRuntime& operator=(const HostRuntime&) = delete;
  ~HostRuntime();
  // Keeps the runtime and a reference on its control block; the old reference goes.
  void Set(ShellRuntime* next);
  // The runtime while it still exists; null once it is gone or when none was set.
  ShellRuntime* Live() const;
};

// What a picker's Materialize has once its checks pass: the three callbacks, resolved in argument
// order, and the node's style kept in the frame arena for the kit element's refiner.
struct PickerStart {
  u64 callbacks[3] = {};
  shell::DeferredStyle* style = nullptr;
};

// The checks Combobox and Select make once their payload is their own, with their messages: no
// children, three callback arguments. False after failing the request, or when memory for the
// style runs out.
bool StartPicker(shell::MaterializeRequest* request, const char* name,
                 const shell::ComponentArgument* const (&callbacks)[3], PickerStart* out);
// An ElRefiner function: applies the DeferredStyle in user to the element.
void RunDeferredStyle(void* user, El* element);

namespace delegate_combobox {

struct Host {
  EntityId self = kNoEntity;
  EntityState<component::ComboboxState> state;
  RetainedSearchableItems items;
  HostRuntime runtime;
  shell::ComponentCallback on_change;
  shell::ComponentCallback on_confirm;

  Host() = default;
  Host(const Host&) = delete;
  Host& operator=(const Host&) = delete;
  ~Host();

  // Hands a change (its first value) to on_change, a confirm to on_confirm, after the probe;
  // nothing for an event without values or once the runtime is gone.
  static void OnEvent(Host* host, Ctx* ctx, const component::ComboboxEvent* event);
};

}  // namespace delegate_combobox

namespace delegate_select {

struct Host {
  EntityState<component::SelectState> state;
  RetainedSearchableItems items;
  HostRuntime runtime;
  shell::ComponentCallback on_select;

  Host() = default;
  Host(const Host&) = delete;
  Host& operator=(const Host&) = delete;
  ~Host();

  // A chosen row's value to the probe and to on_select; a cleared choice is not relayed.
  static void OnSelect(Host* host, Ctx* ctx, const component::SelectEvent* event);
};

}  // namespace delegate_select

}  // namespace vorn::component_shell
