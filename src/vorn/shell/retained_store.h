#pragma once
// Kit state that outlives a script's renders: the text of an input, a slider's value, a one-time
// code, a focus target, a calendar, a dock area, a list's scroll requests. A script makes one in
// init() or a handler and keeps a numeric handle; the runtime's store keeps the entry.
//
//   handle = store id (high 32 bits, at most 21 bits used) | local id (low 32 bits)
//   Push ── refuses at 10,000 entries, for store id 0 and once local ids wrapped
//   Release / ReleaseOwner / ReleaseApplication / Rollback / Clear ── Destroy, newest first
//
// Local ids only grow, so the entries stand in local-id order and a released handle never finds a
// later entry; rollback of a failed construction relies on that order. The store never touches
// the script engine: what ends an entry hands its callback ids to the caller, who retires them.

#include "vorn/base/arena.h"
#include "vorn/base/str.h"
#include "vorn/base/types.h"
#include "vorn/base/vec.h"
#include "vorn/headless_components/virtual_list.h"
#include "vorn/runtime/app.h"
#include "vorn/runtime/slider_state.h"

struct JSContext;

namespace vorn {
struct AppModule;
struct Ctx;
struct InputState;
struct ShellRuntime;
struct Window;
}  // namespace vorn

namespace vorn::shell {

struct ScriptDockSkin;

enum RetainedKind : u8 {
  RetainedInput = 0,
  RetainedTextarea = 1,
  RetainedSlider = 2,
  RetainedOtp = 3,
  RetainedCalendar = 4,
  RetainedFocusHandle = 5,
  RetainedDock = 6,
  RetainedVirtualScroll = 7,
};

// The events a script subscribes to with a state's on(name, handler). Codes 0 to 3 are the kit's
// own input event kinds, so an input event picks its handlers by its kind.
enum RetainedEvent : u8 {
  RetainedInputChange = 0,
  RetainedInputSubmit = 1,
  RetainedInputFocus = 2,
  RetainedInputBlur = 3,
  RetainedSliderChange = 4,
  RetainedSliderRelease = 5,
  RetainedOtpChange = 6,
  RetainedOtpComplete = 7,
  RetainedOtpFocus = 8,
  RetainedOtpBlur = 9,
  RetainedCalendarChange = 10,
  RetainedDockLayoutChanged = 11,
};

struct RetainedCallback {
  u8 event = 0;
  u64 id = 0;
};

// At most this many entries in one store; with the runtime's live nested views they share the
// same bound (kRetainedEntityLimit).
inline constexpr int kRetainedStoreLimit = 10000;

struct RetainedEntry {
  u32 local_id = 0;  // given by Push
  u8 kind = RetainedInput;
  EntityId owner;                            // the script view current at creation; none outside one
  AppModule* application = nullptr;          // the application current at creation
  App* app = nullptr;                        // holds the entry's kit entities; without it none is dropped
  InputState* input = nullptr;               // input and textarea: owned
  EntityId slider;                           // slider: the kit's SliderState entity, owned
  EntityId otp;                              // OTP: OtpState entity, owned
  i32 focus_id = 0;                          // input, textarea, OTP and focus handle
  EntityId calendar;                         // calendar: CalendarState entity, owned
  u32 calendar_subscription = 0;             // the App subscription routing its events; 0 none
  EntityId dock;                             // dock area: DockState entity, owned
  ScriptDockSkin* dock_skin = nullptr;       // dock area: owned; points at dock_chrome
  base::Arena* dock_layout_arena = nullptr;  // dock area: the last loaded layout's texts, owned
  u64 dock_chrome[4] = {0, 0, 0, 0};         // tab bar, empty group, drop indicator, dock handlers
  // NumberInput bounds of an input; stored here, applied by the materializer.
  bool has_minimum = false;
  f64 minimum = 0;
  bool has_maximum = false;
  f64 maximum = 0;
  bool has_step = false;
  f64 step = 1.0;
  // Scroll handle: the request a list tracking it takes over when it is built, and that list's
  // item count (0 until a list tracks it).
  VirtualListScrollHandle scroll;
  base::Vec<RetainedCallback> callbacks;
};

struct RetainedStore {
  u32 store_id = 0;  // 0: a store that accepts nothing
  i32 next_local_id = 1;
  base::Vec<RetainedEntry*> entries;  // creation order: local ids ascend

