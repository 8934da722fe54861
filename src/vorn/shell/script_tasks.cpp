// Script tasks and timers: the task list of a runtime, its task driver entity, the delivery of
// timer ticks into the script, and the natives behind cx.spawn, cx.sleep and cx.timer.
// Invariants: ids are never 0 and never given twice by one runtime; a task is in the list or
// destroyed, never both; a task's timer is cancelled only while its window is still open; the
// task driver and the runtime forget each other when either goes first.

#include "vorn/shell/script_tasks.h"
#include <quickjs.h>

#include <cmath>
#include <new>

#include "vorn/base/fmt.h"
#include "vorn/base/log.h"
#include "vorn/runtime/window.h"
#include "vorn/shell/app_loading.h"
#include "vorn/shell/call_scope.h"
#include "vorn/shell/policy.h"
#include "vorn/shell/runtime_impl.h"
#include "vorn/shell/script_natives.h"
#include "vorn/shell/shell_runtime.h"
#include "vorn/shell/value_bridge.h"

namespace vorn {

namespace {

constexpr const char* kTaskLimitMessage = "the runtime reached its 1024 outstanding task limit";
constexpr const char* kHostTaskLimitMessage = "the runtime reached its outstanding host task limit";

bool TaskWindowOpen(App* app, Window* window) {
  if (!app || !window) return false;
  for (Window* w : app->windows) {
    if (w == window) return true;
  }
  return false;
}

// The window is still in its App and not closed: a closed window's record stays in the list until
// the App goes, but nothing should be delivered into it any more.
bool TaskWindowLive(App* app, Window* window) { return TaskWindowOpen(app, window) && !window->closed; }

void DestroyShellTask(ShellRuntimeImpl* impl, ShellTask* task, bool cancel_timer) {
  if (cancel_timer && task->timer != 0 && TaskWindowOpen(task->app, task->window)) {
    WindowCancelTimer(task->window, task->timer);
  }
  if (task->process_job) shell::ProcessJobCancel(task->process_job);
  if (task->stream) shell::ReleaseStreamSlot(impl, task->stream_slot, task->stream);
  if (task->flush) shell::StorageFlushStateDrop(task->flush);
  if (impl->context) {
    JS_FreeValue(impl->context, task->resolve);
    JS_FreeValue(impl->context, task->reject);
  }
  PolicyRelease(task->policy);
  delete task;
}

int TaskIndex(ShellRuntimeImpl* impl, u32 id) {
  for (int i = 0; impl && id != 0 && i < impl->tasks.len; i++) {
    if (impl->tasks[i]->id == id) return i;
  }
  return -1;
}

template <typename Drop>
void DropTasks(ShellRuntimeImpl* impl, Drop drop) {
  if (!impl) return;
  for (int i = impl->tasks.len - 1; i >= 0; i--) {
    if (i >= impl->tasks.len) continue;
    ShellTask* task = impl->tasks[i];
    if (!drop(*task)) continue;
    impl->tasks.RemoveAt(i);
    DestroyShellTask(impl, task, true);
  }
}

void DropDriver(void* data) {
  auto* driver = static_cast<ShellTaskDriver*>(data);
  // The App is going first: the runtime must not reach into it again.
  if (driver->runtime && driver->runtime->impl) {
    ShellRuntimeImpl* impl = driver->runtime->impl;
    impl->task_driver = kNoEntity;
    for (ShellTask* task : impl->tasks) {
      if (task->app != impl->task_driver_app) continue;
      task->app = nullptr;
      task->window = nullptr;
    }
    impl->task_driver_app = nullptr;
  }
  delete driver;
}

// The runtime's task driver in app, made on first use; kNoEntity when it lives in another App or
// cannot be made.
EntityId TaskDriver(ShellRuntimeImpl* impl, App* app) {
  if (impl->task_driver.Valid()) {
    bool same = impl->task_driver_app == app && EntityGet(app, impl->task_driver);
    return same ? impl->task_driver : kNoEntity;
  }
  auto* driver = new (std::nothrow) ShellTaskDriver();
  if (!driver) return kNoEntity;
  driver->runtime = impl->owner;
  EntityId id = EntityNewRaw(app, driver, nullptr, &DropDriver);
  if (!id.Valid()) {
    delete driver;
    return kNoEntity;
  }
  impl->task_driver = id;
  impl->task_driver_app = app;
  return id;
}

// --- Arguments ---

JSValue TaskIdValue(JSContext* cx, u32 id) { return JS_NewUint32(cx, id); }

bool TaskIdOf(JSContext* cx, int argc, JSValueConst* argv, u32* id) {
  if (argc < 1) {
    JS_ThrowTypeError(cx, "a task id is missing");
    return false;
  }
  i32 value = 0;
  if (JS_ToInt32(cx, &value, argv[0]) != 0) return false;
  *id = (u32)value;
  return true;
}

// The options at argv[index]: missing or undefined owned by the current view, null ownerless, an
// object by its owner property. False with a TypeError (or the read's exception) pending.
bool TaskOwnerless(JSContext* cx, int argc, JSValueConst* argv, int index, bool* ownerless) {
  *ownerless = false;
  if (argc <= index || JS_IsUndefined(argv[index])) return true;
  if (JS_IsNull(argv[index])) {
    *ownerless = true;
    return true;
  }
  if (!JS_IsObject(argv[index])) {
    JS_ThrowTypeError(cx, "task options must be an object");
    return false;
  }
  JSValue owner = JS_GetPropertyStr(cx, argv[index], "owner");
  if (JS_IsException(owner)) return false;
  bool ok = true;
  if (JS_IsNull(owner)) {
    *ownerless = true;
  } else if (!JS_IsUndefined(owner) && !JS_IsObject(owner)) {
    JS_ThrowTypeError(cx, "opts.owner must be the current view or null");
    ok = false;
  }
  JS_FreeValue(cx, owner);
  return ok;
}

// A delay in whole milliseconds of at least 1 (0.5 waits 1 ms, 2.9 waits 2); -1 with the TypeError.
int DelayOf(JSContext* cx, JSValueConst value) {
  double ms = 0;
  if (JS_ToFloat64(cx, &ms, value) != 0) return -1;
  if (!std::isfinite(ms) || ms < 0 || ms > 2147483647.0) {
    JS_ThrowTypeError(cx, "timer expects a finite non-negative number of milliseconds");
    return -1;
  }
  return ms < 1 ? 1 : (int)ms;
}

// --- Natives ---

JSValue NativeTaskNew(JSContext* cx, JSValueConst, int argc, JSValueConst* argv) {
  bool ownerless = false;
  if (!TaskOwnerless(cx, argc, argv, 0, &ownerless)) return JS_EXCEPTION;
  u32 id =
      shell::NewTask(shell::RuntimeImplOf(cx), ShellTaskSpawn, JS_UNDEFINED, nullptr, nullptr, ownerless, JS_UNDEFINED);
  if (id == 0) return JS_ThrowRangeError(cx, "%s", kTaskLimitMessage);
  return TaskIdValue(cx, id);
}

// __task_finish and __task_cancel: whether a task with that id existed.
JSValue NativeTaskForget(JSContext* cx, JSValueConst, int argc, JSValueConst* argv) {
  u32 id = 0;
  if (!TaskIdOf(cx, argc, argv, &id)) return JS_EXCEPTION;
  return JS_NewBool(cx, shell::ForgetTask(shell::RuntimeImplOf(cx), id, true));
}

JSValue NativeTaskReject(JSContext* cx, JSValueConst, int argc, JSValueConst* argv) {
  u32 id = 0;
  if (!TaskIdOf(cx, argc, argv, &id)) return JS_EXCEPTION;
  // The line is written even when the task is already gone: the rejection happened either way.
  base::Str text;
  if (argc > 1 && !JsString(cx, argv[1], nullptr, &text)) return JS_EXCEPTION;
  base::log(base::fmt("unhandled rejection in cx.spawn: %s\n", text));
  base::StrFree(text);
  shell::ForgetTask(shell::RuntimeImplOf(cx), id, true);
  return JS_UNDEFINED;
}

JSValue NativeTaskIsDone(JSContext* cx, JSValueConst, int argc, JSValueConst* argv) {
  u32 id = 0;
  if (!TaskIdOf(cx, argc, argv, &id)) return JS_EXCEPTION;
  return JS_NewBool(cx, shell::FindTask(shell::RuntimeImplOf(cx), id) == nullptr);
}

// Arms the task's window timer on the driver; false (the task forgotten) when the window refuses.
bool ArmTaskTimer(ShellRuntimeImpl* impl, u32 id, EntityId driver, Window* window, int delay, bool repeat) {
  Listener listener = ListenWithArg(Entity<ShellTaskDriver>{driver}, &ShellTaskDriver::OnTimer, id);
  int timer = WindowArmTimer(window, delay, listener, repeat);
  if (timer == 0) {
    shell::ForgetTask(impl, id, false);
    return false;
  }
  shell::FindTask(impl, id)->timer = timer;
  return true;
}

JSValue NativeSleep(JSContext* cx, JSValueConst, int argc, JSValueConst* argv) {
  int delay = DelayOf(cx, argc > 0 ? argv[0] : JS_UNDEFINED);
  if (delay < 0) return JS_EXCEPTION;
  ShellRuntimeImpl* impl = shell::RuntimeImplOf(cx);
  shell::ScopeHostContext host = shell::ScopeCurrentHost();
  if (!host.active || !impl) return JS_ThrowTypeError(cx, "cx.sleep(ms) was called with no host call in progress");
  EntityId driver = TaskDriver(impl, host.app);
  if (!driver.Valid()) return JS_ThrowInternalError(cx, "creating the shell task driver failed");
  JSValue resolving[2];
  JSValue promise = JS_NewPromiseCapability(cx, resolving);
  if (JS_IsException(promise)) return promise;
  u32 id = shell::NewTask(impl, ShellTaskSleep, resolving[0], host.app, host.window, false, JS_UNDEFINED);
  JS_FreeValue(cx, resolving[0]);
  JS_FreeValue(cx, resolving[1]);
  if (id == 0) {
    JS_FreeValue(cx, promise);
    return JS_ThrowRangeError(cx, "%s", kTaskLimitMessage);
  }
  if (!ArmTaskTimer(impl, id, driver, host.window, delay, false)) {
    JS_FreeValue(cx, promise);
    return JS_ThrowInternalError(cx, "arming cx.sleep(ms) failed");
  }
  return promise;
}

// magic 0: cx.timer.after, 1: cx.timer.every.
JSValue NativeTimer(JSContext* cx, JSValueConst, int argc, JSValueConst* argv, int magic) {
  int delay = DelayOf(cx, argc > 0 ? argv[0] : JS_UNDEFINED);
  if (delay < 0) return JS_EXCEPTION;
  if (argc < 2 || !JS_IsFunction(cx, argv[1])) {
    return JS_ThrowTypeError(cx, "timer needs a delay and callback function");
  }
  bool ownerless = false;
  if (!TaskOwnerless(cx, argc, argv, 2, &ownerless)) return JS_EXCEPTION;
  ShellRuntimeImpl* impl = shell::RuntimeImplOf(cx);
  shell::ScopeHostContext host = shell::ScopeCurrentHost();
  if (!host.active || !impl) return JS_ThrowTypeError(cx, "%s needs a live host call", "cx.timer");
  EntityId driver = TaskDriver(impl, host.app);
  if (!driver.Valid()) return JS_ThrowInternalError(cx, "creating the shell task driver failed");
  bool repeat = magic == 1;
  u8 kind = repeat ? ShellTaskTimerEvery : ShellTaskTimerAfter;
  u32 id = shell::NewTask(impl, kind, argv[1], host.app, host.window, ownerless, JS_UNDEFINED);
  if (id == 0) return JS_ThrowRangeError(cx, "%s", kTaskLimitMessage);
  if (!ArmTaskTimer(impl, id, driver, host.window, delay, repeat)) {
    return JS_ThrowInternalError(cx, "arming the shell timer failed");
  }
  return TaskIdValue(cx, id);
}

// --- Delivery ---

// Calls the task's callback in a task scope of its view: a sleep's resolve with nothing, a timer's
// handler with the ambient context. A throw is logged; otherwise the job queue runs.
void DeliverTask(ShellRuntime* runtime, const ShellTask& task, JSValue callback, Window* window, App* app) {
  ShellRuntimeImpl* impl = runtime->impl;
  JSContext* cx = impl->context;
  shell::CallScopeGuard scope =
      shell::ScopeEnter(window, app, ScopePhaseTask, task.view, task.policy, runtime, task.application);
  shell::HostEntry entry(impl);
  JSValue result = JS_UNDEFINED;
  if (task.kind == ShellTaskSleep) {
    result = JS_Call(cx, callback, JS_UNDEFINED, 0, nullptr);
  } else {
    JSValue global = JS_GetGlobalObject(cx);
    JSValue context = JS_GetPropertyStr(cx, global, "__ambient_context");
    JS_FreeValue(cx, global);
    result = JS_IsException(context) ? context : JS_Call(cx, callback, JS_UNDEFINED, 1, &context);
    JS_FreeValue(cx, context);
  }
  FinishScriptCall(runtime, cx, result);
}

}  // namespace

void ShellTaskDriver::OnTimer(ShellTaskDriver* driver, Ctx* ctx, const TickEvent*, u64 task) {
  if (driver && driver->runtime) driver->runtime->ResumeTask((u32)task, ctx);
}

void ShellRuntime::ResumeTask(u32 id, Ctx* ctx) {
  ShellTask* task = impl && ctx ? shell::FindTask(impl, id) : nullptr;
  if (!task || !ctx->app || !ctx->window || !impl->context) return;
  if (task->kind == ShellTaskSpawn) return;
  if (task->view.Valid() && !EntityGet(ctx->app, task->view)) {
    shell::ForgetTask(impl, id, true);
    return;
  }
  if (task->kind == ShellTaskProcessStream) {
    shell::DeliverStreamEvents(this, id, ctx->window, ctx->app);
    return;
  }
  // Only timers are delivered here; a job's task settles through its job.
  if (task->kind != ShellTaskSleep && task->kind != ShellTaskTimerAfter && task->kind != ShellTaskTimerEvery) return;
  // The record goes before the call when the task fires once (the handler may start the next
  // one), so the call works from copies; the runtime stays while its script runs.
  Retain();
  ShellTask copy = *task;
  JSValue callback = JS_DupValue(impl->context, task->resolve);
  copy.policy = PolicyRetain(task->policy);
  if (task->kind != ShellTaskTimerEvery) shell::ForgetTask(impl, id, false);
  DeliverTask(this, copy, callback, ctx->window, ctx->app);
  PolicyRelease(copy.policy);
  JS_FreeValue(impl->context, callback);
  Release();
}

namespace {

// Removes the job's task from the list without touching the job (its slot is cleared first) and
// destroys it; the timer, when any, stays (a job task has none).
void ForgetJobTask(ShellRuntimeImpl* impl, u32 id) {
  ShellTask* task = shell::FindTask(impl, id);
  if (!task) return;
  task->process_job = nullptr;
  task->fs_job = nullptr;
  task->flush = nullptr;
  shell::ForgetTask(impl, id, false);
}

ShellRuntimeImpl* JobRuntimeImpl(const ShellJobHeader* header) {
  if (!header || !header->control || !header->control->runtime) return nullptr;
  return header->control->runtime->impl;
}

// The coroutine of one job: the work on the pool, then settling on the main thread, unless the
// guard or a cancellation destroys the frame first (the lease then forgets the task).
Task JobCoroutine(TaskGuard guard, ShellJobHeader* header, void* job, const ShellJobKind* kind) {
  (void)guard;
  ShellTaskLease lease;
  lease.header = header;
  lease.job = job;
  lease.destroy = kind->destroy;
  co_await BackgroundSpawn{base::MakeFunc0Word(kind->work, reinterpret_cast<intptr_t>(job))};
  base::Str error = kind->error(job);
  shell::SettleShellTask(&lease, error.s != nullptr, error, kind->resolved, job);
}

}  // namespace

ShellTaskLease::~ShellTaskLease() {
  if (!settled) {
    if (ShellRuntimeImpl* impl = JobRuntimeImpl(header)) ForgetJobTask(impl, header->task);
  }
  if (header) {
    ControlRelease(header->control);
    header->control = nullptr;
  }
  if (destroy && job) destroy(job);
}

namespace shell {

u32 NewPromiseTask(JSContext* cx, ShellRuntimeImpl* impl, u8 kind, const ScopeHostContext& host, JSValue* promise) {
  *promise = JS_UNDEFINED;
  JSValue resolving[2];
  JSValue made = JS_NewPromiseCapability(cx, resolving);
  if (JS_IsException(made)) return 0;
  u32 id = NewTask(impl, kind, resolving[0], host.app, host.window, false, resolving[1]);
  JS_FreeValue(cx, resolving[0]);
  JS_FreeValue(cx, resolving[1]);
  if (id == 0) {
    JS_FreeValue(cx, made);
    JS_ThrowRangeError(cx, "%s", kHostTaskLimitMessage);
    return 0;
  }
  *promise = made;
  return id;
}

u32 NewJobTask(JSContext* cx, ShellRuntimeImpl* impl, ShellJobHeader* header, u8 kind, const ScopeHostContext& host,
               JSValue* promise) {
  u32 id = NewPromiseTask(cx, impl, kind, host, promise);
  if (id == 0) return 0;
  header->control = ControlRetain(impl->owner ? impl->owner->control : nullptr);
  header->task = id;
  header->kind = kind;
  return id;
}

bool ShellTaskOwnerAlive(void* context) {
  auto* header = static_cast<ShellJobHeader*>(context);
  ShellRuntimeImpl* impl = JobRuntimeImpl(header);
  ShellTask* task = impl ? FindTask(impl, header->task) : nullptr;
  if (!task || task->kind != header->kind || !task->app) return false;
  if (!TaskWindowLive(task->app, task->window)) return false;
  return !task->view.Valid() || EntityGet(task->app, task->view) != nullptr;
}

JSValue ShellNewError(JSContext* cx, base::Str text) {
  JSValue error = JS_NewError(cx);
  if (JS_IsException(error)) return error;
  JSValue message = JS_NewStringLen(cx, text.s ? text.s : "", (size_t)(text.s && text.len > 0 ? text.len : 0));
  if (JS_IsException(message)) {
    JS_FreeValue(cx, error);
    return message;
  }
  JS_DefinePropertyValueStr(cx, error, "message", message, JS_PROP_WRITABLE | JS_PROP_CONFIGURABLE);
  return error;
}

void SettleShellTask(ShellTaskLease* lease, bool failed, base::Str error,
                     JSValue (*resolved)(ShellRuntime* runtime, void* job), void* job) {
  ShellRuntimeImpl* impl = JobRuntimeImpl(lease->header);
  ShellTask* task = impl ? FindTask(impl, lease->header->task) : nullptr;
  if (!task || !impl->context) return;
  ShellRuntime* runtime = impl->owner;
  JSContext* cx = impl->context;
  Window* window = task->window;
  App* app = task->app;
  EntityId view = task->view;
  Policy* policy = PolicyRetain(task->policy);
  AppModule* application = task->application;
  JSValue settle = JS_DupValue(cx, failed ? task->reject : task->resolve);
  ForgetJobTask(impl, task->id);
  lease->settled = true;
  runtime->Retain();
  {
    CallScopeGuard scope = ScopeEnter(window, app, ScopePhaseTask, view, policy, runtime, application);
    PolicyRelease(policy);
    HostEntry entry(impl);
    JSValue value = failed ? ShellNewError(cx, error) : resolved(runtime, job);
    JSValue result = JS_UNDEFINED;
    if (JS_IsException(value)) {
      result = value;  // the promise stays pending; the failure is only logged
    } else {
      result = JS_Call(cx, settle, JS_UNDEFINED, 1, &value);
      JS_FreeValue(cx, value);
    }
    FinishScriptCall(runtime, cx, result);
    JS_FreeValue(cx, settle);
  }
  runtime->Release();
}

TaskHandle ShellJobTask(TaskGuard guard, ShellJobHeader* header, void* job, const ShellJobKind* kind) {
  return JobCoroutine(guard, header, job, kind).handle;
}

u32 NewTask(ShellRuntimeImpl* impl, u8 kind, JSValueConst resolve, App* app, Window* window, bool ownerless,
            JSValueConst reject) {
  if (!impl || !impl->context || impl->tasks.len >= kShellTaskLimit || impl->next_task_id == 0) return 0;
  auto* task = new (std::nothrow) ShellTask();
  if (!task) return 0;
  task->id = impl->next_task_id;
  task->kind = kind;
  task->resolve = JS_DupValue(impl->context, resolve);
  task->reject = JS_DupValue(impl->context, reject);
  if (!ownerless) task->view = ScopeCurrentView();
  Policy* policy = ScopeCurrentPolicy();
  task->policy = PolicyRetain(policy ? policy : PolicyDefaultBorrowed());
  task->application = ScopeCurrentApplication();
  task->app = app;
  task->window = window;
  if (!impl->tasks.Append(task)) {
    DestroyShellTask(impl, task, false);
    return 0;
  }
  impl->next_task_id++;
  return task->id;
}

EntityId TaskDriverOf(ShellRuntimeImpl* impl, App* app) { return TaskDriver(impl, app); }

bool ArmTaskTimerOf(ShellRuntimeImpl* impl, u32 id, EntityId driver, Window* window, int delay, bool repeat) {
  return ArmTaskTimer(impl, id, driver, window, delay, repeat);
}

ShellTask* FindTask(ShellRuntimeImpl* impl, u32 id) {
  int at = TaskIndex(impl, id);
  return at < 0 ? nullptr : impl->tasks[at];
}

bool ForgetTask(ShellRuntimeImpl* impl, u32 id, bool cancel_timer) {
  int at = TaskIndex(impl, id);
  if (at < 0) return false;
  ShellTask* task = impl->tasks[at];
  impl->tasks.RemoveAt(at);
  DestroyShellTask(impl, task, cancel_timer);
  return true;
}

void ReleaseTasksOf(ShellRuntimeImpl* impl, EntityId view) {
  if (!view.Valid()) return;
  DropTasks(impl, [view](const ShellTask& t) { return t.view == view; });
}

void RetireTasks(ShellRuntimeImpl* impl, const AppModule* application) {
  DropTasks(impl, [application](const ShellTask& t) { return t.application == application; });
}

void RollbackTasks(ShellRuntimeImpl* impl, int count) {
  while (impl && impl->tasks.len > count && impl->tasks.len > 0) {
    ShellTask* task = impl->tasks[impl->tasks.len - 1];
    impl->tasks.RemoveAt(impl->tasks.len - 1);
    DestroyShellTask(impl, task, true);
  }
}

void FreeTasks(ShellRuntimeImpl* impl) {
  if (!impl) return;
  RollbackTasks(impl, 0);
  impl->tasks.Free();
  impl->streams.Free();
  if (!impl->task_driver.Valid() || !impl->task_driver_app) return;
  App* app = impl->task_driver_app;
  EntityId driver = impl->task_driver;
  impl->task_driver = kNoEntity;
  impl->task_driver_app = nullptr;
  if (auto* record = static_cast<ShellTaskDriver*>(EntityGet(app, driver))) record->runtime = nullptr;
  EntityDrop(app, driver);
}

}  // namespace shell

const ShellNative kTaskNatives[] = {
    {"__task_new", 1, -1, NativeTaskNew},          {"__task_finish", 1, -1, NativeTaskForget},
    {"__task_reject", 2, -1, NativeTaskReject},    {"__task_cancel", 1, -1, NativeTaskForget},
    {"__task_is_done", 1, -1, NativeTaskIsDone},   {"__sleep", 1, -1, NativeSleep},
    {"__timer_after", 3, 0, nullptr, NativeTimer}, {"__timer_every", 3, 1, nullptr, NativeTimer},
};
const int kTaskNativeCount = 8;

}  // namespace vorn
