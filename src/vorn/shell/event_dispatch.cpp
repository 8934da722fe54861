// Kit events into script handlers: the common dispatch step, which finds a handler by its callback
// id, enters an event call scope for the view that registered it and calls it with the event
// object and a fresh `cx`, and the click dispatch built on it. A handler whose render has been
// superseded, whose view has gone or whose window is missing is not called, and the event is
// dropped without a message: the kit delivers to elements of old frames for a moment, and those
// deliveries are not the script's fault. A throwing handler is logged; the kit never sees it.

#include <quickjs.h>

#include "vorn/base/fmt.h"
#include "vorn/base/log.h"
#include "vorn/runtime/input_records.h"
#include "vorn/shell/app_loading.h"
#include "vorn/shell/call_scope.h"
#include "vorn/shell/runtime_impl.h"
#include "vorn/shell/view_type.h"

namespace vorn {

namespace {

// The job-queue bound after one handler, as for any other entry into script code.
constexpr int kDispatchJobLimit = 1024;

void FreeAll(JSContext* cx, JSValue* values, int count) {
  for (int i = 0; i < count; i++) JS_FreeValue(cx, values[i]);
}

JSValue NewContext(JSContext* cx) {
  JSValue global = JS_GetGlobalObject(cx);
  JSValue make = JS_GetPropertyStr(cx, global, "__context");
  JS_FreeValue(cx, global);
  JSValue generation = JS_NewInt64(cx, (i64)shell::ScopeCurrentGeneration());
  JSValue context = JS_IsException(make) ? JS_EXCEPTION : JS_Call(cx, make, JS_UNDEFINED, 1, &generation);
  JS_FreeValue(cx, make);
  return context;
}

JSValue ModifiersObject(JSContext* cx, const Modifiers& m) {
  JSValue o = JS_NewObject(cx);
  JS_SetPropertyStr(cx, o, "shift", JS_NewBool(cx, m.shift));
  JS_SetPropertyStr(cx, o, "control", JS_NewBool(cx, m.ctrl));
  JS_SetPropertyStr(cx, o, "alt", JS_NewBool(cx, m.alt));
  JS_SetPropertyStr(cx, o, "platform", JS_NewBool(cx, m.cmd));
  JS_SetPropertyStr(cx, o, "function", JS_NewBool(cx, m.fn));
  return o;
}

}  // namespace

namespace shell {

void DispatchArgs(ShellRuntime* runtime, u64 callback, JSValue* args, int count, Window* window, App* app) {
  ShellRuntimeImpl* impl = runtime ? runtime->impl : nullptr;
  JSContext* cx = impl ? impl->context : nullptr;
  if (!cx) return;
  const CallbackEntry* entry = impl->callbacks.Find(callback);
  bool view_gone = entry && entry->view.Valid() && !(app && EntityGet(app, entry->view));
  if (!entry || !window || !app || view_gone) {
    FreeAll(cx, args, count);
    return;
  }
  // The handler may retire its own entry (a render it causes, a release): what the call needs is
  // copied first.
  JSValue function = JS_DupValue(cx, entry->function);
  CallScopeGuard scope =
      ScopeEnter(window, app, ScopePhaseEvent, entry->view, entry->policy, runtime, entry->application);
  HostEntry host(impl);
  JSValue context = NewContext(cx);
  bool threw = JS_IsException(context);
  if (!threw) {
    JSValue call_args[3];
    for (int i = 0; i < count; i++) call_args[i] = args[i];
    call_args[count] = context;
    JSValue result = JS_Call(cx, function, JS_UNDEFINED, count + 1, call_args);
    threw = JS_IsException(result);
    JS_FreeValue(cx, result);
  }
  JS_FreeValue(cx, context);
  JS_FreeValue(cx, function);
  FreeAll(cx, args, count);
  if (threw) {
    LogException(cx);
    return;
  }
  ShellError error;
  if (!runtime->DrainJobs(kDispatchJobLimit, &error)) {
    base::log(base::fmt("%.*s\n", (int)error.len, error.text ? error.text : ""));
  }
  ShellErrorClear(&error);
}

}  // namespace shell

void ShellRuntime::DispatchClick(u64 callback, const ClickEvent& event, Window* window, App* app) {
  JSContext* cx = impl ? impl->context : nullptr;
  if (!cx) return;
  JSValue object = JS_NewObject(cx);
  JS_SetPropertyStr(cx, object, "click_count", JS_NewInt32(cx, event.clickCount));
  JS_SetPropertyStr(cx, object, "modifiers", ModifiersObject(cx, event.modifiers));
  shell::DispatchArgs(this, callback, &object, 1, window, app);
}

void ShellRuntime::DispatchNumbers(u64 callback, const f32* numbers, int count, Window* window, App* app) {
  JSContext* cx = impl ? impl->context : nullptr;
  if (!cx) return;
  JSValue array = JS_NewArray(cx);
  for (int i = 0; numbers && i < count; i++) JS_SetPropertyUint32(cx, array, (u32)i, JS_NewFloat64(cx, numbers[i]));
  shell::DispatchArgs(this, callback, &array, 1, window, app);
}

}  // namespace vorn
