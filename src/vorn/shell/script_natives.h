#pragma once
// The natives: engine functions that scripts reach as globals named "__" and the native's name,
// the only bridge from script code to the host. Each owning file exports its rows; the installer
// sets them on a new context in a fixed order. Natives that share an implementation tell
// themselves apart by their magic value.

#include <quickjs.h>

#include "vorn/base/fmt.h"
#include "vorn/base/geometry.h"
#include "vorn/base/str.h"
#include "vorn/base/types.h"
#include "vorn/shell/call_scope.h"
#include "vorn/theme/base_theme.h"

namespace vorn {

struct ShellRuntimeImpl;

struct ShellNative {
  const char* name;
  int length;  // the function's declared length
  int magic;   // -1 for a native of its own
  JSCFunction* fn = nullptr;
  JSCFunctionMagic* fn_magic = nullptr;
};

// The host of the scope with that generation (by_generation) or of the current scope; when it
// cannot be held, an empty context with a TypeError pending: the scope's own text, else message.
shell::ScopeHostContext HostForCall(JSContext* cx, bool by_generation, u64 generation, const char* message);
// HostForCall with the generation argument a native received: undefined names the current scope,
// anything else must convert to an index. False with the exception pending.
bool HostForGeneration(JSContext* cx, JSValueConst generation, const char* message, shell::ScopeHostContext* host);

// --- The window and cx.notify (window_natives.cpp) ---
extern const ShellNative kWindowNatives[];
extern const int kWindowNativeCount;

// --- Event delivery (event_dispatch.cpp) ---
extern const ShellNative kPropagationNatives[];
extern const int kPropagationNativeCount;
// The propagate flag of the key, wheel, pinch or action dispatch in progress; null outside one.
// cx.stop_propagation() and cx.propagate() write it.
extern bool* gShellPropagate;
// One code point as UTF-8 (1 to 4 bytes, no range check), NUL-terminated in the temp arena.
base::Str ShellUtf8Temp(u32 code_point);
// position, and local_position and bounds from the element's bounds (both undefined without).
void SetPointerGeometry(JSContext* cx, JSValueConst object, f64 x, f64 y, const Bounds& bounds, bool has_bounds);
// A calendar selection as the script sees it: ["YYYY-MM-DD"], with the end date too in range
// mode; a date with an unset part is null.
struct Date;
JSValue DateToParts(JSContext* cx, const Date& selection);

// --- Focus handles (retained_natives.cpp) ---
extern const ShellNative kRetainedNatives[];
extern const int kRetainedNativeCount;

// --- Input, text area, slider and one-time-code states (state_natives.cpp) ---
extern const ShellNative kStateNatives[];
extern const int kStateNativeCount;

// --- Calendar states (calendar_natives.cpp) ---
extern const ShellNative kCalendarNatives[];
extern const int kCalendarNativeCount;

// The calendar state behind a calendar handle, for the calendar natives (retained_store.cpp): null
// with a TypeError pending when the handle names no calendar entry of this runtime or there is no
// live host call; else the host's App (and window) written out, and null without an exception when
// the state's entity is gone.
struct CalendarState;
namespace shell {
CalendarState* LiveCalendar(JSContext* cx, JSValueConst handle, App** app, Window** window = nullptr);
}  // namespace shell

// --- Dock areas (dock_natives.cpp) ---
extern const ShellNative kDockNatives[];
extern const int kDockNativeCount;

// --- Tasks and timers (script_tasks.cpp) ---
extern const ShellNative kTaskNatives[];
extern const int kTaskNativeCount;

// --- Host module calls (host_calls.cpp) ---
extern const ShellNative kHostCallNatives[];
extern const int kHostCallNativeCount;

// --- localStorage and sessionStorage (storage_natives.cpp) ---
extern const ShellNative kStorageNatives[];
extern const int kStorageNativeCount;

// --- Files (fs_natives.cpp) ---
extern const ShellNative kFsNatives[];
extern const int kFsNativeCount;

// --- Child processes (process_natives.cpp) ---
extern const ShellNative kProcessNatives[];
extern const int kProcessNativeCount;

// --- fetch (fetch_natives.cpp) ---
extern const ShellNative kFetchNatives[];
extern const int kFetchNativeCount;

// --- Console, clipboard, hashing, compression, text encoding and the environment (web_natives.cpp) ---
extern const ShellNative kWebNatives[];
extern const int kWebNativeCount;
// The bytes an ArrayBuffer, typed array or DataView holds for the text decoder; nothing for null
// or undefined. False with the exception thrown.
bool BufferSource(JSContext* cx, JSValueConst value, const u8** bytes, int* len);

// --- Element builders (element_natives.cpp) ---
extern const ShellNative kElementNatives[];
extern const int kElementNativeCount;
// The element handle of a node as the library's makeElement (make) makes it; takes node.
JSValue ElementHandleOf(JSContext* cx, ShellRuntimeImpl* impl, JSValueConst make, JSValue node);

// --- Element templates (element_templates.cpp) ---
extern const ShellNative kTemplateNatives[];
extern const int kTemplateNativeCount;

// --- Lists and their scroll handles (list_natives.cpp) ---
extern const ShellNative kListNatives[];
extern const int kListNativeCount;

// The list natives' guard: refuses a list from inside an item renderer (a layout scope) or with
// fewer arguments than required, converts the count (at most 1,000,000) and adds it to the
// render's item total (at most 1,000,000). False with the exception pending.
bool GuardLazyList(JSContext* cx, ShellRuntimeImpl* impl, int argc, int required, JSValueConst count, i64* out);
// Enters get_key and then render in the render's callback build; ids[0] and ids[1] take their ids.
// False with an InternalError pending when no build is open.
bool RegisterItemCallbacks(JSContext* cx, ShellRuntimeImpl* impl, JSValueConst get_key, JSValueConst render, u64* ids);
// get_key(index) as text in the arena; false with the exception pending (a TypeError when the
// result converts to no string).
bool CallGetKey(JSContext* cx, JSValueConst function, i32 index, base::Arena* arena, base::Str* out);

// Runs visit(cx, function, data) inside a layout scope of the view that registered get_key, with
// a scratch arena; false without calling anything when the entry is gone, the context has no
// window or App or the view is gone, and false after logging when the visitor throws.
using ListKeyVisitor = bool (*)(JSContext* cx, JSValueConst get_key, base::Arena* scratch, void* data);
bool WithListKeys(ShellRuntime* runtime, ShellRuntimeImpl* impl, u64 get_key, Ctx* ctx, ListKeyVisitor visit,
                  void* data);

// --- Nested views (nested_views.cpp) ---
extern const ShellNative kNestedViewNatives[];
extern const int kNestedViewNativeCount;

// --- Overlays: dialogs, sheets, toasts and the FPS monitor (overlay_natives.cpp) ---
extern const ShellNative kOverlayNatives[];
extern const int kOverlayNativeCount;

// --- Theme tokens ---
extern const ShellNative kThemeNatives[];
extern const int kThemeNativeCount;
// Heap copies of the families of the theme installed by set_theme.
extern base::Str gShellThemeSans;
extern base::Str gShellThemeMono;

void AppendThemeColors(base::StrBuilder* b, const ColorTokens& colors);
void AppendThemeTextStyle(base::StrBuilder* b, const char* name, const TextStyleToken& style);
// Reads object[name] into *out (freed by the caller); throws "%s is missing `%s`" with owner and
// name when it is undefined.
bool ThemeRequiredProperty(JSContext* cx, JSValueConst object, const char* owner, const char* name, JSValue* out);
bool ReadThemeColors(JSContext* cx, JSValueConst colors, ColorTokens* out);
bool ReadThemeFamily(JSContext* cx, JSValueConst typography, const char* name, base::Str* out);
bool ReadThemeTextStyle(JSContext* cx, JSValueConst typography, const char* step, TextStyleToken* out);
bool ReadThemeTypography(JSContext* cx, JSValueConst tokens, TypographyTokens* out, base::Str* sans, base::Str* mono);

}  // namespace vorn