  // Takes the next process-wide store id (ids run from 1 to 0x1FFFFF and are never given twice;
  // past the last one the store gets 0).
  RetainedStore();
  ~RetainedStore();
  RetainedStore(const RetainedStore&) = delete;
  RetainedStore& operator=(const RetainedStore&) = delete;

  u64 HandleOf(const RetainedEntry* entry) const { return (u64)store_id << 32 | entry->local_id; }
  // True when the handle's high half is this store's id; the low half then goes to *local.
  bool Belongs(u64 handle, u32* local = nullptr) const;
  RetainedEntry* Find(u64 handle) const;
  // By local id alone, for kit listeners that carry only it.
  RetainedEntry* FindLocal(u32 local) const;
  // Takes the entry; its handle, or 0 after freeing it (store id 0, the limit, ids exhausted).
  u64 Push(RetainedEntry* entry);
  // Subscribes callback to the entry's event; with replace, the first subscription of that event
  // takes the new id and the old one goes to *previous (0 when there was none).
  bool AddCallback(u64 handle, u8 event, u64 callback, bool replace, u64* previous = nullptr);
  // Frees what the entry holds (its kit entities dropped when it knows its App) and the entry;
  // its callback ids go to *ids when given.
  static void Destroy(RetainedEntry* entry, base::Vec<u64>* ids);
  bool Release(u64 handle, base::Vec<u64>* ids);
  void ReleaseOwner(EntityId owner, base::Vec<u64>* ids);
  void ReleaseApplication(const AppModule* application, base::Vec<u64>* ids);
  // Every entry from local id first on, newest first.
  void Rollback(u32 first, base::Vec<u64>* ids);
  void Clear(base::Vec<u64>* ids);

  // Creation: a fresh entry of the kind with its payload, pushed. 0 when the payload cannot be
  // made or the push is refused; nothing made for the entry is left behind then.
  u64 CreateInput(bool multi_line, base::Str placeholder, base::Str value, int rows, App* app, EntityId owner,
                  AppModule* application);
  u64 CreateSlider(f32 minimum, f32 maximum, f32 step, SliderScale scale, f32 start, f32 value, bool range, App* app,
                   EntityId owner, AppModule* application);
  u64 CreateOtp(int length, base::Str value, bool masked, App* app, EntityId owner, AppModule* application);
  u64 CreateCalendar(Ctx* ctx, EntityId owner, AppModule* application);
  // A DockState entity with the version, and the script dock skin keeping a copy of the area id;
  // the skin learns the handle and the entry's chrome ids once the entry is in.
  u64 CreateDock(base::Str area_id, bool has_version, int version, Ctx* ctx, EntityId owner, AppModule* application);
  u64 CreateFocus(App* app, EntityId owner, AppModule* application);
  u64 CreateVirtualScroll(App* app, EntityId owner, AppModule* application);

 private:
  // The position of the entry with the local id; -1 when none.
  int IndexOfLocal(u32 local) const;
};

// Which event a state's on(name) subscribes to, and whether a second handler replaces the first
// (OTP states) or runs beside it. False for a name the kind does not know.
bool RetainedEventOf(u8 kind, base::Str name, u8* event, bool* replace);

// The guards the natives of retained state share. Each returns true with an exception pending
// when the call is refused.
// A native's arguments: with fewer than needed, a TypeError "%s: the %s argument is missing"
// naming the call and the first missing argument (names[argc]), and false.
bool RequireArguments(JSContext* cx, int argc, int needed, const char* api, const char* const* names);
// Creation: refused in render and layout, and once the runtime's entries and nested views reach
// the retained entity limit.
bool RefuseRetainedCreation(JSContext* cx, const char* operation);
// Changes: refused in render and layout.
bool RefuseRetainedMutation(JSContext* cx, const char* operation);
// The window and App of the current host call for the window natives; false with a TypeError
// pending (a changing operation outside an event or a task, or no live host call).
bool WindowHost(JSContext* cx, const char* operation, bool changes_window, Window** window, App** app);
// LiveCalendar, the calendar-handle lookup, is declared with the natives (script_natives.h).
// Removes the entry of handle when it is the runtime's and retires its callbacks; false when it
// names none. No phase rule: a release is allowed at any time.
bool ReleaseRetained(JSContext* cx, ShellRuntime* runtime, u64 handle);
// Retires callback ids a store operation handed back.
void RetireRetainedCallbacks(JSContext* cx, ShellRuntime* runtime, base::Vec<u64>* ids);

}  // namespace vorn::shell
