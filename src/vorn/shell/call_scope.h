#pragma once
// Call scopes: on whose behalf script code runs. The shell enters a scope each time it hands
// control to a script (render, event, task, layout) and leaves it when the script returns; natives
// read window, application, phase, view, policy and runtime from the innermost scope of their
// thread instead of taking them as arguments.
//
//   ScopeEnter ── frame {window, app, phase, generation, view, policy, ...} on this thread's stack
//     native ── ScopeHostForGeneration(cx's generation) ── the one hold on the frame's host
//   CallScopeGuard::Leave ── frame removed (out of order is logged)
//
// A generation names each scope once per thread and never 0; it is what makes a script's `cx`
// valid only during the call that handed it out. All state is per thread and needs no lock.

#include "vorn/base/str.h"
#include "vorn/base/types.h"
#include "vorn/runtime/app.h"

namespace vorn {
struct App;
struct Window;
struct Policy;
struct Capabilities;
struct ShellRuntime;
struct ShellError;
struct AppModule;

enum ScopePhase : u8 {
  ScopePhaseRender = 0,
  ScopePhaseEvent = 1,
  ScopePhaseTask = 2,
  ScopePhaseLayout = 3,
};

// "render", "event", "task" or "layout"; "render" for any value outside 1 .. 3.
const char* ScopePhaseName(u8 phase);
// Event and task only.
bool ScopePhaseAllowsNotify(u8 phase);
// The innermost scope's policy's capabilities, else the thread's default policy's.
const Capabilities& CurrentCapabilities();

}  // namespace vorn

namespace vorn::shell {

struct ScopeFrame {
  Window* window = nullptr;  // null for module evaluation
  App* app = nullptr;
  u8 phase = ScopePhaseRender;
  u64 generation = 0;          // never 0 on the stack
  u64 adopted_generation = 0;  // a render's generation that a layout callback answers to; 0 none
  EntityId view = kNoEntity;
  Policy* policy = nullptr;  // one reference owned by the frame
  ShellRuntime* runtime = nullptr;
  AppModule* application = nullptr;
  bool host_held = false;  // a ScopeHostContext holds window and app
};

// Leaves its scope when it goes; move-only.
struct CallScopeGuard {
  u64 generation = 0;
  bool active = false;

  CallScopeGuard() = default;
  explicit CallScopeGuard(u64 gen) : generation(gen), active(true) {}
  CallScopeGuard(CallScopeGuard&& other) noexcept;
  CallScopeGuard& operator=(CallScopeGuard&& other) noexcept;
  CallScopeGuard(const CallScopeGuard&) = delete;
  CallScopeGuard& operator=(const CallScopeGuard&) = delete;
  ~CallScopeGuard() { Leave(); }
  // Removes the frame (logging when it is not the innermost); idempotent.
  void Leave();
};

// The exclusive hold on a frame's window and app; move-only. Active exactly when generation != 0.
struct ScopeHostContext {
  Window* window = nullptr;
  App* app = nullptr;
  u64 generation = 0;
  bool active = false;

  ScopeHostContext() = default;
  // Active when gen is not 0; marks no frame by itself.
  ScopeHostContext(Window* w, App* a, u64 gen) : window(w), app(a), generation(gen), active(gen != 0) {}
  ScopeHostContext(ScopeHostContext&& other) noexcept;
  ScopeHostContext& operator=(ScopeHostContext&& other) noexcept;
  ScopeHostContext(const ScopeHostContext&) = delete;
  ScopeHostContext& operator=(const ScopeHostContext&) = delete;
  ~ScopeHostContext() { Release(); }

  // Held when window and app are set, the frame is on this thread's stack and not held already;
  // else an empty context.
  static ScopeHostContext Acquire(Window* w, App* a, u64 gen);
  void Release();
};

// Policy null: the innermost frame's policy, else the thread's default policy.
CallScopeGuard ScopeEnter(Window* window, App* app, u8 phase, EntityId view, Policy* policy, ShellRuntime* runtime,
                          AppModule* application);
int ScopeFrameIndex(u64 generation);  // -1 when absent; searched from the innermost outwards
bool ScopeHasCurrent();
u8 ScopeCurrentPhase();
u64 ScopeCurrentGeneration();
ShellRuntime* ScopeCurrentRuntime();
EntityId ScopeCurrentView();
AppModule* ScopeCurrentApplication();
Policy* ScopeCurrentPolicy();  // borrowed
// The innermost frame also answers to generation; 0 or an empty stack does nothing.
void ScopeAdopt(u64 generation);
ScopeHostContext ScopeCurrentHost();
// A hold on the innermost frame when generation is its own or its adopted one; else an empty
// context and the stale-context message in *error.
ScopeHostContext ScopeHostForGeneration(u64 generation, ShellError* error);
base::Str ScopeStaleContextMessage();

}  // namespace vorn::shell
