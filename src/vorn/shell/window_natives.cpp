// The window natives a script's `cx` reaches: `cx.notify()`, which marks the view of the call in
// progress dirty and asks its window to draw it again. A context is good only during the call
// that handed it out (its generation names that call's scope), and only an event or a task may
// notify: a render that notified would ask for itself again, every frame.

#include <quickjs.h>

#include "vorn/shell/call_scope.h"
#include "vorn/shell/runtime_impl.h"
#include "vorn/shell/script_natives.h"

namespace vorn {

namespace {

JSValue NotifyForGeneration(JSContext* cx, u64 generation) {
  shell::ScopeHostContext host = HostForCall(cx, true, generation, "cx.notify() needs a live host call");
  if (!host.active) return JS_EXCEPTION;
  if (!ScopePhaseAllowsNotify(shell::ScopeCurrentPhase())) {
    return JS_ThrowTypeError(cx,
                             "cx.notify() is available only from an event handler or task, not during render or "
                             "layout");
  }
  EntityId view = shell::ScopeCurrentView();
  if (!view.Valid()) return JS_ThrowTypeError(cx, "cx.notify() needs a current script view");
  if (ShellRuntime* runtime = shell::ScopeCurrentRuntime()) runtime->InvalidateScriptView(view);
  NotifyEntity(host.app, view, host.window);
  return JS_UNDEFINED;
}

JSValue NativeCxNotify(JSContext* cx, JSValueConst, int argc, JSValueConst* argv) {
  uint64_t generation = 0;
  if (JS_ToIndex(cx, &generation, argc > 0 ? argv[0] : JS_UNDEFINED) < 0) return JS_EXCEPTION;
  return NotifyForGeneration(cx, generation);
}

JSValue NativeCxNotifyCurrent(JSContext* cx, JSValueConst, int, JSValueConst*) {
  if (!shell::ScopeHasCurrent()) return JS_ThrowTypeError(cx, "cx.notify() was called with no host call in progress");
  return NotifyForGeneration(cx, shell::ScopeCurrentGeneration());
}

}  // namespace

const ShellNative kWindowNatives[] = {
    {"__cx_notify", 1, -1, NativeCxNotify},
    {"__cx_notify_current", 0, -1, NativeCxNotifyCurrent},
};
const int kWindowNativeCount = 2;

}  // namespace vorn
