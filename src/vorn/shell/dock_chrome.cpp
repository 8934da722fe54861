// Script panel classes and the chrome of script dock areas: building a registered class's view
// for a loaded layout, its serialize() and deserialize(), and asking a chrome handler for the
// element of a tab bar, empty group, drop indicator or dock, with the cache that runs the handler
// only when its payload or the handler changed. Invariants: a script failure in any of these is
// logged and never reaches the kit; a cache entry's spec belongs to it alone and is freed with it.

#include <quickjs.h>

#include <new>

#include "vorn/base/fmt.h"
#include "vorn/base/log.h"
#include "vorn/runtime/window.h"
#include "vorn/shell/app_loading.h"
#include "vorn/shell/call_scope.h"
#include "vorn/shell/dock_areas.h"
#include "vorn/shell/materializer.h"
#include "vorn/shell/policy.h"
#include "vorn/shell/runtime_impl.h"
#include "vorn/shell/script_panels.h"
#include "vorn/shell/script_view.h"
#include "vorn/shell/spec_arena.h"
#include "vorn/shell/view_type.h"

namespace vorn {

namespace shell {

// --- Panel classes ---

EntityId BuildScriptPanel(Window* window, App* app, void* user) {
  auto* record = static_cast<DockPanelClass*>(user);
  // A class value still undefined means there is nothing to build from, so the loader gets
  // kNoEntity just as for a missing runtime.
  if (!record || !record->runtime || !record->runtime->impl || JS_IsUndefined(record->cls)) return kNoEntity;
  ShellRuntime* runtime = record->runtime;
  ViewType* type = ViewTypeNew(runtime, record->cls, record->application);
  EntityId view = type ? ScriptView::New(app, runtime, type, record->policy) : kNoEntity;
  // Also reached when the type itself could not be made, with type null. This function still holds
  // the type reference here, so it has to give it back.
  if (!view.Valid()) {
    ViewTypeRelease(type);
    return kNoEntity;
  }
  ShellError error;
  // The view entity already exists at this point and is handed to the instantiation, so a
  // constructor that throws leaves an entity behind that must be dropped below.
  ViewObject* object = InstantiateObject(runtime, type, window, app, record->policy, JS_UNDEFINED, &error, view);
  ViewTypeRelease(type);
  if (!object) {
    base::log(ShellErrorIsEmpty(error) ? base::Str("a dock panel's script could not be built\n")
                                       : base::Str(error.text, (int)error.len));
    ShellErrorClear(&error);
    EntityDrop(app, view);
    return kNoEntity;
  }
  // The record is looked up only after the script constructor has run. If it is gone, the object
  // has no view to own it and is released here.
  ScriptView* record_view = ScriptView::Of(app, view);
  if (!record_view) {
    ViewObjectRelease(object);
    return kNoEntity;
  }
  // The object reference passes to the view's record, which is why this path has no release.
  record_view->object = object;
  return view;
}

namespace {

// The view object of a panel's view, with one more reference; null when it has none.
ViewObject* PanelObject(App* app, EntityId view) {
  // The extra reference keeps the object alive while the callers run its script, even if that
  // script lets go of the view. Both callers release it before they return.
  ScriptView* record = app ? ScriptView::Of(app, view) : nullptr;
  return record && record->object ? ViewObjectRetain(record->object) : nullptr;
}

}  // namespace

bool SerializeScriptPanel(EntityId view, App* app, void* user, base::StrBuilder* out) {
  auto* record = static_cast<DockPanelClass*>(user);
  // A missing record, runtime, runtime state or context ends in a null object, so the function
  // returns false with out untouched.
  ShellRuntimeImpl* impl = record && record->runtime ? record->runtime->impl : nullptr;
  ViewObject* object = impl && impl->context ? PanelObject(app, view) : nullptr;
  if (!object) return false;
  JSContext* cx = impl->context;
  HostEntry entry(impl);
  bool saved = false;
  JSValue serialize = JS_GetPropertyStr(cx, object->object, "serialize");
  if (JS_IsFunction(cx, serialize)) {
    JSValue value = JS_Call(cx, serialize, object->object, 0, nullptr);
    // A serialize() that returns undefined or null has nothing to save: text stays undefined,
    // nothing is appended and the result is false without a log line. A returned {a: 1} becomes
    // the text {"a":1}. A value JSON cannot express, such as a function, also gives undefined and
    // is not saved.
    JSValue text = JS_IsException(value) || JS_IsUndefined(value) || JS_IsNull(value)
                       ? JS_UNDEFINED
                       : JS_JSONStringify(cx, value, JS_UNDEFINED, JS_UNDEFINED);
    if (JS_IsException(value) || JS_IsException(text)) {
      LogException(cx);
    } else if (JS_IsString(text)) {
      size_t len = 0;
      const char* bytes = JS_ToCStringLen(cx, &len, text);
      if (bytes) {
        out->Append(base::Str(bytes, (int)len));
        JS_FreeCString(cx, bytes);
        saved = true;
      }
    }
    // Freed on every path, as releasing undefined or an exception value does nothing in QuickJS.
    JS_FreeValue(cx, text);
    JS_FreeValue(cx, value);
  } else if (JS_IsException(serialize)) {
    // A property getter that throws ends up here. A class without serialize() matches neither
    // branch and simply reports that it saved nothing.
    LogException(cx);
  }
  JS_FreeValue(cx, serialize);
  ViewObjectRelease(object);
  return saved;
}

void DeserializeScriptPanel(EntityId view, base::Str state, Window* window, App* app, void* user) {
  auto* record = static_cast<DockPanelClass*>(user);
  ShellRuntimeImpl* impl = record && record->runtime ? record->runtime->impl : nullptr;
  ViewObject* object = impl && impl->context ? PanelObject(app, view) : nullptr;
  if (!object) return;
  JSContext* cx = impl->context;
  ScriptView* script_view = ScriptView::Of(app, view);
  JSValue deserialize = JS_GetPropertyStr(cx, object->object, "deserialize");
  if (JS_IsFunction(cx, deserialize) && window) {
    // The event phase is what lets deserialize() use the layout-changing natives, which
    // RefuseDockChange turns down during render and layout.
    CallScopeGuard scope = ScopeEnter(window, app, ScopePhaseEvent, view, script_view ? script_view->policy : nullptr,
                                      record->runtime, object->application);
    HostEntry entry(impl);
    // The engine's JSON reader wants a NUL after the text.
    base::Str text = base::StrDup(state);
    // A failed copy is turned into a pending exception, so the check below logs it the same way as
    // malformed JSON.
    JSValue parsed = text.s ? JS_ParseJSON(cx, text.s, (size_t)text.len, "<panel>") : JS_ThrowOutOfMemory(cx);
    base::StrFree(text);
    if (JS_IsException(parsed)) {
      LogException(cx);
    } else {
      FinishScriptCall(record->runtime, cx, JS_Call(cx, deserialize, object->object, 1, &parsed));
    }
    // JS_Call only borrows its arguments, so the parsed value is still owned here after the call.
    JS_FreeValue(cx, parsed);
    // Done even when parsing or the call failed, because deserialize() may have changed part of
    // the view's state before it threw.
    record->runtime->InvalidateScriptView(view);
  } else if (JS_IsException(deserialize)) {
    LogException(cx);
  }
  JS_FreeValue(cx, deserialize);
  ViewObjectRelease(object);
}

// Runs as the registry's release callback, and directly from the register native when registration
// fails. The record is unlinked from the runtime's list before it is freed, so
// FreeDockRuntimeState cannot meet it a second time.
void ReleaseScriptPanelClass(void* user) {
  auto* record = static_cast<DockPanelClass*>(user);
  if (!record) return;
  ShellRuntimeImpl* impl = record->runtime ? record->runtime->impl : nullptr;
  if (impl) {
    base::Vec<DockPanelClass*>& classes = impl->docks.classes;
    for (int i = 0; i < classes.len; i++) {
      if (classes[i] != record) continue;
      classes.RemoveAt(i);
      break;
    }
    // The class reference can only be given back through a context that still exists. The policy
    // reference and the record do not depend on one.
    if (impl->context) JS_FreeValue(impl->context, record->cls);
  }
  PolicyRelease(record->policy);
  delete record;
}

// --- Chrome ---

bool ProducedElement(JSContext* cx, JSValueConst value, u32* element, bool* produced) {
  *produced = false;
  // The script's own exception is already pending and is left in place for the caller to log.
  if (JS_IsException(value)) return false;
  // Drawing nothing is a valid answer, so it counts as success with *produced still false.
  if (JS_IsNull(value) || JS_IsUndefined(value)) return true;
  if (JS_IsObject(value)) {
    JSValue id = JS_GetPropertyStr(cx, value, "__id");
    // A throwing __id getter keeps its own error instead of having it replaced by the TypeError
    // below.
    if (JS_IsException(id)) return false;
    i32 n = 0;
    // The type is tested before converting because JS_ToInt32 would also accept the string "5".
    // Conversion wraps at 32 bits and the cast to u32 undoes it: 3,000,000,000 is read as
    // -1,294,967,296 and comes back as 3,000,000,000.
    bool ok = JS_IsNumber(id) && JS_ToInt32(cx, &n, id) == 0;
    JS_FreeValue(cx, id);
    if (ok) {
      *element = (u32)n;
      *produced = true;
      return true;
    }
  }
  JS_ThrowTypeError(cx, "render(cx) must return an element");
  return false;
}

namespace {

// The payload copy and the spec belong to the entry, so both go with it. The spec may be null, the
// entry may not.
void FreeChromeEntry(DockChromeEntry* entry) {
  base::StrFree(entry->payload);
  delete entry->spec;
  delete entry;
}

DockChromeEntry* FindChrome(ShellRuntimeImpl* impl, u64 dock, u8 slot, i64 key) {
  for (DockChromeEntry* e : impl->docks.chrome) {
    // The callback is not part of the match: when a place gets a new handler, its old entry is
    // found and overwritten instead of a second one being added.
    if (e->dock == dock && e->slot == slot && e->key == key) return e;
  }
  return nullptr;
}

// Entries of areas that were released since: an application that makes and releases areas
// would otherwise fill the cache with chrome nothing draws again.
void ForgetReleasedDocks(ShellRuntimeImpl* impl, const RetainedStore* store) {
  // Compacts the list in place. kept never passes i, so no unread element is overwritten. With
  // entries for docks 5, 9, 5 and dock 9 released, positions 0 and 2 survive as 0 and 1 and the
  // length drops from 3 to 2.
  base::Vec<DockChromeEntry*>& chrome = impl->docks.chrome;
  int kept = 0;
  for (int i = 0; i < chrome.len; i++) {
    const RetainedEntry* entry = store->Find(chrome[i]->dock);
    // A handle that is found but names another kind of retained entry counts as a released dock
    // too.
    if (entry && entry->kind == RetainedDock) {
      chrome.els[kept++] = chrome[i];
    } else {
      FreeChromeEntry(chrome[i]);
    }
  }
  chrome.len = kept;
}

El* MaterializeChrome(Ctx* ctx, ShellRuntime* runtime, const DockChromeEntry* entry) {
  // A handler that answered null is cached as well, and draws nothing without being run again.
  if (!entry->produced || !entry->spec) return nullptr;
  ShellError error;
  El* el = ShellMaterializeSpec(ctx, runtime, entry->spec, entry->root, &error);
  // A materializing error is only logged; whatever element came back is still returned.
  if (!ShellErrorIsEmpty(error)) base::log(base::Str(error.text, (int)error.len));
  ShellErrorClear(&error);
  return el;
}

// The handler called with the parsed payload and a cx in a layout scope of its own
// view, writing a fresh spec arena. False when it failed (logged); the arena is the caller's.
bool CallChromeHandler(ShellRuntimeImpl* impl, Ctx* ctx, const CallbackEntry* callback, base::Str payload,
                       SpecArena* spec, u32* root, bool* produced) {
  JSContext* cx = impl->context;
  SpecArena* previous = impl->spec;
  // Elements the handler creates go into impl->spec, so the fresh arena takes its place for the
  // call. The previous one is put back afterwards because this may run in the middle of another
  // build.
  impl->spec = spec;
  // The callback entry belongs to the table. A reference of its own keeps the function alive if
  // the handler causes that entry to be retired while it runs.
  JSValue function = JS_DupValue(cx, callback->function);
  MetricsTimer timer = MetricsBegin(&impl->metrics, MetricsItemRender);
  bool ok = false;
  {
    // The layout phase makes RefuseDockChange reject any attempt by the handler to change the
    // layout it is being drawn for.
    CallScopeGuard scope = ScopeEnter(ctx->window, ctx->app, ScopePhaseLayout, callback->view, callback->policy,
                                      impl->owner, callback->application);
    ScopeAdopt(callback->generation);
    HostEntry entry(impl);
    base::Str text = base::StrDup(payload);
    JSValue parsed = text.s ? JS_ParseJSON(cx, text.s, (size_t)text.len, "<dock>") : JS_ThrowOutOfMemory(cx);
    base::StrFree(text);
    // Starting as an exception sends a failed parse or a failed context through the same path as a
    // handler that threw: ProducedElement returns false and the pending error is logged once.
    JSValue result = JS_EXCEPTION;
    if (!JS_IsException(parsed)) {
      JSValue context = NewScopeContext(cx);
      if (!JS_IsException(context)) {
        JSValueConst args[] = {parsed, context};
        result = JS_Call(cx, function, JS_UNDEFINED, 2, args);
      }
      JS_FreeValue(cx, context);
    }
    ok = ProducedElement(cx, result, root, produced);
    // A result naming no node of this handler's own build is no element.
    if (ok && *produced && !spec->IsLive(*root)) {
      JS_ThrowTypeError(cx, "render(cx) must return an element");
      ok = false;
    }
    JS_FreeValue(cx, result);
    JS_FreeValue(cx, parsed);
    if (!ok) LogException(cx);
  }
  // Restored before the queued jobs are drained below, so nothing they build lands in this
  // handler's spec.
  impl->spec = previous;
  MetricsEnd(&timer);
  JS_FreeValue(cx, function);
  if (ok) DrainJobsLogged(impl->owner);
  return ok;
}

}  // namespace

void ClearChromeCache(ShellRuntimeImpl* impl) {
  if (!impl) return;
  for (DockChromeEntry* e : impl->docks.chrome) FreeChromeEntry(e);
  // The list stays usable: DescribeDockChrome appends to it right after clearing it.
  impl->docks.chrome.Free();
}

void FreeDockRuntimeState(ShellRuntimeImpl* impl) {
  if (!impl) return;
  ClearChromeCache(impl);
  base::Vec<DockPanelClass*>& classes = impl->docks.classes;
  while (classes.len > 0) {
    DockPanelClass* record = classes[classes.len - 1];
    // The record leaves the list before it is freed, so the list never holds a pointer to a
    // deleted class.
    classes.len--;
    // The App's panel type keeps drawing its panels, without the script behind them.
    ScriptPanelsForget(record->app, record);
    if (impl->context) JS_FreeValue(impl->context, record->cls);
    PolicyRelease(record->policy);
    delete record;
  }
  classes.Free();
}

}  // namespace shell

El* ShellRuntime::DescribeDockChrome(Ctx* ctx, u64 dock, u8 slot, i64 key, u64 callback, base::Str payload) {
  if (!ctx || !ctx->window || !ctx->app || callback == 0 || !impl || !impl->context) return nullptr;
  const CallbackEntry* entry = impl->callbacks.Find(callback);
  // A handler registered for a view is not called once that view is gone. One registered without a
  // view has nothing to check and goes on.
  if (!entry || (entry->view.Valid() && !EntityGet(ctx->app, entry->view))) return nullptr;
  shell::DockChromeEntry* cached = shell::FindChrome(impl, dock, slot, key);
  // A hit needs the same callback id and the same payload bytes. A handler registered anew has
  // another id, so it runs again even for an unchanged payload.
  if (cached && cached->callback == callback && cached->payload.len == payload.len &&
      base::StrCmp(cached->payload, payload) == 0) {
    return shell::MaterializeChrome(ctx, this, cached);
  }
  auto* spec = new (std::nothrow) shell::SpecArena();
  if (!spec) return nullptr;
  u32 root = 0;
  bool produced = false;
  // A failure is not cached: an existing entry keeps its old answer, and the next draw with the
  // same input calls the handler again.
  if (!shell::CallChromeHandler(impl, ctx, entry, payload, spec, &root, &produced)) {
    delete spec;
    return nullptr;
  }
  if (!cached) {
    // Only a new entry makes the list grow, so only then is it swept. If 4,096 entries of live
    // docks remain after the sweep, all are dropped and the new entry starts the cache afresh.
    shell::ForgetReleasedDocks(impl, &retained);
    if (impl->docks.chrome.len >= shell::kDockChromeCacheLimit) shell::ClearChromeCache(impl);
    cached = new (std::nothrow) shell::DockChromeEntry();
    if (!cached || !impl->docks.chrome.Append(cached)) {
      delete cached;
      delete spec;
      return nullptr;
    }
    cached->dock = dock;
    cached->slot = slot;
    cached->key = key;
  }
  // Replaces the old answer of a reused entry; in a new entry both fields are still empty and
  // nothing is freed.
  base::StrFree(cached->payload);
  delete cached->spec;
  cached->callback = callback;
  // The entry keeps its own copy, since later draws compare against it after the caller's payload
  // is gone.
  cached->payload = base::StrDup(payload);
  cached->spec = spec;
  cached->root = root;
  cached->produced = produced;
  return shell::MaterializeChrome(ctx, this, cached);
}

}  // namespace vorn
