#pragma once
// The script runtime's implementation record, read by the shell's own files (the watchdog, the
// installer, the module loader): the engine, the current spec arena, the counters and the
// watchdog's view of the call in progress. Script code reaches it as the engine context's opaque
// pointer.

#include <quickjs.h>

#include "vorn/base/str.h"
#include "vorn/base/types.h"
#include "vorn/base/vec.h"
#include "vorn/shell/callback_arena.h"
#include "vorn/shell/dock_areas.h"
#include "vorn/shell/nested_views.h"
#include "vorn/shell/shell_runtime.h"

namespace vorn {

struct AppModule;
struct ShellTask;

namespace shell {
struct ComponentAppEffectHost;
struct MethodNameCache;
struct ProcessStream;
struct ScheduledAppEffect;
struct Template;
struct TemplateRecording;
}  // namespace shell

// A script view's dirty flag, which cx.notify() and invalidation set.
struct ScriptViewRegistration {
  EntityId view;
  bool* dirty = nullptr;
};

struct ShellRuntimeImpl {
  ShellRuntime* owner = nullptr;
  JSRuntime* engine = nullptr;
  JSContext* context = nullptr;
  shell::SpecArena* spec = nullptr;  // the arena element natives write
  // A released snapshot's spec arena, reset and kept for the next build; null when none.
  shell::SpecArena* spare_spec = nullptr;
  shell::Metrics metrics;
  // Script functions the shell calls later, named by id (callback_arena.h).
  CallbackArena callbacks;
  base::Vec<ScriptViewRegistration> script_views;  // a pair at most once
  // Loaded applications in load order, each owned here; module names find theirs by load number.
  base::Vec<AppModule*> applications;
  // Live nested script views in creation order (nested_views.h).
  base::Vec<NestedViewEntry> nested_views;
  // Outstanding script tasks in creation order (script_tasks.h), and the entity their timers are
  // bound to, with the App it lives in (kNoEntity until the first timer).
  base::Vec<ShellTask*> tasks;
  // Spawned children by slot (slot n at index n - 1); a released stream leaves its slot null and
  // slots are never reused, so a child's functions never reach a later child.
  base::Vec<shell::ProcessStream*> streams;
  // Dock panel classes scripts registered and the dock chrome cache (dock_areas.h).
  shell::DockRuntimeState docks;
  EntityId task_driver = kNoEntity;
  App* task_driver_app = nullptr;
  // Load numbers of applications ("?v=N" in module names), nested views and tasks count from 1.
  u32 next_task_id = 1;
  u32 next_nested_view_id = 1;
  u32 application_counter = 1;
  base::Str dependency_cache_root;  // heap; empty for none
  // Advanced by every entry from the host into script code; never 0 after the first.
  u64 entry_generation = 0;
  // Host entries in progress: the outermost one tells the engine where the stack now starts.
  u32 entry_depth = 0;
  // What the engine's allocator was refused since the current host entry began: whether the heap
  // limit refused an allocation (and the limit then in force), and whether the system did. A
  // failure is explained as an exhausted heap from this record, not from the heap's size when the
  // failure is read: by then the unwinding script may have freed most of what filled it.
  bool heap_limit_refused = false;
  bool heap_system_refused = false;
  size_t heap_refused_limit = 0;
  // What the watchdog saw last: a new generation or scope flag starts a new call.
  u64 watch_generation = ~0ull;
  double watch_start = 0;
  // The same start on the process's own monotonic clock: a pinned test clock stands still, so a
  // runaway call is also measured in real time (whichever clock shows the longer run counts).
  double watch_start_real = 0;
  u8 watch_in_scope = 0;
  u8 watch_warned = 0;
  // "vorn-shell-state-" and 32 hexadecimal digits of fresh random bytes.
  base::Str state_proof;
  base::Str catalog_source;  // heap; empty until the component module is first imported
  // App effects of registered components: one host per owner, and the effects whose posted
  // application has not run yet (component_invoke.cpp).
  base::Vec<shell::ComponentAppEffectHost*> effect_hosts;
  base::Vec<shell::ScheduledAppEffect*> scheduled_effects;
  u64 next_effect_id = 1;
  // Constructors whose deprecation was logged, by their number (component_natives.cpp).
  base::Vec<i32> deprecations_logged;
  // Element templates by id, null once their application is unloaded (ids are never reused), and
  // the recording under way, if any (element_templates.cpp).
  base::Vec<shell::Template*> templates;
  shell::TemplateRecording* recording = nullptr;
  bool editor_files = true;
  // The apply native as installed, and the name it is installed under: an element method that
  // records its call by name calls whatever the global holds, and records it at once while that
  // is still this native.
  JSValue apply_native = JS_UNDEFINED;
  JSAtom apply_atom = JS_ATOM_NULL;
  int apply_slot = -1;  // where the global object's own apply property was found last
  // The names of element methods read off handles, with what they are to the apply native, by
  // atom (element_natives.cpp); null until the first such call.
  shell::MethodNameCache* method_names = nullptr;
};

namespace shell {

// One entry from the host into script code: advances the entry generation and, when it is the
// outermost, moves the engine's stack origin to the caller's stack. Leaves on destruction.
struct HostEntry {
  ShellRuntimeImpl* impl = nullptr;
  explicit HostEntry(ShellRuntimeImpl* runtime);
  ~HostEntry();
  HostEntry(const HostEntry&) = delete;
  HostEntry& operator=(const HostEntry&) = delete;
};

void AdvanceEntryGeneration(ShellRuntimeImpl* impl);
// The common step of every event dispatch: the live handler of callback is called in an event
// scope of its view with the prepared arguments (at most 2) and a fresh cx; it takes and frees
// the arguments. A throw is logged, then the job queue is run.
void DispatchArgs(ShellRuntime* runtime, u64 callback, JSValue* args, int count, Window* window, App* app);
// Evaluates source (which need not end in a NUL) with the engine's eval flags; the engine's
// result, or JS_EXCEPTION with the failure text in *error. The caller makes the host entry.
JSValue EvalText(ShellRuntimeImpl* impl, base::Str source, const char* name, int flags, ShellError* error);
// Evaluates source as a global script named name inside one host entry; false with the failure
// text in *error when it throws. The source need not end in a NUL.
bool EvalGlobalScript(ShellRuntimeImpl* impl, base::Str source, const char* name, ShellError* error);
ShellRuntimeImpl* RuntimeImplOf(JSContext* context);
// Teardown of the app effects: scheduled ones release their install data, installed ones their
// handles (no App is needed).
void FreeComponentAppEffects(ShellRuntimeImpl* impl);
// Frees the templates an application recorded, leaving their ids empty; every template and the
// recording when application is null (teardown).
void FreeTemplates(ShellRuntimeImpl* impl, const AppModule* application);
// Frees the method name cache; the context must still exist (teardown).
void FreeMethodNames(ShellRuntimeImpl* impl);
// Right after the script library ran, before any application code: notes the library's own child
// method, which a handle's bound method then runs natively for text (element_natives.cpp).
void NoteLibraryMethods(ShellRuntimeImpl* impl);

}  // namespace shell

// The engine's interrupt handler (the watchdog); opaque is the implementation record. Non-zero
// stops the running call with the engine's "interrupted" error.
int Interrupt(JSRuntime* engine, void* opaque);
// Replaces the watchdog's real-time reading (seconds; null restores the monotonic clock). Tests on
// the pinned clock give one that stands still, so how fast the machine runs the script cannot
// stop a call before its pinned time is up.
void WatchdogSetRealClockForTest(double (*clock)());
// Sets the platform values, the natives and the script library on a new context; false with the
// failure in *error.
bool InstallRuntime(ShellRuntimeImpl* impl, ShellError* error);

}  // namespace vorn
