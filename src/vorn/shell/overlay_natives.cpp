// The natives behind the `window` object's overlays and the FPS monitor calls: dialogs, the sheet,
// toasts, and showing or hiding the window's one monitor. Each checks the phase (overlays change
// only while an event or a task is handled), reads its options strictly (an unknown key, a wrong
// type or an unknown name throws at the script line that passed it) and then asks the window's
// shell root. Content views made for an overlay are taken out of the nested view table once the
// native accepts them, so the dialog or sheet owns them; a root that then refuses has them dropped
// here. Every string read lives in the call's scratch arena, which the root copies from.

#include <quickjs.h>

#include <cmath>
#include <iterator>

#include "vorn/base/fmt.h"
#include "vorn/shell/call_scope.h"
#include "vorn/shell/nested_views.h"
#include "vorn/shell/runtime_impl.h"
#include "vorn/shell/script_natives.h"
#include "vorn/shell/shell_root.h"
#include "vorn/shell/value_bridge.h"

namespace vorn {

namespace {

// --- Shared checks ---

const char* PhaseNameOrNone() { return shell::ScopeHasCurrent() ? ScopePhaseName(shell::ScopeCurrentPhase()) : "none"; }

// Overlays change only inside an event or a task call; elsewhere (with no call at all, too) the
// native throws naming the phase.
bool OverlayMutationAllowed(JSContext* cx, const char* api) {
  // The phase is read only once a call is known to exist. With no call the function falls through
  // to the throw, where PhaseNameOrNone supplies "none", so the message can be built outside any
  // scope too.
  if (shell::ScopeHasCurrent()) {
    u8 phase = shell::ScopeCurrentPhase();
    if (phase == ScopePhaseEvent || phase == ScopePhaseTask) return true;
  }
  JS_ThrowTypeError(cx,
                    "%s is not allowed during the `%s` phase; overlays may only be opened or closed while handling "
                    "an event or a task",
                    api, PhaseNameOrNone());
  return false;
}

// The current call's window and App, whose window has a shell root. The hold on the host is
// given back before this returns.
bool OverlayHost(JSContext* cx, const char* api, Window** window, App** app) {
  // The out parameters are written only after every check has passed, so a caller that gets false
  // still holds its own null pointers. A false return means an exception is pending and the caller
  // has only to return JS_EXCEPTION.
  shell::ScopeHostContext host = shell::ScopeCurrentHost();
  if (!shell::RuntimeImplOf(cx) || !host.active) {
    JS_ThrowTypeError(cx, "%s needs a live host call; call it from init(), an event handler or a task", api);
    return false;
  }
  // An active host is not enough, because a view's init() has one before the window gets its root.
  // This test runs before OverlayContent takes anything out of the nested view table, so a refusal
  // here costs the script nothing.
  if (!ShellRootOf(host.window, host.app)) {
    JS_ThrowTypeError(cx,
                      "%s found no ShellRoot in this window. A view's init() runs before its window has one, so open "
                      "overlays from an event handler or a task; otherwise the host opened the window with another "
                      "root view",
                      api);
    return false;
  }
  *window = host.window;
  *app = host.app;
  return true;
}

// The nested view behind the token, taken from the runtime's table: the overlay owns it now.
bool OverlayContent(JSContext* cx, const char* api, i32 token, const char* kind, Window** window, App** app,
                    EntityId* content) {
  // The host comes first and the take second. Taking removes the table entry for good, so a call
  // without a host or root has to fail while the script's token still names its view.
  if (!OverlayHost(cx, api, window, app)) return false;
  *content = shell::TakeNestedView(shell::RuntimeImplOf(cx), (u32)token);
  // One message covers every way the take can fail: a token that was never given, one already
  // released or taken by another overlay, one made under another policy or application, and one
  // whose entity is gone. The cast back to u32 restores large tokens: 3000000000 is read by
  // JS_ToInt32 as -1294967296 and becomes 3000000000 again here.
  if (content->Valid()) return true;
  JS_ThrowTypeError(cx, "%s content has already been released", kind);
  return false;
}

// Throws at the first own enumerable key that is not one of the known ones.
bool KnownOptions(JSContext* cx, JSValueConst object, const char* const* keys, int count, const char* api) {
  // Only own enumerable string keys are listed, so symbol keys and inherited properties are not
  // examined. On success the list belongs to this function: each atom is freed in the loop and the
  // array itself after it.
  JSPropertyEnum* names = nullptr;
  u32 length = 0;
  if (JS_GetOwnPropertyNames(cx, &names, &length, object, JS_GPN_STRING_MASK | JS_GPN_ENUM_ONLY) != 0) return false;
  bool ok = true;
  for (u32 i = 0; i < length; i++) {
    // After the first unknown key the loop keeps running only to free the remaining atoms. The key
    // then stays null, so no further text is fetched and the exception already pending is not
    // replaced.
    const char* key = ok ? JS_AtomToCString(cx, names[i].atom) : nullptr;
    bool known = false;
    for (int k = 0; key && k < count; k++) known = known || base::StrEq(base::Str(key), keys[k]);
    if (ok && !known) {
      JS_ThrowTypeError(cx, "unknown option `%s` for %s", key ? key : "<symbol>", api);
      ok = false;
    }
    if (key) JS_FreeCString(cx, key);
    JS_FreeAtom(cx, names[i].atom);
  }
  js_free(cx, names);
  return ok;
}

// A missing, undefined or null property leaves *out alone, so the default the caller put there
// stands. There is no truthiness conversion: 0, 1 and "true" all throw. False means an exception
// is pending.
bool OptionalBoolProperty(JSContext* cx, JSValueConst object, const char* key, bool* out) {
  JSValue v = JS_GetPropertyStr(cx, object, key);
  if (JS_IsException(v)) return false;
  bool ok = true;
  if (JS_IsBool(v)) {
    *out = JS_ToBool(cx, v) == 1;
  } else if (!JS_IsUndefined(v) && !JS_IsNull(v)) {
    JS_ThrowTypeError(cx, "%s must be boolean", key);
    ok = false;
  }
  JS_FreeValue(cx, v);
  return ok;
}

// Reports absence apart from emptiness: undefined and null give present = false and leave *out
// untouched, while "" is read as a present, empty text. The text goes into the caller's arena, so
// *out is valid only as long as that arena's scratch mark.
bool OptionalStringProperty(JSContext* cx, JSValueConst object, const char* key, base::Arena* arena, base::Str* out,
                            bool* present) {
  *present = false;
  JSValue v = JS_GetPropertyStr(cx, object, key);
  if (JS_IsException(v)) return false;
  bool ok = true;
  if (!JS_IsUndefined(v) && !JS_IsNull(v)) {
    ok = JsString(cx, v, arena, out);
    *present = ok;
  }
  JS_FreeValue(cx, v);
  return ok;
}

// --- Dialogs ---

constexpr const char* kOpenDialogApi = "window.open_dialog(content, options)";
// The options each native takes, in one table apiece: the script declarations are checked
// against these tables when they are generated, so a declared option is one the native reads.
constexpr const char* kDialogOptionNames[] = {"escape_dismissable", "backdrop_dismissable"};

bool DialogOptionsFromJs(JSContext* cx, int argc, JSValueConst* argv, DialogOptions* options) {
  const char* const* keys = kDialogOptionNames;
  // Leaving the options out, or passing undefined or null, is a success that keeps the defaults
  // DialogOptions was constructed with.
  if (argc < 2 || JS_IsUndefined(argv[1]) || JS_IsNull(argv[1])) return true;
  if (!JS_IsObject(argv[1])) {
    JS_ThrowTypeError(cx, "%s expects an options object", kOpenDialogApi);
    return false;
  }
  // The chain stops at the first failure, so only one exception is raised. Names are checked
  // before types: { escape_dismissable: 1, color: 2 } complains about `color`, not about the 1.
  return KnownOptions(cx, argv[1], keys, (int)std::size(kDialogOptionNames), kOpenDialogApi) &&
         OptionalBoolProperty(cx, argv[1], "escape_dismissable", &options->escape_dismissable) &&
         OptionalBoolProperty(cx, argv[1], "backdrop_dismissable", &options->backdrop_dismissable);
}

JSValue NativeOpenDialog(JSContext* cx, JSValueConst, int argc, JSValueConst* argv) {
  // Everything the script can get wrong in its arguments is checked before OverlayContent runs. A
  // mistyped option therefore throws with the nested view still in the table, and the script can
  // call again with the same token.
  if (!OverlayMutationAllowed(cx, kOpenDialogApi)) return JS_EXCEPTION;
  if (argc < 1) return JS_ThrowTypeError(cx, "%s needs its content", kOpenDialogApi);
  i32 token = 0;
  if (JS_ToInt32(cx, &token, argv[0]) != 0) return JS_EXCEPTION;
  DialogOptions options;
  if (!DialogOptionsFromJs(cx, argc, argv, &options)) return JS_EXCEPTION;
  Window* window = nullptr;
  App* app = nullptr;
  EntityId content = kNoEntity;
  if (!OverlayContent(cx, kOpenDialogApi, token, "dialog", &window, &app, &content)) return JS_EXCEPTION;
  // From here the content entity belongs to this call, since its table entry is gone. It must end
  // up with the root or be dropped. A positive result means the root took it, and that number is
  // what the script receives.
  int count = ShellRootOpenDialog(window, app, content, options);
  if (count > 0) return JS_NewInt32(cx, count);
  // No token leads to this entity any more, so neither entity.release() nor the cleanup of the
  // view that made it would find it. Without this drop a refused dialog would leave its content
  // alive with no owner.
  EntityDrop(app, content);
  return JS_ThrowInternalError(cx, "could not mount dialog content");
}

// Closing and the queries: the phase check (when changing) and the host, then the root.
template <typename Answer>
JSValue WithRoot(JSContext* cx, const char* api, bool changes, Answer answer) {
  // Queries pass changes = false and so may run in any phase, but they still need a live host and
  // a shell root and throw without them. The answer is called before this returns, so its captures
  // need to live no longer than the native's own frame.
  if (changes && !OverlayMutationAllowed(cx, api)) return JS_EXCEPTION;
  Window* window = nullptr;
  App* app = nullptr;
  if (!OverlayHost(cx, api, &window, &app)) return JS_EXCEPTION;
  return answer(window, app);
}

JSValue NativeCloseDialog(JSContext* cx, JSValueConst, int, JSValueConst*) {
  return WithRoot(cx, "window.close_dialog()", true,
                  [cx](Window* w, App* a) { return JS_NewBool(cx, ShellRootCloseDialog(w, a)); });
}

JSValue NativeCloseAllDialogs(JSContext* cx, JSValueConst, int, JSValueConst*) {
  return WithRoot(cx, "window.close_all_dialogs()", true,
                  [cx](Window* w, App* a) { return JS_NewInt32(cx, ShellRootCloseAllDialogs(w, a)); });
}

JSValue NativeHasActiveDialog(JSContext* cx, JSValueConst, int, JSValueConst*) {
  return WithRoot(cx, "window.has_active_dialog()", false,
                  [cx](Window* w, App* a) { return JS_NewBool(cx, ShellRootHasDialog(w, a)); });
}

// --- Sheet ---

bool PlacementFromName(base::Str name, u8* placement) {
  // The index in this list is stored as the placement value itself, so "left" yields 2. The order
  // has to stay in step with the placement constants that the shell root reads.
  static const char* const names[] = {"top", "bottom", "left", "right"};
  for (u8 i = 0; i < 4; i++) {
    if (!base::StrEq(name, names[i])) continue;
    *placement = i;
    return true;
  }
  return false;
}

JSValue NativeOpenSheet(JSContext* cx, JSValueConst, int argc, JSValueConst* argv) {
  // One native serves both script calls, and the content is the second argument in each. An
  // undefined placement selects the open_sheet wording. A null one is reported as open_sheet_at
  // but opens on the right, just as undefined does.
  bool at = argc > 0 && !JS_IsUndefined(argv[0]);
  const char* api = at ? "window.open_sheet_at(placement, content)" : "window.open_sheet(content)";
  if (!OverlayMutationAllowed(cx, api)) return JS_EXCEPTION;
  u8 placement = PlacementRight;
  if (at && !JS_IsNull(argv[0])) {
    // The name is needed only until it has become a number, so its scratch memory is given back at
    // the end of this block. The error below is formatted before that happens.
    ScratchMark scratch;
    base::Str name;
    if (!JsString(cx, argv[0], scratch.arena, &name)) return JS_EXCEPTION;
    if (!PlacementFromName(name, &placement)) {
      return JS_ThrowTypeError(cx, "unknown sheet placement `%.*s`; expected left, right, top or bottom", (int)name.len,
                               name.s ? name.s : "");
    }
  }
  i32 token = 0;
  if (argc < 2) return JS_ThrowTypeError(cx, "%s needs its content", api);
  if (JS_ToInt32(cx, &token, argv[1]) != 0) return JS_EXCEPTION;
  Window* window = nullptr;
  App* app = nullptr;
  EntityId content = kNoEntity;
  if (!OverlayContent(cx, api, token, "sheet", &window, &app, &content)) return JS_EXCEPTION;
  if (ShellRootOpenSheet(window, app, content, placement)) return JS_UNDEFINED;
  // As with a refused dialog, the entry has already left the table, so the entity has to be
  // dropped here.
  EntityDrop(app, content);
  return JS_ThrowInternalError(cx, "could not mount sheet content");
}

JSValue NativeCloseSheet(JSContext* cx, JSValueConst, int, JSValueConst*) {
  return WithRoot(cx, "window.close_sheet()", true,
                  [cx](Window* w, App* a) { return JS_NewBool(cx, ShellRootCloseSheet(w, a)); });
}

JSValue NativeHasActiveSheet(JSContext* cx, JSValueConst, int, JSValueConst*) {
  return WithRoot(cx, "window.has_active_sheet()", false,
                  [cx](Window* w, App* a) { return JS_NewBool(cx, ShellRootHasSheet(w, a)); });
}

// --- Toasts ---

constexpr const char* kPushToastApi = "window.push_toast(options)";
constexpr i64 kDefaultToastMs = 5000;

// Steps 5 to 7: level, id and timeout (the title and description are read first).
bool ToastDetails(JSContext* cx, JSValueConst options, base::Arena* arena, ToastRequest* request) {
  base::Str level;
  bool present = false;
  if (!OptionalStringProperty(cx, options, "level", arena, &level, &present)) return false;
  // Without a level the request keeps the one it was constructed with. Only a name that was given
  // and is not recognised throws.
  if (present && !ToastLevelFromName(level, &request->level)) {
    JS_ThrowTypeError(cx, "unknown toast level `%.*s`; expected info, success, warning or error", (int)level.len,
                      level.s ? level.s : "");
    return false;
  }
  if (!OptionalStringProperty(cx, options, "id", arena, &request->id, &present)) return false;
  JSValue timeout = JS_GetPropertyStr(cx, options, "timeout");
  if (JS_IsException(timeout)) return false;
  double ms = (double)kDefaultToastMs;
  bool ok = true;
  // Three cases: null clears has_timeout, so the toast stays until dismissed; undefined keeps the
  // 5000 ms default; anything else is converted and checked. In the null case timeout_ms is still
  // filled with 5000, so has_timeout must be looked at first.
  if (JS_IsNull(timeout)) {
    request->has_timeout = false;
  } else if (!JS_IsUndefined(timeout)) {
    // The usual script number conversion applies, so "250" counts as 250, while text that is no
    // number becomes NaN and is refused by the finite test. Zero is accepted and -0.5 is not.
    ok = JS_ToFloat64(cx, &ms, timeout) == 0;
    if (ok && !(std::isfinite(ms) && ms >= 0 && ms <= 2147483647.0)) {
      JS_ThrowTypeError(cx,
                        "%s expects `timeout` to be a number of milliseconds, or null to keep the toast until it is "
                        "dismissed",
                        kPushToastApi);
      ok = false;
    }
  }
  JS_FreeValue(cx, timeout);
  // The cast runs only for a checked value, because converting NaN or an out-of-range double to an
  // integer is undefined. 1500.9 becomes 1500.
  if (ok) request->timeout_ms = (i64)ms;  // toward zero; the range was checked
  return ok;
}

constexpr const char* kToastOptionNames[] = {"title", "description", "level", "timeout", "id"};

JSValue NativePushToast(JSContext* cx, JSValueConst, int argc, JSValueConst* argv) {
  const char* const* keys = kToastOptionNames;
  if (!OverlayMutationAllowed(cx, kPushToastApi)) return JS_EXCEPTION;
  if (argc < 1 || !JS_IsObject(argv[0])) {
    return JS_ThrowTypeError(cx, "%s expects an object, such as { title: \"Saved\" }", kPushToastApi);
  }
  if (!KnownOptions(cx, argv[0], keys, (int)std::size(kToastOptionNames), kPushToastApi)) return JS_EXCEPTION;
  // The mark has to outlive the push at the end: title, description and id in the request all
  // point into this arena until the root has copied them.
  ScratchMark scratch;
  ToastRequest request;
  request.has_timeout = true;
  bool has_title = false, has_description = false;
  if (!OptionalStringProperty(cx, argv[0], "title", scratch.arena, &request.title, &has_title) ||
      !OptionalStringProperty(cx, argv[0], "description", scratch.arena, &request.description, &has_description)) {
    return JS_EXCEPTION;
  }
  // Only an undefined or null title is refused here; an empty string counts as present and passes.
  if (!has_title)
    return JS_ThrowTypeError(cx, "%s requires a `title`; it is the sentence the user reads", kPushToastApi);
  if (!ToastDetails(cx, argv[0], scratch.arena, &request)) return JS_EXCEPTION;
  Window* window = nullptr;
  App* app = nullptr;
  // The host is looked up after all options are read. Reading a property can run a script getter,
  // and this order leaves no script code between fetching the window and using it.
  if (!OverlayHost(cx, kPushToastApi, &window, &app)) return JS_EXCEPTION;
  if (!ShellRootPushToast(window, app, request)) return JS_ThrowInternalError(cx, "could not mount toast");
  return JS_UNDEFINED;
}

JSValue NativeRemoveToast(JSContext* cx, JSValueConst, int argc, JSValueConst* argv) {
  constexpr const char* api = "window.remove_toast(id)";
  if (!OverlayMutationAllowed(cx, api)) return JS_EXCEPTION;
  if (argc < 1) return JS_ThrowTypeError(cx, "%s needs the toast's id", api);
  ScratchMark scratch;
  base::Str id;
  if (!JsString(cx, argv[0], scratch.arena, &id)) return JS_EXCEPTION;
  // The phase was checked above, before the id was converted, so WithRoot is told not to check it
  // again. The captured id is a view into the scratch arena, which stays valid because WithRoot
  // calls the lambda before it returns.
  return WithRoot(cx, api, false,
                  [cx, id](Window* w, App* a) { return JS_NewBool(cx, ShellRootRemoveToast(w, a, id)); });
}

JSValue NativeClearToasts(JSContext* cx, JSValueConst, int, JSValueConst*) {
  return WithRoot(cx, "window.clear_toasts()", true, [](Window* w, App* a) {
    ShellRootClearToasts(w, a);
    return JS_UNDEFINED;
  });
}

// --- FPS monitor ---

constexpr const char* kShowFpsApi = "show_fps_monitor(options)";
// A budget in milliseconds must fit a Duration of nanoseconds kept in 64 bits of seconds' worth.
constexpr double kLargestBudgetMs = 18446744073709551616.0 * 1000.0;

bool FpsAnchorOption(JSContext* cx, JSValueConst options, FpsHudRequest* request) {
  ScratchMark scratch;
  base::Str name;
  bool present = false;
  if (!OptionalStringProperty(cx, options, "anchor", scratch.arena, &name, &present)) return false;
  // An options object without an anchor, or with a null one, gets the top right corner.
  FpsAnchor anchor = FpsTopRight;
  if (present && !FpsAnchorFromName(name, &anchor)) {
    base::StrBuilder list;
    for (int i = 0; i < kFpsAnchorCount; i++) {
      if (i > 0) list.Append(base::Str(", "));
      list.Append(base::Str(FpsAnchorNames()[i]));
    }
    // TakeStr hands the joined list over to this function, which frees it after the throw. By then
    // the error message holds its own copy of the text.
    base::Str names = list.TakeStr();
    JS_ThrowTypeError(cx, "%s: unknown anchor `%.*s`; expected one of %.*s", kShowFpsApi, (int)name.len,
                      name.s ? name.s : "", (int)names.len, names.s ? names.s : "");
    base::StrFree(names);
    return false;
  }
  request->anchor = anchor;
  return true;
}

bool FpsBudgetOption(JSContext* cx, JSValueConst options, FpsHudRequest* request) {
  JSValue v = JS_GetPropertyStr(cx, options, "frame_budget");
  if (JS_IsException(v)) return false;
  bool ok = true;
  if (!JS_IsUndefined(v) && !JS_IsNull(v)) {
    double ms = 0;
    // Stricter than a toast's timeout: the value must already be a number, so "16" throws, and
    // zero is refused as well. All of these failures share the one message below.
    ok = JS_IsNumber(v) && JS_ToFloat64(cx, &ms, v) == 0 && std::isfinite(ms) && ms > 0 && ms < kLargestBudgetMs;
    if (ok) {
      request->budget_set = true;
      // The script gives milliseconds and the request holds seconds: 16 becomes 0.016. The flag
      // beside it tells a chosen budget from the default.
      request->budget = (f32)(ms / 1000.0);
    } else {
      JS_ThrowTypeError(cx, "%s: frame_budget must be a positive number of milliseconds that a Duration can hold",
                        kShowFpsApi);
    }
  }
  JS_FreeValue(cx, v);
  return ok;
}

constexpr const char* kFpsMonitorOptionNames[] = {"anchor", "frame_budget"};

JSValue NativeShowFpsMonitor(JSContext* cx, JSValueConst, int argc, JSValueConst* argv) {
  const char* const* keys = kFpsMonitorOptionNames;
  Window* window = nullptr;
  App* app = nullptr;
  if (!OverlayMutationAllowed(cx, kShowFpsApi) || !OverlayHost(cx, kShowFpsApi, &window, &app)) return JS_EXCEPTION;
  FpsHudRequest request;
  if (argc > 0 && !JS_IsUndefined(argv[0]) && !JS_IsNull(argv[0])) {
    // Arrays pass JS_IsObject, and an empty one has no keys for KnownOptions to reject, so without
    // the separate test [] would be taken as an empty set of options.
    if (!JS_IsObject(argv[0]) || JS_IsArray(cx, argv[0])) {
      return JS_ThrowTypeError(cx, "%s expects an object, such as { anchor: \"bottom_left\" }", kShowFpsApi);
    }
    if (!KnownOptions(cx, argv[0], keys, (int)std::size(kFpsMonitorOptionNames), kShowFpsApi) ||
        !FpsAnchorOption(cx, argv[0], &request) || !FpsBudgetOption(cx, argv[0], &request)) {
      return JS_EXCEPTION;
    }
  }
  // The root's own phase rule may still refuse; that refusal is its log line, not a script error.
  ShellRootShowFpsMonitor(window, app, request);
  return JS_UNDEFINED;
}

JSValue NativeHideFpsMonitor(JSContext* cx, JSValueConst, int, JSValueConst*) {
  return WithRoot(cx, "hide_fps_monitor()", true,
                  [cx](Window* w, App* a) { return JS_NewBool(cx, ShellRootHideFpsMonitor(w, a)); });
}

JSValue NativeFpsMonitorVisible(JSContext* cx, JSValueConst, int, JSValueConst*) {
  return WithRoot(cx, "fps_monitor_visible()", false,
                  [cx](Window* w, App* a) { return JS_NewBool(cx, ShellRootFpsMonitorVisible(w, a)); });
}

}  // namespace

const ShellNative kOverlayNatives[] = {
    {"__open_dialog", 2, -1, NativeOpenDialog},
    {"__close_dialog", 0, -1, NativeCloseDialog},
    {"__close_all_dialogs", 0, -1, NativeCloseAllDialogs},
    {"__has_active_dialog", 0, -1, NativeHasActiveDialog},
    {"__open_sheet", 2, -1, NativeOpenSheet},
    {"__close_sheet", 0, -1, NativeCloseSheet},
    {"__has_active_sheet", 0, -1, NativeHasActiveSheet},
    {"__push_toast", 1, -1, NativePushToast},
    {"__remove_toast", 1, -1, NativeRemoveToast},
    {"__clear_toasts", 0, -1, NativeClearToasts},
    {"__show_fps_monitor", 1, -1, NativeShowFpsMonitor},
    {"__hide_fps_monitor", 0, -1, NativeHideFpsMonitor},
    {"__fps_monitor_visible", 0, -1, NativeFpsMonitorVisible},
};
// Kept by hand: it must equal the number of rows above and change with them.
const int kOverlayNativeCount = 13;

}  // namespace vorn
