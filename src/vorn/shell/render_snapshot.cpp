// Render snapshots: one call of a view object's render(cx) recorded into the runtime's spec
// arena, sealed with the callbacks it registered and handed to a snapshot that keeps the arena and
// a lease on the runtime. Also the registry of script views' dirty flags. A failed build frees the
// callbacks it registered and leaves the runtime with an empty spec arena.

#include <quickjs.h>

#include <new>

#include "vorn/base/kit_clock.h"
#include "vorn/shell/app_loading.h"
#include "vorn/shell/call_scope.h"
#include "vorn/shell/component_invoke.h"
#include "vorn/shell/runtime_impl.h"
#include "vorn/shell/spec_arena.h"
#include "vorn/shell/theme_tokens.h"
#include "vorn/shell/value_bridge.h"
#include "vorn/shell/view_type.h"

namespace vorn {

namespace {

void LeaseRetain(void* owner) { static_cast<RuntimeControl*>(owner)->count++; }
void LeaseRelease(void* owner) { ControlRelease(static_cast<RuntimeControl*>(owner)); }
void LeaseRetire(void* owner, u64 frame) { ShellRuntimeRetireSnapshot(static_cast<RuntimeControl*>(owner), frame); }

// One spare arena is enough: a view holds one snapshot, and its next build takes the spare the
// previous one left. Its materializer cache keeps its memory too, emptied: the next frame fills it
// for the next tree without mapping and faulting in fresh pages.
bool LeaseRecycle(void* owner, shell::SpecArena* spec) {
  RuntimeControl* control = static_cast<RuntimeControl*>(owner);
  ShellRuntimeImpl* impl = control->runtime ? control->runtime->impl : nullptr;
  if (!impl || impl->spare_spec || !spec->owns_arena) return false;
  shell::MaterialCacheRewind(spec->material);
  spec->Reset();
  spec->snapshot = nullptr;
  impl->spare_spec = spec;
  return true;
}

// Steps 6 to 8: calls render with a context object; the root node id, or false with the
// exception pending.
bool CallRender(JSContext* cx, JSValueConst object, u32* root) {
  JSValue render = JS_GetPropertyStr(cx, object, "render");
  if (JS_IsException(render)) return false;
  if (!JS_IsFunction(cx, render)) {
    JS_FreeValue(cx, render);
    JS_ThrowTypeError(cx, "view class has no render(cx) method");
    return false;
  }
  JSValue global = JS_GetGlobalObject(cx);
  JSValue prepare = JS_GetPropertyStr(cx, global, "__prepare_theme");
  JS_FreeValue(cx, JS_Call(cx, prepare, JS_UNDEFINED, 0, nullptr));
  JS_FreeValue(cx, JS_GetException(cx));  // the theme's failure is not the render's
  JS_FreeValue(cx, prepare);
  JS_FreeValue(cx, global);
  JSValue context = NewScopeContext(cx);
  if (JS_IsException(context)) {
    JS_FreeValue(cx, render);
    return false;
  }
  JSValue result = JS_Call(cx, render, object, 1, &context);
  JS_FreeValue(cx, context);
  JS_FreeValue(cx, render);
  if (JS_IsException(result)) return false;
  bool ok = JS_IsObject(result);
  if (ok) {
    JSValue id = JS_GetPropertyStr(cx, result, "__id");
    i32 n = 0;
    ok = !JS_IsException(id) && JS_IsNumber(id) && JS_ToInt32(cx, &n, id) == 0;
    if (JS_IsException(id)) JS_FreeValue(cx, JS_GetException(cx));
    JS_FreeValue(cx, id);
    *root = (u32)n;
  }
  JS_FreeValue(cx, result);
  if (!ok) JS_ThrowTypeError(cx, "render(cx) must return an element");
  return ok;
}

}  // namespace

namespace shell {

RenderSnapshot* NewRuntimeSnapshot(ShellRuntime* runtime, u64 frame, u32 root, SpecArena* spec) {
  if (!runtime || !runtime->control || !spec) return nullptr;
  SnapshotRuntimeLease lease{runtime->control, LeaseRetain, LeaseRelease, LeaseRetire, LeaseRecycle};
  return new (std::nothrow) RenderSnapshot(frame, root, spec, lease);
}

}  // namespace shell

RenderSnapshot* ShellRuntime::BuildSnapshot(ViewObject* object, Window* window, App* app, EntityId view, Policy* policy,
                                            ShellError* error) {
  ShellErrorClear(error);
  if (!object || object->runtime != this || !impl || !impl->context || !window || !app) {
    ShellErrorSet(error, base::Str("snapshot build needs a view object from this runtime and a live Window/App"));
    return nullptr;
  }
  JSContext* cx = impl->context;
  shell::ThemeTokensSync(app);
  impl->spec->Reset();
  impl->callbacks.BeginBuild(cx);
  u64 frame = impl->callbacks.build_owner;
  shell::MetricsTimer timer = shell::MetricsBegin(&impl->metrics, shell::MetricsScriptRender);
  u32 root = 0;
  bool ok = false;
  {
    shell::CallScopeGuard scope =
        shell::ScopeEnter(window, app, ScopePhaseRender, view, policy, this, object->application);
    shell::HostEntry entry(impl);
    // Held for the call, the spec arena's and the scratch arena's locks make each of the render's
    // tens of thousands of pushes a nested hold. Nothing but this thread's natives records into
    // the spec arena while its render runs.
    base::ArenaLockScope spec_hold(impl->spec->arena);
    ScratchMark scratch;
    ok = CallRender(cx, object->object, &root);
    // A render result naming no node of this render is no element: no forged root reaches the
    // materializer.
    if (ok && !impl->spec->IsLive(root)) {
      JS_ThrowTypeError(cx, "render(cx) must return an element");
      ok = false;
    }
  }
  shell::MetricsEnd(&timer);
  if (!ok) {
    impl->callbacks.Abort(cx);
    impl->spec->Reset();
    CaptureException(impl, error);
    return nullptr;
  }
  impl->callbacks.SealBuild();
  shell::SpecArena* fresh = impl->spare_spec ? impl->spare_spec : new (std::nothrow) shell::SpecArena();
  impl->spare_spec = nullptr;
  SnapshotRuntimeLease lease{control, LeaseRetain, LeaseRelease, LeaseRetire, LeaseRecycle};
  RenderSnapshot* snapshot = fresh ? new (std::nothrow) RenderSnapshot(frame, root, impl->spec, lease) : nullptr;
  if (!snapshot) {
    delete fresh;
    impl->callbacks.RetireOwner(cx, frame);
    impl->spec->Reset();
    ShellErrorSet(error, base::Str("out of memory"));
    return nullptr;
  }
  impl->spec = fresh;
  return snapshot;
}

base::Str ShellRuntime::RenderToSpec(base::Arena* arena, ViewObject* object, Window* window, App* app, EntityId view,
                                     Policy* policy, ShellError* error) {
  RenderSnapshot* snapshot = BuildSnapshot(object, window, app, view, policy, error);
  if (!snapshot) return base::Str();
  base::Str text = snapshot->DebugTree(arena);
  snapshot->Release();
  return text;
}

void ShellRuntime::RegisterScriptView(EntityId view, bool* dirty) {
  if (!impl || !view.Valid() || !dirty) return;
  for (const ScriptViewRegistration& r : impl->script_views)
    if (r.view == view && r.dirty == dirty) return;
  impl->script_views.Append(ScriptViewRegistration{view, dirty});
}

void ShellRuntime::UnregisterScriptView(EntityId view, bool* dirty) {
  if (!impl) return;
  for (int i = 0; i < impl->script_views.len; i++) {
    if (impl->script_views[i].view == view && impl->script_views[i].dirty == dirty) {
      impl->script_views.RemoveAt(i);
      return;
    }
  }
}

void ShellRuntime::InvalidateScriptView(EntityId view) {
  if (!impl) return;
  for (const ScriptViewRegistration& r : impl->script_views)
    if (r.view == view) *r.dirty = true;
}

}  // namespace vorn
