// The window natives a script's `window` object and `cx` reach: the window's measures and
// commands, key bindings, action dispatch, the page list of a pager, handing a URL or a granted
// path to the desktop, and `cx.notify()`. Each finds its window through the call in progress,
// never through an argument; what changes the window is refused while a view renders or lays out
// (a render that changed its window would ask for itself again, every frame).
//
// A context is good only during the call that handed it out (its generation names that call's
// scope), so a `cx` kept for later cannot open a URL or notify.

#include <quickjs.h>

#include <cmath>
#include <cstring>

#include "vorn/elements/actions.h"
#include "vorn/headless_components/pagination.h"
#include "vorn/headless_components/runtime_services.h"
#include "vorn/platform/open_external.h"
#include "vorn/runtime/key_dispatch.h"
#include "vorn/runtime/keymap.h"
#include "vorn/runtime/window.h"
#include "vorn/runtime/window_native.h"
#include "vorn/shell/call_scope.h"
#include "vorn/shell/capabilities.h"
#include "vorn/shell/fs_rooted.h"
#include "vorn/shell/retained_store.h"
#include "vorn/shell/runtime_impl.h"
#include "vorn/shell/script_natives.h"
#include "vorn/shell/shell_action.h"
#include "vorn/shell/value_bridge.h"
#include "vorn/theme/theme_state.h"

