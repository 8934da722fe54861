#pragma once
// The script runtime: one JavaScript engine instance with what the shell keeps for the scripts
// that run in it. The handle (`ShellRuntime`) is reference counted; its implementation record
// (`ShellRuntimeImpl`) is the engine context's opaque pointer; its control block outlives it so
// that render snapshots can tell whether it still exists. The materializer reads the handle's
// registry, retained store, token frame and counters; a handle built by hand (tests of the
// materializer) has no engine.
//
//   ShellRuntime::New ── store id, state proof, control block, spec arena, engine, InstallRuntime
//   engine ── Interrupt (watchdog: warn, then stop a call that ran too long)
//   ShellRuntime::Release ── at zero: teardown in a fixed order, control block detached

#include "vorn/base/geometry.h"
#include "vorn/base/types.h"
#include "vorn/base/vec.h"
#include "vorn/runtime/app.h"
#include "vorn/shell/component_state.h"
#include "vorn/shell/retained_store.h"
#include "vorn/shell/shell_error.h"

namespace vorn {
struct AppModule;
struct InputState;
}  // namespace vorn

namespace base {
struct Arena;
}  // namespace base

namespace vorn::shell {

struct ComponentAppEffectInstall;
struct FrozenComponentRegistry;
struct MaterializedDependencies;
struct SpecArena;
struct TextStateEntity;

}  // namespace vorn::shell

// The engine's records, named only by pointer here.
struct JSRuntime;
struct JSContext;

namespace vorn {

struct App;
struct CalendarEvent;
struct ClickEvent;
struct InputEvent;
struct InlineTokenClickEvent;
struct InlineTokenContext;
struct InlineTokenHoverEvent;
struct KeyEvent;
struct MouseButtonEvent;
struct OtpEvent;
struct SliderEvent;
struct Modifiers;
struct MouseMoveEvent;
struct PinchEvent;
struct ScrollWheelEvent;
struct Ctx;
struct El;
struct Policy;
struct RenderSnapshot;
struct ShellRuntime;
struct ViewType;
struct ViewObject;
struct LoadedApplication;
struct ShellRuntimeImpl;
struct Window;

// Shared by the handle and the render snapshots that outlive it.
struct RuntimeControl {
  i32 count = 1;
  ShellRuntime* runtime = nullptr;  // cleared when the runtime goes
};

struct RuntimeMetrics {
  u64 script_renders = 0;
  u64 script_render_ns = 0;
  u64 longest_script_render_ns = 0;
  u64 native_ns = 0;
  u64 item_renders = 0;
  u64 materializations = 0;
  u64 materialization_ns = 0;
  u64 repeated_structures = 0;
  u64 changed_structures = 0;

