// Component callbacks called as event handlers, and their listener records. A test seam can stand
// in for the script, so that the bindings' own tests need no engine.

#include "vorn/shell/component_callback.h"

#include <quickjs.h>

#include "vorn/base/fmt.h"
#include "vorn/base/log.h"
#include "vorn/runtime/window.h"
#include "vorn/shell/app_loading.h"
#include "vorn/shell/call_scope.h"
#include "vorn/shell/component_invoke.h"
#include "vorn/shell/runtime_impl.h"
#include "vorn/shell/script_view.h"

namespace vorn::shell {

namespace {

// Turns a stored callback id into a call of its script function, and packs such callbacks into
// listeners that fire later. InvokeWith carries out the call; InvokeAndReport wraps it for
// handlers that only need failures logged. Listeners carry their data either in a binding placed
// in the context's arena or in a relay entity found by element id. When a relay fires, it rebuilds
// a binding on the stack and hands it to the stored run function. The seam and its user pointer
// are plain globals without a lock, and InvokeWith reads them on each call.
ComponentInvokeSeam gSeam = nullptr;
void* gSeamUser = nullptr;

// Returns false in every case, so callers can return it directly. With an error slot but no arena,
// the slot is emptied and nothing is logged, leaving the false return as the only sign of failure.
bool InvokeFailed(base::Str message, base::Str* error, base::Arena* arena) {
  if (error) {
    *error = arena ? base::StrDup(arena, message) : base::Str();
  } else {
    base::log(base::fmt("shell: %s\n", message));
  }
  return false;
}

}  // namespace

void SetComponentInvokeSeam(ComponentInvokeSeam seam, void* user) {
  gSeam = seam;
  gSeamUser = user;
}

bool ComponentCallback::InvokeWith(ShellRuntime* runtime, const ComponentDataValue* args, i32 count, Window* window,
                                   App* app, ComponentDataValue* result, base::Str* error, base::Arena* arena) const {
  // Reset before anything can fail, so a caller that ignores the return value reads null rather
  // than a stale result.
  if (result) *result = ComponentDataValue::Null();
  if (gSeam) {
    if (!window || !app) return InvokeFailed(base::Str("component callback needs a live window"), error, arena);
    return gSeam(gSeamUser, runtime, id, args, count, window, app, result, error, arena);
  }
  base::Arena* scratch = arena ? nullptr : base::ArenaNew();
  base::Arena* memory = arena ? arena : scratch;
  ShellRuntimeImpl* impl = runtime ? runtime->impl : nullptr;
  base::Str message;
  const CallbackEntry* entry = LiveComponentCallback(impl, id, app, &message, memory);
  // Tested after the lookup, so a callback that is no longer live keeps the lookup's own message.
  if (entry && (!window || !app)) {
    entry = nullptr;
    message = base::Str("component callback needs a live window");
  }
  bool ok = entry && impl->context;
  if (ok) {
    JSContext* cx = impl->context;
    // The call may retire its own entry: the function is held for the call.
    JSValue function = JS_DupValue(cx, entry->function);
    // The entry is last read here; nothing below may touch it, because the script can retire it
    // during the call.
    CallScopeGuard scope =
        ScopeEnter(window, app, ScopePhaseEvent, entry->view, entry->policy, runtime, entry->application);
    {
      HostEntry host(impl);
      JSValue context = NewScopeContext(cx);
      // Starting as an exception sends a failed context or allocation down the same error path as
      // a throwing script.
      JSValue value = JS_EXCEPTION;
      if (!JS_IsException(context)) {
        // One extra slot holds the context object, passed after the arguments: with count 2 they
        // fill slots 0 and 1, the context slot 2, and the script receives 3 values. A negative
        // count is treated as 0.
        auto* values = (JSValue*)base::Alloc(memory, (int)sizeof(JSValue) * ((count > 0 ? count : 0) + 1));
        if (values) {
          for (i32 i = 0; i < count; i++) values[i] = ComponentDataToJs(cx, args[i]);
          // Duplicated so that each slot owns one reference and the loop after the call can free
          // them all alike; JS_Call does not consume its arguments.
          values[count > 0 ? count : 0] = JS_DupValue(cx, context);
          value = JS_Call(cx, function, JS_UNDEFINED, (count > 0 ? count : 0) + 1, values);
          for (i32 i = 0; i <= (count > 0 ? count : 0); i++) JS_FreeValue(cx, values[i]);
        } else {
          JS_ThrowOutOfMemory(cx);
        }
      }
      JS_FreeValue(cx, context);
      ComponentDataValue scalar;
      int converted = JS_IsException(value) ? -1 : ScalarDataFromJs(cx, value, arena ? arena : memory, &scalar);
      // 0 means a value of an unsupported type. Throwing here leaves a pending exception, so
      // TakeException below serves this case and -1 alike.
      if (converted == 0) {
        JS_ThrowTypeError(cx, "component callbacks may only return null, boolean, finite number, or string");
      }
      JS_FreeValue(cx, value);
      if (converted == 1) {
        // A string result lives in the caller's arena; without one it cannot outlive the call.
        if (!arena && scalar.kind == ComponentDataString) scalar.text = base::Str();
        if (result) *result = scalar;
      } else {
        ok = false;
        message = TakeException(impl, memory);
      }
    }
    JS_FreeValue(cx, function);
    // Runs after failed calls too, while the call scope and host entry are still in force, so jobs
    // the callback queued run under them.
    DrainJobsLogged(runtime);
  }
  // Must come before the scratch arena is deleted, since the message may live in it.
  if (!ok) InvokeFailed(message, error, arena);
  base::ArenaDelete(scratch);
  return ok;
}

bool ComponentCallback::InvokeAndReport(ShellRuntime* runtime, const char* context, const ComponentDataValue* args,
                                        i32 count, Window* window, App* app) const {
  base::Arena* scratch = base::ArenaNew();
  bool ok = InvokeAndReport(runtime, context, args, count, window, app, scratch);
  base::ArenaDelete(scratch);
  return ok;
}

bool ComponentCallback::InvokeAndReport(ShellRuntime* runtime, const char* context, const ComponentDataValue* args,
                                        i32 count, Window* window, App* app, base::Arena* scratch) const {
  // The caller's arena is rewound to this mark after logging, so repeated reports do not make it
  // grow.
  u64 mark = scratch ? base::ArenaUsed(scratch) : 0;
  base::Str error;
  bool ok = InvokeWith(runtime, args, count, window, app, nullptr, &error, scratch);
  if (!ok) base::log(base::fmt("%s: %s\n", context ? context : "component callback failed", error));
  if (scratch) scratch->PopTo(mark);
  return ok;
}

Listener ComponentListener(Ctx* ctx, ComponentEventFn run, ComponentCallback callback, void* data, i64 extra) {
  auto* binding = ctx && ctx->arena ? base::ArenaNew<ComponentEventBinding>(ctx->arena) : nullptr;
  if (!binding) return Listener{0, kNoEntity, 0};
  *binding = ComponentEventBinding{run, callback, data, extra};
  // The listener carries the binding's address as its integer argument, so it must not fire after
  // the context's arena is reset.
  return ListenerWithArg(ctx->self, &ScriptView::OnComponentEvent, reinterpret_cast<u64>(binding));
}

namespace {

// The relay of the element id pointed at the current view, run function, callback and data; an
// invalid entity when it cannot be made.
Entity<ShellComponentValueRelay> PointRelay(Ctx* ctx, base::Str element_id, ComponentEventFn run,
                                            ComponentCallback callback, void* data) {
  Entity<ShellComponentValueRelay> relay =
      ElementStateEntity<ShellComponentValueRelay>(ctx, element_id, base::Str("shell::ComponentValueRelay"));
  ShellComponentValueRelay* record = ctx ? EntityGet(ctx->app, relay) : nullptr;
  if (!record) return Entity<ShellComponentValueRelay>{kNoEntity};
  // Rewritten on every call, so the relay acts for the latest callback. Both listener makers use
  // the same state name, so for one element id they point the same record.
  record->view = ctx->self;
  record->run = run;
  record->callback = callback;
  record->data = data;
  return relay;
}

}  // namespace

Listener ComponentValueListener(Ctx* ctx, base::Str element_id, ComponentEventFn run, ComponentCallback callback,
                                void* data) {
  Entity<ShellComponentValueRelay> relay = PointRelay(ctx, element_id, run, callback, data);
  if (!relay.Valid()) return Listener{0, kNoEntity, 0};
  return Listen(relay, &ShellComponentValueRelay::OnValue);
}

Listener ComponentValueArgListener(Ctx* ctx, base::Str element_id, ComponentEventFn run, ComponentCallback callback,
                                   void* data) {
  Entity<ShellComponentValueRelay> relay = PointRelay(ctx, element_id, run, callback, data);
  if (!relay.Valid()) return Listener{0, kNoEntity, 0};
  // No argument of its own: the kit component sets the pass flag with its value.
  Listener l = ListenWithArg(relay, &ShellComponentValueRelay::OnValueArg, 0);
  // The 0 above is only a placeholder for choosing the handler that takes a value; clearing both
  // bits stops it from being delivered as a bound argument.
  l.fn &= ~(kListenerPassArg | kListenerArgBound);
  return l;
}

}  // namespace vorn::shell

namespace vorn {

void ShellComponentValueRelay::OnValue(ShellComponentValueRelay* relay, Ctx* ctx, const void* event) {
  OnValueArg(relay, ctx, event, 0);
}

void ShellComponentValueRelay::OnValueArg(ShellComponentValueRelay* relay, Ctx* ctx, const void* event, u64 value) {
  if (!relay || !relay->run || !ctx || !ctx->app) return;
  // The view is looked up at each event because it may have gone since the relay was pointed at
  // it; the event is then dropped.
  void* view = EntityGet(ctx->app, relay->view);
  if (!view) return;
  // A script view hears its relays only while it has its runtime.
  ScriptView* script = ScriptView::Of(ctx->app, relay->view);
  if (script && !script->runtime) return;
  // Lives only for this call, so run must not keep its address. The component's value arrives as
  // the binding's last field, and as 0 when the event came through OnValue.
  shell::ComponentEventBinding binding{relay->run, relay->callback, relay->data, i64(value)};
  relay->run(&binding, view, ctx, event);
}

}  // namespace vorn
