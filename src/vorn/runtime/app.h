#pragma once
// The kit runtime: the application object, entities and the calls into entity code.
//
// The runtime owns the windows (window.h), the entity slot map, observers and subscriptions,
// the application globals, posted tasks, window timers and the event loop. It calls down into
// vorn/base (arenas, vectors, the main-thread executor) and through a table of platform
// functions (plat.h) into whichever backend is installed; elements and painting sit above it.
// Its upward calls (running a frame, text inputs and the window-wide selection, tooltips and
// overlays) go only through the runtime_services.h header of each folder it calls, as
// src/layers.txt names them; input is dispatched against the hit records of the last painted
// frame (hit_records.h), which are the runtime's own.
//
//   AppRun ── poll platform events ── redraw flagged windows ── wait (≤1 s or next due time)
//          └─ ExecDrain (posted tasks, reaps) ── WindowTimerTick for every due window
//   Entity code is only ever called through a Ctx built on the stack, and never for a dead id.

#include <new>

#include "vorn/base/arena.h"
#include "vorn/base/str.h"
#include "vorn/base/types.h"
#include "vorn/base/vec.h"

namespace vorn {

struct App;
struct Window;
struct El;
struct PlatApp;
struct ImageStore;
struct PaintApp;

// --- Entity handles ---

// Slot index in the low half, generation in the high half of one 64-bit word. Generation 0 or a
// negative index is invalid; failed creations return {-1, 0}. A stale handle never resolves.
struct EntityId {
  int index = -1;
  u32 gen = 0;

  bool Valid() const { return index >= 0 && gen != 0; }
  u64 Word() const { return (u64)(u32)index | ((u64)gen << 32); }
  static EntityId FromWord(u64 w) { return EntityId{(int)(u32)(w & 0xffffffffu), (u32)(w >> 32)}; }
  bool operator==(const EntityId& o) const { return index == o.index && gen == o.gen; }
  bool operator!=(const EntityId& o) const { return !(*this == o); }
};
static_assert(sizeof(EntityId) == 8, "an entity id is one 64-bit word");

inline constexpr EntityId kNoEntity{-1, 0};

// The typed form of the same word.
template <class T>
struct Entity {
  EntityId id;
  bool Valid() const { return id.Valid(); }
};

// --- Per-call context ---

// Built on the stack for every call into entity code and never stored. `scope` is the hash of
// the element id path under which the call builds elements; every entry from the runtime is 0.
struct Ctx {
  App* app = nullptr;
  Window* window = nullptr;
  base::Arena* arena = nullptr;  // the window's frame arena, or the arena of the render call; null = heap
  EntityId self;
  u32 scope = 0;
};

// --- Listeners ---

// A callback bound to an entity. The function word holds the function pointer in its low 62
// bits; bit 63 passes the stored argument as a fourth argument; bit 62 marks an argument bound
// by the listener's maker, which element and component code must not replace.
using ListenerFn = void (*)(void* data, Ctx* ctx, const void* event);
using ListenerArgFn = void (*)(void* data, Ctx* ctx, const void* event, u64 arg);

inline constexpr u64 kListenerPassArg = 1ull << 63;
inline constexpr u64 kListenerArgBound = 1ull << 62;
inline constexpr u64 kListenerFnMask = kListenerArgBound - 1;

struct Listener {
  u64 fn = 0;
  EntityId target;
  u64 arg = 0;