  u64 MeanScriptRenderNanos() const;
  u64 MeanNativeNanos() const;
  u64 MeanScriptOnlyNanos() const;
  u64 MeanMaterializeNanos() const;
  // False when no structure was recorded; else the share of repeated ones goes to *rate.
  bool StructureRepeatRate(double* rate) const;
  // Counter-wise difference from an earlier record (each at least 0); the longest render is this
  // record's own.
  RuntimeMetrics Since(const RuntimeMetrics& earlier) const;
};

// The watchdog's report of the call it stopped; one per thread.
struct ScriptInterruption {
  u8 interrupted = 0;
  u8 in_scope = 0;
  u8 phase = 0;
  double limit = 0;      // seconds
  u8 out_of_memory = 0;  // stopped because the heap refused memory, not for its time
};

// The heap limit of every script runtime, and the range a manifest may set it in: enough for
// any application's own data (larger data belongs in a host module), and a ceiling for a script
// that allocates without end, which would otherwise take the machine's memory.
inline constexpr u32 kScriptHeapLimitMiB = 512;
inline constexpr u32 kScriptHeapLimitMinMiB = 16;
inline constexpr u32 kScriptHeapLimitMaxMiB = 4096;
extern thread_local ScriptInterruption gInterruption;

namespace shell {

// The same nine counters; every addition saturates.
using Metrics = RuntimeMetrics;

enum MetricsTimerKind : u8 {
  MetricsScriptRender = 0,    // counts the render, adds its time, raises the longest
  MetricsNative = 1,          // adds to the native time
  MetricsItemRender = 2,      // counts an item render, adds to the materialization time
  MetricsMaterialization = 3  // counts a materialization, adds to its time
};

struct MetricsTimer {
  Metrics* metrics = nullptr;  // null once ended
  u8 kind = MetricsScriptRender;
  double start = 0;  // seconds of the kit clock
};

// All of these do nothing for a null record; MetricsRead answers zeros for one.
MetricsTimer MetricsBegin(Metrics* metrics, u8 kind);
// Adds the elapsed time (a negative one adds 0) and detaches the timer: a second end does nothing.
void MetricsEnd(MetricsTimer* timer);
void MetricsAdd(Metrics* metrics, u8 kind, u64 nanoseconds);
void MetricsRecordStructure(Metrics* metrics, bool repeated);
Metrics MetricsRead(const Metrics* metrics);

}  // namespace shell

// What process.exit() asks of the host: the code and the script view that asked.
struct ShellExitRequest {
  i32 code = 0;
  EntityId view;
};
using ShellExitHandler = void (*)(const ShellExitRequest& request, Ctx* ctx);

void ShellSetDevelopmentMode(bool on);
bool ShellDevelopmentMode();
void ShellOnExitRequest(ShellExitHandler handler);
ShellExitHandler ShellExitRequestHandler();
void ShellInit(App* app);
void ShellInitWithComponents(App* app, const shell::FrozenComponentRegistry* registry);

// Store ids stay within 21 bits so that a retained id (store id high, entry id low) is exactly a
// JavaScript number.
inline constexpr u32 kMaxStoreId = 0x1FFFFF;
// The store id the next runtime takes (for tests of the last ids); the counter starts at 1.
void ShellSetNextStoreId(u32 id);

void ShellRuntimeRetireSnapshot(RuntimeControl* control, u64 snapshot_key);
// Background jobs and flush waiters hold a reference of their own, to tell later whether the
// runtime still exists. Main thread only; null is allowed.
RuntimeControl* ControlRetain(RuntimeControl* control);
void ControlRelease(RuntimeControl* control);

struct ShellRuntime {
  i32 ref_count = 1;
  ShellRuntimeImpl* impl = nullptr;
  RuntimeControl* control = nullptr;

  const shell::FrozenComponentRegistry* registry = nullptr;
  shell::RetainedStore retained;
  // The retained states of registered components that scripts of this runtime made.
  shell::ComponentStateStore component_states;
  u32 token_frame = 0;
  u64 materialize_count = 0;
  u64 materialize_ns = 0;  // saturating
  ShellError last_failure;
  u64 failure_count = 0;

  ShellRuntime() = default;
  ShellRuntime(const ShellRuntime&) = delete;
  ShellRuntime& operator=(const ShellRuntime&) = delete;
  ~ShellRuntime() { ShellErrorClear(&last_failure); }

  // Null with a sentence in *error (when given) when the engine could not be created or the
  // script library failed to install. The application is not used by creation.
  static ShellRuntime* New(App* app, ShellError* error, const shell::FrozenComponentRegistry* registry);
  ShellRuntime* Retain();
  // Drops one reference; the last one tears the runtime down.
  void Release();

  // Evaluates a module source the host gives (LoadModule without an application): it can import
  // the built-in, catalog and host modules, not files. The view type of its default export or null
  // with the failure in *error.
  ViewType* LoadSource(base::Str name, base::Str source, ShellError* error);
  ViewType* LoadSource(base::Str name, base::Str source, Policy* policy, ShellError* error);

  void SetEditorFiles(bool on);
  // A null text or a negative length stores none.
  void SetDependencyCacheRoot(base::Str root);
  RuntimeMetrics ReadMetrics() const;
  void RecordStructure(bool repeated);
  // The engine's memory limit as its usage report gives it; 0 without an engine.
  i64 MallocLimit() const;
  // Sets the engine's heap limit to mib MiB (a manifest's "memory-limit"); every runtime starts
  // with kScriptHeapLimitMiB.
  void SetHeapLimit(u32 mib);

  // Starts the next frame of short-lived callbacks (inline tokens and the like).
  void BeginTokenFrame();

