// Nested script views and their natives: making one from a View subclass (init runs at once, in
// an event scope of the new view), updating its properties, mounting it as a child element,
// releasing it, handing it to an overlay, and dropping it with the view that made it; and the
// checkpoint that removes what a failed construction, init or update made. Invariants: a token is
// never given twice by one runtime; an entry holds one policy reference; only the policy and
// application that made an entry can reach it, so one application cannot mount, update or release
// another's view by guessing its number.

#include "vorn/shell/nested_views.h"

#include <quickjs.h>

#include "vorn/shell/app_loading.h"
#include "vorn/shell/call_scope.h"
#include "vorn/shell/policy.h"
#include "vorn/shell/runtime_impl.h"
#include "vorn/shell/script_natives.h"
#include "vorn/shell/script_tasks.h"
#include "vorn/shell/script_view.h"
#include "vorn/shell/spec_arena.h"
#include "vorn/shell/value_bridge.h"
#include "vorn/shell/view_type.h"

namespace vorn {

namespace {

constexpr const char* kNewApi = "cx.new(Class, props)";

// The entry of the token made under the current scope's policy and application; -1 otherwise.
int FindEntry(ShellRuntimeImpl* impl, u32 token) {
  if (!impl || token == 0) return -1;
  Policy* policy = shell::ScopeCurrentPolicy();
  AppModule* application = shell::ScopeCurrentApplication();
  for (int i = 0; i < impl->nested_views.len; i++) {
    const NestedViewEntry& e = impl->nested_views[i];
    if (e.token == token) return e.policy == policy && e.application == application ? i : -1;
  }
  return -1;
}

bool TokenOf(JSContext* cx, int argc, JSValueConst* argv, u32* token) {
  i32 value = 0;
  if (argc < 1) {
    JS_ThrowTypeError(cx, "a nested view token is missing");
    return false;
  }
  if (JS_ToInt32(cx, &value, argv[0]) != 0) return false;
  *token = (u32)value;
  return true;
}

void RemoveEntry(ShellRuntimeImpl* impl, int at) {
  PolicyRelease(impl->nested_views[at].policy);
  impl->nested_views.RemoveAt(at);
}

// The view that made a nested view draws again without (or with a changed) child.
void NotifyOwner(ShellRuntimeImpl* impl, App* app, EntityId owner) {
  if (!owner.Valid()) return;
  if (impl->owner) impl->owner->InvalidateScriptView(owner);
  if (app) NotifyEntity(app, owner, nullptr);
}

JSValue ThrowNestedError(JSContext* cx, ShellError* error, const char* fallback) {
  JSValue thrown = ShellErrorIsEmpty(*error) ? JS_ThrowInternalError(cx, "%s", fallback)
                                             : JS_ThrowInternalError(cx, "%.*s", (int)error->len, error->text);
  ShellErrorClear(error);
  return thrown;
}

// --- Natives ---

// Steps 1 to 3: the phase, the retained limit, the class, and a current view of this runtime
// with a live host, whose window and App are written out. The host hold is given back at once.
bool CheckNewView(JSContext* cx, ShellRuntimeImpl* impl, int argc, JSValueConst* argv, Window** window, App** app) {
  if (shell::RefuseRetainedCreation(cx, kNewApi)) return false;
  if (!impl || !impl->owner) {
    JS_ThrowTypeError(cx, "%s needs a live script runtime", kNewApi);
    return false;
  }
  if (argc < 1 || !JS_IsFunction(cx, argv[0])) {
    JS_ThrowTypeError(cx, "%s expects a View subclass", kNewApi);
    return false;
  }
  if (!shell::ScopeCurrentView().Valid() || shell::ScopeCurrentRuntime() != impl->owner) {
    JS_ThrowTypeError(cx, "%s needs a current script view; call it from a view's init(), event handler or task",
                      kNewApi);
    return false;
  }
  shell::ScopeHostContext host = shell::ScopeCurrentHost();
  if (!host.active) {
    JS_ThrowTypeError(cx, "%s needs a live Window/App context", kNewApi);
    return false;
  }
  *window = host.window;
  *app = host.app;
  return true;
}

JSValue NativeViewNew(JSContext* cx, JSValueConst, int argc, JSValueConst* argv) {
  ShellRuntimeImpl* impl = shell::RuntimeImplOf(cx);
  Window* window = nullptr;
  App* app = nullptr;
  if (!CheckNewView(cx, impl, argc, argv, &window, &app)) return JS_EXCEPTION;
  u32 token = impl->next_nested_view_id;
  if (token == 0 || token > kLastNestedViewToken)
    return JS_ThrowRangeError(cx, "the nested Entity token space is exhausted");
  impl->next_nested_view_id++;
  Policy* policy = shell::ScopeCurrentPolicy();
  AppModule* application = shell::ScopeCurrentApplication();
  EntityId owner = shell::ScopeCurrentView();
  ShellRuntime* runtime = impl->owner;
  ViewType* type = ViewTypeNew(runtime, argv[0], application);
  EntityId view = type ? ScriptView::New(app, runtime, type, policy) : kNoEntity;
  ScriptView* record = ScriptView::Of(app, view);
  if (!record) {
    ViewTypeRelease(type);
    return JS_ThrowInternalError(cx, "could not allocate the nested script view");
  }
  ShellError error;
  JSValueConst props = argc > 1 ? argv[1] : JS_UNDEFINED;
  ViewObject* object = InstantiateObject(runtime, type, window, app, policy, props, &error, view);
  ViewTypeRelease(type);
  if (!object) {
    EntityDrop(app, view);
    return ThrowNestedError(cx, &error, "could not initialize the nested script view");
  }
  record = ScriptView::Of(app, view);
  if (!record) {
    ViewObjectRelease(object);
    return JS_ThrowInternalError(cx, "the nested script view was released during initialization");
  }
  record->object = object;
  NestedViewEntry entry{token, view, owner, PolicyRetain(policy), application, app};
  if (!impl->nested_views.Append(entry)) {
    PolicyRelease(entry.policy);
    EntityDrop(app, view);
    return JS_ThrowOutOfMemory(cx);
  }
  return JS_NewUint32(cx, token);
}

JSValue NativeViewRelease(JSContext* cx, JSValueConst, int argc, JSValueConst* argv) {
  if (shell::RefuseRetainedMutation(cx, "entity.release()")) return JS_EXCEPTION;
  ShellRuntimeImpl* impl = shell::RuntimeImplOf(cx);
  u32 token = 0;
  if (!TokenOf(cx, argc, argv, &token)) return JS_EXCEPTION;
  int at = FindEntry(impl, token);
  if (at < 0) return JS_ThrowTypeError(cx, "this Entity has been released and can no longer be released");
  NestedViewEntry entry = impl->nested_views[at];
  bool alive = entry.app && EntityGet(entry.app, entry.entity);
  RemoveEntry(impl, at);
  if (alive) EntityDrop(entry.app, entry.entity);
  NotifyOwner(impl, entry.app, entry.owner);
  return JS_NewBool(cx, alive);
}

// --- Updating ---

constexpr const char* kSetPropsApi = "entity.set_props(props)";

// The nested view's instance with one more reference, or null after throwing the released or the
// host message. The host hold is given back at once.
ViewObject* UpdatableObject(JSContext* cx, ShellRuntimeImpl* impl, u32 token, NestedViewEntry* entry, Window** window,
                            App** app) {
  int at = FindEntry(impl, token);
  if (at < 0) {
    JS_ThrowTypeError(cx, "this Entity has been released and can no longer be updated");
    return nullptr;
  }
  *entry = impl->nested_views[at];
  {
    shell::ScopeHostContext host = shell::ScopeCurrentHost();
    if (!host.active) {
      JS_ThrowTypeError(cx, "%s needs a live Window/App context", kSetPropsApi);
      return nullptr;
    }
    *window = host.window;
    *app = host.app;
  }
  ScriptView* view = entry->app ? ScriptView::Of(entry->app, entry->entity) : nullptr;
  if (!view || !view->object) {
    JS_ThrowTypeError(cx, "this Entity has been released and can no longer be updated");
    return nullptr;
  }
  return ViewObjectRetain(view->object);
}

// Calls the instance's update with the properties: nothing to call is a success; anything but a
// function there throws. False with the exception pending.
bool CallUpdate(JSContext* cx, JSValueConst instance, JSValueConst props) {
  JSValue update = JS_GetPropertyStr(cx, instance, "update");
  if (JS_IsException(update)) return false;
  bool ok = true;
  if (JS_IsFunction(cx, update)) {
    JSValue result = JS_Call(cx, update, instance, 1, &props);
    ok = !JS_IsException(result);
    JS_FreeValue(cx, result);
  } else if (!JS_IsUndefined(update) && !JS_IsNull(update)) {
    JS_ThrowTypeError(cx, "a nested view's update property must be a function");
    ok = false;
  }
  JS_FreeValue(cx, update);
  return ok;
}

// Steps 7 and 8 of a failed update: the view's fields as they were, what the update made removed,
// and one InternalError naming what went wrong.
JSValue FailUpdate(JSContext* cx, ShellRuntimeImpl* impl, JSValueConst restore, const ScriptCheckpoint& checkpoint) {
  ShellError update_error;
  ShellError restore_error;
  CaptureException(impl, &update_error);
  shell::AdvanceEntryGeneration(impl);
  JSValue restored = JS_Call(cx, restore, JS_UNDEFINED, 0, nullptr);
  if (JS_IsException(restored)) CaptureException(impl, &restore_error);
  JS_FreeValue(cx, restored);
  shell::ScriptCheckpointRollback(impl, checkpoint);
  base::Str first = ShellErrorIsEmpty(update_error) ? base::Str("the nested script view update failed")
                                                    : base::Str(update_error.text, (int)update_error.len);
  JSValue thrown = ShellErrorIsEmpty(restore_error)
                       ? JS_ThrowInternalError(cx, "%.*s", first.len, first.s)
                       : JS_ThrowInternalError(cx, "%.*s; failed to restore child state: %.*s", first.len, first.s,
                                               (int)restore_error.len, restore_error.text);
  ShellErrorClear(&update_error);
  ShellErrorClear(&restore_error);
  return thrown;
}

// The update runs as an event of the nested view itself, so what it makes (nested views, tasks)
// is that view's; a throw puts the instance's fields back and removes what it made.
JSValue UpdateNestedView(JSContext* cx, ShellRuntimeImpl* impl, const NestedViewEntry& entry, ViewObject* object,
                         Window* window, App* app, JSValueConst props) {
  shell::CallScopeGuard scope =
      shell::ScopeEnter(window, app, ScopePhaseEvent, entry.entity, entry.policy, impl->owner, entry.application);
  ScriptCheckpoint checkpoint = shell::ScriptCheckpointTake(impl);
  shell::AdvanceEntryGeneration(impl);
  JSValue restore = CallGlobal(cx, "__checkpoint_view", 1, &object->object);
  if (JS_IsException(restore)) {
    ShellError error;
    CaptureException(impl, &error);
    return ThrowNestedError(cx, &error, "could not checkpoint the nested script view");
  }
  JSValue outcome = JS_UNDEFINED;
  if (CallUpdate(cx, object->object, props)) {
    if (ScriptView* view = ScriptView::Of(entry.app, entry.entity)) view->dirty = true;
    impl->owner->InvalidateScriptView(entry.entity);
    NotifyEntity(entry.app, entry.entity, window);
  } else {
    outcome = FailUpdate(cx, impl, restore, checkpoint);
  }
  JS_FreeValue(cx, restore);
  return outcome;
}

JSValue NativeViewSetProps(JSContext* cx, JSValueConst, int argc, JSValueConst* argv) {
  if (shell::RefuseRetainedMutation(cx, kSetPropsApi)) return JS_EXCEPTION;
  ShellRuntimeImpl* impl = shell::RuntimeImplOf(cx);
  u32 token = 0;
  if (!TokenOf(cx, argc, argv, &token)) return JS_EXCEPTION;
  if (!impl || !impl->owner) return JS_ThrowTypeError(cx, "this Entity has been released and can no longer be updated");
  NestedViewEntry entry;
  Window* window = nullptr;
  App* app = nullptr;
  ViewObject* object = UpdatableObject(cx, impl, token, &entry, &window, &app);
  if (!object) return JS_EXCEPTION;
  JSValue outcome = UpdateNestedView(cx, impl, entry, object, window, app, argc > 1 ? argv[1] : JS_UNDEFINED);
  ViewObjectRelease(object);
  return outcome;
}

JSValue NativeChildView(JSContext* cx, JSValueConst, int argc, JSValueConst* argv) {
  ShellRuntimeImpl* impl = shell::RuntimeImplOf(cx);
  u32 token = 0;
  if (!TokenOf(cx, argc, argv, &token)) return JS_EXCEPTION;
  int at = FindEntry(impl, token);
  const NestedViewEntry* entry = at >= 0 ? &impl->nested_views[at] : nullptr;
  if (!entry || !entry->app || !EntityGet(entry->app, entry->entity) || !impl->spec) {
    return JS_ThrowTypeError(cx, "this Entity has been released and can no longer be mounted");
  }
  shell::Component c;
  c.kind = shell::SpecChildView;
  c.handle = token;
  u32 node = shell::kSpecNoNode;
  shell::SpecError error;
  if (!impl->spec->PushChildView(c, &node, &error)) {
    return error.kind != shell::SpecErrorNone ? SpecFailure(cx, error) : JS_ThrowOutOfMemory(cx);
  }
  return JS_NewUint32(cx, node);
}

}  // namespace

EntityId ShellRuntime::NestedView(u32 token, App* app) const {
  if (!impl || token == 0) return kNoEntity;
  for (const NestedViewEntry& e : impl->nested_views) {
    if (e.token != token) continue;
    return e.app == app && EntityGet(app, e.entity) ? e.entity : kNoEntity;
  }
  return kNoEntity;
}

namespace shell {

EntityId TakeNestedView(ShellRuntimeImpl* impl, u32 token) {
  int at = FindEntry(impl, token);
  if (at < 0) return kNoEntity;
  NestedViewEntry entry = impl->nested_views[at];
  if (!entry.app || !EntityGet(entry.app, entry.entity)) return kNoEntity;
  RemoveEntry(impl, at);
  return entry.entity;
}

namespace {

// Drops the entries that keep says to drop, newest first. Dropping an entity runs its view's own
// release, which may remove further entries (its own nested views): the walk re-reads the length.
template <typename Drop>
void DropEntries(ShellRuntimeImpl* impl, Drop drop) {
  if (!impl) return;
  for (int i = impl->nested_views.len - 1; i >= 0; i--) {
    if (i >= impl->nested_views.len) continue;
    NestedViewEntry entry = impl->nested_views[i];
    if (!drop(entry)) continue;
    RemoveEntry(impl, i);
    if (entry.app && EntityGet(entry.app, entry.entity)) EntityDrop(entry.app, entry.entity);
  }
}

}  // namespace

void RetireNestedViews(ShellRuntimeImpl* impl, const AppModule* application) {
  DropEntries(impl, [application](const NestedViewEntry& e) { return e.application == application; });
}

void ReleaseNestedViewsOf(ShellRuntimeImpl* impl, EntityId owner) {
  if (!owner.Valid()) return;
  DropEntries(impl, [owner](const NestedViewEntry& e) { return e.owner == owner; });
}

ScriptCheckpoint ScriptCheckpointTake(const ShellRuntimeImpl* impl) {
  ScriptCheckpoint checkpoint;
  if (!impl) return checkpoint;
  checkpoint.next_nested_view_id = impl->next_nested_view_id;
  // A store whose ids ran out accepts nothing more, so nothing after the checkpoint can go.
  if (impl->owner) {
    i32 next = impl->owner->retained.next_local_id;
    checkpoint.next_retained_id = next > 0 ? (u32)next : 0xFFFFFFFFu;
  }
  checkpoint.task_count = impl->tasks.len;
  return checkpoint;
}

void ScriptCheckpointRollback(ShellRuntimeImpl* impl, const ScriptCheckpoint& checkpoint) {
  if (impl && impl->owner) {
    base::Vec<u64> ids;
    impl->owner->retained.Rollback(checkpoint.next_retained_id, &ids);
    RetireRetainedCallbacks(impl->context, impl->owner, &ids);
  }
  RollbackTasks(impl, checkpoint.task_count);
  u32 first = checkpoint.next_nested_view_id;
  DropEntries(impl, [first](const NestedViewEntry& e) { return e.token >= first; });
}

void FreeNestedViews(ShellRuntimeImpl* impl) {
  if (!impl) return;
  for (NestedViewEntry& e : impl->nested_views) PolicyRelease(e.policy);
  impl->nested_views.Free();
}

}  // namespace shell

const ShellNative kNestedViewNatives[] = {
    {"__view_new", 2, -1, NativeViewNew},
    {"__view_set_props", 2, -1, NativeViewSetProps},
    {"__view_release", 1, -1, NativeViewRelease},
    {"__child_view", 1, -1, NativeChildView},
};
const int kNestedViewNativeCount = 4;

}  // namespace vorn
