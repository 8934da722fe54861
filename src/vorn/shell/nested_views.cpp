// Nested script views and their natives: making one from a View subclass (init runs at once, in
// an event scope of the new view), mounting it as a child element, releasing it, and handing it
// to an overlay. Invariants: a token is never given twice by one runtime; an entry holds one policy
// reference; only the policy and application that made an entry can reach it, so one application
// cannot mount or release another's view by guessing its number.

#include "vorn/shell/nested_views.h"

#include <quickjs.h>

#include "vorn/shell/app_loading.h"
#include "vorn/shell/call_scope.h"
#include "vorn/shell/policy.h"
#include "vorn/shell/runtime_impl.h"
#include "vorn/shell/script_natives.h"
#include "vorn/shell/script_view.h"
#include "vorn/shell/spec_arena.h"
#include "vorn/shell/value_bridge.h"
#include "vorn/shell/view_type.h"

namespace vorn {

namespace {

constexpr const char* kNewApi = "cx.new(Class, props)";

bool InRenderOrLayout() {
  if (!shell::ScopeHasCurrent()) return false;
  u8 phase = shell::ScopeCurrentPhase();
  return phase == ScopePhaseRender || phase == ScopePhaseLayout;
}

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
  if (InRenderOrLayout()) {
    JS_ThrowTypeError(cx, "%s cannot run during render; create retained state in init() or an event handler", kNewApi);
    return false;
  }
  if (!impl || !impl->owner) {
    JS_ThrowTypeError(cx, "%s needs a live script runtime", kNewApi);
    return false;
  }
  if (impl->owner->retained.entries.len + impl->nested_views.len >= kRetainedEntityLimit) {
    JS_ThrowRangeError(cx, "the application reached vorn-shell's retained entity limit; release unused handles");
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
  if (InRenderOrLayout()) {
    return JS_ThrowTypeError(
        cx, "entity.release() cannot run during render or layout; mutate retained state from an event handler or task");
  }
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

void RetireNestedViews(ShellRuntimeImpl* impl, const AppModule* application) {
  if (!impl) return;
  for (int i = impl->nested_views.len - 1; i >= 0; i--) {
    NestedViewEntry entry = impl->nested_views[i];
    if (entry.application != application) continue;
    RemoveEntry(impl, i);
    if (entry.app && EntityGet(entry.app, entry.entity)) EntityDrop(entry.app, entry.entity);
  }
}

void FreeNestedViews(ShellRuntimeImpl* impl) {
  if (!impl) return;
  for (NestedViewEntry& e : impl->nested_views) PolicyRelease(e.policy);
  impl->nested_views.Free();
}

}  // namespace shell

const ShellNative kNestedViewNatives[] = {
    {"__view_new", 2, -1, NativeViewNew},
    {"__view_release", 1, -1, NativeViewRelease},
    {"__child_view", 1, -1, NativeChildView},
};
const int kNestedViewNativeCount = 3;

}  // namespace vorn