  // --- Applications (app_loading.cpp) ---
  // Loads folder's entry module as a new application (fresh module instances under a new load
  // number); the view type of its default export, or null with the failure in *error. A null
  // dependency list reads the folder's manifest; a given one is copied and the manifest skipped.
  ViewType* ReloadApp(base::Str folder, base::Str entry, Policy* policy,
                      const shell::MaterializedDependencies* dependencies, ShellError* error);
  ViewType* LoadApp(base::Str folder, base::Str entry, Policy* policy, ShellError* error);
  ViewType* LoadApp(base::Str folder, base::Str entry, ShellError* error);
  LoadedApplication* LoadApplication(base::Str folder, base::Str entry, ShellError* error);
  // A new script view entity showing the application; the invalid handle with the failure.
  EntityId MountApplication(LoadedApplication* loaded, Window* window, App* app, ShellError* error);
  ViewObject* Instantiate(ViewType* type, Window* window, App* app, Policy* policy, ShellError* error, EntityId view);
  void ReleaseApplicationState(ViewObject* object);
  // A classic script, waited for; false with its failure.
  bool Eval(base::Str source, const char* file, ShellError* error);
  // Runs at most limit queued jobs; true when the queue is empty afterwards.
  bool DrainJobs(int limit, ShellError* error);

  // --- Render snapshots (render_snapshot.cpp) ---
  RenderSnapshot* BuildSnapshot(ViewObject* object, Window* window, App* app, EntityId view, Policy* policy,
                                ShellError* error);
  // One render's spec tree as text in the arena; empty on failure.
  base::Str RenderToSpec(base::Arena* arena, ViewObject* object, Window* window, App* app, EntityId view,
                         Policy* policy, ShellError* error);
  void RegisterScriptView(EntityId view, bool* dirty);
  void UnregisterScriptView(EntityId view, bool* dirty);
  void InvalidateScriptView(EntityId view);
  // The entity of the live nested view with that token in app; kNoEntity otherwise.
  EntityId NestedView(u32 token, App* app) const;
  // What the script view made that lives no longer than it: its nested views are dropped and its
  // tasks cancelled.
  void ReleaseOwnedEntities(EntityId view);
  // A timer tick for task id (script_tasks.cpp): calls the script unless the task or its view is
  // gone.
  void ResumeTask(u32 id, Ctx* ctx);
  // --- Event delivery (event_dispatch.cpp) ---
  // The handler registered under callback gets a click object ({click_count, modifiers}) and its
  // cx in an event scope; nothing happens for a stale id, a gone view or a missing window.
  void DispatchClick(u64 callback, const ClickEvent& event, Window* window, App* app);
  // An array of the numbers (empty for none).
  void DispatchNumbers(u64 callback, const f32* numbers, int count, Window* window, App* app);
  void DispatchChange(u64 callback, bool value, Window* window, App* app);
  // An empty object.
  void DispatchSignal(u64 callback, Window* window, App* app);
  void DispatchString(u64 callback, base::Str text, Window* window, App* app);
  void DispatchMouseMove(u64 callback, const MouseMoveEvent& event, Window* window, App* app);
  void DispatchMouseButton(u64 callback, u8 button, f32 x, f32 y, int click_count, const Modifiers& modifiers,
                           const Bounds& bounds, bool has_bounds, Window* window, App* app);
  // These publish *propagate for the call: cx.stop_propagation() and cx.propagate() write it.
  void DispatchScrollWheel(u64 callback, const ScrollWheelEvent& event, bool* propagate, Window* window, App* app);
  void DispatchPinch(u64 callback, const PinchEvent& event, const Bounds& bounds, bool* propagate, Window* window,
                     App* app);
  void DispatchKey(u64 callback, const KeyEvent& event, bool* propagate, Window* window, App* app);
  void DispatchAction(u64 callback, base::Str action, bool* propagate, Window* window, App* app);
  // The row's key, then the press without its bounds ({button, click_count, position,
  // local_position from the row's origin, modifiers}).
  void DispatchItemSecondaryClick(u64 callback, base::Str key, const MouseButtonEvent& event, Window* window, App* app);
  // {start, end}, then the list's item count.
  void DispatchVisibleRange(u64 callback, u32 start, u32 end, u32 count, Window* window, App* app);
  void DispatchIndex(u64 callback, u32 index, Window* window, App* app);
  // Retained-state events: handle names the entry (a handle whose high half is 0 is a local id of
  // this store, as kit listeners carry it; calendars always need the full handle). Each handler
  // subscribed to the event runs once, in subscription order, each with a fresh argument; the
  // list is taken before the first runs.
  void DispatchInputEvent(u64 handle, const InputEvent& event, Window* window, App* app);
  void DispatchSliderEvent(u64 handle, const SliderEvent& event, Window* window, App* app);
  void DispatchOtpEvent(u64 handle, const OtpEvent& event, Window* window, App* app);
  void DispatchCalendarEvent(u64 handle, const CalendarEvent& event, Window* window, App* app);