namespace vorn {

namespace {

// --- Measures ---

// The names the window natives give themselves in their messages, by magic.
const char* const kWindowReadNames[] = {
    "window.rem_size()",         "window.line_height()",    "window.viewport_size()",
    "window.bounds()",           "window.mouse_position()", "window.appearance()",
    "window.is_window_active()", "window.is_maximized()",   "window.is_fullscreen()",
};

enum WindowRead : int {
  ReadRemSize = 0,
  ReadLineHeight = 1,
  ReadViewportSize = 2,
  ReadBounds = 3,
  ReadMousePosition = 4,
  ReadAppearance = 5,
  ReadIsActive = 6,
  ReadIsMaximized = 7,
  ReadIsFullScreen = 8,
};

JSValue SizeObject(JSContext* cx, JSValue o, f64 width, f64 height) {
  JS_SetPropertyStr(cx, o, "width", JS_NewFloat64(cx, width));
  JS_SetPropertyStr(cx, o, "height", JS_NewFloat64(cx, height));
  return o;
}

JSValue NativeWindowRead(JSContext* cx, JSValueConst, int, JSValueConst*, int magic) {
  Window* w = nullptr;
  App* app = nullptr;
  if (!shell::WindowHost(cx, kWindowReadNames[magic], false, &w, &app)) return JS_EXCEPTION;
  f64 width = w->paint.viewportW, height = w->paint.viewportH;
  switch (magic) {
    case ReadRemSize:
      return JS_NewFloat64(cx, w->remSize > 0 ? w->remSize : 16);
    case ReadLineHeight:
      // The golden ratio over the rem, in single precision as the kit lays text out.
      return JS_NewFloat64(cx, w->remSize > 0 ? (f64)(w->remSize * 1.618034f) : 25.8885440826416);
    case ReadViewportSize:
      return SizeObject(cx, JS_NewObject(cx), width, height);
    case ReadBounds: {
      JSValue o = JS_NewObject(cx);
      JS_SetPropertyStr(cx, o, "x", JS_NewFloat64(cx, 0));
      JS_SetPropertyStr(cx, o, "y", JS_NewFloat64(cx, 0));
      return SizeObject(cx, o, width, height);
    }
    case ReadMousePosition: {
      JSValue o = JS_NewObject(cx);
      JS_SetPropertyStr(cx, o, "x", JS_NewFloat64(cx, w->pointerX));
      JS_SetPropertyStr(cx, o, "y", JS_NewFloat64(cx, w->pointerY));
      return o;
    }
    case ReadAppearance:
      return JS_NewString(cx, ThemeStateOf(app)->mode == ThemeModeDark ? "dark" : "light");
    case ReadIsActive:
      return JS_NewBool(cx, w->active);
    case ReadIsMaximized:
      return JS_NewBool(cx, w->zoomed);
    default:
      return JS_NewBool(cx, WindowFullScreen(w));
  }
}

// --- Changes ---

JSValue NativeWindowSetRemSize(JSContext* cx, JSValueConst, int argc, JSValueConst* argv) {
  Window* w = nullptr;
  App* app = nullptr;
  if (!shell::WindowHost(cx, "window.set_rem_size()", true, &w, &app)) return JS_EXCEPTION;
  double size = 0;
  if (argc > 0 && JS_ToFloat64(cx, &size, argv[0]) != 0) return JS_EXCEPTION;
  // NaN fails the comparison too.
  if (size > 0 && (f32)size != w->remSize) {
    w->remSize = (f32)size;
    AppInvalidate(w);
  }
  return JS_UNDEFINED;
}

JSValue NativeWindowRefresh(JSContext* cx, JSValueConst, int, JSValueConst*) {
  Window* w = nullptr;
  App* app = nullptr;
  if (!shell::WindowHost(cx, "window.refresh()", true, &w, &app)) return JS_EXCEPTION;
  AppRefreshWindows(app);
  return JS_UNDEFINED;
}

// magic 0: next, 1: previous; inside an active focus trap Tab stays in it.
JSValue NativeWindowFocusMove(JSContext* cx, JSValueConst, int, JSValueConst*, int magic) {
  Window* w = nullptr;
  App* app = nullptr;
  if (!shell::WindowHost(cx, magic == 0 ? "window.focus_next()" : "window.focus_prev()", true, &w, &app)) {
    return JS_EXCEPTION;
  }
  FocusTrapTab(w, magic == 1);
  AppInvalidate(w);
  return JS_UNDEFINED;
}

// magic 0 activate, 1 minimize, 2 zoom, 3 start move, 4 toggle full screen. Without a platform
// window (headless) the kit calls do nothing.
JSValue NativeWindowCommand(JSContext* cx, JSValueConst, int, JSValueConst*, int magic) {
  static const char* const kNames[] = {"window.activate_window()", "window.minimize_window()", "window.zoom_window()",
                                       "window.start_window_move()", "window.toggle_fullscreen()"};
  Window* w = nullptr;
  App* app = nullptr;
  if (!shell::WindowHost(cx, kNames[magic], true, &w, &app)) return JS_EXCEPTION;
  switch (magic) {
    case 0:
      AppActivate(w);
      break;
    case 1:
      AppMinimize(w);
      break;
    case 2:
      // Sets the maximized flag from the platform's answer.
      AppToggleMaximize(w);
      break;
    case 3:
      // Moves the window with the press being handled; nothing without one.
      AppDrag(w);
      break;
    default:
      WindowSetFullScreen(w, !WindowFullScreen(w));
      break;
  }
  return JS_UNDEFINED;
}

JSValue NativeDispatchAction(JSContext* cx, JSValueConst, int argc, JSValueConst* argv) {
  ScratchMark mark;
  base::Str name;
  if (argc < 1 || JS_IsUndefined(argv[0])) {
    return JS_ThrowTypeError(cx, "window.dispatch_action(action) expects a non-empty action name");
  }
  if (!JsString(cx, argv[0], mark.arena, &name)) return JS_EXCEPTION;
  if (name.len == 0) return JS_ThrowTypeError(cx, "window.dispatch_action(action) expects a non-empty action name");
  // A name is found in a moment whose "shell::" hash is a kit action's id (quitting, the
  // inspector, the editing commands): it is refused rather than handed to the kit's listeners.
  u32 action = shell::ShellActionOf(name);
  if (IsKitAction(action)) {
    return JS_ThrowTypeError(cx, "window.dispatch_action(action): action `%.*s` collides with a kit action",
                             (int)name.len, name.s);
  }
  Window* w = nullptr;
  App* app = nullptr;
  if (!shell::WindowHost(cx, "window.dispatch_action()", true, &w, &app)) return JS_EXCEPTION;
  WindowDispatchActionAtFocus(w, FocusHandle{0}, action, 0);
  AppInvalidate(w);
  return JS_UNDEFINED;
}

// --- Key bindings ---

constexpr i64 kMaxBindings = 4096;

// One to three chords separated by white space, as the keymap parses them when it binds.
bool KeystrokeParses(base::Str text) {
  KeyChord chords[3];
  return KeyChordsParse(text, chords, 3) > 0;
}

// The property as text into the arena when it is a string; false otherwise (also on a throw,
// with the exception pending: *threw says which).
bool StringProperty(JSContext* cx, JSValueConst object, const char* name, base::Arena* arena, base::Str* out,
                    bool* threw) {
  JSValue value = JS_GetPropertyStr(cx, object, name);
  if (JS_IsException(value)) {
    *threw = true;
    return false;
  }
  bool ok = JS_IsString(value) && JsString(cx, value, arena, out);
  if (JS_IsString(value) && !ok) *threw = true;
  JS_FreeValue(cx, value);
  return ok;
}

JSValue NativeBindKeys(JSContext* cx, JSValueConst, int argc, JSValueConst* argv) {
  if (shell::ScopeHasCurrent()) {
    u8 phase = shell::ScopeCurrentPhase();
    if (phase == ScopePhaseRender || phase == ScopePhaseLayout) {
      return JS_ThrowTypeError(
          cx, "cx.bind_keys() is not allowed during the `%s` phase; bind keys from init(), an event handler or a task",
          phase == ScopePhaseLayout ? "layout" : "render");
    }
  }
  const char* kShape = "cx.bind_keys(bindings) expects an array of { keystroke, action, context? }";
  if (argc < 1 || !JS_IsObject(argv[0])) return JS_ThrowTypeError(cx, "%s", kShape);
  JSValueConst list = argv[0];
  JSValue length_value = JS_GetPropertyStr(cx, list, "length");
  if (JS_IsException(length_value)) return JS_EXCEPTION;
  int64_t length = -1;
  bool readable = JS_IsNumber(length_value) && JS_ToInt64Ext(cx, &length, length_value) == 0;
  JS_FreeValue(cx, length_value);
  if (!readable || length < 0) return JS_ThrowTypeError(cx, "%s", kShape);
  if (length > kMaxBindings) return JS_ThrowRangeError(cx, "cx.bind_keys(bindings) has too many bindings");
  if (length == 0) return JS_NewInt32(cx, 0);

  base::Vec<KeyBinding> bindings;
  ScratchMark mark;
  for (i64 i = 0; i < length; i++) {
    JSValue item = JS_GetPropertyUint32(cx, list, (u32)i);
    if (JS_IsException(item)) {
      bindings.Free();
      return JS_EXCEPTION;
    }
    base::Str keystroke, action, context;
    bool threw = false;
    bool complete = JS_IsObject(item) && StringProperty(cx, item, "keystroke", mark.arena, &keystroke, &threw) &&
                    StringProperty(cx, item, "action", mark.arena, &action, &threw) && keystroke.len > 0 &&
                    action.len > 0;
    // A context that is not a string leaves the binding global.
    bool has_context =
        complete && !threw && StringProperty(cx, item, "context", mark.arena, &context, &threw) && context.len > 0;
    JS_FreeValue(cx, item);
    if (threw) {
      bindings.Free();
      return JS_EXCEPTION;
    }
    if (!complete) {
      bindings.Free();
      return JS_ThrowTypeError(cx, "binding %d needs a `keystroke`, such as \"cmd-s\", and a non-empty `action`",
                               (int)i);
    }
    if (!KeystrokeParses(keystroke)) {
      bindings.Free();
      return JS_ThrowTypeError(cx, "binding %d has an unparsable keystroke `%.*s`", (int)i, (int)keystroke.len,
                               keystroke.s);
    }
    // A key must not dispatch a kit action either (see __dispatch_action).
    u32 id = shell::ShellActionOf(action);
    if (IsKitAction(id)) {
      bindings.Free();
      return JS_ThrowTypeError(cx, "binding %d: action `%.*s` collides with a kit action", (int)i, (int)action.len,
                               action.s);
    }
    // The kit's keymap keeps the texts for good.
    KeyBinding binding{shell::ShellActionInternText(keystroke), id,
                       has_context ? shell::ShellActionInternText(context) : nullptr, 0};
    if (!binding.chords || (has_context && !binding.predicate) || !bindings.Append(binding)) {
      bindings.Free();
      return JS_ThrowOutOfMemory(cx);
    }
  }
  // All or nothing: a list with one bad entry installed none above.
  KeymapBind(bindings.els, bindings.len);
  int count = bindings.len;
  bindings.Free();
  return JS_NewInt32(cx, count);
}

// --- Page list ---

constexpr int kMaxPageItems = 64;

JSValue NativePaginationItems(JSContext* cx, JSValueConst, int argc, JSValueConst* argv) {
  double current = 0, total = 0, visible = 0;
  if (JS_ToFloat64(cx, &current, argc > 0 ? argv[0] : JS_UNDEFINED) != 0) return JS_EXCEPTION;
  if (JS_ToFloat64(cx, &total, argc > 1 ? argv[1] : JS_UNDEFINED) != 0) return JS_EXCEPTION;
  bool has_visible = argc > 2 && !JS_IsUndefined(argv[2]);
  if (has_visible && JS_ToFloat64(cx, &visible, argv[2]) != 0) return JS_EXCEPTION;
  auto page_ok = [](double v) { return std::isfinite(v) && v >= 0 && v <= 4294967295.0; };
  bool visible_ok = !has_visible || (std::isfinite(visible) && visible >= 0 && visible <= 1000000);
  if (!page_ok(current) || !page_ok(total) || !visible_ok) {
    return JS_ThrowTypeError(cx,
                             "pagination_items(current_page, total_pages, visible_pages?) expects non-negative page "
                             "numbers up to 4294967295 and at most 1000000 visible pages");
  }
  // The state clamps the page into 1 to the page count, itself at least 1.
  PaginationState state = PaginationStateNew((i64)current, (i64)total);
  state.visible = (i64)visible > 0 ? (i64)visible : 5;
  PaginationItem items[kMaxPageItems];
  int count = PaginationItems(state, items, kMaxPageItems);
  JSValue array = JS_NewArray(cx);
  for (int i = 0; i < count; i++) {
    JSValue item = JS_NewObject(cx);
    if (items[i].page != 0) {
      JS_SetPropertyStr(cx, item, "page", JS_NewInt64(cx, items[i].page));
    } else {
      JSValue hidden = JS_NewArray(cx);
      JS_SetPropertyUint32(cx, hidden, 0, JS_NewInt64(cx, items[i].first));
      JS_SetPropertyUint32(cx, hidden, 1, JS_NewInt64(cx, items[i].last));
      JS_SetPropertyStr(cx, item, "ellipsis", hidden);
    }
    JS_SetPropertyUint32(cx, array, (u32)i, item);
  }
  return array;
}

// --- Handing things to the desktop ---

JSValue NativeOpenUrl(JSContext* cx, JSValueConst, int argc, JSValueConst* argv) {
  const char* kShape = "cx.open_url(url) expects an absolute HTTP(S) URL with a host";
  if (argc < 2) return JS_ThrowTypeError(cx, "%s", kShape);
  if (!JS_IsUndefined(argv[0])) {
    uint64_t generation = 0;
    if (JS_ToIndex(cx, &generation, argv[0]) != 0) return JS_EXCEPTION;
  }
  ScratchMark mark;
  base::Str url;
  if (!JsString(cx, argv[1], mark.arena, &url)) return JS_EXCEPTION;
  // A mail, file or custom-scheme link could start a program; scripts open web pages only.
  if (!IsOpenableUrl(url)) return JS_ThrowTypeError(cx, "%s", kShape);
  shell::ScopeHostContext host;
  if (!HostForGeneration(cx, argv[0], "cx.open_url(url) needs a live host call", &host)) return JS_EXCEPTION;
  OpenUrl(url);
  return JS_UNDEFINED;
}

JSValue NativeOpenPath(JSContext* cx, JSValueConst, int argc, JSValueConst* argv) {
  if (argc < 2 || !JS_IsString(argv[1])) return JS_ThrowTypeError(cx, "cx.open_path(path) expects a path");
  if (!JS_IsUndefined(argv[0])) {
    uint64_t generation = 0;
    if (JS_ToIndex(cx, &generation, argv[0]) != 0) return JS_EXCEPTION;
  }
  ScratchMark mark;
  base::Str path;
  if (!JsString(cx, argv[1], mark.arena, &path)) return JS_EXCEPTION;
  // A NUL would cut the path short at the opener.
  if (path.len > 0 && memchr(path.s, 0, (size_t)path.len)) {
    return JS_ThrowTypeError(cx, "cx.open_path(path) cannot open a path holding a NUL character");
  }
  CapabilityPath resolved;
  CapabilityError denial;
  if (!CurrentCapabilities().ResolvePath(path, CapabilityAccess::Read, &resolved, &denial)) {
    base::Str message = GrantDenial(mark.arena, denial);
    CapabilityErrorFree(&denial);
    return JS_ThrowTypeError(cx, "%.*s", (int)message.len, message.s ? message.s : "");
  }
  // The rooted walk refuses a link anywhere on the way, the last component included: a link
  // inside a root must not hand the opener something outside it.
  shell::FsResult stat;
  base::Str error;
  base::Str relative = resolved.relative.s ? resolved.relative : base::Str(".");
  bool found = shell::FsRun(shell::FsStat, resolved.root, relative, base::Str(), false, &stat, &error) && stat.has_stat;
  stat.Free();
  if (!found) {
    base::Str reason = error.len > 0 ? error : base::Str("the path does not exist");
    JSValue thrown = JS_ThrowTypeError(cx, "cx.open_path(path) cannot open `%.*s`: %.*s", (int)path.len, path.s,
                                       (int)reason.len, reason.s);
    base::StrFree(error);
    resolved.Free();
    return thrown;
  }
  base::StrFree(error);
  shell::ScopeHostContext host;
  if (!HostForGeneration(cx, argv[0],
                         "cx.open_path(path) needs a live host call; call it from render, an event handler or a task",
                         &host)) {
    resolved.Free();
    return JS_EXCEPTION;
  }
  base::Str full = JoinGrantedPath(mark.arena, resolved);
  resolved.Free();
  OpenPath(full);
  return JS_UNDEFINED;
}

// --- cx.notify() ---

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
    {"__window_rem_size", 0, ReadRemSize, nullptr, NativeWindowRead},
    {"__window_line_height", 0, ReadLineHeight, nullptr, NativeWindowRead},
    {"__window_viewport_size", 0, ReadViewportSize, nullptr, NativeWindowRead},
    {"__window_bounds", 0, ReadBounds, nullptr, NativeWindowRead},
    {"__window_mouse_position", 0, ReadMousePosition, nullptr, NativeWindowRead},
    {"__window_appearance", 0, ReadAppearance, nullptr, NativeWindowRead},
    {"__window_is_active", 0, ReadIsActive, nullptr, NativeWindowRead},
    {"__window_is_maximized", 0, ReadIsMaximized, nullptr, NativeWindowRead},
    {"__window_is_fullscreen", 0, ReadIsFullScreen, nullptr, NativeWindowRead},
    {"__window_set_rem_size", 1, -1, NativeWindowSetRemSize},
    {"__window_refresh", 0, -1, NativeWindowRefresh},
    {"__window_focus_next", 0, 0, nullptr, NativeWindowFocusMove},
    {"__window_focus_prev", 0, 1, nullptr, NativeWindowFocusMove},
    {"__window_activate", 0, 0, nullptr, NativeWindowCommand},
    {"__window_minimize", 0, 1, nullptr, NativeWindowCommand},
    {"__window_zoom", 0, 2, nullptr, NativeWindowCommand},
    {"__window_start_move", 0, 3, nullptr, NativeWindowCommand},
    {"__window_toggle_fullscreen", 0, 4, nullptr, NativeWindowCommand},
    {"__dispatch_action", 1, -1, NativeDispatchAction},
    {"__bind_keys", 1, -1, NativeBindKeys},
    {"__pagination_items", 3, -1, NativePaginationItems},
    {"__open_url", 2, -1, NativeOpenUrl},
    {"__open_path", 2, -1, NativeOpenPath},
    {"__cx_notify", 1, -1, NativeCxNotify},
    {"__cx_notify_current", 0, -1, NativeCxNotifyCurrent},
};
const int kWindowNativeCount = (int)(sizeof kWindowNatives / sizeof kWindowNatives[0]);

}  // namespace vorn
