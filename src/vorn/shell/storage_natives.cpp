// The natives behind localStorage and sessionStorage: the store a call may use (session storage
// always; local storage only with the storage grant and a backing file), the reads and changes,
// and flush(), a promise task that waits on the store until a write covering every change made
// so far is on disk. Local changes are written only in the background (storage_driver.cpp), never
// during the script call that made them.
// Invariants: a flush state is owned by its task while the task exists and freed exactly once,
// by its settling or by the task's destruction, which first takes its waiter off the store.

#include <quickjs.h>

#include <new>

#include "vorn/base/fmt.h"
#include "vorn/base/log.h"
#include "vorn/runtime/window.h"
#include "vorn/shell/app_loading.h"
#include "vorn/shell/call_scope.h"
#include "vorn/shell/policy.h"
#include "vorn/shell/runtime_impl.h"
#include "vorn/shell/script_natives.h"
#include "vorn/shell/script_tasks.h"
#include "vorn/shell/shell_runtime.h"
#include "vorn/shell/storage.h"
#include "vorn/shell/value_bridge.h"

namespace vorn {

// One pending flush() promise: its runtime, its task, the stores and the waiter on the local one.
struct StorageFlushState {
  RuntimeControl* control = nullptr;  // one reference
  u32 task = 0;
  shell::StorageHolder* holder = nullptr;  // one reference
  shell::StorageWaiter* waiter = nullptr;  // null once the store has called it
};

namespace {

void StorageFreeFlushState(StorageFlushState* state) {
  ControlRelease(state->control);
  shell::StorageHolderRelease(state->holder);
  delete state;
}

// The store a call may use, or null with a TypeError pending. *holder gets the stores' holder
// (borrowed: the policy keeps it for the call).
shell::Storage* StorageAllowed(JSContext* cx, bool session, shell::StorageHolder** holder) {
  bool owned = false;
  Policy* policy = CurrentPolicy(&owned);
  shell::Storage* store = nullptr;
  if (!policy || !policy->shared || !policy->shared->storage) {
    JS_ThrowInternalError(cx, "the script's storage could not be created");
  } else if (!session && !PolicyCapabilities(policy).HasStorage()) {
    JS_ThrowTypeError(cx, "storage is not granted; set capabilities.storage to true");
  } else {
    store = PolicyStorage(policy, session);
    if (!session && store->path.len <= 0) {
      JS_ThrowTypeError(cx,
                        "localStorage has no backing file; call ShellSetStoragePath before loading the application");
      store = nullptr;
    }
  }
  if (store && holder) *holder = policy->shared->storage;
  // The default policy lives on as the thread's default, so its stores outlive this call.
  if (owned) PolicyRelease(policy);
  return store;
}

bool StorageSessionFlag(JSContext* cx, int argc, JSValueConst* argv, int index) {
  return argc > index && JS_ToBool(cx, argv[index]) > 0;
}

JSValue StorageNullableString(JSContext* cx, base::Str text) {
  if (!text.s || text.len <= 0) return JS_NULL;
  return JS_NewStringLen(cx, text.s, (size_t)text.len);
}

JSValue StorageChanged(JSContext* cx, bool ok, bool session, shell::StorageHolder* holder, base::Str error) {
  if (!ok) {
    JSValue thrown = JS_ThrowInternalError(cx, "%.*s", error.len, error.s ? error.s : "");
    base::StrFree(error);
    return thrown;
  }
  base::StrFree(error);
  if (!session) shell::DriveStorage(holder);
  return JS_UNDEFINED;
}

JSValue NativeStorageGet(JSContext* cx, JSValueConst, int argc, JSValueConst* argv) {
  shell::Storage* store = StorageAllowed(cx, StorageSessionFlag(cx, argc, argv, 1), nullptr);
  if (!store) return JS_EXCEPTION;
  ScratchMark mark;
  base::Str key;
  if (!JsString(cx, argc > 0 ? argv[0] : JS_UNDEFINED, mark.arena, &key)) return JS_EXCEPTION;
  return StorageNullableString(cx, store->Get(key));
}

JSValue NativeStorageSet(JSContext* cx, JSValueConst, int argc, JSValueConst* argv) {
  bool session = StorageSessionFlag(cx, argc, argv, 2);
  shell::StorageHolder* holder = nullptr;
  shell::Storage* store = StorageAllowed(cx, session, &holder);
  if (!store) return JS_EXCEPTION;
  ScratchMark mark;
  base::Str key, value;
  if (!JsString(cx, argc > 0 ? argv[0] : JS_UNDEFINED, mark.arena, &key)) return JS_EXCEPTION;
  if (!JsString(cx, argc > 1 ? argv[1] : JS_UNDEFINED, mark.arena, &value)) return JS_EXCEPTION;
  base::Str error;
  bool ok = store->Set(key, value, &error);
  return StorageChanged(cx, ok, session, holder, error);
}

JSValue NativeStorageRemove(JSContext* cx, JSValueConst, int argc, JSValueConst* argv) {
  bool session = StorageSessionFlag(cx, argc, argv, 1);
  shell::StorageHolder* holder = nullptr;
  shell::Storage* store = StorageAllowed(cx, session, &holder);
  if (!store) return JS_EXCEPTION;
  ScratchMark mark;
  base::Str key;
  if (!JsString(cx, argc > 0 ? argv[0] : JS_UNDEFINED, mark.arena, &key)) return JS_EXCEPTION;
  base::Str error;
  bool ok = store->Remove(key, &error);
  return StorageChanged(cx, ok, session, holder, error);
}

JSValue NativeStorageClear(JSContext* cx, JSValueConst, int argc, JSValueConst* argv) {
  bool session = StorageSessionFlag(cx, argc, argv, 0);
  shell::StorageHolder* holder = nullptr;
  shell::Storage* store = StorageAllowed(cx, session, &holder);
  if (!store) return JS_EXCEPTION;
  base::Str error;
  bool ok = store->Clear(&error);
  return StorageChanged(cx, ok, session, holder, error);
}

JSValue NativeStorageLength(JSContext* cx, JSValueConst, int argc, JSValueConst* argv) {
  shell::Storage* store = StorageAllowed(cx, StorageSessionFlag(cx, argc, argv, 0), nullptr);
  if (!store) return JS_EXCEPTION;
  return JS_NewInt32(cx, store->Length());
}

JSValue NativeStorageKey(JSContext* cx, JSValueConst, int argc, JSValueConst* argv) {
  shell::Storage* store = StorageAllowed(cx, StorageSessionFlag(cx, argc, argv, 1), nullptr);
  if (!store) return JS_EXCEPTION;
  i32 index = 0;
  if (JS_ToInt32(cx, &index, argc > 0 ? argv[0] : JS_UNDEFINED) != 0) return JS_EXCEPTION;
  return StorageNullableString(cx, store->Key(index));
}

bool StorageWindowLive(App* app, Window* window) {
  if (!app || !window) return false;
  for (Window* w : app->windows) {
    if (w == window) return !w->closed;
  }
  return false;
}

// The store's answer to a flush: settles the promise in a task scope when its owner is still
// there; otherwise the task goes unsettled. The state is freed either way.
void StorageFlushDone(StorageFlushState* state, shell::StorageOutcome outcome) {
  state->waiter = nullptr;
  ShellRuntime* runtime = state->control ? state->control->runtime : nullptr;
  ShellRuntimeImpl* impl = runtime ? runtime->impl : nullptr;
  ShellTask* task = impl ? shell::FindTask(impl, state->task) : nullptr;
  if (task) task->flush = nullptr;  // the task no longer owns the state: it is freed below
  bool live = task && impl->context && task->kind == ShellTaskStorageFlush &&
              StorageWindowLive(task->app, task->window) && (!task->view.Valid() || EntityGet(task->app, task->view));
  if (task && !live) shell::ForgetTask(impl, state->task, true);
  if (live) {
    JSContext* cx = impl->context;
    Window* window = task->window;
    App* app = task->app;
    EntityId view = task->view;
    AppModule* application = task->application;
    Policy* policy = PolicyRetain(task->policy);
    JSValue settle = JS_DupValue(cx, outcome.ok ? task->resolve : task->reject);
    shell::ForgetTask(impl, state->task, true);
    runtime->Retain();
    {
      shell::CallScopeGuard scope = shell::ScopeEnter(window, app, ScopePhaseTask, view, policy, runtime, application);
      PolicyRelease(policy);
      shell::HostEntry entry(impl);
      base::Str text =
          outcome.message.s && outcome.message.len > 0 ? outcome.message : base::Str("writing localStorage failed");
      JSValue argument = outcome.ok ? JS_UNDEFINED : shell::ShellNewError(cx, text);
      JSValue result = JS_IsException(argument) ? argument : JS_Call(cx, settle, JS_UNDEFINED, 1, &argument);
      JS_FreeValue(cx, argument);
      FinishScriptCall(runtime, cx, result);
      JS_FreeValue(cx, settle);
    }
    runtime->Release();
  }
  StorageFreeFlushState(state);
}

JSValue StorageResolvedPromise(JSContext* cx) {
  JSValue resolving[2];
  JSValue promise = JS_NewPromiseCapability(cx, resolving);
  if (JS_IsException(promise)) return promise;
  JSValue result = JS_Call(cx, resolving[0], JS_UNDEFINED, 0, nullptr);
  JS_FreeValue(cx, result);
  JS_FreeValue(cx, resolving[0]);
  JS_FreeValue(cx, resolving[1]);
  return promise;
}

JSValue NativeStorageFlush(JSContext* cx, JSValueConst, int argc, JSValueConst* argv) {
  bool session = StorageSessionFlag(cx, argc, argv, 0);
  shell::StorageHolder* holder = nullptr;
  shell::Storage* store = StorageAllowed(cx, session, &holder);
  if (!store) return JS_EXCEPTION;
  if (session || (!store->IsDirty() && store->writing == 0)) return StorageResolvedPromise(cx);
  ShellRuntimeImpl* impl = shell::RuntimeImplOf(cx);
  shell::ScopeHostContext host = shell::ScopeCurrentHost();
  if (!host.active || !impl) return JS_ThrowTypeError(cx, "localStorage.flush() needs a live host task");
  JSValue promise = JS_UNDEFINED;
  u32 id = shell::NewPromiseTask(cx, impl, ShellTaskStorageFlush, host, &promise);
  if (id == 0) return JS_EXCEPTION;
  auto* state = new (std::nothrow) StorageFlushState();
  if (!state) {
    shell::ForgetTask(impl, id, true);
    JS_FreeValue(cx, promise);
    return JS_ThrowOutOfMemory(cx);
  }
  state->control = ControlRetain(impl->owner ? impl->owner->control : nullptr);
  state->task = id;
  state->holder = holder;
  shell::StorageHolderRetain(holder);
  shell::FindTask(impl, id)->flush = state;
  bool done = false;
  base::Str error;
  if (!store->Wait(base::MakeFunc1(&StorageFlushDone, state), &state->waiter, &done, &error)) {
    shell::FindTask(impl, id)->flush = nullptr;
    shell::ForgetTask(impl, id, true);
    StorageFreeFlushState(state);
    JS_FreeValue(cx, promise);
    JSValue thrown = JS_ThrowInternalError(cx, "%.*s", error.len, error.s ? error.s : "");
    base::StrFree(error);
    return thrown;
  }
  if (done) {
    StorageFlushDone(state, shell::StorageOutcome{true, base::Str()});
  } else {
    shell::DriveStorage(holder);
  }
  return promise;
}

}  // namespace

namespace shell {

void StorageFlushStateDrop(StorageFlushState* state) {
  if (!state) return;
  if (state->waiter && state->holder) state->holder->local.CancelWaiter(state->waiter);
  state->waiter = nullptr;
  StorageFreeFlushState(state);
}

}  // namespace shell

const ShellNative kStorageNatives[] = {
    {"__storage_get", 2, -1, NativeStorageGet},       {"__storage_set", 3, -1, NativeStorageSet},
    {"__storage_remove", 2, -1, NativeStorageRemove}, {"__storage_clear", 1, -1, NativeStorageClear},
    {"__storage_length", 1, -1, NativeStorageLength}, {"__storage_key", 2, -1, NativeStorageKey},
    {"__storage_flush", 1, -1, NativeStorageFlush},
};
const int kStorageNativeCount = 7;

}  // namespace vorn
