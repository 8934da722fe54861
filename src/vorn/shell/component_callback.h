#pragma once
// How a registered component's kit events reach script: a callback id the binding kept from its
// arguments, called through the runtime with plain-data arguments; listener records that carry the
// binding's run function, callback and data to the script view; and the value relay, a
// window-keyed entity per element id whose callback each render replaces, so a kit component that
// keeps its listener across frames always reaches the latest render's callback.
//
//   kit event ── ScriptView::OnComponentEvent (binding) ──┐
//   kit event ── ShellComponentValueRelay::OnValue ───────┴─ run fn ── ComponentCallback::InvokeAndReport
//       ── InvokeWith ── the script (or the test seam) ── failure logged "%s: %s\n" with its context

#include "vorn/base/arena.h"
#include "vorn/base/str.h"
#include "vorn/base/types.h"
#include "vorn/runtime/app.h"
#include "vorn/shell/component_calls.h"

namespace vorn {
struct ShellRuntime;
}  // namespace vorn

namespace vorn::shell {

// The id of a script function registered with the runtime for a callback argument (0: none).
struct ComponentCallback {
  u64 id = 0;

  // Calls the script function in an event call scope with the arguments; a scalar result goes to
  // *result. False with the reason in *error (copied into arena; empty without one) or, when no
  // error slot is given, logged as "shell: %s\n".
  bool InvokeWith(ShellRuntime* runtime, const ComponentDataValue* args, i32 count, Window* window, App* app,
                  ComponentDataValue* result, base::Str* error, base::Arena* arena) const;
  // InvokeWith with a scratch arena and no result; a failure is logged as "%s: %s\n" with the
  // context text first.
  bool InvokeAndReport(ShellRuntime* runtime, const char* context, const ComponentDataValue* args, i32 count,
                       Window* window, App* app) const;
};

// Calling script from a callback id belongs to the script runtime's callback arena. Tests stand in
// for the script through this seam: while it is set, InvokeWith hands every call to it.
using ComponentInvokeSeam = bool (*)(void* user, ShellRuntime* runtime, u64 callback, const ComponentDataValue* args,
                                     i32 count, Window* window, App* app, ComponentDataValue* result, base::Str* error,
                                     base::Arena* arena);
void SetComponentInvokeSeam(ComponentInvokeSeam seam, void* user);

struct ComponentEventBinding;
// A binding family's handler of one kit event: the binding, the script view's data, the context
// and the kit event.
using ComponentEventFn = void (*)(const ComponentEventBinding* binding, void* view, Ctx* ctx, const void* event);

// The listener record of one component event (frame arena).
struct ComponentEventBinding {
  ComponentEventFn run = nullptr;
  ComponentCallback callback;
  void* data = nullptr;
  i64 extra = 0;  // such as an item index
};

// A listener on the context's current entity (the script view) calling ScriptView::OnComponentEvent
// with a binding in the frame arena; empty without a frame arena.
Listener ComponentListener(Ctx* ctx, ComponentEventFn run, ComponentCallback callback, void* data, i64 extra);

// A listener on the window-keyed relay of the element id (key "shell::ComponentValueRelay"), which
// this call points at the current view, run function, callback and data; empty (no function,
// entity index -1) when the relay cannot be made.
Listener ComponentValueListener(Ctx* ctx, base::Str element_id, ComponentEventFn run, ComponentCallback callback,
                                void* data);

}  // namespace vorn::shell

namespace vorn {

// The value relay entity of one element id.
struct ShellComponentValueRelay {
  EntityId view = kNoEntity;
  shell::ComponentEventFn run = nullptr;
  shell::ComponentCallback callback;
  void* data = nullptr;

  // Nothing without a run function or when the view is gone; else the run function with a binding
  // of the relay's callback and data.
  static void OnValue(ShellComponentValueRelay* relay, Ctx* ctx, const void* event);
};

}  // namespace vorn
