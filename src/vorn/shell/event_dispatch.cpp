// Kit events into script handlers: the common dispatch step, which finds a handler by its callback
// id, enters an event call scope for the view that registered it and calls it with the event
// object and a fresh `cx`, the dispatches of each event kind built on it (the kit record turned
// into the object the script sees), and the natives that change whether a key, wheel, pinch or
// action event goes on outwards. A handler whose render has been superseded, whose view has gone
// or whose window is missing is not called, and the event is dropped without a message: the kit
// delivers to elements of old frames for a moment, and those deliveries are not the script's
// fault. A throwing handler is logged; the kit never sees it.

#include <quickjs.h>

#include "vorn/base/arena.h"
#include "vorn/base/fmt.h"
#include "vorn/base/log.h"
#include "vorn/headless_components/calendar_date.h"
#include "vorn/headless_components/otp_state.h"
#include "vorn/runtime/input_dispatch.h"
#include "vorn/runtime/input_records.h"
#include "vorn/runtime/key_records.h"
#include "vorn/runtime/keymap.h"
#include "vorn/runtime/window.h"
#include "vorn/shell/app_loading.h"
#include "vorn/shell/call_scope.h"
#include "vorn/shell/runtime_impl.h"
#include "vorn/shell/script_natives.h"
#include "vorn/shell/view_type.h"
#include "vorn/text/input_state.h"

