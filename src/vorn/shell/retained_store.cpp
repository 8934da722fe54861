// The retained store and the guards the retained-state natives share. Entries are heap records so
// that a pointer the materializer holds for a frame stays put while a handler pushes more.

#include "vorn/shell/retained_store.h"

#include <quickjs.h>

#include <new>

#include "vorn/headless_components/calendar_date.h"
#include "vorn/headless_components/dock_state.h"
#include "vorn/headless_components/otp_input.h"
#include "vorn/headless_components/otp_state.h"
#include "vorn/headless_components/runtime_services.h"
#include "vorn/runtime/focus.h"
#include "vorn/runtime/window.h"
#include "vorn/shell/call_scope.h"
#include "vorn/shell/runtime_impl.h"
#include "vorn/shell/script_dock_skin.h"
#include "vorn/shell/script_natives.h"
#include "vorn/shell/script_panels.h"
#include "vorn/text/input_state.h"

namespace vorn {

namespace {

// Written on the main thread before runtimes are made; the first store of a process gets 1.
u32 gNextRetainedStoreId = 1;

}  // namespace

// Nothing is checked here. The next RetainedStore constructor tests the value, so 0 or an id past
// kMaxStoreId leaves that store with id 0, which accepts nothing.
void ShellSetNextStoreId(u32 id) { gNextRetainedStoreId = id; }

namespace shell {

RetainedStore::RetainedStore() {
  // Past 21 bits a handle would no longer be an exact JavaScript number, and reusing an id would
  // let a stale handle reach another runtime's entries: such a store stays unusable.
  if (gNextRetainedStoreId >= 1 && gNextRetainedStoreId <= kMaxStoreId) store_id = gNextRetainedStoreId++;
}

// The callback ids are dropped with the entries, since Destroy gets no list to put them in. A
// caller that has to retire them in the script engine calls Clear first.
RetainedStore::~RetainedStore() {
  for (RetainedEntry* entry : entries) Destroy(entry, nullptr);
  entries.Free();
}

// With store id 3, handle 12884901893 (0x300000005) splits into store 3 and local id 5. The test
// for store id 0 comes first, because an unusable store would otherwise claim every handle below
// 2^32.
bool RetainedStore::Belongs(u64 handle, u32* local) const {
  if (store_id == 0 || (u32)(handle >> 32) != store_id) return false;
  if (local) *local = (u32)handle;
  return true;
}

RetainedEntry* RetainedStore::Find(u64 handle) const {
  u32 local = 0;
  return Belongs(handle, &local) ? FindLocal(local) : nullptr;
}

RetainedEntry* RetainedStore::FindLocal(u32 local) const {
  int at = IndexOfLocal(local);
  return at >= 0 ? entries.els[at] : nullptr;
}

// Local id 0 marks an entry not yet pushed, so it is never looked up. With local ids 1, 2, 5, 9 a
// search for 5 reads 2 at position 1, moves lo to 2 and finds 5 there. Anything that reorders the
// entries breaks this lookup.
int RetainedStore::IndexOfLocal(u32 local) const {
  if (local == 0) return -1;
  // Local ids ascend along the list: a binary search.
  int lo = 0, hi = entries.len - 1;
  while (lo <= hi) {
    int mid = lo + (hi - lo) / 2;
    u32 id = entries.els[mid]->local_id;
    if (id == local) return mid;
    if (id < local) {
      lo = mid + 1;
    } else {
      hi = mid - 1;
    }
  }
  return -1;
}

// Owns the entry from the call on, whatever the outcome: after a 0 the pointer is already freed
// and must not be read. In store 1 the first entry gets local id 1 and handle 4294967297
// (0x100000001).
u64 RetainedStore::Push(RetainedEntry* entry) {
  if (!entry) return 0;
  bool refused = store_id == 0 || entries.len >= kRetainedStoreLimit || next_local_id <= 0;
  if (refused || !entries.Append(entry)) {
    Destroy(entry, nullptr);
    return 0;
  }
  entry->local_id = (u32)next_local_id;
  // Past the largest id the counter wraps to a value Push refuses: ids are never given twice.
  next_local_id = next_local_id == 0x7FFFFFFF ? 0 : next_local_id + 1;
  return HandleOf(entry);
}

// False means the id was not stored, so it is still the caller's to retire; the same goes for an
// id handed back in *previous. Without replace the id is appended, and handlers of one event stand
// in the order they were added.
bool RetainedStore::AddCallback(u64 handle, u8 event, u64 callback, bool replace, u64* previous) {
  if (previous) *previous = 0;
  RetainedEntry* entry = Find(handle);
  if (!entry || callback == 0) return false;
  if (replace) {
    for (RetainedCallback& c : entry->callbacks) {
      if (c.event != event) continue;
      if (previous) *previous = c.id;
      c.id = callback;
      return true;
    }
  }
  return entry->callbacks.Append(RetainedCallback{event, callback});
}

// Expects an entry that is in no list, or about to leave it with the store, because the record
// itself is deleted at the end. It also takes half-built entries from the Create methods: each
// payload is tested before it is dropped.
void RetainedStore::Destroy(RetainedEntry* entry, base::Vec<u64>* ids) {
  if (!entry) return;
  if (ids) {
    // The ids are copied out before the vector holding them is freed; they can be retired only
    // through this list.
    for (const RetainedCallback& c : entry->callbacks) ids->Append(c.id);
  }
  entry->callbacks.Free();
  App* app = entry->app;
  if (entry->input) {
    // The blink entity's id lives inside the input state, so it is dropped before that state is
    // deleted.
    if (app && entry->input->caretBlink.Valid()) EntityDrop(app, entry->input->caretBlink);
    delete entry->input;
  }
  if (app && entry->slider.Valid()) EntityDrop(app, entry->slider);
  // The subscription ends before the calendar is dropped, so no event of the calendar is routed
  // for an entry that is going away.
  if (app && entry->calendar_subscription != 0) EntityUnsubscribe(app, Subscription{entry->calendar_subscription});
  if (app && entry->calendar.Valid()) EntityDrop(app, entry->calendar);
  if (app && entry->dock.Valid()) {
    // The panels a loaded layout built for the area own their views, which go with it.
    if (DockState* dock = EntityGet(app, Entity<DockState>{entry->dock})) {
      // The panel list is part of DockState, so the panels are released while that entity can
      // still be read.
      ScriptPanelsRelease(app, dock->panels.els, dock->panels.len);
    }
    EntityDrop(app, entry->dock);
  }
  delete entry->dock_skin;
  if (entry->dock_layout_arena) base::ArenaDelete(entry->dock_layout_arena);
  if (app && entry->otp.Valid()) {
    OtpState* otp = EntityGet(app, Entity<OtpState>{entry->otp});
    if (otp && otp->blink.Valid()) EntityDrop(app, otp->blink);
    EntityDrop(app, entry->otp);
  }
  delete entry;
}

// The entry leaves the list before it is destroyed, so a lookup made while its entities are
// dropped no longer finds it. Releasing the same handle a second time returns false.
bool RetainedStore::Release(u64 handle, base::Vec<u64>* ids) {
  u32 local = 0;
  int at = Belongs(handle, &local) ? IndexOfLocal(local) : -1;
  if (at < 0) return false;
  RetainedEntry* entry = entries.els[at];
  entries.RemoveAt(at);
  Destroy(entry, ids);
  return true;
}

namespace {

// Takes the entries goes() picks out of the list in one pass, keeping the others in order, then
// destroys them newest first: the list is whole and holds none of them while their kit entities
// are dropped.
template <typename Goes>
void RetainedReleaseWhere(base::Vec<RetainedEntry*>* entries, Goes goes, base::Vec<u64>* ids) {
  // With local ids 1 to 5 and goes() picking 2 and 4, the list closes up to 1, 3, 5 and then 4 and
  // 2 are destroyed. Writing in place works because kept never runs ahead of i.
  base::Vec<RetainedEntry*> going;
  int kept = 0;
  for (int i = 0; i < entries->len; i++) {
    RetainedEntry* entry = entries->els[i];
    // An entry that cannot be set aside stays, as if it were not picked.
    if (goes(*entry) && going.Append(entry)) continue;
    entries->els[kept++] = entry;
  }
  // The shorter length is set before the first Destroy; until then the tail still holds stale
  // pointers.
  entries->len = kept;
  for (int i = going.len - 1; i >= 0; i--) RetainedStore::Destroy(going.els[i], ids);
  going.Free();
}

}  // namespace

// Entries made outside a view carry an invalid owner. Without this check, an invalid owner passed
// in could match them all and release state that no view ever held.
void RetainedStore::ReleaseOwner(EntityId owner, base::Vec<u64>* ids) {
  if (!owner.Valid()) return;
  RetainedReleaseWhere(
      &entries, [owner](const RetainedEntry& e) { return e.owner == owner; }, ids);
}

// A null application is ignored for the same reason: it would match the entries created while no
// application was current.
void RetainedStore::ReleaseApplication(const AppModule* application, base::Vec<u64>* ids) {
  if (!application) return;
  RetainedReleaseWhere(
      &entries, [application](const RetainedEntry& e) { return e.application == application; }, ids);
}

// The bound is a local id, not a position. If next_local_id was 8 before a construction that
// pushed 8 and 9, Rollback(8) destroys 9, then 8, and leaves 7 and older alone.
void RetainedStore::Rollback(u32 first, base::Vec<u64>* ids) {
  while (entries.len > 0 && entries.els[entries.len - 1]->local_id >= first) {
    RetainedEntry* entry = entries.els[entries.len - 1];
    // Shortened before Destroy, so the list never shows an entry that is being freed.
    entries.len--;
    Destroy(entry, ids);
  }
}

// Local ids are unsigned, so a bound of 0 takes in every entry. next_local_id is not reset, and
// old handles stay dead after new entries are made.
void RetainedStore::Clear(base::Vec<u64>* ids) {
  // Newest first, as every other removal, so that an entry never outlives one made before it.
  Rollback(0, ids);
}

namespace {

// The record belongs to the calling Create method until Push takes it. A failure in between goes
// through Destroy, which also frees whatever payload is already attached.
RetainedEntry* NewEntry(u8 kind, App* app, EntityId owner, AppModule* application) {
  RetainedEntry* entry = new (std::nothrow) RetainedEntry();
  if (!entry) return nullptr;
  entry->kind = kind;
  entry->owner = owner;
  entry->application = application;
  entry->app = app;
  return entry;
}

}  // namespace

// rows counts only for a textarea, and 0 or less keeps the state's own default. The placeholder is
// duplicated, so the caller's text need not outlive the call.
u64 RetainedStore::CreateInput(bool multi_line, base::Str placeholder, base::Str value, int rows, App* app,
                               EntityId owner, AppModule* application) {
  RetainedEntry* entry = NewEntry(multi_line ? RetainedTextarea : RetainedInput, app, owner, application);
  if (!entry) return 0;
  entry->input = new (std::nothrow) InputState();
  if (!entry->input) {
    Destroy(entry, nullptr);
    return 0;
  }
  InputState* state = entry->input;
  if (multi_line) {
    state->mode = InputMultiLine;
    state->layoutMode.kind = LayoutModeFixedRows;
    if (rows > 0) state->layoutMode.rows = rows;
  }
  entry->focus_id = FocusHandleNew(app);
  if (placeholder.s && placeholder.len > 0) state->placeholder = base::StrDup(placeholder);
  if (value.s && value.len > 0) InputSetValue(state, value);
  return Push(entry);
}

u64 RetainedStore::CreateSlider(f32 minimum, f32 maximum, f32 step, SliderScale scale, f32 start, f32 value, bool range,
                                App* app, EntityId owner, AppModule* application) {
  RetainedEntry* entry = NewEntry(RetainedSlider, app, owner, application);
  if (!entry) return 0;
  // The slider's state lives in an App entity, so without an App the state stays null and creation
  // returns 0.
  Entity<SliderState> slider = app ? EntityNewState<SliderState>(app) : Entity<SliderState>{kNoEntity};
  SliderState* state = app ? EntityGet(app, slider) : nullptr;
  if (!state) {
    Destroy(entry, nullptr);
    return 0;
  }
  entry->slider = slider.id;
  if (scale == SliderLogarithmic) {
    // A logarithm needs a positive range.
    if (minimum <= 0) minimum = 0.0001f;
    // Written as a negation so that a NaN maximum is replaced as well. A range of 0 to 0 becomes
    // 0.0001 to 0.0002.
    if (!(maximum > minimum)) maximum = minimum * 2;
  }
  state->min = minimum;
  state->max = maximum;
  state->step = step;
  state->scale = scale;
  state->start = start;
  state->value = value;
  state->flags = range ? SliderRange : 0;
  // Comes after the range, scale and values are stored, since the thumb position is worked out
  // from them.
  SliderUpdateThumbPos(state);
  return Push(entry);
}

u64 RetainedStore::CreateOtp(int length, base::Str value, bool masked, App* app, EntityId owner,
                             AppModule* application) {
  if (!app) return 0;
  RetainedEntry* entry = NewEntry(RetainedOtp, app, owner, application);
  if (!entry) return 0;
  Entity<OtpState> otp = EntityNewState<OtpState>(app);
  OtpState* state = EntityGet(app, otp);
  if (!state) {
    Destroy(entry, nullptr);
    return 0;
  }
  entry->otp = otp.id;
  state->self = otp.id;
  state->length = length;
  state->masked = masked;
  entry->focus_id = FocusHandleNew(app);
  // The entry and the OTP state keep the same focus id: natives read it from the entry, the kit
  // from its state.
  state->focusHandle = entry->focus_id;
  OtpSetValue(state, value.s ? value : base::Str(""));
  return Push(entry);
}

u64 RetainedStore::CreateCalendar(Ctx* ctx, EntityId owner, AppModule* application) {
  if (!ctx || !ctx->app) return 0;
  RetainedEntry* entry = NewEntry(RetainedCalendar, ctx->app, owner, application);
  if (!entry) return 0;
  Entity<CalendarState> calendar = CalendarStateNew(ctx, Date{});
  if (!calendar.id.Valid()) {
    Destroy(entry, nullptr);
    return 0;
  }
  entry->calendar = calendar.id;
  return Push(entry);
}

u64 RetainedStore::CreateDock(base::Str area_id, bool has_version, int version, Ctx* ctx, EntityId owner,
                              AppModule* application) {
  if (!ctx || !ctx->app) return 0;
  RetainedEntry* entry = NewEntry(RetainedDock, ctx->app, owner, application);
  if (!entry) return 0;
  Entity<DockState> dock = EntityNewState<DockState>(ctx->app);
  DockState* state = EntityGet(ctx->app, dock);
  // Recorded before the checks below, so that their Destroy call also drops the new dock entity.
  entry->dock = dock.id;
  entry->dock_skin = state ? new (std::nothrow) ScriptDockSkin() : nullptr;
  if (entry->dock_skin) entry->dock_skin->area_id = base::StrDup(area_id);
  // A missing DockState ends up here too, because no skin is made without one. An empty area id
  // may leave a null copy; only a non-empty one that could not be copied counts as a failure.
  if (!entry->dock_skin || (area_id.len > 0 && !entry->dock_skin->area_id.s)) {
    Destroy(entry, nullptr);
    return 0;
  }
  state->hasVersion = has_version;
  state->version = has_version ? version : 0;
  // Kept aside because a refused Push frees the entry and the skin with it; the pointer is used
  // only when the handle is not 0.
  ScriptDockSkin* skin = entry->dock_skin;
  u64 handle = Push(entry);
  if (handle != 0) {
    skin->handle = handle;
    // Points into the entry itself. This holds because entries are separate heap records that do
    // not move when the list grows, and the skin is deleted together with its entry.
    skin->callbacks = entry->dock_chrome;
  }
  return handle;
}

u64 RetainedStore::CreateFocus(App* app, EntityId owner, AppModule* application) {
  RetainedEntry* entry = NewEntry(RetainedFocusHandle, app, owner, application);
  if (!entry) return 0;
  entry->focus_id = FocusHandleNew(app);
  return Push(entry);
}

// Has no payload to build: the scroll request is a plain field of the entry.
u64 RetainedStore::CreateVirtualScroll(App* app, EntityId owner, AppModule* application) {
  RetainedEntry* entry = NewEntry(RetainedVirtualScroll, app, owner, application);
  return entry ? Push(entry) : 0;
}

// Leaves both outputs untouched when it returns false. Kinds without a name table, such as
// calendar or dock, keep a count of 0 and know no name.
bool RetainedEventOf(u8 kind, base::Str name, u8* event, bool* replace) {
  static const char* const kInput[] = {"change", "submit", "focus", "blur"};
  static const char* const kSlider[] = {"change", "release"};
  const char* const* names = nullptr;
  int count = 0;
  u8 first = 0;
  if (kind == RetainedInput || kind == RetainedTextarea) {
    names = kInput, count = 4, first = RetainedInputChange;
  } else if (kind == RetainedSlider) {
    names = kSlider, count = 2, first = RetainedSliderChange;
  } else if (kind == RetainedOtp) {
    names = kInput, count = 4, first = RetainedOtpChange;
  }
  // The position in the name table is added to the kind's first code, so both must keep the same
  // order. For an OTP state "submit" is position 1 and gives 6 + 1 = 7, RetainedOtpComplete; for a
  // slider "release" gives 4 + 1 = 5.
  for (int i = 0; i < count; i++) {
    if (!base::StrEq(name, names[i])) continue;
    *event = (u8)(first + i);
    // An OTP field has one handler per event; the other kinds gather them.
    *replace = kind == RetainedOtp;
    return true;
  }
  return false;
}

namespace {

// Without a current scope there is no phase to forbid anything, so the guards built on this let
// the call through.
bool InRenderOrLayout() {
  if (!ScopeHasCurrent()) return false;
  u8 phase = ScopeCurrentPhase();
  return phase == ScopePhaseRender || phase == ScopePhaseLayout;
}

const char* PhaseName(u8 phase) { return phase == ScopePhaseLayout ? "layout" : "render"; }

}  // namespace

// names needs at least needed entries. With argc 1 and needed 3 the message names names[1], the
// second argument.
bool RequireArguments(JSContext* cx, int argc, int needed, const char* api, const char* const* names) {
  if (argc >= needed) return true;
  JS_ThrowTypeError(cx, "%s: the %s argument is missing", api, names[argc < 0 ? 0 : argc]);
  return false;
}

bool RefuseRetainedCreation(JSContext* cx, const char* operation) {
  if (InRenderOrLayout()) {
    JS_ThrowTypeError(cx, "%s cannot run during render; create retained state in init() or an event handler",
                      operation);
    return true;
  }
  ShellRuntimeImpl* impl = RuntimeImplOf(cx);
  // Not a refusal: the native checks for the runtime itself and throws its own message.
  if (!impl || !impl->owner) return false;
  // Nested views count here but not in Push, so creation can be refused while the store still has
  // room.
  if (impl->owner->retained.entries.len + impl->nested_views.len >= kRetainedEntityLimit) {
    JS_ThrowRangeError(cx, "the application reached vorn-shell's retained entity limit; release unused handles");
    return true;
  }
  return false;
}

bool RefuseRetainedMutation(JSContext* cx, const char* operation) {
  if (!InRenderOrLayout()) return false;
  JS_ThrowTypeError(cx, "%s cannot run during render or layout; mutate retained state from an event handler or task",
                    operation);
  return true;
}

// *window and *app are written only on success. Reading operations pass changes_window as false
// and skip the phase rule, but still need an active host with a window and an App.
bool WindowHost(JSContext* cx, const char* operation, bool changes_window, Window** window, App** app) {
  if (changes_window && ScopeHasCurrent()) {
    u8 phase = ScopeCurrentPhase();
    if (phase != ScopePhaseEvent && phase != ScopePhaseTask) {
      JS_ThrowTypeError(cx,
                        "%s is not allowed during the `%s` phase; the window may only be changed while handling an "
                        "event or a task",
                        operation, PhaseName(phase));
      return false;
    }
  }
  ScopeHostContext host = ScopeCurrentHost();
  if (!host.active || !host.window || !host.app) {
    JS_ThrowTypeError(cx, "%s needs a live host call; call it from render(), init(), an event handler or a task",
                      operation);
    return false;
  }
  *window = host.window;
  *app = host.app;
  return true;
}

// The handle is checked before the host, so a released calendar is reported as such even outside a
// host call. A window is not required: *window may be set to null on success.
CalendarState* LiveCalendar(JSContext* cx, JSValueConst handle, App** app, Window** window) {
  ShellRuntimeImpl* impl = RuntimeImplOf(cx);
  u64 value = 0;
  const RetainedEntry* entry = nullptr;
  if (impl && impl->owner && JS_ToIndex(cx, &value, handle) == 0) entry = impl->owner->retained.Find(value);
  if (!entry || entry->kind != RetainedCalendar) {
    // A handle that does not convert reads as released too: this exception replaces its own.
    JS_ThrowTypeError(cx, "this %s state has been released", "calendar");
    return nullptr;
  }
  ScopeHostContext host = ScopeCurrentHost();
  if (!host.active || !host.app) {
    JS_ThrowTypeError(cx, "a CalendarState needs a live host call; call it from render(), init() or an event handler");
    return nullptr;
  }
  *app = host.app;
  if (window) *window = host.window;
  return EntityGet(host.app, Entity<CalendarState>{entry->calendar});
}

// The list is freed even when there is no runtime to retire the ids in, so the caller has nothing
// left to clean up.
void RetireRetainedCallbacks(JSContext* cx, ShellRuntime* runtime, base::Vec<u64>* ids) {
  if (runtime && runtime->impl) {
    for (u64 id : *ids) runtime->impl->callbacks.RetireId(cx, id);
  }
  ids->Free();
}

// The entry is destroyed first and its callbacks are retired afterwards, once no entry refers to
// them. An unknown handle leaves the list empty, and retiring it does nothing.
bool ReleaseRetained(JSContext* cx, ShellRuntime* runtime, u64 handle) {
  if (!runtime) return false;
  base::Vec<u64> ids;
  bool released = runtime->retained.Release(handle, &ids);
  RetireRetainedCallbacks(cx, runtime, &ids);
  return released;
}

}  // namespace shell
}  // namespace vorn
