#pragma once
// The date model under calendars and date pickers: a selection that is one day or a range, the
// rules that disable dates, the calendar state with its shown month, view mode and 20-year pages,
// and the small date helpers (weekday, month lengths, month arithmetic, integer date keys
// year * 10000 + month * 100 + day, which order dates and carry them through listener arguments).
// The calendar element (calendar.h) renders from this state; its listeners land here.
//   click on a day ── CalendarState::OnDate ── CalendarStateSelectDate ── ApplyDate ── event + notify
//
// A date is set when year, month and day are all non-zero; a month outside 1-12 or a day outside
// its month is no date at all (the zero date), so nothing here indexes past the month table.

#include "vorn/base/str.h"
#include "vorn/base/types.h"
#include "vorn/runtime/app.h"
#include "vorn/runtime/input_records.h"
#include "vorn/runtime/key_records.h"

namespace vorn {

// --- Date helpers ---

bool LocalDateIsSet(base::LocalDate d);
bool LocalDateEq(base::LocalDate a, base::LocalDate b);
// The date when it is a real civil date (year >= 1), else the zero date.
base::LocalDate LocalDateOrNone(base::LocalDate d);

// 0 Sunday ... 6 Saturday (Sakamoto's method); 0 for a month outside 1-12 or a year below 1.
int CalendarWeekday(int year, int month, int day);
// 28-31; 0 for a month outside 1-12.
int CalendarDaysInMonth(int year, int month);
// The month `offset` months from (year, month); negative offsets go back (floor division).
void CalendarOffsetMonth(int year, int month, int offset, int* outYear, int* outMonth);
// value mod 7 in 0-6.
int CalendarGridOffset(int value);
// 0 when offset + days <= 0, else offset + days rounded up to whole weeks.
int CalendarGridCells(int offset, int days);
// The civil date `days` days from d (d must be set); the proleptic Gregorian calendar, no clock.
base::LocalDate CalendarAddDays(base::LocalDate d, int days);

// --- Selections and date keys ---

struct Date {
  u8 kind = 0;  // 0 single day, 1 range
  base::LocalDate start;
  base::LocalDate end;

  static Date Single(base::LocalDate d);
  static Date Range(base::LocalDate start, base::LocalDate end);
  bool IsSome() const;
  bool IsComplete() const;
  bool IsActive(base::LocalDate d) const;
  bool IsInRange(base::LocalDate d) const;
};

i64 DatePickerDateKey(base::LocalDate d);
// The date of a key; the zero date when the key names no civil date.
base::LocalDate DatePickerDateFromKey(i64 key);

// --- Matchers (which dates are disabled) ---

enum MatcherKind : u8 {
  MatcherNone = 0,
  MatcherWeekdays = 1,
  MatcherInterval = 2,
  MatcherRange = 3,
  MatcherCustom = 4
};

struct Matcher {
  u8 kind = MatcherNone;
  u8 weekdays = 0;  // bit w: weekday w (0 Sunday)
  base::LocalDate before, after;
  base::LocalDate from, to;
  base::LocalDate first, second;  // used when the kind's own date is not set
  bool (*custom)(base::LocalDate) = nullptr;
};

Matcher DateMatcherWeekdays(u8 mask);
Matcher DateMatcherInterval(base::LocalDate before, base::LocalDate after);
Matcher DateMatcherRange(base::LocalDate from, base::LocalDate to);
Matcher DateMatcherCustom(bool (*test)(base::LocalDate));
// Whether d is disabled by the matcher.
bool DateMatcherMatches(const Matcher& m, base::LocalDate d);
// A single day: its start is matched; a range: both ends set and either end matched.
bool MatcherMatches(const Matcher& m, Date date);

// --- Calendar state ---

enum CalendarViewMode : u8 { CalendarViewDays = 0, CalendarViewMonths = 1, CalendarViewYears = 2 };

// Emitted by the state entity when a selection changes (kind 0).
struct CalendarEvent {
  i32 kind = 0;
  Date date;
};

struct CalendarState {
  EntityId self;
  FocusHandle focus = 0;
  u8 viewMode = CalendarViewDays;
  Date selection;
  i32 shownYear = 0;
  i32 shownMonth = 1;
  i32 monthsShown = 1;
  i32 yearPage = 0;
  i32 yearPageCount = 0;
  i32 firstYear = 0;
  i32 lastYear = 0;
  base::LocalDate today;
  Matcher disabled;

  // Listener handlers of the calendar element.
  static void OnDate(CalendarState* s, Ctx* ctx, const ClickEvent* e, u64 key);
  static void OnPrev(CalendarState* s, Ctx* ctx, const ClickEvent* e);
  static void OnNext(CalendarState* s, Ctx* ctx, const ClickEvent* e);
  static void OnMonthToggle(CalendarState* s, Ctx* ctx, const ClickEvent* e);
  static void OnYearToggle(CalendarState* s, Ctx* ctx, const ClickEvent* e);
  static void OnMonth(CalendarState* s, Ctx* ctx, const ClickEvent* e, u64 month);
  static void OnYear(CalendarState* s, Ctx* ctx, const ClickEvent* e, u64 year);
};

// A new state entity initialised for today (invalid without a Ctx or application).
Entity<CalendarState> CalendarStateNew(Ctx* ctx, Date initial);
// Initialises an existing state (not its self id); false for a null state, else whether the
// initial date was applied.
bool CalendarStateInit(CalendarState* s, Ctx* ctx, Date initial);
bool CalendarStateApplyDate(CalendarState* s, Date date);
bool CalendarStateSetDate(CalendarState* s, Date date, Ctx* ctx, bool emit);
// A click on day d; whether the selection is complete afterwards.
bool CalendarStateSelectDate(CalendarState* s, base::LocalDate d, Ctx* ctx, bool emit);
void CalendarStateSetDisabledMatcher(CalendarState* s, Matcher m, Ctx* ctx);
void CalendarStateSetYearRange(CalendarState* s, int first, int last, Ctx* ctx);
void CalendarPrevMonth(CalendarState* s);
void CalendarNextMonth(CalendarState* s);
bool CalendarHasPrevYearPage(const CalendarState* s);
bool CalendarHasNextYearPage(const CalendarState* s);
bool CalendarPrevYearPage(CalendarState* s);
bool CalendarNextYearPage(CalendarState* s);

// The selection rule on two loose dates: 0 when d is disabled (nothing changes), 1 when d started
// a range, 2 when the selection is complete.
int DatePickerSelectDate(bool range, base::LocalDate d, base::LocalDate* start, base::LocalDate* end, const Matcher& m);

}  // namespace vorn
