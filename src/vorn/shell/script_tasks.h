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

#include <quickjs.h>

#include "vorn/base/types.h"
#include "vorn/runtime/app.h"

namespace vorn {

struct AppModule;
struct Policy;
struct ShellRuntime;
struct ShellRuntimeImpl;
struct TickEvent;
struct Window;

enum ShellTaskKind : u8 {
  ShellTaskSpawn = 0,
  ShellTaskSleep = 1,
  ShellTaskTimerAfter = 2,
  ShellTaskTimerEvery = 3,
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
  int timer = 0;  // the window timer armed for the task; 0 when none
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
