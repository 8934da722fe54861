// The date picker state: its value, open flag and time settings, kept in step with the calendar
// and time field states it owns. Setters that take no context only store; a context lets them
// reach the kit states and redraw. Changes the user makes are emitted once each; changes made
// through the setters (other than SetDate with emit) are not, so an owner never hears its own
// writes back.

#include "vorn/component/date_picker_state.h"

#include <cstdio>

#include "vorn/component/calendar.h"
#include "vorn/runtime/focus.h"
#include "vorn/runtime/input_dispatch.h"
#include "vorn/runtime/window.h"

namespace vorn::component {

namespace {

// Holds the picker's value and decides what a change does to the calendar, the time field, the
// popup and the focus. Setters write the state and push outward to the two child states; what the
// user does there comes back through OnCalendar and OnTimeField, which store the new part. DpEmit
// assembles its event from the state's fields, so those have to be written before it is called.
// Redraws and events need a context with an app and a valid self, which DatePickerStateNew sets.
constexpr const char* kDpDefaultFormat = "%Y/%m/%d";

// A date with any part 0 counts as not chosen, so year 2026 with month 0 is unset.
bool DpSet(base::LocalDate d) { return d.year != 0 && d.month != 0 && d.day != 0; }

bool DpRange(const DatePickerState* s) { return s->date.kind == 1; }

bool DpMinutesOnly(const DatePickerState* s) { return s->timeEnabled && s->precision == TimePrecision::Minutes; }

void DpNotify(DatePickerState* s, Ctx* ctx) {
  if (ctx && ctx->app && s->self.Valid()) NotifyEntity(ctx->app, s->self, ctx->window);
}

void DpEmit(DatePickerState* s, Ctx* ctx) {
  if (!ctx || !ctx->app || !s->self.Valid()) return;
  DatePickerEvent e;
  e.value = DatePickerStateDateTime(s);
  EntityEmit(ctx->app, ctx->window, s->self, e);
}

CalendarState* DpCalendar(DatePickerState* s, Ctx* ctx) {
  return ctx && ctx->app ? EntityGet(ctx->app, s->calendar) : nullptr;
}

void DpFocusPicker(DatePickerState* s, Ctx* ctx) {
  if (ctx && ctx->window && s->focusHandle != 0) WindowSetFocusId(ctx->window, s->focusHandle);
}

// Closing moves the keyboard focus back to the picker first when it was on the picker or inside
// its popup, so that closing never strands the focus on an element that goes away.
void DpSetOpen(DatePickerState* s, bool open, Ctx* ctx) {
  if (!open && s->open && ctx && ctx->window && s->focusHandle != 0 &&
      FocusHandleContainsFocused(ctx->window, s->focusHandle)) {
    WindowSetFocusId(ctx->window, s->focusHandle);
  }
  s->open = open;
  DpNotify(s, ctx);
}

// Emits the value when it is complete, then redraws.
void DpTimeEmitChange(DatePickerState* s, Ctx* ctx) {
  // A range with just its start chosen is redrawn but emits nothing; the event waits until both
  // ends are set.
  bool complete = DpSet(s->date.start) && (!DpRange(s) || DpSet(s->date.end));
  if (complete) DpEmit(s, ctx);
  DpNotify(s, ctx);
}

base::LocalTime DpSecondsFor(const DatePickerState* s, base::LocalTime t) {
  if (DpMinutesOnly(s)) t.second = 0;
  return t;
}

}  // namespace

// app is stored because a destructor receives no context; a state not made by DatePickerStateNew
// has it null by default and drops nothing.
DatePickerState::~DatePickerState() {
  // The picker made these two for itself: left behind, every released picker would keep two
  // entities alive until the application ends.
  if (app && calendar.Valid()) EntityDrop(app, calendar.id);
  if (app && timeField.Valid()) EntityDrop(app, timeField.id);
  base::StrFree(format);
}

// --- Creation ---

Entity<DatePickerState> DatePickerStateNew(Ctx* ctx, bool range) {
  Entity<DatePickerState> none{kNoEntity};
  if (!ctx || !ctx->app) return none;
  Entity<DatePickerState> e = EntityNewState<DatePickerState>(ctx->app);
  DatePickerState* s = EntityGet(ctx->app, e);
  if (!s) return none;
  s->app = ctx->app;
  s->self = e.id;
  s->focusHandle = FocusHandleNew(ctx);
  s->date.kind = range ? 1 : 0;
  s->date.start = base::LocalDate{};
  s->date.end = base::LocalDate{};
  s->calendar = CalendarStateNew(ctx, s->date);
  if (s->calendar.Valid()) {
    s->calendarSubscription = EntitySubscribeRaw(ctx->app, s->calendar.id, AppGlobalKey<CalendarEvent>(),
                                                 Listen(e, &DatePickerState::OnCalendar));
  }
  s->timeField = TimeFieldStateNew(ctx, TimePrecision::Minutes, HourCycle::H24);
  if (s->timeField.Valid()) {
    s->timeFieldSubscription = EntitySubscribeRaw(ctx->app, s->timeField.id, AppGlobalKey<TimeFieldEvent>(),
                                                  Listen(e, &DatePickerState::OnTimeField));
  }
  return e;
}

// --- Time settings ---

void DatePickerStateSetTimePrecision(DatePickerState* s, TimePrecision p) {
  if (!s) return;
  s->timeEnabled = true;
  s->precision = p;
  // Seconds left from a finer precision would otherwise stay in emitted values although the field
  // no longer shows them: 09:30:45 becomes 09:30:00.
  if (p == TimePrecision::Minutes) s->defaultTime.second = s->startTime.second = s->endTime.second = 0;
  s->timeSynced = false;
}

void DatePickerStateSetHourCycle(DatePickerState* s, HourCycle c) {
  if (!s) return;
  s->hourCycle = c;
  s->timeSynced = false;
}

void DatePickerStateSetDefaultTime(DatePickerState* s, base::LocalTime t) {
  if (!s) return;
  t = DpSecondsFor(s, t);
  // Replaces the current start and end times as well, not just the default, so calling this after
  // a time was chosen discards that time.
  s->defaultTime = s->startTime = s->endTime = t;
  s->timeSynced = false;
}

// --- Value ---

DateTime DatePickerStateDateTime(const DatePickerState* s) {
  if (!s) return DateTime::Single();
  DateTime dt;
  dt.range = DpRange(s) ? 1 : 0;
  dt.startDate = s->date.start;
  dt.startTime = s->startTime;
  if (dt.range) {
    dt.endDate = s->date.end;
    dt.endTime = s->endTime;
  }
  return dt;
}

void DatePickerStateSetDateTime(DatePickerState* s, DateTime dt, Ctx* ctx) {
  if (!s) return;
  // Missing parts are filled in: an unset start date takes the default time, and an unset end or a
  // single value takes the start's. With start 14:00 and no end date, both become 14:00.
  base::LocalTime start = DpSet(dt.startDate) ? dt.startTime : s->defaultTime;
  base::LocalTime end = dt.range && DpSet(dt.endDate) ? dt.endTime : start;
  s->startTime = DpSecondsFor(s, start);
  s->endTime = DpSecondsFor(s, end);
  PushTimeField(s, ctx);
  s->date.kind = dt.range ? 1 : 0;
  s->date.start = dt.startDate;
  s->date.end = dt.range ? dt.endDate : base::LocalDate{};
  s->open = false;
  if (!ctx) return;
  if (CalendarState* cal = DpCalendar(s, ctx)) CalendarStateApplyDate(cal, s->date);
  DpNotify(s, ctx);
}

void DatePickerStateSetDate(DatePickerState* s, vorn::Date date, Ctx* ctx, bool emit) {
  if (!s) return;
  // The kind comes with the date, so passing a range to a single picker turns it into a range
  // picker. The start and end times are left alone.
  s->date = date;
  s->open = false;
  if (!ctx) return;
  if (CalendarState* cal = DpCalendar(s, ctx)) CalendarStateApplyDate(cal, s->date);
  if (emit) DpEmit(s, ctx);
  DpNotify(s, ctx);
}

// --- Display and calendar options ---

base::Str DatePickerStateDisplayFormat(base::Arena* arena, const DatePickerState* s) {
  // The result may be the state's own text, a constant or a new copy in the arena, so it is for
  // reading, not for freeing. The state's own text lasts until the format is next set.
  if (s && s->format.s) return s->format;
  if (!s || !s->timeEnabled || DpRange(s)) return base::Str(kDpDefaultFormat);
  char buf[64];
  int n = snprintf(buf, sizeof buf, "%s %s", kDpDefaultFormat, TimePrecisionFormat(s->precision, s->hourCycle));
  return base::StrDup(arena, base::Str(buf, n));
}

void DatePickerStateSetDateFormat(DatePickerState* s, base::Str format, Ctx* ctx) {
  if (!s) return;
  base::StrFree(s->format);
  s->format = base::Str();
  // A null pointer makes the default a custom format, and that wins over the time pattern: a timed
  // picker then shows the date alone. A negative length leaves no format, which brings the time
  // pattern back.
  if (!format.s) {
    s->format = base::StrDup(base::Str(kDpDefaultFormat));
  } else if (format.len >= 0) {
    s->format = base::StrDup(format);
  }
  DpNotify(s, ctx);
}

void DatePickerStateSetNumberOfMonths(DatePickerState* s, int n, Ctx* ctx) {
  if (!s) return;
  s->numberOfMonths = n < 2 ? 1 : n > kCalendarMaxMonths ? kCalendarMaxMonths : n;
  if (CalendarState* cal = DpCalendar(s, ctx)) cal->monthsShown = s->numberOfMonths;
  DpNotify(s, ctx);
}

void DatePickerStateSetFirstDayOfWeek(DatePickerState* s, int d, Ctx* ctx) {
  if (!s) return;
  int r = d % 7;
  s->firstDayOfWeek = r < 0 ? r + 7 : r;
  DpNotify(s, ctx);
}

void DatePickerStateSetDisabledMatcher(DatePickerState* s, Matcher m, Ctx* ctx) {
  if (!s) return;
  s->disabledMatcher = m;
  if (CalendarState* cal = DpCalendar(s, ctx)) CalendarStateSetDisabledMatcher(cal, m, nullptr);
  DpNotify(s, ctx);
}

void DatePickerStateSetYearRange(DatePickerState* s, int from, int to, Ctx* ctx) {
  // The range is kept in the calendar state and not here, so without a context there is nowhere to
  // store it.
  if (!s || !ctx) return;
  if (CalendarState* cal = DpCalendar(s, ctx)) CalendarStateSetYearRange(cal, from, to, nullptr);
  DpNotify(s, ctx);
}

void DatePickerStateSelectPreset(DatePickerState* s, const DateRangePreset& preset, Ctx* ctx, bool emit) {
  if (!s) return;
  const DateRangePresetValue& v = preset.value;
  if (v.kind == DatePresetDateTime) {
    DatePickerStateSetDateTime(s, v.dateTime, ctx);
    if (emit) DpEmit(s, ctx);
    return;
  }
  vorn::Date d;
  // The preset's value is tried first, then its own start and end. With neither set, d stays a
  // default date and replaces the current one.
  if (DpSet(v.start)) {
    d = v.kind == DatePresetRange ? vorn::Date::Range(v.start, v.end) : vorn::Date::Single(v.start);
  } else if (DpSet(preset.start)) {
    d = DpSet(preset.end) ? vorn::Date::Range(preset.start, preset.end) : vorn::Date::Single(preset.start);
  }
  DatePickerStateSetDate(s, d, ctx, emit);
}

// --- The time field ---

void PushTimeField(DatePickerState* s, Ctx* ctx) {
  if (!s || !ctx || !ctx->app) return;
  TimeFieldState* tf = EntityGet(ctx->app, s->timeField);
  // Returning early leaves timeSynced as it was, so a pending push is tried again on the next
  // build.
  if (!tf) return;
  TimePrecision shown = s->timeEnabled ? s->precision : TimePrecision::Minutes;
  TimeFieldStateSetPrecision(tf, shown, ctx);
  TimeFieldStateSetHourCycle(tf, s->hourCycle, ctx);
  base::LocalTime t = s->startTime;
  if (shown != TimePrecision::Seconds) t.second = 0;
  TimeFieldStateSetTime(tf, t, ctx);
  s->timeSynced = true;
}

// --- Listeners ---

void DatePickerState::OnToggle(DatePickerState* s, Ctx* ctx, const ClickEvent*) {
  if (s) DpSetOpen(s, !s->open, ctx);
}

void DatePickerState::OnOpenChange(DatePickerState* s, Ctx* ctx, const ClickEvent*, u64 open) {
  if (s) DpSetOpen(s, open != 0, ctx);
}

void DatePickerState::OnDismiss(DatePickerState* s, Ctx* ctx, const MouseUpEvent*) {
  if (s && s->open) DpSetOpen(s, false, ctx);
}

void DatePickerState::OnClear(DatePickerState* s, Ctx* ctx, const ClickEvent*) {
  if (!s) return;
  if (ctx) WindowStopPropagation(ctx);  // the picker's own click must not toggle it
  // Times and field are reset before the SetDate call below, because that call emits and the event
  // reads startTime.
  s->startTime = s->endTime = DpSecondsFor(s, s->defaultTime);
  PushTimeField(s, ctx);
  vorn::Date empty;
  // Keeps a cleared range picker a range.
  empty.kind = s->date.kind;
  DatePickerStateSetDate(s, empty, ctx, true);
}

void DatePickerState::OnCalendar(DatePickerState* s, Ctx* ctx, const CalendarEvent* e) {
  if (!s || !e || e->kind != 0) return;
  if (s->timeEnabled && !DpRange(s)) {
    // Clicking the chosen day again serves as confirmation: with 12 May stored, 12 May closes the
    // popup without an event, while 14 May is stored, emitted and leaves it open.
    if (e->date.kind != 1 && LocalDateEq(e->date.start, s->date.start)) {
      DpSetOpen(s, false, ctx);
      return;
    }
    s->date = e->date;
    DpTimeEmitChange(s, ctx);  // the popup stays open so that the time can be set
    return;
  }
  s->date = e->date;
  s->open = false;
  DpEmit(s, ctx);
  // The clicked day goes away with the popup, so the focus moves to the picker.
  DpFocusPicker(s, ctx);
  DpNotify(s, ctx);
}

void DatePickerState::OnTimeField(DatePickerState* s, Ctx* ctx, const TimeFieldEvent* e) {
  if (!s || !e) return;
  // Stored even when no date is chosen. Without a date, setting 14:30 just redraws; a later click
  // on 12 May then emits 12 May with 14:30.
  s->startTime = e->time;
  DpTimeEmitChange(s, ctx);
}

void DatePresetAction::OnClick(DatePresetAction* a, Ctx* ctx, const ClickEvent*) {
  if (!a || !ctx || !ctx->app) return;
  // Looked up by handle, as the picker can be gone while its preset entity lives on.
  DatePickerState* s = EntityGet(ctx->app, a->picker);
  if (!s) return;
  DatePickerStateSelectPreset(s, a->preset, ctx, true);
  DpFocusPicker(s, ctx);
}

}  // namespace vorn::component
