// The retained states scripts make themselves that need no kit model of their own: focus handles
// (cx.focus_handle(), an entry of the runtime's retained store holding a kit focus id that an
// element takes with track_focus), and the release every kind of retained state shares.
// Invariants: a handle is the store's id over the entry's local id, so a handle of another runtime
// or of a released entry finds nothing; an entry remembers the view and application that made it
// and goes with either.

#include <quickjs.h>

#include "vorn/runtime/focus.h"
#include "vorn/runtime/window.h"
#include "vorn/shell/call_scope.h"
#include "vorn/shell/runtime_impl.h"
#include "vorn/shell/script_natives.h"
#include "vorn/shell/spec_arena.h"
#include "vorn/shell/value_bridge.h"

namespace vorn {

namespace {

bool HandleOf(JSContext* cx, int argc, JSValueConst* argv, u64* handle) {
  uint64_t value = 0;
  if (argc < 1) {
    JS_ThrowTypeError(cx, "a retained handle is missing");
    return false;
  }
  if (JS_ToIndex(cx, &value, argv[0]) != 0) return false;
  *handle = value;
  return true;
}

// The focus entry of a handle, or null after throwing the released message.
const shell::RetainedEntry* FocusEntry(JSContext* cx, ShellRuntimeImpl* impl, u64 handle) {
  const shell::RetainedEntry* entry = impl && impl->owner ? impl->owner->retained.Find(handle) : nullptr;
  if (entry && entry->kind == shell::RetainedFocusHandle) return entry;
  JS_ThrowTypeError(cx, "this %s state has been released", "focus handle");
  return nullptr;
}

JSValue NativeFocusHandleNew(JSContext* cx, JSValueConst, int, JSValueConst*) {
  constexpr const char* kApi = "cx.focus_handle()";
  if (shell::RefuseRetainedCreation(cx, kApi)) return JS_EXCEPTION;
  ShellRuntimeImpl* impl = shell::RuntimeImplOf(cx);
  shell::ScopeHostContext host = shell::ScopeCurrentHost();
  if (!impl || !impl->owner || !host.active) return JS_ThrowTypeError(cx, "%s needs a live host call", kApi);
  u64 handle = impl->owner->retained.CreateFocus(host.app, shell::ScopeCurrentView(), shell::ScopeCurrentApplication());
  if (handle == 0) return JS_ThrowInternalError(cx, "creating focus handle failed");
  return JS_NewInt64(cx, (i64)handle);
}

JSValue NativeFocusFocus(JSContext* cx, JSValueConst, int argc, JSValueConst* argv) {
  if (shell::RefuseRetainedMutation(cx, "FocusHandle.focus()")) return JS_EXCEPTION;
  u64 handle = 0;
  if (!HandleOf(cx, argc, argv, &handle)) return JS_EXCEPTION;
  const shell::RetainedEntry* entry = FocusEntry(cx, shell::RuntimeImplOf(cx), handle);
  if (!entry) return JS_EXCEPTION;
  i32 focus = entry->focus_id;
  shell::ScopeHostContext host = shell::ScopeCurrentHost();
  if (!host.active) {
    return JS_ThrowTypeError(cx, "%s needs a live host call; call it from render(), init(), an event handler or a task",
                             "focus operation");
  }
  if (host.window) {
    if (focus != 0) WindowSetFocusId(host.window, focus);
    AppInvalidate(host.window);
  }
  return JS_UNDEFINED;
}

JSValue NativeFocusIsFocused(JSContext* cx, JSValueConst, int argc, JSValueConst* argv) {
  u64 handle = 0;
  if (!HandleOf(cx, argc, argv, &handle)) return JS_EXCEPTION;
  const shell::RetainedEntry* entry = FocusEntry(cx, shell::RuntimeImplOf(cx), handle);
  if (!entry) return JS_EXCEPTION;
  i32 focus = entry->focus_id;
  shell::ScopeHostContext host = shell::ScopeCurrentHost();
  if (!host.active) {
    return JS_ThrowTypeError(cx, "%s needs a live host call; call it from render(), init(), an event handler or a task",
                             "focus operation");
  }
  return JS_NewBool(cx, focus != 0 && host.window && host.window->focusedId == focus);
}

// At any phase and without a host: whether an entry was released.
JSValue NativeRetainedRelease(JSContext* cx, JSValueConst, int argc, JSValueConst* argv) {
  u64 handle = 0;
  if (!HandleOf(cx, argc, argv, &handle)) return JS_EXCEPTION;
  ShellRuntimeImpl* impl = shell::RuntimeImplOf(cx);
  return JS_NewBool(cx, impl && shell::ReleaseRetained(cx, impl->owner, handle));
}

}  // namespace

const ShellNative kRetainedNatives[] = {
    {"__focus_handle_new", 0, -1, NativeFocusHandleNew}, {"__focus_focus", 1, -1, NativeFocusFocus},
    {"__focus_is_focused", 1, -1, NativeFocusIsFocused}, {"__focus_release", 1, -1, NativeRetainedRelease},
    {"__input_release", 1, -1, NativeRetainedRelease},   {"__textarea_release", 1, -1, NativeRetainedRelease},
    {"__slider_release", 1, -1, NativeRetainedRelease},  {"__otp_release", 1, -1, NativeRetainedRelease},
};
const int kRetainedNativeCount = (int)(sizeof kRetainedNatives / sizeof kRetainedNatives[0]);

}  // namespace vorn
