#pragma once
// Script tasks: everything a script starts that finishes later (a cx.spawn body, a cx.sleep
// promise, a cx.timer callback) is a record in its runtime's task list that remembers whom to call
// back, in which window, for which view and under which policy. Timers are window timers whose
// listener is the runtime's one task driver entity; a tick finds the task by id and calls the
// script in a task-phase scope, so a late call runs with the rights and the view of the code that
// started it. A task that is gone (finished, cancelled, its view dropped) is never called again.
//
//   __task_new / __sleep / __timer_after|every ── NewTask {id, kind, callback, view, policy, window}
//     └─ WindowArmTimer(listener: ShellTaskDriver::OnTimer, arg: id)
//   tick ── ShellRuntime::ResumeTask ── owner view alive? ── task scope ── resolve() / handler(cx)
//   __task_finish | _reject | _cancel, owner view dropped, application retired, rollback,
//     runtime teardown ── ForgetTask / DestroyTask (timer cancelled)
//
// Background jobs (files, process runs, host calls) are promise tasks whose work runs on the
// worker pool inside a kit coroutine task; the job record starts with a ShellJobHeader that holds
// the runtime's control block, so a job that outlives its runtime, its window or its view finds
// nothing to settle and is only freed:
//
//   native ── NewJobTask (promise) ── ShellJobTask(guard: ShellTaskOwnerAlive) ── work (pool)
//     main: guard ── SettleShellTask ── task scope ── resolve(value) / reject(Error)
//     lease destructor: an unsettled task is forgotten; the job is freed exactly once

#include <quickjs.h>

#include "vorn/base/str.h"
#include "vorn/base/task.h"
#include "vorn/base/types.h"
#include "vorn/runtime/app.h"