namespace vorn {

namespace {

// JS_FreeValue does nothing for values without a reference count (numbers, booleans, undefined, an
// exception), so an argument list of mixed kinds can go through here whole.
void FreeAll(JSContext* cx, JSValue* values, int count) {
  for (int i = 0; i < count; i++) JS_FreeValue(cx, values[i]);
}

// The script sees its own names for three of the flags: ctrl becomes "control", cmd becomes
// "platform" and fn becomes "function". The caller owns the object returned; the dispatches below
// pass it straight to JS_SetPropertyStr, which takes the reference, so nothing is left to free.
JSValue ModifiersObject(JSContext* cx, const Modifiers& m) {
  JSValue o = JS_NewObject(cx);
  JS_SetPropertyStr(cx, o, "shift", JS_NewBool(cx, m.shift));
  JS_SetPropertyStr(cx, o, "control", JS_NewBool(cx, m.ctrl));
  JS_SetPropertyStr(cx, o, "alt", JS_NewBool(cx, m.alt));
  JS_SetPropertyStr(cx, o, "platform", JS_NewBool(cx, m.cmd));
  JS_SetPropertyStr(cx, o, "function", JS_NewBool(cx, m.fn));
  return o;
}

JSValue PointObject(JSContext* cx, f64 x, f64 y) {
  JSValue o = JS_NewObject(cx);
  JS_SetPropertyStr(cx, o, "x", JS_NewFloat64(cx, x));
  JS_SetPropertyStr(cx, o, "y", JS_NewFloat64(cx, y));
  return o;
}

// Any button that is neither right nor middle reads as "left", a number this table does not know
// included.
const char* ButtonName(u8 button) {
  if (button == MouseRight) return "right";
  if (button == MouseMiddle) return "middle";
  return "left";
}

// Saves the published propagate flag and puts the dispatch's own in its place for the call.
struct PublishPropagate {
  // The flag of the dispatch this one runs inside, or null for an outermost one. Putting it back
  // on destruction lets a handler that sets off another event keep deciding about its own event
  // afterwards.
  bool* saved;
  explicit PublishPropagate(bool* flag) : saved(gShellPropagate) { gShellPropagate = flag; }
  ~PublishPropagate() { gShellPropagate = saved; }
  PublishPropagate(const PublishPropagate&) = delete;
  PublishPropagate& operator=(const PublishPropagate&) = delete;
};

// "fn-", "ctrl-", "alt-", "cmd-" and "shift-" in that order, then the key's name or the typed
// character; the key's own name goes to *name (the whole keystroke for a typed character).
void KeystrokeOf(const KeyEvent& e, base::StrBuilder* keystroke, base::Str* name) {
  if (e.fn) keystroke->Append(base::Str("fn-"));
  if (e.ctrl) keystroke->Append(base::Str("ctrl-"));
  if (e.alt) keystroke->Append(base::Str("alt-"));
  if (e.cmd) keystroke->Append(base::Str("cmd-"));
  if (e.shift) keystroke->Append(base::Str("shift-"));
  // Key code 0 marks an event that carries a typed character and no key, so there is no name to
  // look up.
  base::Str key = e.key != 0 ? KeyName(e.key) : base::Str();
  if (key.len > 0) {
    // The key's name wins over the character when both are there: ctrl and shift held with a key
    // named "a" give "ctrl-shift-a" whatever character came along.
    keystroke->Append(key);
  } else if (e.character != 0) {
    // An event with key 0, shift held and the character U+00E9 gives "shift-é", and that whole
    // text is then the name too. A key code without a name also gets its character appended here,
    // but its name stays empty.
    keystroke->Append(ShellUtf8Temp(e.character));
  }
  *name = e.key != 0 ? key : keystroke->AsStr();
}

}  // namespace

// Points at the propagate flag of the wheel, pinch, key or action dispatch now running, by way of
// PublishPropagate; null when none has published one. The bool belongs to whoever called the
// dispatch, so the pointer must not outlast that call.
bool* gShellPropagate = nullptr;

// Encodes one code point as UTF-8 in the temporary arena: at most four bytes and a closing zero,
// hence the five. U+20AC takes the three-byte branch and gives E2 82 AC. The text is good only as
// long as the arena keeps it, so the callers here copy it into a builder or a script string at
// once.
base::Str ShellUtf8Temp(u32 cp) {
  char* out = (char*)base::Alloc(base::GetTempArena(), 5);
  // A failed allocation gives an empty string with a null pointer, which is why DispatchKey puts
  // "" in place of a null before it makes script strings.
  if (!out) return base::Str();
  int n = 0;
  if (cp < 0x80) {
    out[n++] = (char)cp;
  } else if (cp < 0x800) {
    // Two bytes carry eleven bits, five in the lead and six in the next: U+00E9 gives C3 A9.
    out[n++] = (char)(0xC0 | (cp >> 6));
    out[n++] = (char)(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out[n++] = (char)(0xE0 | (cp >> 12));
    out[n++] = (char)(0x80 | ((cp >> 6) & 0x3F));
    out[n++] = (char)(0x80 | (cp & 0x3F));
  } else {
    // The mask holds the lead byte to three payload bits, so a value too large for UTF-8 cannot
    // spill into the marker bits. U+1F600 gives F0 9F 98 80.
    out[n++] = (char)(0xF0 | ((cp >> 18) & 0x07));
    out[n++] = (char)(0x80 | ((cp >> 12) & 0x3F));
    out[n++] = (char)(0x80 | ((cp >> 6) & 0x3F));
    out[n++] = (char)(0x80 | (cp & 0x3F));
  }
  out[n] = 0;
  return base::Str(out, n);
}

// The local position is the pointer less the corner of the bounds: a pointer at (110, 45) over
// bounds that start at (100, 40) is at (10, 5) locally. The object is borrowed and stays the
// caller's.
void SetPointerGeometry(JSContext* cx, JSValueConst object, f64 x, f64 y, const Bounds& bounds, bool has_bounds) {
  JS_SetPropertyStr(cx, object, "position", PointObject(cx, x, y));
  if (!has_bounds) {
    // Both properties are set to undefined rather than left out, so the event object has the same
    // property names with or without bounds.
    JS_SetPropertyStr(cx, object, "local_position", JS_UNDEFINED);
    JS_SetPropertyStr(cx, object, "bounds", JS_UNDEFINED);
    return;
  }
  JS_SetPropertyStr(cx, object, "local_position", PointObject(cx, x - bounds.x, y - bounds.y));
  JSValue b = JS_NewObject(cx);
  JS_SetPropertyStr(cx, b, "x", JS_NewFloat64(cx, bounds.x));
  JS_SetPropertyStr(cx, b, "y", JS_NewFloat64(cx, bounds.y));
  JS_SetPropertyStr(cx, b, "width", JS_NewFloat64(cx, bounds.w));
  JS_SetPropertyStr(cx, b, "height", JS_NewFloat64(cx, bounds.h));
  JS_SetPropertyStr(cx, object, "bounds", b);
}

namespace shell {

// Takes over the references in args, whether or not the handler runs: callers must not free or use
// them afterwards. At most two arguments may be passed, since call_args has three slots and the
// last filled one is for `cx`.
void DispatchArgs(ShellRuntime* runtime, u64 callback, JSValue* args, int count, Window* window, App* app) {
  ShellRuntimeImpl* impl = runtime ? runtime->impl : nullptr;
  JSContext* cx = impl ? impl->context : nullptr;
  // Nothing is freed on this path because there is nothing to free: the dispatches check for the
  // context before they make any argument.
  if (!cx) return;
  const CallbackEntry* entry = impl->callbacks.Find(callback);
  // An entry registered without a view is not tied to the life of one and passes this test. An
  // entry with a view needs the app to look it up, so a null app counts as the view being gone.
  bool view_gone = entry && entry->view.Valid() && !(app && EntityGet(app, entry->view));
  if (!entry || !window || !app || view_gone) {
    FreeAll(cx, args, count);
    return;
  }
  // The handler may retire its own entry (a render it causes, a release): what the call needs is
  // copied first.
  JSValue function = JS_DupValue(cx, entry->function);
  // This is the last read of the entry. The scope and the host entry stay in force to the end of
  // the function, over the cleanup, the logging and the job drain, and are undone in reverse order
  // of their making.
  CallScopeGuard scope =
      ScopeEnter(window, app, ScopePhaseEvent, entry->view, entry->policy, runtime, entry->application);
  HostEntry host(impl);
  JSValue context = NewScopeContext(cx);
  // If the context object cannot be made, its exception is pending: the handler is skipped, but
  // the same cleanup and logging follow as for a handler that threw.
  bool threw = JS_IsException(context);
  if (!threw) {
    JSValue call_args[3];
    // JS_Call borrows its arguments, so these are plain copies without new references; the
    // originals are released once, after the call.
    for (int i = 0; i < count; i++) call_args[i] = args[i];
    call_args[count] = context;
    JSValue result = JS_Call(cx, function, JS_UNDEFINED, count + 1, call_args);
    threw = JS_IsException(result);
    JS_FreeValue(cx, result);
  }
  JS_FreeValue(cx, context);
  JS_FreeValue(cx, function);
  FreeAll(cx, args, count);
  if (threw) {
    LogException(cx);
    return;
  }
  // Promise reactions the handler queued run here, still inside its call scope and while the
  // caller's propagate flag is published. Code after an await on a settled promise can therefore
  // still stop the event.
  DrainJobsLogged(runtime);
}

}  // namespace shell

void ShellRuntime::DispatchClick(u64 callback, const ClickEvent& event, Window* window, App* app) {
  JSContext* cx = impl ? impl->context : nullptr;
  if (!cx) return;
  JSValue object = JS_NewObject(cx);
  JS_SetPropertyStr(cx, object, "click_count", JS_NewInt32(cx, event.clickCount));
  JS_SetPropertyStr(cx, object, "modifiers", ModifiersObject(cx, event.modifiers));
  shell::DispatchArgs(this, callback, &object, 1, window, app);
}

// A null pointer gives an empty array whatever the count says. The values widen from f32 to f64,
// so 0.1f reaches the script as 0.10000000149011612.
void ShellRuntime::DispatchNumbers(u64 callback, const f32* numbers, int count, Window* window, App* app) {
  JSContext* cx = impl ? impl->context : nullptr;
  if (!cx) return;
  JSValue array = JS_NewArray(cx);
  for (int i = 0; numbers && i < count; i++) JS_SetPropertyUint32(cx, array, (u32)i, JS_NewFloat64(cx, numbers[i]));
  shell::DispatchArgs(this, callback, &array, 1, window, app);
}

void ShellRuntime::DispatchChange(u64 callback, bool value, Window* window, App* app) {
  JSContext* cx = impl ? impl->context : nullptr;
  if (!cx) return;
  JSValue arg = JS_NewBool(cx, value);
  shell::DispatchArgs(this, callback, &arg, 1, window, app);
}

// An event without data still passes an empty object, so that `cx` is the handler's second
// argument here as it is for the other events with one argument.
void ShellRuntime::DispatchSignal(u64 callback, Window* window, App* app) {
  JSContext* cx = impl ? impl->context : nullptr;
  if (!cx) return;
  JSValue arg = JS_NewObject(cx);
  shell::DispatchArgs(this, callback, &arg, 1, window, app);
}

// With a null pointer the length is ignored and the handler gets an empty string.
void ShellRuntime::DispatchString(u64 callback, base::Str text, Window* window, App* app) {
  JSContext* cx = impl ? impl->context : nullptr;
  if (!cx) return;
  JSValue arg = JS_NewStringLen(cx, text.s ? text.s : "", (size_t)(text.s ? text.len : 0));
  shell::DispatchArgs(this, callback, &arg, 1, window, app);
}

// The pointer's coordinates are given twice, as `position` and as plain `x` and `y`. The element's
// rectangle comes with the record, so the bounds are present in each move event.
void ShellRuntime::DispatchMouseMove(u64 callback, const MouseMoveEvent& e, Window* window, App* app) {
  JSContext* cx = impl ? impl->context : nullptr;
  if (!cx) return;
  JSValue o = JS_NewObject(cx);
  SetPointerGeometry(cx, o, e.x, e.y, Bounds{e.elementX, e.elementY, e.elementW, e.elementH}, true);
  JS_SetPropertyStr(cx, o, "x", JS_NewFloat64(cx, e.x));
  JS_SetPropertyStr(cx, o, "y", JS_NewFloat64(cx, e.y));
  JS_SetPropertyStr(cx, o, "dragging", JS_NewBool(cx, e.buttonHeld));
  JS_SetPropertyStr(cx, o, "modifiers", ModifiersObject(cx, e.modifiers));
  shell::DispatchArgs(this, callback, &o, 1, window, app);
}

void ShellRuntime::DispatchMouseButton(u64 callback, u8 button, f32 x, f32 y, int click_count,
                                       const Modifiers& modifiers, const Bounds& bounds, bool has_bounds,
                                       Window* window, App* app) {
  JSContext* cx = impl ? impl->context : nullptr;
  if (!cx) return;
  JSValue o = JS_NewObject(cx);
  JS_SetPropertyStr(cx, o, "button", JS_NewString(cx, ButtonName(button)));
  JS_SetPropertyStr(cx, o, "click_count", JS_NewInt32(cx, click_count));
  SetPointerGeometry(cx, o, x, y, bounds, has_bounds);
  JS_SetPropertyStr(cx, o, "modifiers", ModifiersObject(cx, modifiers));
  shell::DispatchArgs(this, callback, &o, 1, window, app);
}

// `delta` stays in points while `delta_lines` is the same distance over 48: a notched wheel with
// dy of -96 gives -2 lines, and a precise device gives undefined.
void ShellRuntime::DispatchScrollWheel(u64 callback, const ScrollWheelEvent& e, bool* propagate, Window* window,
                                       App* app) {
  JSContext* cx = impl ? impl->context : nullptr;
  if (!cx) return;
  // A notched wheel reports whole lines of 48 points; a trackpad's precise deltas have no lines.
  constexpr f64 kLinePoints = 48;
  JSValue o = JS_NewObject(cx);
  JS_SetPropertyStr(cx, o, "delta", PointObject(cx, e.dx, e.dy));
  JS_SetPropertyStr(cx, o, "delta_lines",
                    e.precise ? JS_UNDEFINED : PointObject(cx, e.dx / kLinePoints, e.dy / kLinePoints));
  // Any phase other than began and ended reads as "moved", which also covers a wheel that reports
  // no phase of its own.
  const char* phase = e.phase == TouchBegan ? "started" : e.phase == TouchEnded ? "ended" : "moved";
  JS_SetPropertyStr(cx, o, "touch_phase", JS_NewString(cx, phase));
  SetPointerGeometry(cx, o, e.x, e.y, Bounds{}, false);
  JS_SetPropertyStr(cx, o, "modifiers", ModifiersObject(cx, e.modifiers));
  // Must stay alive until DispatchArgs returns, since the natives find the flag through it. A null
  // propagate is published as null, and the natives then mark just the window.
  PublishPropagate publish(propagate);
  shell::DispatchArgs(this, callback, &o, 1, window, app);
}

void ShellRuntime::DispatchPinch(u64 callback, const PinchEvent& e, const Bounds& bounds, bool* propagate,
                                 Window* window, App* app) {
  JSContext* cx = impl ? impl->context : nullptr;
  if (!cx) return;
  // Indexed by the record's phase number, so the order of the names matters. The bound checked
  // below must grow with the table; a number past it reads as "moved".
  static const char* const kPhases[] = {"started", "moved", "ended", "cancelled"};
  JSValue o = JS_NewObject(cx);
  JS_SetPropertyStr(cx, o, "delta", JS_NewFloat64(cx, e.scale));
  JS_SetPropertyStr(cx, o, "phase", JS_NewString(cx, e.phase < 4 ? kPhases[e.phase] : "moved"));
  SetPointerGeometry(cx, o, e.x, e.y, bounds, true);
  JS_SetPropertyStr(cx, o, "modifiers", ModifiersObject(cx, e.modifiers));
  PublishPropagate publish(propagate);
  shell::DispatchArgs(this, callback, &o, 1, window, app);
}

// The script gets three views of one key event: `key` is the name alone, `keystroke` has the
// modifier prefixes in front, and `key_char` is the text typed, or undefined. JS_NewStringLen
// copies each of them, so the builder and the temporary text can go when this returns.
void ShellRuntime::DispatchKey(u64 callback, const KeyEvent& e, bool* propagate, Window* window, App* app) {
  JSContext* cx = impl ? impl->context : nullptr;
  if (!cx) return;
  base::StrBuilder keystroke;
  base::Str name;
  KeystrokeOf(e, &keystroke, &name);
  base::Str text = keystroke.AsStr();
  JSValue o = JS_NewObject(cx);
  JS_SetPropertyStr(cx, o, "key", JS_NewStringLen(cx, name.s ? name.s : "", (size_t)name.len));
  JS_SetPropertyStr(cx, o, "keystroke", JS_NewStringLen(cx, text.s ? text.s : "", (size_t)text.len));
  // A press carries the character it goes on to type, as the platform announced it.
  u32 character = e.character != 0 ? e.character : e.down && e.key != 0 && window ? window->pressCharacter : 0;
  // A press without a character of its own falls back on the window's: with pressCharacter 'a',
  // `key_char` is "a". A release without a character gives undefined, as does a press when there
  // is no window.
  base::Str typed = character != 0 ? ShellUtf8Temp(character) : base::Str();
  JS_SetPropertyStr(cx, o, "key_char",
                    character != 0 ? JS_NewStringLen(cx, typed.s ? typed.s : "", (size_t)typed.len) : JS_UNDEFINED);
  // Present on presses alone: the object for a release has no `is_held` property at all.
  if (e.down) JS_SetPropertyStr(cx, o, "is_held", JS_NewBool(cx, e.repeat));
  Modifiers m;
  m.shift = e.shift;
  m.ctrl = e.ctrl;
  m.alt = e.alt;
  m.cmd = e.cmd;
  m.fn = e.fn;
  JS_SetPropertyStr(cx, o, "modifiers", ModifiersObject(cx, m));
  PublishPropagate publish(propagate);
  shell::DispatchArgs(this, callback, &o, 1, window, app);
}

void ShellRuntime::DispatchAction(u64 callback, base::Str action, bool* propagate, Window* window, App* app) {
  JSContext* cx = impl ? impl->context : nullptr;
  if (!cx) return;
  JSValue o = JS_NewObject(cx);
  JS_SetPropertyStr(cx, o, "action", JS_NewStringLen(cx, action.s ? action.s : "", (size_t)action.len));
  PublishPropagate publish(propagate);
  shell::DispatchArgs(this, callback, &o, 1, window, app);
}

// The handler is called with the item's key, the click and then `cx` as the third argument. The
// click has a local position, measured from the element's corner, but no `bounds` property, which
// is why it is not built with SetPointerGeometry.
void ShellRuntime::DispatchItemSecondaryClick(u64 callback, base::Str key, const MouseButtonEvent& e, Window* window,
                                              App* app) {
  JSContext* cx = impl ? impl->context : nullptr;
  if (!cx) return;
  JSValue args[2];
  args[0] = JS_NewStringLen(cx, key.s ? key.s : "", (size_t)(key.s ? key.len : 0));
  JSValue o = JS_NewObject(cx);
  JS_SetPropertyStr(cx, o, "button", JS_NewString(cx, ButtonName(e.button)));
  JS_SetPropertyStr(cx, o, "click_count", JS_NewInt32(cx, e.clickCount));
  JS_SetPropertyStr(cx, o, "position", PointObject(cx, e.x, e.y));
  JS_SetPropertyStr(cx, o, "local_position", PointObject(cx, e.x - e.elementX, e.y - e.elementY));
  JS_SetPropertyStr(cx, o, "modifiers", ModifiersObject(cx, e.modifiers));
  args[1] = o;
  shell::DispatchArgs(this, callback, args, 2, window, app);
}

// The handler is called as (range, count, cx), with `start` and `end` together in the first
// argument and the count beside them.
void ShellRuntime::DispatchVisibleRange(u64 callback, u32 start, u32 end, u32 count, Window* window, App* app) {
  JSContext* cx = impl ? impl->context : nullptr;
  if (!cx) return;
  JSValue args[2];
  args[0] = JS_NewObject(cx);
  JS_SetPropertyStr(cx, args[0], "start", JS_NewUint32(cx, start));
  JS_SetPropertyStr(cx, args[0], "end", JS_NewUint32(cx, end));
  args[1] = JS_NewUint32(cx, count);
  shell::DispatchArgs(this, callback, args, 2, window, app);
}

void ShellRuntime::DispatchIndex(u64 callback, u32 index, Window* window, App* app) {
  JSContext* cx = impl ? impl->context : nullptr;
  if (!cx) return;
  JSValue arg = JS_NewUint32(cx, index);
  shell::DispatchArgs(this, callback, &arg, 1, window, app);
}

namespace {

// Calls each handler subscribed to the retained event once, in subscription order, with the
// argument make(cx) gives it. The list is copied before any runs: a handler that subscribes or
// unsubscribes others changes the next event, not this one.
template <typename Make>
void DispatchRetained(ShellRuntime* runtime, u64 handle, bool local_allowed, u8 event, Window* window, App* app,
                      Make make) {
  JSContext* cx = runtime->impl ? runtime->impl->context : nullptr;
  const shell::RetainedStore& store = runtime->retained;
  // A handle with its upper 32 bits zero is taken as a local id when the caller allows it: 7 goes
  // to FindLocal, 0x100000007 to Find. With local_allowed false even 7 goes to Find.
  const shell::RetainedEntry* entry =
      local_allowed && (handle >> 32) == 0 ? store.FindLocal((u32)handle) : store.Find(handle);
  if (!cx || !entry) return;
  base::Vec<u64> ids;
  for (const shell::RetainedCallback& c : entry->callbacks) {
    if (c.event == event) ids.Append(c.id);
  }
  // From here on the retained entry is not read, so a handler may remove it. DispatchArgs looks
  // each id up again, and one that an earlier handler released is dropped there.
  for (u64 id : ids) {
    // Each handler needs an argument of its own, because DispatchArgs releases what it is given.
    // It also means that changes one handler makes to the object do not reach the next.
    JSValue argument = make(cx);
    shell::DispatchArgs(runtime, id, &argument, 1, window, app);
  }
  ids.Free();
}

// "YYYY-MM-DD", or null when any part is unset.
JSValue DateText(JSContext* cx, const base::LocalDate& d) {
  if (!LocalDateIsSet(d)) return JS_NULL;
  char text[32];
  // Zero padding keeps the parts at fixed widths: year 2024, month 3, day 5 gives "2024-03-05".
  int n = snprintf(text, sizeof text, "%04d-%02d-%02d", d.year, d.month, d.day);
  return JS_NewStringLen(cx, text, (size_t)n);
}

}  // namespace

// Kind 1 is a range and gives two entries; any other kind gives one. A range with its start chosen
// and its end still unset gives ["2024-03-05", null], so the script can tell it from a single date
// by the length.
JSValue DateToParts(JSContext* cx, const Date& selection) {
  JSValue array = JS_NewArray(cx);
  JS_SetPropertyUint32(cx, array, 0, DateText(cx, selection.start));
  if (selection.kind == 1) JS_SetPropertyUint32(cx, array, 1, DateText(cx, selection.end));
  return array;
}

void ShellRuntime::DispatchInputEvent(u64 handle, const InputEvent& event, Window* window, App* app) {
  // Kinds 0 to 3 are used unchanged as retained event codes, so the input codes in RetainedStore
  // must keep the same numbers as the event kinds. Any other kind is delivered as a change.
  u8 code = event.kind < 4 ? event.kind : (u8)shell::RetainedInputChange;
  DispatchRetained(this, handle, true, code, window, app, [&](JSContext* cx) {
    JSValue o = JS_NewObject(cx);
    if (code == shell::RetainedInputSubmit) {
      JS_SetPropertyStr(cx, o, "secondary", JS_NewBool(cx, event.flagA != 0));
      JS_SetPropertyStr(cx, o, "shift", JS_NewBool(cx, event.flagB != 0));
    }
    return o;
  });
}

// A plain slider passes a number and a range slider an array, with `start` first and `value`
// second: 20 and 80 give [20, 80]. Phase 1 goes to the release handlers and any other phase to the
// change handlers.
void ShellRuntime::DispatchSliderEvent(u64 handle, const SliderEvent& event, Window* window, App* app) {
  u8 code = event.phase == 1 ? shell::RetainedSliderRelease : shell::RetainedSliderChange;
  DispatchRetained(this, handle, true, code, window, app, [&](JSContext* cx) {
    if (!(event.flags & SliderRange)) return JS_NewFloat64(cx, event.value);
    JSValue range = JS_NewArray(cx);
    JS_SetPropertyUint32(cx, range, 0, JS_NewFloat64(cx, event.start));
    JS_SetPropertyUint32(cx, range, 1, JS_NewFloat64(cx, event.value));
    return range;
  });
}

void ShellRuntime::DispatchOtpEvent(u64 handle, const OtpEvent& event, Window* window, App* app) {
  u8 kind = (u8)event.kind;
  // The four OTP codes must follow each other from RetainedOtpChange in the order of the event
  // kinds: kind 2 gives RetainedOtpChange + 2. A kind of 4 or more counts as a change.
  u8 code = (u8)(shell::RetainedOtpChange + (kind < 4 ? kind : 0));
  DispatchRetained(this, handle, true, code, window, app, [](JSContext* cx) { return JS_NewObject(cx); });
}

void ShellRuntime::DispatchCalendarEvent(u64 handle, const CalendarEvent& event, Window* window, App* app) {
  // Kind 0 is the one calendar event that scripts can subscribe to; the others end here.
  if (event.kind != 0) return;
  DispatchRetained(this, handle, false, shell::RetainedCalendarChange, window, app,
                   [&](JSContext* cx) { return DateToParts(cx, event.date); });
}

// --- Propagation natives ---

namespace {

// magic 0: cx.stop_propagation(), 1: cx.propagate().
JSValue NativePropagation(JSContext*, JSValueConst, int, JSValueConst*, int magic) {
  // The natives write the decision in two places with opposite senses: true in the published flag
  // means go on, true in the window's stopPropagation means stop. Each call overwrites the last,
  // so cx.propagate() after cx.stop_propagation() lets the event go on.
  bool go_on = magic == 1;
  if (gShellPropagate) *gShellPropagate = go_on;
  shell::ScopeHostContext host = shell::ScopeCurrentHost();
  // Works for event kinds that publish no flag, such as clicks, as long as a call scope with a
  // window is active.
  if (host.active && host.window) host.window->ptr.stopPropagation = !go_on;
  return JS_UNDEFINED;
}

}  // namespace

// Both names share one function and differ in the magic number, the 0 or 1 before the null
// pointer. The count below has to be kept equal to the number of rows.
const ShellNative kPropagationNatives[] = {
    {"__stop_propagation", 0, 0, nullptr, NativePropagation},
    {"__propagate", 0, 1, nullptr, NativePropagation},
};
const int kPropagationNativeCount = 2;

}  // namespace vorn