  bool Empty() const { return (fn & kListenerFnMask) == 0; }
  bool PassesArg() const { return (fn & kListenerPassArg) != 0; }
  ListenerArgFn Fn() const { return reinterpret_cast<ListenerArgFn>(fn & kListenerFnMask); }
};

// A listener calling fn(data, ctx, event).
inline Listener ListenerOf(EntityId target, ListenerFn fn) {
  return Listener{reinterpret_cast<u64>(fn) & kListenerFnMask, target, 0};
}
// A listener calling fn(data, ctx, event, arg) with an argument bound by its maker.
inline Listener ListenerWithArg(EntityId target, ListenerArgFn fn, u64 arg) {
  return Listener{(reinterpret_cast<u64>(fn) & kListenerFnMask) | kListenerPassArg | kListenerArgBound, target, arg};
}

// Typed maker: fn receives the entity's own type and the event's type.
template <class T, class E>
Listener Listen(Entity<T> target, void (*fn)(T*, Ctx*, const E*)) {
  return ListenerOf(target.id, reinterpret_cast<ListenerFn>(fn));
}

// Typed maker of a listener with an argument bound by its maker.
template <class T, class E>
Listener ListenWithArg(Entity<T> target, void (*fn)(T*, Ctx*, const E*, u64), u64 arg) {
  return ListenerWithArg(target.id, reinterpret_cast<ListenerArgFn>(fn), arg);
}

// Calls a listener: nothing when it is empty, the app is null or the target is dead.
void ListenerCall(App* app, Window* window, const Listener& l, const void* event);

// --- Watch records ---

struct Subscription {
  u32 id = 0;  // 0 means none
};

struct WatchRecord {
  u32 id;
  EntityId watched;
  const void* type;  // null for observers; the event type's key for subscriptions
  Listener listener;
};

// --- Entity slots ---

using RenderFn = El* (*)(void* data, Ctx* ctx);
using DropFn = void (*)(void* data);

struct EntitySlot {
  void* data;  // null when free
  u32 gen;     // 0 until first use; grows by one per drop, wrapping to 1
  RenderFn render;
  DropFn drop;
};

struct AppGlobalEntry {
  const void* key;
  void* value;
  DropFn del;
};

// --- The application ---

using HostThemeFn = void (*)(App* app, bool dark);
using OpenUrlsFn = void (*)(App* app, const base::Str* urls, int count);
using WindowClosedFn = void (*)(void* user, Window* window);
// The system's light or dark appearance.
enum WindowAppearance : u8 { WindowAppearanceLight = 0, WindowAppearanceDark = 1 };
using AppearanceFn = void (*)(App* app, WindowAppearance appearance);

struct App {
  PlatApp* plat = nullptr;     // owned record of the platform backend
  base::Vec<Window*> windows;  // creation order
  HostThemeFn hostTheme = nullptr;
  OpenUrlsFn openUrls = nullptr;
  AppearanceFn appearanceChanged = nullptr;
  int lastAppearance = 0;
  WindowClosedFn windowClosed = nullptr;
  void* windowClosedUser = nullptr;
  base::Vec<EntitySlot> slots;
  base::Vec<int> freeSlots;  // stack of released slot indexes
  base::Vec<WatchRecord> subscriptions;
  base::Vec<WatchRecord> observers;
  base::Vec<AppGlobalEntry> globals;  // insertion order
  u32 nextSubscriptionId = 1;         // shared by observers and subscriptions
  int exitCode = 0;                   // nothing in the kit changes it
  ImageStore* images = nullptr;
  bool fallbackPrompts = false;
  bool systemFont = true;
  bool made = false;  // set by AppMake: the application runs the kit's main-thread queue
  // Set while AppCloseAll asks the windows, so that a should-close hook can tell a quit of the
  // whole application from the close of its own window.
  bool closingAll = false;
  PaintApp* paintApp = nullptr;  // fonts shared by the windows' paint contexts; made on first use
};

// --- Entities ---

EntityId EntityNewRaw(App* app, void* data, RenderFn render, DropFn drop);
void* EntityGet(App* app, EntityId id);
bool EntityHasDrop(App* app, EntityId id, DropFn drop);
void EntityDrop(App* app, EntityId id);
void EntityDropAll(App* app);
El* EntityRender(App* app, Window* window, base::Arena* arena, EntityId id);

template <class T>
void EntityDropT(void* data) {
  delete static_cast<T*>(data);
}

// Render function of T: `static El* Render(T*, Ctx*)`.
template <class T>
El* EntityRenderT(void* data, Ctx* ctx) {
  return T::Render(static_cast<T*>(data), ctx);
}

template <class T>
Entity<T> EntityNew(App* app) {
  T* data = new (std::nothrow) T();
  EntityId id = EntityNewRaw(app, data, &EntityRenderT<T>, &EntityDropT<T>);
  if (!id.Valid()) delete data;
  return Entity<T>{id};
}

template <class T>
Entity<T> EntityNewState(App* app) {
  T* data = new (std::nothrow) T();
  EntityId id = EntityNewRaw(app, data, nullptr, &EntityDropT<T>);
  if (!id.Valid()) delete data;
  return Entity<T>{id};
}

template <class T>
T* EntityGet(App* app, Entity<T> e) {
  return EntityHasDrop(app, e.id, &EntityDropT<T>) ? static_cast<T*>(EntityGet(app, e.id)) : nullptr;
}

// --- Change notification ---

void Notify(Ctx* ctx);
void NotifyEntity(App* app, EntityId id, Window* window);
void NotifyApp(App* app);

// --- Observers and events ---

int EntityObserveRaw(App* app, EntityId observed, Listener l);
void EntityUnobserve(App* app, Subscription sub);
int EntityObserverCount(App* app, EntityId id);
int EntitySubscribeRaw(App* app, EntityId emitter, const void* type, Listener l);
void EntityUnsubscribe(App* app, Subscription sub);
void EntityEmitRaw(App* app, Window* window, EntityId emitter, const void* type, const void* event);
void SweepSubs(App* app);
int EntitySubscriberCount(App* app, EntityId id);

// The type key of an event or global type: the address of a static, one per type.
template <class T>
const void* AppGlobalKey() {
  static const char key = 0;
  return &key;
}

template <class E>
void EntityEmit(App* app, Window* window, EntityId emitter, const E& event) {
  EntityEmitRaw(app, window, emitter, AppGlobalKey<E>(), &event);
}

// --- Application globals ---

void* AppGlobalGetRaw(const App* app, const void* key);
void AppGlobalSetRaw(App* app, const void* key, void* value, DropFn del);
bool AppGlobalRemoveRaw(App* app, const void* key);
void AppGlobalClear(App* app);

template <class T>
void AppGlobalDelete(void* value) {
  delete static_cast<T*>(value);
}

template <class T>
T* AppGlobalEnsure(App* app) {
  if (!app) return nullptr;
  if (void* v = AppGlobalGetRaw(app, AppGlobalKey<T>())) return static_cast<T*>(v);
  T* value = new (std::nothrow) T();
  if (!value) return nullptr;
  AppGlobalSetRaw(app, AppGlobalKey<T>(), value, &AppGlobalDelete<T>);
  return static_cast<T*>(AppGlobalGetRaw(app, AppGlobalKey<T>()));
}

template <class T>
T* AppGlobalGet(const App* app) {
  return static_cast<T*>(AppGlobalGetRaw(app, AppGlobalKey<T>()));
}

// --- Lifecycle and event loop ---

App* AppNew();
App* AppMake(bool platform);
// The application's paint resources (font cache, shaping context), made on first use; null
// without an application or when they cannot be made.
PaintApp* AppPaintApp(App* app);
void AppFree(App* app);
void AppRelease(App* app, bool unused = false);
int AppRun(App* app);
App* AppRunning();

void AppOnShutdown(void (*fn)());
// How many times the function is in the shutdown list (0 or 1: the list keeps one of each).
int AppShutdownHookCount(void (*fn)());
void AppRefreshWindows(App* app);
void AppFetchLanded(App* app);
void AppSetHostThemeHandler(App* app, HostThemeFn handler);
void AppHostSetTheme(App* app, bool dark);
void AppOnOpenUrls(App* app, OpenUrlsFn handler);
void AppOpenUrls(App* app, const base::Str* urls, int count);
void AppOnWindowClosed(App* app, WindowClosedFn fn, void* user);

// --- Runtime arguments ---

int VornTakeRuntimeArgs(int argc, char** argv);
bool WindowGeomRequested(int* x, int* y, int* width, int* height);
bool InspectorRequested();
void WindowClampToDisplay(int* width, int* height, int displayWidth, int displayHeight);

}  // namespace vorn