namespace vorn {

struct AppModule;
struct Policy;
struct ProcessJob;
struct FsJob;
struct RuntimeControl;
struct ShellRuntime;
struct ShellRuntimeImpl;
struct TickEvent;
struct Window;

namespace shell {
struct ProcessStream;
struct ScopeHostContext;
}  // namespace shell
struct StorageFlushState;

enum ShellTaskKind : u8 {
  ShellTaskSpawn = 0,
  ShellTaskSleep = 1,
  ShellTaskTimerAfter = 2,
  ShellTaskTimerEvery = 3,
  ShellTaskProcessRun = 4,
  ShellTaskFs = 5,
  ShellTaskFetch = 6,
  ShellTaskStorageFlush = 7,
  ShellTaskHostAsync = 8,
  ShellTaskProcessStream = 9,
};

struct ShellTask {
  u32 id = 0;  // never 0
  u8 kind = ShellTaskSpawn;
  JSValue resolve = JS_UNDEFINED;  // a promise's resolve function or a timer's handler; one reference
  JSValue reject = JS_UNDEFINED;   // one reference; undefined when there is none
  EntityId view = kNoEntity;       // the owning view; kNoEntity for an ownerless task
  Policy* policy = nullptr;        // one reference
  AppModule* application = nullptr;
  App* app = nullptr;  // null for a spawn task, and once the App dropped the task driver
  Window* window = nullptr;
  int timer = 0;                           // the window timer armed for the task; 0 when none
  ProcessJob* process_job = nullptr;       // a process run: its cancellation is set when the task goes
  FsJob* fs_job = nullptr;                 // a file job; only cleared, never used to cancel
  StorageFlushState* flush = nullptr;      // a localStorage.flush() waiting on its store
  shell::ProcessStream* stream = nullptr;  // a spawned child, killed and released with the task
  i32 stream_slot = 0;                     // 1-based slot of the stream in the runtime's table; 0 none
};

// The head of every background job record: the runtime's control block with one reference (null
// when the runtime had none), and the task the job settles.
struct ShellJobHeader {
  RuntimeControl* control = nullptr;
  u32 task = 0;
  u8 kind = ShellTaskSpawn;
};

// What a job kind does: its work on a pool thread (touching only the job), its error text (a null
// text when it succeeded), the value of a success built on the main thread (JS_EXCEPTION when
// building throws) and the destruction of the job.
struct ShellJobKind {
  void (*work)(void* job);
  base::Str (*error)(void* job);
  JSValue (*resolved)(ShellRuntime* runtime, void* job);
  void (*destroy)(void* job);
};

// The kind of a job type from its four typed functions.
template <typename Job, void (*Work)(Job*), base::Str (*Error)(Job*), JSValue (*Resolved)(ShellRuntime*, Job*),
          void (*Destroy)(Job*)>
struct ShellJobKindOf {
  static void WorkOf(void* job) { Work(static_cast<Job*>(job)); }
  static base::Str ErrorOf(void* job) { return Error(static_cast<Job*>(job)); }
  static JSValue ResolvedOf(ShellRuntime* runtime, void* job) { return Resolved(runtime, static_cast<Job*>(job)); }
  static void DestroyOf(void* job) { Destroy(static_cast<Job*>(job)); }
  static constexpr ShellJobKind kKind = {&WorkOf, &ErrorOf, &ResolvedOf, &DestroyOf};
};

// Ties one job to its task for the life of one coroutine: an unsettled task is forgotten when the
// lease goes, and the job is always destroyed with it.
struct ShellTaskLease {
  ShellJobHeader* header = nullptr;
  void* job = nullptr;
  void (*destroy)(void* job) = nullptr;
  bool settled = false;
  ~ShellTaskLease();
};

// The entity every task timer is bound to; one per runtime, in the App of its first timer.
struct ShellTaskDriver {
  ShellRuntime* runtime = nullptr;  // cleared when the runtime goes
  static void OnTimer(ShellTaskDriver* driver, Ctx* ctx, const TickEvent* tick, u64 task);
};

// Outstanding tasks of one runtime; the next one is refused.
inline constexpr int kShellTaskLimit = 1024;

namespace shell {

// A new task's id, or 0 when the runtime holds kShellTaskLimit tasks or ids ran out. The task
// takes its own references to the values, the current scope's view (unless ownerless), policy
// (else the thread's default) and application.
u32 NewTask(ShellRuntimeImpl* impl, u8 kind, JSValueConst resolve, App* app, Window* window, bool ownerless,
            JSValueConst reject);
// A promise task of kind for the host's window and app, owned by the current view: its id and the
// promise in *promise; 0 with the engine's exception, or the RangeError of the task limit, pending.
u32 NewPromiseTask(JSContext* cx, ShellRuntimeImpl* impl, u8 kind, const ScopeHostContext& host, JSValue* promise);
// NewPromiseTask, then the job header filled (control block retained, task id, kind).
u32 NewJobTask(JSContext* cx, ShellRuntimeImpl* impl, ShellJobHeader* header, u8 kind, const ScopeHostContext& host,
               JSValue* promise);
// The guard of every job task: the runtime lives, holds the job's task of the same kind, and the
// task's window is open and its view (when it has one) alive.
bool ShellTaskOwnerAlive(void* header);
// Settles the job's task on the main thread (see script_tasks.cpp); nothing when it is gone.
void SettleShellTask(ShellTaskLease* lease, bool failed, base::Str error,
                     JSValue (*resolved)(ShellRuntime* runtime, void* job), void* job);
// Starts the job's coroutine: its work on the pool, then settling. The kit task handle; a handle
// that is not live afterwards means the work could not start (the task is forgotten and the job
// freed already).
TaskHandle ShellJobTask(TaskGuard guard, ShellJobHeader* header, void* job, const ShellJobKind* kind);
// The runtime's task driver in app, made on first use; kNoEntity when it lives in another App or
// cannot be made.
EntityId TaskDriverOf(ShellRuntimeImpl* impl, App* app);
// Arms the task's window timer on the driver; false (the task forgotten) when the window refuses.
bool ArmTaskTimerOf(ShellRuntimeImpl* impl, u32 id, EntityId driver, Window* window, int delay, bool repeat);
// One poll of a spawned child's events, delivered in a task scope (process_natives.cpp); the task
// goes after its exit event.
void DeliverStreamEvents(ShellRuntime* runtime, u32 id, Window* window, App* app);
// What destroying a task does to what it holds, each in the file that owns the record: a process
// run's cancellation is set, a child is killed and released with its slot emptied, a flush
// waiter is taken off its store and freed.
void ProcessJobCancel(ProcessJob* job);
void ReleaseStreamSlot(ShellRuntimeImpl* impl, i32 slot, ProcessStream* stream);
void StorageFlushStateDrop(StorageFlushState* state);
// A number value for any double: the engine's own maker converts to a 32-bit integer first, which
// is undefined for values outside that range and for NaN.
inline JSValue ShellNumber(JSContext* cx, double d) {
  if (d >= -2147483648.0 && d <= 2147483647.0) return JS_NewFloat64(cx, d);
  return __JS_NewFloat64(cx, d);
}
// The Error of a failed job call: an Error object whose message is text.
JSValue ShellNewError(JSContext* cx, base::Str text);
ShellTask* FindTask(ShellRuntimeImpl* impl, u32 id);
// Removes the task and destroys it; false when there was none. cancel_timer disarms its timer.
bool ForgetTask(ShellRuntimeImpl* impl, u32 id, bool cancel_timer);
// Bulk removals, newest first, timers cancelled: the tasks of a dropped view, of a retired
// application, those made after a checkpoint's count, and every task at teardown (which also drops
// the task driver).
void ReleaseTasksOf(ShellRuntimeImpl* impl, EntityId view);
void RetireTasks(ShellRuntimeImpl* impl, const AppModule* application);
void RollbackTasks(ShellRuntimeImpl* impl, int count);
void FreeTasks(ShellRuntimeImpl* impl);

}  // namespace shell
}  // namespace vorn
