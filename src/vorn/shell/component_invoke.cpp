// Calling script functions back from the component bindings: as event handlers returning a
// scalar, during layout for plain data or an element, window effects that report their failures
// to a script reporter, and app effects installed from a posted task after the dispatch that asked
// for them. Conversions between plain component data and script values are bounded in depth and
// in the number of values one conversion visits, so no script value can make them run unbounded.

#include "vorn/shell/component_invoke.h"

#include <quickjs.h>

#include <cmath>
#include <cstring>
#include <new>

#include "vorn/base/fmt.h"
#include "vorn/base/log.h"
#include "vorn/runtime/window.h"
#include "vorn/shell/app_loading.h"
#include "vorn/shell/call_scope.h"
#include "vorn/shell/component_callback.h"
#include "vorn/shell/materialize_request.h"
#include "vorn/shell/materializer.h"
#include "vorn/shell/runtime_impl.h"
#include "vorn/shell/script_view.h"
#include "vorn/shell/spec_arena.h"
#include "vorn/shell/value_bridge.h"
#include "vorn/shell/view_type.h"

namespace vorn {

using shell::ComponentDataValue;

namespace {

base::Str InvokeCopy(base::Arena* arena, base::Str text) { return base::StrDup(arena, text); }

// n zeroed records of T in arena; null when n is 0 or memory runs out.
template <class T>
T* InvokeDataArray(base::Arena* arena, u32 n) {
  if (n == 0) return nullptr;
  void* p = base::Alloc(arena, (int)(sizeof(T) * n));
  if (p) std::memset(p, 0, sizeof(T) * n);
  return static_cast<T*>(p);
}

// The converted arguments and a cx in one array of count + 1 values (arena); null when the
// arguments or cx could not be made (an exception is then pending).
JSValue* InvokeArguments(JSContext* cx, const ComponentDataValue* args, i32 count, base::Arena* arena) {
  // The cx takes the slot after the converted arguments: with count 2 the array holds args[0],
  // args[1], cx, and the call passes three values.
  if (count < 0) count = 0;
  auto* values = (JSValue*)base::Alloc(arena, (int)sizeof(JSValue) * (count + 1));
  if (!values) {
    JS_ThrowOutOfMemory(cx);
    return nullptr;
  }
  for (i32 i = 0; i < count; i++) values[i] = ComponentDataToJs(cx, args[i]);
  values[count] = NewScopeContext(cx);
  // Only the converted arguments are freed here, since the failed cx slot holds no reference. The
  // array itself stays in the arena.
  if (JS_IsException(values[count])) {
    for (i32 i = 0; i < count; i++) JS_FreeValue(cx, values[i]);
    return nullptr;
  }
  return values;
}

void InvokeFreeArguments(JSContext* cx, JSValue* values, i32 count) {
  // The bound is i <= count because the cx sits at values[count]. A null array, as InvokeArguments
  // returns on failure, makes the loop do nothing.
  for (i32 i = 0; values && i <= count; i++) JS_FreeValue(cx, values[i]);
}

}  // namespace

// --- Plain data ---

JSValue ComponentDataToJs(JSContext* cx, const ComponentDataValue& value) {
  // Recurses through containers. The property setters take over the reference to the value they
  // are given, so the children are not freed here, while each key atom is only borrowed and has to
  // be freed after use.
  switch (value.kind) {
    case shell::ComponentDataBoolean:
      return JS_NewBool(cx, value.boolean);
    case shell::ComponentDataNumber:
      return JS_NewFloat64(cx, value.number);
    case shell::ComponentDataString:
      return JS_NewStringLen(cx, value.text.s ? value.text.s : "", value.text.s ? (size_t)value.text.len : 0);
    case shell::ComponentDataArray: {
      JSValue array = JS_NewArray(cx);
      // A null items pointer gives an empty array whatever count says; the object case below
      // treats null items or keys the same way.
      for (i32 i = 0; value.items && i < value.count; i++) {
        JS_SetPropertyUint32(cx, array, (u32)i, ComponentDataToJs(cx, value.items[i]));
      }
      return array;
    }
    case shell::ComponentDataObject: {
      JSValue object = JS_NewObject(cx);
      for (i32 i = 0; value.items && value.keys && i < value.count; i++) {
        base::Str key = value.keys[i];
        JSAtom atom = JS_NewAtomLen(cx, key.s ? key.s : "", key.s ? (size_t)key.len : 0);
        JS_SetProperty(cx, object, atom, ComponentDataToJs(cx, value.items[i]));
        JS_FreeAtom(cx, atom);
      }
      return object;
    }
    default:
      return JS_NULL;
  }
}

// Three results keep "not a scalar" apart from "threw": on 0 no exception is pending, so the
// caller can go on to try containers or throw an error of its own, while on -1 it must pass the
// pending one on.
int ScalarDataFromJs(JSContext* cx, JSValueConst value, base::Arena* arena, ComponentDataValue* out) {
  *out = ComponentDataValue::Null();
  if (JS_IsNull(value) || JS_IsUndefined(value)) return 1;
  if (JS_IsBool(value)) {
    *out = ComponentDataValue::Boolean(JS_ToBool(cx, value) == 1);
    return 1;
  }
  if (JS_IsNumber(value)) {
    double n = 0;
    if (JS_ToFloat64(cx, &n, value) != 0) return -1;
    // NaN and the infinities return 0 without throwing. ComponentDataFromJs then sees that the
    // value is still a number and throws the message about finite numbers.
    if (!std::isfinite(n)) return 0;
    *out = ComponentDataValue::Number(n);
    return 1;
  }
  if (JS_IsString(value)) {
    size_t len = 0;
    const char* text = JS_ToCStringLen(cx, &len, value);
    if (!text) return -1;
    // The copy has to be made before JS_FreeCString, because the text belongs to the engine until
    // then.
    base::Str copy = base::StrDup(arena, base::Str(text, (int)len));
    JS_FreeCString(cx, text);
    // Only a non-empty text with a null copy counts as running out of memory, so an empty string
    // converts even if its copy has no storage.
    if (len > 0 && !copy.s) {
      JS_ThrowOutOfMemory(cx);
      return -1;
    }
    *out = ComponentDataValue::String(copy);
    return 1;
  }
  return 0;
}

namespace {

bool InvokeDataTooMany(JSContext* cx) {
  JS_ThrowRangeError(cx, "component data contains too many values");
  return false;
}

// Mutually recursive with ComponentDataFromJs: each element goes back through it one level deeper
// with the same visit counter, so the limits hold for the whole tree and not for each array alone.
bool DataFromArray(JSContext* cx, JSValueConst value, base::Arena* arena, int depth, int* visits,
                   ComponentDataValue* out) {
  i64 count = 0;
  if (!JsLength(cx, value, &count)) return false;
  // Rejects a huge length before anything is allocated for it. The exact limit comes from the
  // visit counter: the array itself takes one visit, so a flat array of 9999 scalars converts,
  // while one of 10000 passes this test and fails on its last element.
  if (count > kComponentDataValues) return InvokeDataTooMany(cx);
  u32 length = count > 0 ? u32(count) : 0;
  bool ok = true;
  auto* items = length ? InvokeDataArray<ComponentDataValue>(arena, length) : nullptr;
  if (length && !items) {
    JS_ThrowOutOfMemory(cx);
    return false;
  }
  for (u32 i = 0; i < length; i++) {
    // Reading an element can run a getter. The length was fixed before the loop, so a hole, or an
    // element that a getter removed meanwhile, normally reads as undefined and becomes Null in its
    // slot.
    JSValue item = JS_GetPropertyUint32(cx, value, i);
    if (JS_IsException(item)) return false;
    ok = ComponentDataFromJs(cx, item, arena, depth + 1, visits, &items[i]);
    JS_FreeValue(cx, item);
    if (!ok) return false;
  }
  *out = ComponentDataValue::Array(items, (i32)length);
  return true;
}

bool DataFromObject(JSContext* cx, JSValueConst value, base::Arena* arena, int depth, int* visits,
                    ComponentDataValue* out) {
  JSPropertyEnum* props = nullptr;
  u32 count = 0;
  // Takes own enumerable string keys only; symbol keys and inherited properties are left out
  // without an error.
  if (JS_GetOwnPropertyNames(cx, &props, &count, value, JS_GPN_STRING_MASK | JS_GPN_ENUM_ONLY) < 0) return false;
  auto* items = count ? InvokeDataArray<ComponentDataValue>(arena, count) : nullptr;
  auto* keys = count ? InvokeDataArray<base::Str>(arena, count) : nullptr;
  bool ok = count == 0 || (items && keys);
  if (!ok) JS_ThrowOutOfMemory(cx);
  u32 filled = 0;
  // keys and items are parallel, and filled moves on only after both halves of an entry are in
  // place. A failure ends the loop through ok, so on success filled equals count.
  for (u32 i = 0; ok && i < count; i++) {
    const char* name = JS_AtomToCString(cx, props[i].atom);
    ok = name != nullptr;
    if (!ok) break;
    keys[filled] = base::StrDup(arena, base::Str(name));
    JS_FreeCString(cx, name);
    JSValue item = JS_GetProperty(cx, value, props[i].atom);
    ok = !JS_IsException(item) && ComponentDataFromJs(cx, item, arena, depth + 1, visits, &items[filled]);
    JS_FreeValue(cx, item);
    if (ok) filled++;
  }
  // Runs on success and on failure alike, which is why the loop above breaks instead of returning:
  // the engine hands over both the name table and a reference to each atom in it.
  for (u32 i = 0; i < count; i++) JS_FreeAtom(cx, props[i].atom);
  js_free(cx, props);
  if (!ok) return false;
  out->kind = shell::ComponentDataObject;
  out->items = items;
  out->keys = keys;
  out->count = (i32)filled;
  return true;
}

}  // namespace

bool ComponentDataFromJs(JSContext* cx, JSValueConst value, base::Arena* arena, int depth, int* visits,
                         ComponentDataValue* out) {
  *out = ComponentDataValue::Null();
  // The top value is at depth 0, so a number inside 32 nested arrays sits at depth 32 and
  // converts, while inside 33 it fails. This also ends the conversion of an object that contains
  // itself, which would otherwise recurse forever.
  if (depth > kComponentDataDepth) {
    JS_ThrowRangeError(cx, "component data is nested too deeply");
    return false;
  }
  // The counter is tested before it is raised, so visits 1 to 10000 pass and the next one throws.
  if (*visits >= kComponentDataValues) return InvokeDataTooMany(cx);
  ++*visits;
  int scalar = ScalarDataFromJs(cx, value, arena, out);
  if (scalar == 1) return true;
  if (scalar < 0) return false;
  // ScalarDataFromJs accepts all finite numbers, so a number that gets this far is NaN or an
  // infinity.
  if (JS_IsNumber(value)) {
    JS_ThrowTypeError(cx, "component data numbers must be finite");
    return false;
  }
  // The order of these tests matters: functions and arrays are objects too, so a function tested
  // later would be converted as an object with its enumerable properties, and an array would lose
  // its array kind.
  if (JS_IsFunction(cx, value)) {
    JS_ThrowTypeError(cx, "component data must be plain data, not a function");
    return false;
  }
  if (JS_IsArray(cx, value)) return DataFromArray(cx, value, arena, depth, visits, out);
  if (JS_IsObject(value)) return DataFromObject(cx, value, arena, depth, visits, out);
  JS_ThrowTypeError(cx,
                    "component data must be null, a boolean, a finite number, a string, an array or a plain object");
  return false;
}

// --- Callbacks ---

const CallbackEntry* LiveComponentCallback(ShellRuntimeImpl* impl, u64 id, App* app, base::Str* error,
                                           base::Arena* arena) {
  // An id can go stale in two ways, each with its own message: the table no longer has it, or the
  // entry names an owner view that the app no longer holds. An entry without a view skips the
  // second test. The returned pointer is borrowed from the table and may not survive a call into
  // script.
  const CallbackEntry* entry = impl ? impl->callbacks.Find(id) : nullptr;
  if (!entry) {
    if (error) {
      *error = InvokeCopy(arena,
                          base::fmt("component callback %llu belongs to a superseded render", (unsigned long long)id));
    }
    return nullptr;
  }
  if (entry->view.Valid() && !(app && EntityGet(app, entry->view))) {
    if (error) {
      *error = InvokeCopy(arena, base::fmt("component callback %llu owner has been released", (unsigned long long)id));
    }
    return nullptr;
  }
  return entry;
}

base::Str TakeException(ShellRuntimeImpl* impl, base::Arena* arena) {
  ShellError error;
  CaptureException(impl, &error);
  // The text is copied out before the error is cleared, so the result does not depend on the
  // error's storage.
  base::Str text = InvokeCopy(arena, ShellErrorText(error));
  ShellErrorClear(&error);
  return text;
}

JSValue CallInLayout(ShellRuntime* runtime, const CallbackEntry* entry, const ComponentDataValue* args, i32 count,
                     Ctx* ctx, shell::SpecArena* spec, bool interactive, u64 frame) {
  ShellRuntimeImpl* impl = runtime->impl;
  JSContext* cx = impl->context;
  // Saved and put back at the end, so a call made while another spec arena is current leaves that
  // one in place for the outer build.
  shell::SpecArena* saved_spec = impl->spec;
  impl->spec = spec;
  // The entry may be retired by what the call does: the function is held for the call.
  JSValue function = JS_DupValue(cx, entry->function);
  JSValue result = JS_UNDEFINED;
  {
    // Everything needed from entry is read before the function runs. After JS_Call the entry may
    // be gone, and nothing below touches it.
    shell::CallScopeGuard scope = shell::ScopeEnter(ctx->window, ctx->app, ScopePhaseLayout, entry->view, entry->policy,
                                                    runtime, entry->application);
    shell::ScopeAdopt(entry->generation);
    shell::HostEntry host(impl);
    // A call that is not interactive can be made from inside an interactive build. Both flags are
    // therefore switched off for its duration, then restored to what the outer build had.
    bool saved_mode = impl->callbacks.token_mode;
    bool saved_list = impl->callbacks.list_build;
    if (!interactive) {
      impl->callbacks.token_mode = false;
      impl->callbacks.list_build = false;
    }
    {
      // Its own block makes the token scope end before the two saved flags are written back below.
      TokenModeScope tokens(interactive ? impl : nullptr, frame);
      base::Arena* scratch = base::ArenaTakeSpare();
      JSValue* values = scratch ? InvokeArguments(cx, args, count, scratch) : nullptr;
      if (!scratch) JS_ThrowOutOfMemory(cx);
      result = values ? JS_Call(cx, function, JS_UNDEFINED, count + 1, values) : JS_EXCEPTION;
      // The values live in an array inside scratch, so their references have to be dropped before
      // the arena is given back.
      InvokeFreeArguments(cx, values, count);
      base::ArenaGiveBack(scratch);
    }
    impl->callbacks.token_mode = saved_mode;
    impl->callbacks.list_build = saved_list;
  }
  JS_FreeValue(cx, function);
  impl->spec = saved_spec;
  return result;
}

namespace shell {

bool ComponentCallback::SnapshotWith(ShellRuntime* runtime, const ComponentDataValue* args, i32 count, Ctx* ctx,
                                     ComponentDataValue* result, base::Arena* arena, base::Str* error) const {
  if (result) *result = ComponentDataValue::Null();
  base::Str reason;
  ShellRuntimeImpl* impl = runtime ? runtime->impl : nullptr;
  const CallbackEntry* entry = nullptr;
  if (!ctx || !ctx->window) {
    reason = InvokeCopy(arena, base::Str("component callback needs a live window"));
  } else {
    entry = LiveComponentCallback(impl, id, ctx->app, &reason, arena);
  }
  if (!entry || !impl->context) {
    if (error) *error = reason;
    return false;
  }
  JSContext* cx = impl->context;
  // The function may still create elements while it computes its data. They go into this local
  // spec arena and are dropped with it, as only the converted return value is kept.
  SpecArena throwaway(arena);
  JSValue value = CallInLayout(runtime, entry, args, count, ctx, &throwaway, false, 0);
  bool ok = !JS_IsException(value);
  ComponentDataValue converted;
  if (ok) {
    // Each snapshot starts a fresh count, so the value limit applies to one returned value and is
    // not shared between calls.
    int visits = 0;
    ok = ComponentDataFromJs(cx, value, arena, 0, &visits, &converted);
  }
  JS_FreeValue(cx, value);
  if (!ok) {
    // A throw from the function and a failed conversion both leave an exception pending, so this
    // one path handles either and leaves none behind for the next call.
    base::Str text = TakeException(impl, arena);
    if (error) *error = text;
    return false;
  }
  if (result) *result = converted;
  return true;
}

bool ComponentCallback::SnapshotRowsWith(ShellRuntime* runtime, const ComponentDataValue* args, i32 count, Ctx* ctx,
                                         const ComponentDataValue** rows, i32* row_count, base::Arena* arena,
                                         base::Str* error) const {
  if (rows) *rows = nullptr;
  if (row_count) *row_count = 0;
  ComponentDataValue value;
  if (!SnapshotWith(runtime, args, count, ctx, &value, arena, error)) return false;
  // Null or undefined from the script is an error here, unlike in an element build. An empty array
  // succeeds, with a row count of 0 and a null rows pointer.
  if (value.kind != ComponentDataArray) {
    if (error)
      *error = InvokeCopy(arena, base::Str("component delegate snapshot callback must return an array of rows"));
    return false;
  }
  if (rows) *rows = value.items;
  if (row_count) *row_count = value.count;
  return true;
}

namespace {

El* InvokeBuildFailed(base::Str* error, base::Str text) {
  if (error) *error = text;
  return nullptr;
}

// Steps 1 to 7 of a component element build.
El* BuildComponentElement(const ComponentCallback& callback, ShellRuntime* runtime, const ComponentDataValue* args,
                          i32 count, Ctx* ctx, base::Str* error, bool interactive) {
  if (error) *error = base::Str();
  // Without a ctx there is no arena to hold a message, so this returns null with *error empty.
  if (!ctx) return nullptr;
  base::Arena* frame_arena = ctx->arena;
  ShellRuntimeImpl* impl = runtime ? runtime->impl : nullptr;
  base::Str reason;
  const CallbackEntry* entry = LiveComponentCallback(impl, callback.id, ctx->app, &reason, frame_arena);
  if (!entry || !impl->context) return InvokeBuildFailed(error, reason);
  if (!ctx->window)
    return InvokeBuildFailed(error, InvokeCopy(frame_arena, base::Str("component callback needs a live window")));
  JSContext* cx = impl->context;
  // Copied now because the script call below may retire the entry, and the view is needed again
  // when the snapshot is handed over.
  EntityId view = entry->view;
  // On the heap and not in the frame arena, because the snapshot keeps it after this build. Until
  // NewRuntimeSnapshot succeeds, each failure path has to delete it.
  auto* spec = new (std::nothrow) SpecArena();
  if (!spec) return InvokeBuildFailed(error, InvokeCopy(frame_arena, base::Str("out of memory")));
  // A new number for each build, used as the owner of the callbacks registered during it. A failed
  // build can then retire just its own with RetireOwner.
  u64 frame = ++impl->callbacks.frame_counter;
  JSValue value = CallInLayout(runtime, entry, args, count, ctx, spec, interactive, frame);
  u32 root = 0;
  bool has_root = false;
  bool ok = !JS_IsException(value);
  if (ok && JS_IsObject(value)) {
    // An element value carries the index of its node in spec as __id. A missing __id reads as
    // undefined and converts to 0, and a negative one becomes a large unsigned number, so IsLive
    // decides whether the index names a node of this build.
    JSValue id = JS_GetPropertyStr(cx, value, "__id");
    i32 n = 0;
    bool read = !JS_IsException(id) && JS_ToInt32(cx, &n, id) == 0;
    // An exception from reading __id is dropped so that the script gets the same TypeError for
    // whatever object is not an element.
    if (!read) JS_FreeValue(cx, JS_GetException(cx));
    ok = read && spec->IsLive((u32)n);
    JS_FreeValue(cx, id);
    root = (u32)n;
    has_root = ok;
    if (!ok) JS_ThrowTypeError(cx, "render(cx) must return an element");
  } else if (ok && !JS_IsNull(value) && !JS_IsUndefined(value)) {
    ok = false;
    JS_ThrowTypeError(cx, "render(cx) must return an element");
  }
  JS_FreeValue(cx, value);
  if (!ok) {
    base::Str text = TakeException(impl, frame_arena);
    impl->callbacks.RetireOwner(cx, frame);
    delete spec;
    return InvokeBuildFailed(error, text);
  }
  // From here on the snapshot holds spec, so the later paths release the snapshot and no longer
  // delete spec themselves.
  RenderSnapshot* snapshot = NewRuntimeSnapshot(runtime, frame, has_root ? root : 0, spec);
  if (!snapshot) {
    impl->callbacks.RetireOwner(cx, frame);
    delete spec;
    return InvokeBuildFailed(error, InvokeCopy(frame_arena, base::Str("out of memory")));
  }
  El* element = nullptr;
  if (has_root) {
    ShellError failure;
    element = MaterializeNode(ctx, runtime, spec, root, &failure);
    // A materialize failure does not end the build. Its text goes to *error, and the snapshot is
    // still handed to the view below.
    if (!ShellErrorIsEmpty(failure) && error) *error = InvokeCopy(frame_arena, ShellErrorText(failure));
    ShellErrorClear(&failure);
  }
  // The view keeps the snapshot, and with it the lease on this frame's callbacks, so handlers in
  // the element still work after the build. With no view to hold it, the snapshot is released and
  // null is returned even if an element was made.
  ScriptView* owner = view.Valid() ? ScriptView::Of(ctx->app, view) : nullptr;
  if (!owner || !owner->item_snapshots.Append(snapshot)) {
    snapshot->Release();
    return nullptr;
  }
  return element;
}

}  // namespace

El* ComponentCallback::BuildWith(ShellRuntime* runtime, const ComponentDataValue* args, i32 count, Ctx* ctx,
                                 base::Str* error) const {
  return BuildComponentElement(*this, runtime, args, count, ctx, error, false);
}

El* ComponentCallback::BuildInteractiveWith(ShellRuntime* runtime, const ComponentDataValue* args, i32 count, Ctx* ctx,
                                            base::Str* error) const {
  return BuildComponentElement(*this, runtime, args, count, ctx, error, true);
}

// --- Window effects ---

ComponentWindowEffects ComponentCallback::WindowEffects(ShellRuntime* runtime, base::Arena* arena) const {
  ComponentWindowEffects effects;
  effects.runtime = runtime;
  effects.reporter = *this;
  // The flag lives in the arena so that all copies of the returned struct share it. The arena has
  // to outlive them. If the allocation fails, running stays null and Event refuses to start.
  effects.running = (u8*)base::Alloc(arena, 1);
  if (effects.running) *effects.running = 0;
  return effects;
}

bool ComponentWindowEffects::Event(Window* window, App* app, ComponentEffectFn effect, void* payload, base::Str* error,
                                   base::Arena* arena) const {
  // Refusals made through this helper go only to the caller's *error. The script reporter hears
  // only about failures after the phase check.
  auto fail = [&](base::Str text) {
    if (error) *error = InvokeCopy(arena, text);
    return false;
  };
  if (!running) return fail(base::Str("component window effect runtime has been released"));
  // Stops an effect from starting another event through the same flag while it runs. The flag is
  // cleared before the reporter is called, so the reporter is not blocked by it.
  if (*running) return fail(base::Str("component window effect event is already running"));
  *running = 1;
  base::Str failure;
  bool ok = false;
  ShellRuntimeImpl* impl = runtime ? runtime->impl : nullptr;
  if (!impl) {
    *running = 0;
    return fail(base::Str("component window effect runtime has been released"));
  }
  u8 phase = ScopeCurrentPhase();
  // Allowed with no scope at all, or in an event or task scope. During layout or render the event
  // is refused before the effect runs.
  if (ScopeHasCurrent() && phase != ScopePhaseEvent && phase != ScopePhaseTask) {
    *running = 0;
    return fail(base::fmt("component window effects are not allowed during the `%s` phase",
                          phase == ScopePhaseLayout ? "layout" : "render"));
  }
  // The reporter's entry also supplies the view, policy and application of the scope. If that
  // callback is stale the effect does not run, and the reason found here becomes the failure.
  const CallbackEntry* entry = LiveComponentCallback(impl, reporter.id, app, &failure, arena);
  if (entry) {
    CallScopeGuard scope =
        ScopeEnter(window, app, ScopePhaseEvent, entry->view, entry->policy, runtime, entry->application);
    ComponentEventEffects effects;
    effects.window = window;
    effects.app = app;
    effects.arena = arena;
    ok = effect && effect(&effects, payload, &failure);
    if (!ok && failure.len == 0) failure = InvokeCopy(arena, base::Str("component window effect failed"));
  }
  *running = 0;
  if (ok) return true;
  ComponentDataValue text = ComponentDataValue::String(failure);
  base::Arena* scratch = base::ArenaNew();
  base::Str report_error;
  // The failure text is the reporter's only data argument. If the reporter fails too, that is just
  // logged, and the caller still gets the original failure.
  if (!reporter.InvokeWith(runtime, &text, 1, window, app, nullptr, &report_error, scratch)) {
    base::log(base::fmt("component window effect error reporter failed: %s\n", report_error));
  }
  base::ArenaDelete(scratch);
  if (error) *error = InvokeCopy(arena, failure);
  return false;
}

// --- App effects ---

bool MaterializeRequest::AppEffects(ComponentAppEffects* out) {
  *out = ComponentAppEffects{};
  const void* owner = runtime && ctx ? runtime->ScriptViewApplication(ctx->self, ctx->app) : nullptr;
  if (!owner) {
    Fail(base::Str("component app effects require a root application snapshot"));
    return false;
  }
  *out = ComponentAppEffects{runtime, owner, ctx->self};
  return true;
}

bool ComponentAppEffects::Replace(base::Str key, base::Str payload, Window* window, App* app,
                                  const ComponentAppEffectInstall& install, base::Str* error,
                                  base::Arena* arena) const {
  if (!runtime) {
    // Replace takes over install.user whatever the outcome: it is released once, here, in
    // ScheduleComponentAppEffect, after the apply, or when the scheduled effect is dropped. The
    // caller must not release it again.
    if (install.release) install.release(install.user);
    if (error) *error = InvokeCopy(arena, base::Str("component app effect runtime has been released"));
    return false;
  }
  return runtime->ScheduleComponentAppEffect(owner, view, key, payload, window, app, install, error, arena);
}

namespace {

// Pass release as false when install.user has been released already or is about to be by the
// caller; otherwise it would be released twice. The key and payload are heap copies owned by the
// effect.
void EffectFreeScheduled(ScheduledAppEffect* effect, bool release) {
  if (release && effect->install.release) effect->install.release(effect->install.user);
  base::StrFree(effect->key);
  base::StrFree(effect->payload);
  delete effect;
}

int EffectHostIndex(ShellRuntimeImpl* impl, const void* owner) {
  for (int i = 0; i < impl->effect_hosts.len; i++)
    if (impl->effect_hosts[i]->owner == owner) return i;
  return -1;
}

void EffectUninstall(App* app, const ComponentInstalledEffect& installed) {
  // The uninstall function still needs the handle, so it runs before the release. The entry's key
  // and value texts are left to the caller.
  if (installed.uninstall) installed.uninstall(app, installed.handle);
  if (installed.release) installed.release(installed.handle);
}

}  // namespace

void FreeComponentAppEffects(ShellRuntimeImpl* impl) {
  for (ScheduledAppEffect* effect : impl->scheduled_effects) EffectFreeScheduled(effect, true);
  impl->scheduled_effects.Free();
  for (ComponentAppEffectHost* host : impl->effect_hosts) delete host;
  impl->effect_hosts.Free();
}

}  // namespace shell

void* ShellRuntime::ComponentState(u64 handle, const char* kind, base::Str* error, base::Arena* arena) const {
  return component_states.Get(handle, kind, error, arena);
}

void ShellRuntime::NoteComponentFailure(base::Str text) {
  ShellErrorSet(&last_failure, text);
  // Stops at the largest u64 instead of wrapping, so the count never falls back to 0 after a
  // failure.
  if (failure_count != ~0ull) failure_count++;
}

base::Str ShellRuntime::LastComponentFailure() const { return ShellErrorText(last_failure); }

const void* ShellRuntime::ScriptViewApplication(EntityId view, App* app) const {
  if (!impl || !app) return nullptr;
  bool registered = false;
  // The view is looked up among the registered script views first, so ScriptView::Of is only asked
  // about an id known to be one.
  for (const ScriptViewRegistration& r : impl->script_views) registered = registered || r.view == view;
  ScriptView* record = registered ? ScriptView::Of(app, view) : nullptr;
  if (!record || !record->type || record->type->runtime != this) return nullptr;
  // The pointer serves as an identity: views that share an application get the same owner, and a
  // view without one is identified by its type.
  return record->type->application ? (const void*)record->type->application : (const void*)record->type;
}

bool ShellRuntime::ScheduleComponentAppEffect(const void* owner, EntityId view, base::Str key, base::Str payload,
                                              Window* window, App* app, const shell::ComponentAppEffectInstall& install,
                                              base::Str* error, base::Arena* arena) {
  auto fail = [&](const char* text) {
    if (install.release) install.release(install.user);
    if (error) *error = base::StrDup(arena, base::Str(text));
    return false;
  };
  if (!impl || !owner || !app || !EntityGet(app, view)) return fail("component app effects require a live root view");
  // There is one host per owner, made on first use. It keeps the view and app of that first
  // request, and later effects of the same owner are posted to that view.
  int at = shell::EffectHostIndex(impl, owner);
  if (at < 0) {
    auto* host = new (std::nothrow) shell::ComponentAppEffectHost();
    if (!host || !impl->effect_hosts.Append(host)) {
      delete host;
      return fail("out of memory");
    }
    host->owner = owner;
    host->view = view;
    host->app = app;
    at = impl->effect_hosts.len - 1;
  }
  shell::ComponentAppEffectHost* host = impl->effect_hosts[at];
  if (!shell::QueueComponentAppEffect(&host->queue, key, payload)) {
    // The same payload waits or is installed already: nothing changes.
    if (install.release) install.release(install.user);
    return true;
  }
  auto* effect = new (std::nothrow) shell::ScheduledAppEffect();
  if (!effect) return fail("out of memory");
  // The posted event carries this id and not a pointer, so if the effect is freed before the event
  // arrives, ApplyComponentAppEffect finds no match and returns.
  effect->id = impl->next_effect_id++;
  effect->owner = owner;
  effect->key = base::StrDup(key);
  effect->payload = base::StrDup(payload);
  effect->install = install;
  if (!impl->scheduled_effects.Append(effect)) {
    // False because fail() on the next line releases install.user.
    shell::EffectFreeScheduled(effect, false);
    return fail("out of memory");
  }
  WindowPost(window, ListenerWithArg(host->view, &ScriptView::OnComponentAppEffect, effect->id), nullptr);
  return true;
}

void ShellRuntime::ApplyComponentAppEffect(u64 id, App* app) {
  if (!impl) return;
  shell::ScheduledAppEffect* effect = nullptr;
  for (int i = 0; i < impl->scheduled_effects.len; i++) {
    if (impl->scheduled_effects[i]->id != id) continue;
    effect = impl->scheduled_effects[i];
    // Taken off the list before any callback runs. From here this function alone owns the effect,
    // and a cleanup triggered by script cannot free it.
    impl->scheduled_effects.RemoveAt(i);
    break;
  }
  if (!effect) return;
  int at = shell::EffectHostIndex(impl, effect->owner);
  shell::ComponentAppEffectHost* host = at >= 0 ? impl->effect_hosts[at] : nullptr;
  const base::Str* pending = host ? host->queue.Pending(effect->key) : nullptr;
  // Compared by payload text. If "a" and then "b" are queued for one key before the first event
  // arrives, "b" is pending: the first effect is freed without being applied and the second is
  // installed.
  bool current = pending && pending->len == effect->payload.len && base::StrEqRest(*pending, effect->payload);
  if (!current) {
    // A later Replace for the key superseded this one.
    shell::EffectFreeScheduled(effect, true);
    return;
  }
  host->queue.RemovePending(effect->key);
  for (int i = 0; i < host->queue.installed.len; i++) {
    // Copied by value because RemoveAt drops the slot. The old effect is fully uninstalled before
    // the new one is applied, so the two are not active together for a key.
    shell::ComponentInstalledEffect old = host->queue.installed[i];
    if (!(old.key.len == effect->key.len && base::StrEqRest(old.key, effect->key))) continue;
    host->queue.installed.RemoveAt(i);
    shell::EffectUninstall(app, old);
    base::StrFree(old.key);
    base::StrFree(old.value);
    break;
  }
  shell::ComponentInstalledApp made;
  if (effect->install.apply) made = effect->install.apply(app, effect->install.user);
  if (effect->install.release) effect->install.release(effect->install.user);
  // Takes over the effect's key and payload without copying, so from here they must be freed
  // through only one of the two.
  shell::ComponentInstalledEffect installed{effect->key, effect->payload, made.uninstall, made.release, made.handle};
  // The apply function may have run script that removed the host.
  int now = shell::EffectHostIndex(impl, effect->owner);
  // The host pointer may dangle by now, so it is compared with the list before its queue is
  // touched; the order of these tests matters. If the host is gone or the append fails, the effect
  // just applied is undone. Its install.user was released above, hence the false.
  if (now < 0 || impl->effect_hosts[now] != host || !host->queue.installed.Append(installed)) {
    shell::EffectUninstall(app, installed);
    shell::EffectFreeScheduled(effect, false);
    return;
  }
  delete effect;  // its texts now belong to the installed entry
}

void ShellRuntime::CleanupComponentAppEffects(EntityId view) {
  if (!impl) return;
  for (int i = 0; i < impl->effect_hosts.len;) {
    shell::ComponentAppEffectHost* host = impl->effect_hosts[i];
    if (host->view != view) {
      i++;
      continue;
    }
    // Unlisted before its effects are uninstalled, so code they run can no longer find this host
    // by its owner. The index stays put after a removal, since slot i then holds another host.
    impl->effect_hosts.RemoveAt(i);
    for (int j = 0; j < impl->scheduled_effects.len;) {
      // Matches on owner, since scheduled effects store no view. Those still waiting are released
      // without being applied, and their posted events will find nothing.
      if (impl->scheduled_effects[j]->owner != host->owner) {
        j++;
        continue;
      }
      shell::ScheduledAppEffect* effect = impl->scheduled_effects[j];
      impl->scheduled_effects.RemoveAt(j);
      shell::EffectFreeScheduled(effect, true);
    }
    for (shell::ComponentInstalledEffect& installed : host->queue.installed) {
      shell::EffectUninstall(host->app, installed);
      installed.release = nullptr;  // released: the queue's destructor only frees the texts
    }
    delete host;
  }
}

}  // namespace vorn
