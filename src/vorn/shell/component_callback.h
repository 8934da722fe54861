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
//   layout ── SnapshotWith / SnapshotRowsWith (plain data) │ BuildWith / BuildInteractiveWith (an element)
//   event ── ComponentWindowEffects::Event ── effect fn (once at a time) ── failure to the reporter
//   materialize ── MaterializeRequest::AppEffects ── ComponentAppEffects::Replace ── posted apply

#include "vorn/base/arena.h"
#include "vorn/base/str.h"
#include "vorn/base/types.h"
#include "vorn/runtime/app.h"
#include "vorn/shell/component_calls.h"
#include "vorn/shell/component_state.h"

namespace vorn {
struct El;
struct ShellRuntime;
}  // namespace vorn

namespace vorn::shell {

struct ComponentWindowEffects;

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
  // The same in the caller's scratch arena, rewound to where it was when the call returns: a caller
  // that invokes many times in a row makes one arena instead of one per call.
  bool InvokeAndReport(ShellRuntime* runtime, const char* context, const ComponentDataValue* args, i32 count,
                       Window* window, App* app, base::Arena* scratch) const;

  // Calls the function during layout (handlers it registers are refused) and converts what it
  // returns into plain data in arena; false with the reason in *error (copied into arena).
  bool SnapshotWith(ShellRuntime* runtime, const ComponentDataValue* args, i32 count, Ctx* ctx,
                    ComponentDataValue* result, base::Arena* arena, base::Str* error) const;
  // SnapshotWith of a function that must return an array: its items are the rows.
  bool SnapshotRowsWith(ShellRuntime* runtime, const ComponentDataValue* args, i32 count, Ctx* ctx,
                        const ComponentDataValue** rows, i32* row_count, base::Arena* arena, base::Str* error) const;
  // Calls the function during layout as a renderer and materializes the element it returns into
  // ctx; null with the reason in *error (frame arena), or null and no error when it returned
  // null or undefined. The element's snapshot stays with the owning view until its next render.
  El* BuildWith(ShellRuntime* runtime, const ComponentDataValue* args, i32 count, Ctx* ctx, base::Str* error) const;
  // BuildWith whose element may register handlers: they live with the element's snapshot.
  El* BuildInteractiveWith(ShellRuntime* runtime, const ComponentDataValue* args, i32 count, Ctx* ctx,
                           base::Str* error) const;
  // A window effects record reporting its failures to this callback, its running flag in arena.
  ComponentWindowEffects WindowEffects(ShellRuntime* runtime, base::Arena* arena) const;
};

// An effect run against a window from an event: true on success, else false with *error.
using ComponentEffectFn = bool (*)(ComponentEventEffects* effects, void* payload, base::Str* error);

// Runs window effects for a component, one at a time, reporting a failure to its reporter.
struct ComponentWindowEffects {
  ShellRuntime* runtime = nullptr;
  ComponentCallback reporter;
  u8* running = nullptr;  // 0 when idle

  // Allowed with no call scope open or inside an event or task. False with the failure in *error
  // (copied into arena), after handing its text to the reporter.
  bool Event(Window* window, App* app, ComponentEffectFn effect, void* payload, base::Str* error,
             base::Arena* arena) const;
};

// What installing an app effect hands back: how to remove it again and free its handle.
struct ComponentInstalledApp {
  void (*uninstall)(App* app, void* handle) = nullptr;
  void (*release)(void* handle) = nullptr;
  void* handle = nullptr;
};

// How to install one app effect: apply installs it from the user data (then released); an effect
// that is never applied only has its user data released.
struct ComponentAppEffectInstall {
  ComponentInstalledApp (*apply)(App* app, void* user) = nullptr;
  void (*release)(void* user) = nullptr;
  void* user = nullptr;
};

// The app effects of the root script view a component renders in.
struct ComponentAppEffects {
  ShellRuntime* runtime = nullptr;
  const void* owner = nullptr;  // the view type's application, or the view type itself
  EntityId view = kNoEntity;

  // Installs payload under key after the current dispatch, replacing what the key held; true when
  // scheduled or already in place. The install's user data is released on every path that does
  // not apply it.
  bool Replace(base::Str key, base::Str payload, Window* window, App* app, const ComponentAppEffectInstall& install,
               base::Str* error, base::Arena* arena) const;
};

// One owner's app effects in a runtime: its root view and what is pending and installed.
struct ComponentAppEffectHost {
  const void* owner = nullptr;
  EntityId view = kNoEntity;
  App* app = nullptr;
  ComponentAppEffectQueue queue;
};

// An app effect waiting for its posted task.
struct ScheduledAppEffect {
  u64 id = 0;
  const void* owner = nullptr;
  base::Str key, payload;  // heap copies
  ComponentAppEffectInstall install;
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
// As ComponentValueListener, for a kit component that calls its listener with the new value as the
// listener's argument (as the rating does with the star's value): the run function finds that value
// in the binding's extra word. Only for components that always pass an argument.
Listener ComponentValueArgListener(Ctx* ctx, base::Str element_id, ComponentEventFn run, ComponentCallback callback,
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
  // OnValue with the value the kit passed as the listener's argument in the binding's extra word.
  static void OnValueArg(ShellComponentValueRelay* relay, Ctx* ctx, const void* event, u64 value);
};

}  // namespace vorn
