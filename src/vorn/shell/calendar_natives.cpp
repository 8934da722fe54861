// The natives behind a script's CalendarState: the kit's calendar state kept in a retained entry,
// its month grid (which dates fill which week of each shown month, Sunday first), the shown month
// and today, the selection in its wire form ("YYYY-MM-DD" texts or nulls, one slot or two), the
// month steps and the "change" subscription that routes the state's selection events to the view.
// Grid dates are civil-day arithmetic with no clock, so no zone or daylight-saving change can move
// a cell to the neighbouring day. The grid is computed on each call.

#include <quickjs.h>

#include <cstdio>

#include "vorn/headless_components/calendar_date.h"
#include "vorn/runtime/window.h"
#include "vorn/shell/call_scope.h"
#include "vorn/shell/retained_store.h"
#include "vorn/shell/runtime_impl.h"
#include "vorn/shell/script_natives.h"
#include "vorn/shell/script_view.h"

namespace vorn {

namespace {

// --- Month grid ---

JSValue CalendarCellText(JSContext* cx, base::LocalDate d) {
  if (d.year == 0 || d.month == 0 || d.day == 0) return JS_NULL;
  char text[48];
  int n = std::snprintf(text, sizeof text, "%04d-%02d-%02d", d.year, d.month, d.day);
  return JS_NewStringLen(cx, text, (size_t)n);
}

// One shown month: its weeks of seven date texts, running through the neighbouring months' days.
JSValue CalendarMonthWeeks(JSContext* cx, int year, int month) {
  int weekday = CalendarWeekday(year, month, 1);
  int cells = CalendarGridCells(weekday, CalendarDaysInMonth(year, month));
  base::LocalDate first = CalendarAddDays(base::LocalDate{year, month, 1}, -weekday);
  JSValue weeks = JS_NewArray(cx);
  JSValue week = JS_UNDEFINED;
  for (int k = 0; k < cells; k++) {
    if (k % 7 == 0) week = JS_NewArray(cx);
    base::LocalDate cell = CalendarAddDays(first, k);
    JS_SetPropertyUint32(cx, week, (u32)(k % 7), CalendarCellText(cx, cell));
    if (k % 7 == 6) JS_SetPropertyUint32(cx, weeks, (u32)(k / 7), week);
  }
  return weeks;
}

// --- Arguments ---

// Every calendar native but creation takes the handle first; a missing one is named rather than
// read as a released state.
bool CalendarArguments(JSContext* cx, int argc, int needed, const char* api, const char* const* names) {
  return shell::RequireArguments(cx, argc, needed, api, names);
}

const char* const kHandleOnly[] = {"handle"};

// The calendar of argv[0] after the argument check; null with an exception pending, or null
// without one when the state's entity is gone.
CalendarState* CalendarOf(JSContext* cx, int argc, JSValueConst* argv, int needed, const char* api,
                          const char* const* names, App** app, Window** window, bool* thrown) {
  *thrown = true;
  if (!CalendarArguments(cx, argc, needed, api, names)) return nullptr;
  CalendarState* state = shell::LiveCalendar(cx, argv[0], app, window);
  // Without a state, the lookup threw unless it resolved a live entry whose entity is gone.
  *thrown = !state && !*app;
  return state;
}

void CalendarRedraw(Window* window) {
  if (window) AppInvalidate(window);
}

// --- Natives ---

JSValue NativeCalendarStateNew(JSContext* cx, JSValueConst, int, JSValueConst*) {
  constexpr const char* kApi = "CalendarState.new()";
  if (shell::RefuseRetainedCreation(cx, kApi)) return JS_EXCEPTION;
  ShellRuntimeImpl* impl = shell::RuntimeImplOf(cx);
  shell::ScopeHostContext host = shell::ScopeCurrentHost();
  if (!impl || !impl->owner || !host.active || !host.app) {
    return JS_ThrowTypeError(cx, "%s needs a live host call; call it from init() or an event handler", kApi);
  }
  Ctx ctx{host.app, host.window, host.window ? host.window->frameArena : nullptr, kNoEntity, 0};
  u64 handle = impl->owner->retained.CreateCalendar(&ctx, shell::ScopeCurrentView(), shell::ScopeCurrentApplication());
  if (handle == 0) {
    return JS_ThrowRangeError(cx, "the application reached vorn-shell's retained entity limit; release unused handles");
  }
  return JS_NewInt64(cx, (i64)handle);
}

JSValue NativeCalendarMonthDays(JSContext* cx, JSValueConst, int argc, JSValueConst* argv) {
  App* app = nullptr;
  Window* window = nullptr;
  bool thrown = false;
  CalendarState* s = CalendarOf(cx, argc, argv, 1, "month_days()", kHandleOnly, &app, &window, &thrown);
  if (!s) return thrown ? JS_EXCEPTION : JS_UNDEFINED;
  JSValue months = JS_NewArray(cx);
  for (int i = 0; i < s->monthsShown; i++) {
    int year = 0, month = 0;
    CalendarOffsetMonth(s->shownYear, s->shownMonth, i, &year, &month);
    JS_SetPropertyUint32(cx, months, (u32)i, CalendarMonthWeeks(cx, year, month));
  }
  return months;
}

// magic 0 year, 1 month, 2 today, 3 the selection.
JSValue NativeCalendarRead(JSContext* cx, JSValueConst, int argc, JSValueConst* argv, int magic) {
  static const char* const kApis[] = {"year()", "month()", "today()", "value()"};
  App* app = nullptr;
  Window* window = nullptr;
  bool thrown = false;
  CalendarState* s = CalendarOf(cx, argc, argv, 1, kApis[magic & 3], kHandleOnly, &app, &window, &thrown);
  if (!s) return thrown ? JS_EXCEPTION : JS_UNDEFINED;
  switch (magic) {
    case 0:
      return JS_NewInt32(cx, s->shownYear);
    case 1:
      return JS_NewInt32(cx, s->shownMonth);
    case 2:
      return CalendarCellText(cx, s->today);
    default:
      return DateToParts(cx, s->selection);
  }
}

// "YYYY-MM-DD" with a month of 01-12 and a day that exists in that month; false otherwise.
bool CalendarParseDate(const char* text, size_t len, base::LocalDate* out) {
  if (len != 10 || text[4] != '-' || text[7] != '-') return false;
  int parts[3] = {0, 0, 0};
  const int starts[3] = {0, 5, 8}, lengths[3] = {4, 2, 2};
  for (int p = 0; p < 3; p++) {
    for (int i = 0; i < lengths[p]; i++) {
      char c = text[starts[p] + i];
      if (c < '0' || c > '9') return false;
      parts[p] = parts[p] * 10 + (c - '0');
    }
  }
  if (parts[1] < 1 || parts[1] > 12) return false;
  // A day past its month's end is refused instead of rolling into the next month.
  if (parts[2] < 1 || parts[2] > CalendarDaysInMonth(parts[0], parts[1])) return false;
  *out = base::LocalDate{parts[0], parts[1], parts[2]};
  return true;
}

// One wire slot: null and undefined stay unset. False with the date message pending.
bool CalendarSlot(JSContext* cx, JSValueConst slot, base::LocalDate* out) {
  *out = base::LocalDate{};
  if (JS_IsNull(slot) || JS_IsUndefined(slot)) return true;
  size_t len = 0;
  const char* text = JS_ToCStringLen(cx, &len, slot);
  if (!text) return false;
  bool ok = CalendarParseDate(text, len, out);
  JS_FreeCString(cx, text);
  if (!ok) JS_ThrowTypeError(cx, "a calendar date must be \"YYYY-MM-DD\"");
  return ok;
}

JSValue NativeCalendarSetValue(JSContext* cx, JSValueConst, int argc, JSValueConst* argv) {
  static const char* const kNames[] = {"handle", "value"};
  App* app = nullptr;
  Window* window = nullptr;
  bool thrown = false;
  CalendarState* s = CalendarOf(cx, argc, argv, 2, "set_value(value)", kNames, &app, &window, &thrown);
  if (!s) return thrown ? JS_EXCEPTION : JS_UNDEFINED;
  i64 count = 0;
  JSValue length = JS_IsObject(argv[1]) ? JS_GetPropertyStr(cx, argv[1], "length") : JS_UNDEFINED;
  bool counted = JS_IsNumber(length) && JS_ToInt64(cx, &count, length) == 0;
  JS_FreeValue(cx, length);
  if (!counted || (count != 1 && count != 2)) {
    return JS_ThrowTypeError(cx, "set_value(value) expects null, a \"YYYY-MM-DD\" string, or a pair of those");
  }
  base::LocalDate dates[2];
  for (int i = 0; i < (int)count; i++) {
    JSValue slot = JS_GetPropertyUint32(cx, argv[1], (u32)i);
    bool ok = CalendarSlot(cx, slot, &dates[i]);
    JS_FreeValue(cx, slot);
    if (!ok) return JS_EXCEPTION;
  }
  Date selection = count == 2 ? Date::Range(dates[0], dates[1]) : Date::Single(dates[0]);
  if (CalendarStateApplyDate(s, selection)) CalendarRedraw(window);
  return JS_UNDEFINED;
}

// magic 0 next, 1 previous.
JSValue NativeCalendarStep(JSContext* cx, JSValueConst, int argc, JSValueConst* argv, int magic) {
  const char* api = magic == 0 ? "next_month()" : "prev_month()";
  if (!CalendarArguments(cx, argc, 1, api, kHandleOnly)) return JS_EXCEPTION;
  if (shell::RefuseRetainedMutation(cx, api)) return JS_EXCEPTION;
  App* app = nullptr;
  Window* window = nullptr;
  bool thrown = false;
  CalendarState* s = CalendarOf(cx, argc, argv, 1, api, kHandleOnly, &app, &window, &thrown);
  if (!s) return thrown ? JS_EXCEPTION : JS_UNDEFINED;
  if (magic == 0) {
    CalendarNextMonth(s);
  } else {
    CalendarPrevMonth(s);
  }
  CalendarRedraw(window);
  return JS_UNDEFINED;
}

JSValue NativeCalendarOn(JSContext* cx, JSValueConst, int argc, JSValueConst* argv) {
  static const char* const kNames[] = {"handle", "event", "handler"};
  App* app = nullptr;
  Window* window = nullptr;
  bool thrown = false;
  CalendarState* s = CalendarOf(cx, argc, argv, 3, "on(event, handler)", kNames, &app, &window, &thrown);
  if (!s) return thrown ? JS_EXCEPTION : JS_FALSE;
  size_t len = 0;
  const char* name = JS_ToCStringLen(cx, &len, argv[1]);
  if (!name) return JS_EXCEPTION;
  bool change = base::StrEq(base::Str(name, (int)len), "change");
  JS_FreeCString(cx, name);
  if (!change) {
    return JS_ThrowTypeError(cx,
                             "unknown calendar event; the only one is \"change\", which fires when a date is selected");
  }
  if (!JS_IsFunction(cx, argv[2])) return JS_ThrowTypeError(cx, "on(\"change\", handler) expects a function");
  ShellRuntimeImpl* impl = shell::RuntimeImplOf(cx);
  u64 handle = 0;
  if (JS_ToIndex(cx, &handle, argv[0]) != 0) return JS_EXCEPTION;
  shell::RetainedEntry* entry = impl && impl->owner ? impl->owner->retained.Find(handle) : nullptr;
  if (!entry) return JS_FALSE;
  EntityId view = shell::ScopeCurrentView();
  u64 callback =
      impl->callbacks.PushPersistent(cx, argv[2], view, shell::ScopeCurrentPolicy(), shell::ScopeCurrentApplication());
  if (callback == 0) return JS_ThrowInternalError(cx, "a calendar handler was registered outside a live application");
  u64 previous = 0;
  if (!impl->owner->retained.AddCallback(handle, shell::RetainedCalendarChange, callback, true, &previous)) {
    impl->callbacks.RetireId(cx, callback);
    return JS_ThrowInternalError(cx, "a calendar handler was registered outside a live application");
  }
  if (previous != 0) impl->callbacks.RetireId(cx, previous);
  // The view hears the state's selection events with the whole handle, which finds the entry.
  if (entry->calendar_subscription != 0) EntityUnsubscribe(app, Subscription{entry->calendar_subscription});
  Listener listener = ListenerWithArg(view, &ScriptView::OnCalendarEvent, handle);
  entry->calendar_subscription = (u32)EntitySubscribeRaw(app, entry->calendar, AppGlobalKey<CalendarEvent>(), listener);
  return JS_TRUE;
}

// At any phase and without a host: whether an entry was released.
JSValue NativeCalendarRelease(JSContext* cx, JSValueConst, int argc, JSValueConst* argv) {
  u64 handle = 0;
  if (argc < 1 || JS_ToIndex(cx, &handle, argv[0]) != 0) {
    JS_FreeValue(cx, JS_GetException(cx));
    return JS_FALSE;
  }
  ShellRuntimeImpl* impl = shell::RuntimeImplOf(cx);
  const shell::RetainedEntry* entry = impl && impl->owner ? impl->owner->retained.Find(handle) : nullptr;
  if (!entry || entry->kind != shell::RetainedCalendar) return JS_FALSE;
  return JS_NewBool(cx, shell::ReleaseRetained(cx, impl->owner, handle));
}

}  // namespace

const ShellNative kCalendarNatives[] = {
    {"__calendar_state_new", 0, -1, NativeCalendarStateNew},
    {"__calendar_month_days", 1, -1, NativeCalendarMonthDays},
    {"__calendar_year", 1, 0, nullptr, NativeCalendarRead},
    {"__calendar_month", 1, 1, nullptr, NativeCalendarRead},
    {"__calendar_today", 1, 2, nullptr, NativeCalendarRead},
    {"__calendar_value", 1, 3, nullptr, NativeCalendarRead},
    {"__calendar_set_value", 2, -1, NativeCalendarSetValue},
    {"__calendar_next_month", 1, 0, nullptr, NativeCalendarStep},
    {"__calendar_prev_month", 1, 1, nullptr, NativeCalendarStep},
    {"__calendar_on", 3, -1, NativeCalendarOn},
    {"__calendar_release", 1, -1, NativeCalendarRelease},
};
const int kCalendarNativeCount = (int)(sizeof kCalendarNatives / sizeof kCalendarNatives[0]);

}  // namespace vorn