  // --- Inline tokens of script elements (token_dispatch.cpp) ---
  // The chip the script's token renderer (callback) describes for one token of an input whose
  // text is text, built in the context's frame; null when there is no live renderer or view, or
  // the renderer throws, returns nothing or returns what cannot be built (logged), which leaves
  // the chip to the caller's fallback.
  El* RenderInlineToken(u64 callback, const InlineTokenContext* token, base::Str text, Ctx* ctx);
  // {token, range, bounds, modifiers} to the click handler under callback.
  void DispatchTokenClick(u64 callback, const InlineTokenClickEvent* event, base::Str text, Ctx* ctx);
  // {token, range, hovered, bounds} to the hover handler; a leave reports the range the chip had
  // when the pointer entered.
  void DispatchTokenHover(u64 callback, const InlineTokenHoverEvent* event, base::Str text, Ctx* ctx);

  // --- Component text states (text_state.cpp) ---
  // Each handler of the entity subscribed to the event's kind gets a fresh object ({secondary,
  // shift} for a submit, else empty) in subscription order; nothing without a live engine.
  void DispatchComponentInput(shell::TextStateEntity* entity, const InputEvent& event, Window* window, App* app);
  // Retires the entity's handlers (while the engine lives) and detaches it from this runtime.
  void RetireTextState(shell::TextStateEntity* entity);

  // --- Registered components (component_invoke.cpp) ---
  const shell::FrozenComponentRegistry* Components() const { return registry; }
  // The state object of a live handle of that kind; null with the store's reason otherwise.
  void* ComponentState(u64 handle, const char* kind, base::Str* error, base::Arena* arena) const;
  // Keeps a copy of the text as the last failure and counts it.
  void NoteComponentFailure(base::Str text);
  base::Str LastComponentFailure() const;
  u64 ComponentFailureCount() const { return failure_count; }
  // The owner key of a live script view of this runtime: its type's application, or the type
  // itself for a view given by the host; null for any other entity.
  const void* ScriptViewApplication(EntityId view, App* app) const;
  // Queues payload under key for the owner's host and posts its application to the view; true
  // when scheduled or already in place (see ComponentAppEffects::Replace).
  bool ScheduleComponentAppEffect(const void* owner, EntityId view, base::Str key, base::Str payload, Window* window,
                                  App* app, const shell::ComponentAppEffectInstall& install, base::Str* error,
                                  base::Arena* arena);
  // The posted task of a scheduled effect: installs it unless a later one for its key replaced it.
  void ApplyComponentAppEffect(u64 id, App* app);
  // The view goes: its hosts' scheduled effects are released, installed ones uninstalled.
  void CleanupComponentAppEffects(EntityId view);

  // --- Dock chrome (dock_chrome.cpp) ---
  // The element a dock area's chrome handler (callback) describes for one piece of chrome (slot
  // and key: the tab group's node, the dock's placement, 0 for the drop indicator) shown the
  // payload JSON; the handler runs only when its payload or the callback changed since it last
  // ran for that piece. Null when it fails or returns nothing, which leaves the piece to the kit.
  El* DescribeDockChrome(Ctx* ctx, u64 dock, u8 slot, i64 key, u64 callback, base::Str payload);

  // --- Lists (list_items.cpp); main thread, called from the kit's layout ---
  // Fills out[0 .. end - start) with the kit elements of items start to end - 1 from the script's
  // range renderer (null where nothing could be built); a failure is logged, never thrown. A
  // non-zero item_click or item_secondary_click wraps each keyed item in a box that reports its
  // key to that handler.
  void RenderVirtualItems(u64 render, u64 get_key, u64 item_click, u64 item_secondary_click, i32 start, i32 end,
                          Ctx* ctx, El** out);
  // get_key(index) as a heap text (StrFree), or an empty text when the lookup failed.
  base::Str ListItemKey(u64 get_key, i32 index, Ctx* ctx);
  // The index whose key equals key byte for byte, tried in ListKeySearch order from hint; -1 when
  // none does, the key is empty or a call fails.
  i32 FindListItemKey(u64 get_key, base::Str key, i32 hint, i32 old_count, i32 new_count, Ctx* ctx);

  // Counts one materialize of the given duration (a negative one adds no time), here and in the
  // runtime's metrics when it has an engine; every counter saturates.
  void RecordMaterialize(i64 nanoseconds);
};

}  // namespace vorn
