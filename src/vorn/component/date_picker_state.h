#pragma once
// The state behind an interactive date picker: the chosen date or range with its times of day,
// the popup's open flag, the time settings, an optional display format and the calendar options.
// It owns a kit calendar state and a kit time field state, listens to both, keeps them in step
// with its own value and emits a DatePickerEvent whenever the user changes the value.
//   calendar click ── CalendarEvent ── OnCalendar ── date (+ close, focus) ── DatePickerEvent
//   time field edit ── TimeFieldEvent ── OnTimeField ── startTime ── DatePickerEvent
//   settings (precision, cycle, default time) ── timeSynced = false ── PushTimeField on next build

#include "vorn/base/str.h"
#include "vorn/component/date_format.h"
#include "vorn/headless_components/calendar_date.h"
#include "vorn/headless_components/time_field.h"
#include "vorn/runtime/app.h"
#include "vorn/runtime/input_records.h"

namespace vorn::component {

struct DatePickerEvent {
  u32 kind = 0;  // always 0: the value changed
  DateTime value;
};

struct DatePickerState {
  App* app = nullptr;  // whose entities calendar and timeField are; they go with the state
  EntityId self;
  FocusHandle focusHandle = 0;
  vorn::Date date;
  bool open = false;
  Entity<CalendarState> calendar{kNoEntity};
  base::Str format{};  // heap; null means the default format
  bool timeEnabled = false;
  TimePrecision precision = TimePrecision::Minutes;
  HourCycle hourCycle = HourCycle::H24;
  base::LocalTime defaultTime;
  base::LocalTime startTime;
  base::LocalTime endTime;
  Entity<TimeFieldState> timeField{kNoEntity};
  bool timeSynced = false;
  i32 timeFieldSubscription = 0;
  i32 numberOfMonths = 1;
  Matcher disabledMatcher;
  i32 calendarSubscription = 0;
  i32 firstDayOfWeek = 0;

  DatePickerState() = default;
  // Drops the picker's own calendar and time field states.
  ~DatePickerState();
  DatePickerState(const DatePickerState&) = delete;
  DatePickerState& operator=(const DatePickerState&) = delete;

  static void OnToggle(DatePickerState* s, Ctx* ctx, const ClickEvent* e);
  static void OnOpenChange(DatePickerState* s, Ctx* ctx, const ClickEvent* e, u64 open);
  static void OnDismiss(DatePickerState* s, Ctx* ctx, const MouseUpEvent* e);
  static void OnClear(DatePickerState* s, Ctx* ctx, const ClickEvent* e);
  static void OnCalendar(DatePickerState* s, Ctx* ctx, const CalendarEvent* e);
  static void OnTimeField(DatePickerState* s, Ctx* ctx, const TimeFieldEvent* e);
};

// A small entity per preset button: which picker it sets and to what (label cleared).
struct DatePresetAction {
  Entity<DatePickerState> picker{kNoEntity};
  DateRangePreset preset;

  static void OnClick(DatePresetAction* a, Ctx* ctx, const ClickEvent* e);
};

// The state with its calendar and time field states; the invalid id without a context or app.
Entity<DatePickerState> DatePickerStateNew(Ctx* ctx, bool range);

void DatePickerStateSetTimePrecision(DatePickerState* s, TimePrecision p);
void DatePickerStateSetHourCycle(DatePickerState* s, HourCycle c);
void DatePickerStateSetDefaultTime(DatePickerState* s, base::LocalTime t);
DateTime DatePickerStateDateTime(const DatePickerState* s);
void DatePickerStateSetDateTime(DatePickerState* s, DateTime dt, Ctx* ctx);
void DatePickerStateSetDate(DatePickerState* s, vorn::Date date, Ctx* ctx, bool emit);
// The custom format, else "%Y/%m/%d" with the time pattern appended for a single picker with
// times (arena; heap when null).
base::Str DatePickerStateDisplayFormat(base::Arena* arena, const DatePickerState* s);
// A null pointer stores "%Y/%m/%d"; a negative length stores no format.
void DatePickerStateSetDateFormat(DatePickerState* s, base::Str format, Ctx* ctx);
void DatePickerStateSetNumberOfMonths(DatePickerState* s, int n, Ctx* ctx);
void DatePickerStateSetFirstDayOfWeek(DatePickerState* s, int d, Ctx* ctx);
void DatePickerStateSetDisabledMatcher(DatePickerState* s, Matcher m, Ctx* ctx);
void DatePickerStateSetYearRange(DatePickerState* s, int from, int to, Ctx* ctx);
void DatePickerStateSelectPreset(DatePickerState* s, const DateRangePreset& preset, Ctx* ctx, bool emit);
// Brings the time field to the state's precision, hour cycle and start time.
void PushTimeField(DatePickerState* s, Ctx* ctx);

}  // namespace vorn::component
