// Calendar dates, disabled-date matchers and the calendar state with its selection rules.
// Day arithmetic is civil (days counted from a fixed epoch in the proleptic Gregorian calendar),
// never the C library's local time, so a month's days never depend on the time zone or a clock
// change. Dates that are not civil dates become the zero date before anything indexes by month.

#include "vorn/headless_components/calendar_date.h"

#include "vorn/runtime/focus.h"

namespace vorn {

namespace {

// Holds the calendar's date arithmetic, the disabled-date matchers and the state changes behind
// its clicks. Clicks arrive at the CalendarState handlers, which decode the bound value, change
// selection, shown month, view mode or year page, and notify. Selection changes pass through
// CalendarStateApplyDate, which validates dates, consults the matcher and moves the shown month.
// Comparisons use the year-month-day key, while adding days goes through day counts. The zero date
// stands for "none" throughout, so callers test LocalDateIsSet before relying on a weekday.
constexpr int kCalendarMonthDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
constexpr int kSakamotoOffsets[12] = {0, 3, 2, 5, 0, 3, 5, 1, 4, 6, 2, 4};
constexpr int kCalendarPageYears = 20;
constexpr int kCalendarYearSpan = 50;  // a new state's year range reaches this far either side of today

bool CalendarIsLeapYear(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

// C++ division truncates toward zero, so one is subtracted when the signs differ and a remainder
// exists: -1 / 12 is 0 but must be -1 for month -1 to land in the year before.
int CalendarFloorDiv(int a, int b) { return a / b - ((a % b != 0) && ((a < 0) != (b < 0))); }

// Days since 1970-01-01 of a civil date (the era-based form: 400-year eras of 146097 days).
i64 DaysFromCivil(i64 y, int m, int d) {
  // Years are counted from March, so January and February belong to the year before and a leap day
  // falls at the very end of its year.
  y -= m <= 2;
  i64 era = (y >= 0 ? y : y - 399) / 400;
  i64 yoe = y - era * 400;
  // Day of the March-based year, starting at 0. March is month 0 there; April is month 1 and
  // begins at (153 + 2) / 5 = 31, January is month 10 and begins at 1532 / 5 = 306.
  i64 doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  i64 doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  // The constant moves day 0 to 1970-01-01: that date gives 4 * 146097 + 135080 = 719468, leaving
  // 0.
  return era * 146097 + doe - 719468;
}

// Exact inverse of DaysFromCivil and must change together with it. The 146096 in the era line
// makes the division round down for days before the epoch era.
base::LocalDate CivilFromDays(i64 z) {
  z += 719468;
  i64 era = (z >= 0 ? z : z - 146096) / 146097;
  i64 doe = z - era * 146097;
  // Taking out the leap days first makes division by 365 give the right year, even on the last day
  // of a leap year.
  i64 yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  i64 doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  i64 mp = (5 * doy + 2) / 153;
  int d = int(doy - (153 * mp + 2) / 5 + 1);
  int m = int(mp < 10 ? mp + 3 : mp - 9);
  // January and February were counted with the year before, so one is added back.
  return base::LocalDate{int(yoe + era * 400 + (m <= 2)), m, d};
}

i64 DateKeyOf(base::LocalDate d) { return DatePickerDateKey(d); }

// The named bound wins and the generic first or second field fills in, so a matcher that sets only
// one of the two still works.
base::LocalDate SetDateOr(base::LocalDate own, base::LocalDate shared) { return LocalDateIsSet(own) ? own : shared; }

bool CalendarDisabled(const CalendarState* s, base::LocalDate d) { return DateMatcherMatches(s->disabled, d); }

void CalendarNotify(Ctx* ctx) {
  if (ctx) Notify(ctx);
}

void CalendarEmitSelection(CalendarState* s, Ctx* ctx) {
  // Without a context or a valid self there is no entity to emit from, so a state set up outside
  // CalendarStateNew stays silent until self is filled in.
  if (!ctx || !s->self.Valid()) return;
  CalendarEvent event;
  event.date = s->selection;
  EntityEmit(ctx->app, ctx->window, s->self, event);
}

}  // namespace

// --- Date helpers ---

bool LocalDateIsSet(base::LocalDate d) { return d.year != 0 && d.month != 0 && d.day != 0; }

bool LocalDateEq(base::LocalDate a, base::LocalDate b) {
  return a.year == b.year && a.month == b.month && a.day == b.day;
}

// The gate used before dates are stored or indexed: 2023-02-29 becomes the zero date, while
// 2024-02-29 passes. Years below 1 are refused as well.
base::LocalDate LocalDateOrNone(base::LocalDate d) {
  if (d.year < 1 || d.month < 1 || d.month > 12) return base::LocalDate{};
  if (d.day < 1 || d.day > CalendarDaysInMonth(d.year, d.month)) return base::LocalDate{};
  return d;
}

int CalendarWeekday(int year, int month, int day) {
  // The fallback 0 is also Sunday, so validate the date first when the difference matters.
  if (month < 1 || month > 12 || year < 1) return 0;
  int y = month < 3 ? year - 1 : year;
  // 2024-03-01: 2024 + 506 - 20 + 5 + 2 + 1 = 2518, and 2518 % 7 = 5, Friday. January and February
  // use the previous year because their leap day is still to come.
  int w = (y + y / 4 - y / 100 + y / 400 + kSakamotoOffsets[month - 1] + day) % 7;
  return w < 0 ? w + 7 : w;
}

int CalendarDaysInMonth(int year, int month) {
  if (month < 1 || month > 12) return 0;
  return month == 2 && CalendarIsLeapYear(year) ? 29 : kCalendarMonthDays[month - 1];
}

void CalendarOffsetMonth(int year, int month, int offset, int* outYear, int* outMonth) {
  // Zero-based month count, which may be negative. January 2024 with offset -1 gives c = -1, year
  // 2024 - 1 and month -1 + 12 + 1 = 12.
  int c = month + offset - 1;
  if (outYear) *outYear = year + CalendarFloorDiv(c, 12);
  if (outMonth) *outMonth = c - CalendarFloorDiv(c, 12) * 12 + 1;
}

// Remainder that is never negative: -2 gives 5. Serves both for grid offsets and for normalising a
// first weekday.
int CalendarGridOffset(int value) {
  int r = value % 7;
  return r < 0 ? r + 7 : r;
}

int CalendarGridCells(int offset, int days) {
  int n = offset + days;
  if (n <= 0) return 0;
  // Rounds up to whole weeks: offset 4 with 31 days stays 35, offset 5 with 31 days becomes 42.
  return (n + 6) / 7 * 7;
}

base::LocalDate CalendarAddDays(base::LocalDate d, int days) {
  return CivilFromDays(DaysFromCivil(d.year, d.month, d.day) + days);
}

// --- Selections and keys ---

Date Date::Single(base::LocalDate d) {
  Date date;
  date.start = LocalDateOrNone(d);
  return date;
}

Date Date::Range(base::LocalDate start, base::LocalDate end) {
  Date date;
  date.kind = 1;
  date.start = LocalDateOrNone(start);
  date.end = LocalDateOrNone(end);
  return date;
}

bool Date::IsSome() const { return LocalDateIsSet(start); }

// A range with only a start is "some" but not complete; this difference holds back the selection
// event until the second click.
bool Date::IsComplete() const { return IsSome() && (kind != 1 || LocalDateIsSet(end)); }

bool Date::IsActive(base::LocalDate d) const {
  if (LocalDateIsSet(start) && LocalDateEq(d, start)) return true;
  return kind == 1 && LocalDateIsSet(end) && LocalDateEq(d, end);
}

bool Date::IsInRange(base::LocalDate d) const {
  if (kind != 1 || !LocalDateIsSet(start) || !LocalDateIsSet(end)) return false;
  // Both ends count as inside. A range whose end precedes its start contains no day.
  return DateKeyOf(start) <= DateKeyOf(d) && DateKeyOf(d) <= DateKeyOf(end);
}

// Decimal year, month, day: 2024-03-05 becomes 20240305. For valid dates the keys sort
// chronologically, but their differences are not day counts.
i64 DatePickerDateKey(base::LocalDate d) { return i64(d.year) * 10000 + i64(d.month) * 100 + d.day; }

base::LocalDate DatePickerDateFromKey(i64 key) {
  // The upper limit keeps the year within int before narrowing. Keys that decode to no real day,
  // such as 20240230, end as the zero date below.
  if (key <= 0 || key / 10000 > 0x7fffffff) return base::LocalDate{};
  return LocalDateOrNone(base::LocalDate{int(key / 10000), int((key / 100) % 100), int(key % 100)});
}

// --- Matchers ---

Matcher DateMatcherWeekdays(u8 mask) {
  Matcher m;
  m.kind = MatcherWeekdays;
  m.weekdays = mask;
  return m;
}

Matcher DateMatcherInterval(base::LocalDate before, base::LocalDate after) {
  Matcher m;
  m.kind = MatcherInterval;
  // Both field pairs are filled so the value reads the same whichever pair is looked at.
  m.before = m.first = before;
  m.after = m.second = after;
  return m;
}

Matcher DateMatcherRange(base::LocalDate from, base::LocalDate to) {
  Matcher m;
  m.kind = MatcherRange;
  m.from = m.first = from;
  m.to = m.second = to;
  return m;
}

Matcher DateMatcherCustom(bool (*test)(base::LocalDate)) {
  Matcher m;
  m.kind = MatcherCustom;
  m.custom = test;
  return m;
}

bool DateMatcherMatches(const Matcher& m, base::LocalDate d) {
  switch (m.kind) {
    case MatcherWeekdays:
      // Bit 0 is Sunday and bit 6 Saturday, so mask 0x41 matches weekends. The set check comes
      // first because an invalid date would otherwise count as Sunday.
      return LocalDateIsSet(d) && ((m.weekdays >> CalendarWeekday(d.year, d.month, d.day)) & 1) != 0;
    // Matches outside the bounds: before the first or after the second, with the bounds themselves
    // left free. An unset bound excludes nothing on its side.
    case MatcherInterval: {
      base::LocalDate before = SetDateOr(m.before, m.first);
      if (LocalDateIsSet(before) && DateKeyOf(d) < DateKeyOf(before)) return true;
      base::LocalDate after = SetDateOr(m.after, m.second);
      return LocalDateIsSet(after) && DateKeyOf(d) > DateKeyOf(after);
    }
    // The opposite of the interval: matches from first to last inclusive. An unset bound is open,
    // so with neither bound set this matches every date.
    case MatcherRange: {
      base::LocalDate from = SetDateOr(m.from, m.first);
      if (LocalDateIsSet(from) && DateKeyOf(d) < DateKeyOf(from)) return false;
      base::LocalDate to = SetDateOr(m.to, m.second);
      return !LocalDateIsSet(to) || DateKeyOf(d) <= DateKeyOf(to);
    }
    case MatcherCustom:
      return m.custom && m.custom(d);
    default:
      return false;
  }
}

bool MatcherMatches(const Matcher& m, Date date) {
  // An empty selection never matches, which lets a clearing call through whatever the matcher.
  if (date.kind != 1) return LocalDateIsSet(date.start) && DateMatcherMatches(m, date.start);
  if (!LocalDateIsSet(date.start) || !LocalDateIsSet(date.end)) return false;
  // Only the two ends are tested; a range may span disabled days in between.
  return DateMatcherMatches(m, date.start) || DateMatcherMatches(m, date.end);
}

// --- Calendar state ---

Entity<CalendarState> CalendarStateNew(Ctx* ctx, Date initial) {
  if (!ctx || !ctx->app) return Entity<CalendarState>{kNoEntity};
  Entity<CalendarState> e = EntityNewState<CalendarState>(ctx->app);
  CalendarState* s = EntityGet(ctx->app, e);
  if (!s) return Entity<CalendarState>{kNoEntity};
  // Set before init so the state knows its own entity from the start.
  s->self = e.id;
  CalendarStateInit(s, ctx, initial);
  return e;
}

bool CalendarStateInit(CalendarState* s, Ctx* ctx, Date initial) {
  if (!s) return false;
  s->focus = FocusHandleNew(ctx);
  s->today = LocalDateOrNone(base::DateToday());
  s->shownYear = s->today.year;
  s->shownMonth = s->today.month ? s->today.month : 1;
  s->viewMode = CalendarViewDays;
  s->selection = Date{};
  // Runs after shownYear is set, because the starting page is derived from it. The null context
  // avoids a notification during setup.
  CalendarStateSetYearRange(s, s->today.year - kCalendarYearSpan, s->today.year + kCalendarYearSpan, nullptr);
  return CalendarStateApplyDate(s, initial);
}

bool CalendarStateApplyDate(CalendarState* s, Date date) {
  if (!s) return false;
  date.start = LocalDateOrNone(date.start);
  date.end = LocalDateOrNone(date.end);
  // A refused date returns before anything is written, so selection and shown month stay as they
  // were.
  if (date.kind != 1 && LocalDateIsSet(date.start) && CalendarDisabled(s, date.start)) return false;
  if (date.kind == 1 && MatcherMatches(s->disabled, date)) return false;
  s->selection = date;
  // Clearing the selection leaves the shown month where the user had it.
  if (LocalDateIsSet(date.start)) {
    s->shownYear = date.start.year;
    s->shownMonth = date.start.month;
  }
  return true;
}

// Returns false without event or notification when the date is refused. Unlike
// CalendarStateSelectDate it can emit an incomplete or empty selection.
bool CalendarStateSetDate(CalendarState* s, Date date, Ctx* ctx, bool emit) {
  if (!CalendarStateApplyDate(s, date)) return false;
  if (ctx && emit) CalendarEmitSelection(s, ctx);
  CalendarNotify(ctx);
  return true;
}

bool CalendarStateSelectDate(CalendarState* s, base::LocalDate d, Ctx* ctx, bool emit) {
  if (!s) return false;
  d = LocalDateOrNone(d);
  if (!LocalDateIsSet(d) || CalendarDisabled(s, d)) {
    CalendarNotify(ctx);
    return false;
  }
  Date next;
  if (s->selection.kind != 1) {
    next = Date::Single(d);
  } else {
    const Date& cur = s->selection;
    // The second click closes the range only if a start is waiting and the day is not earlier; the
    // same day twice makes a one-day range. With 10 March waiting, 5 March starts over from the
    // 5th. A complete range also starts over.
    bool extends = LocalDateIsSet(cur.start) && !LocalDateIsSet(cur.end) && DateKeyOf(d) >= DateKeyOf(cur.start);
    next = extends ? Date::Range(cur.start, d) : Date::Range(d, base::LocalDate{});
  }
  CalendarStateApplyDate(s, next);
  // Read from the stored selection, not from next: if the matcher was replaced after the start was
  // picked, ApplyDate may refuse the pair and the old half range stays.
  bool complete = s->selection.IsComplete();
  if (ctx && emit && complete) CalendarEmitSelection(s, ctx);
  CalendarNotify(ctx);
  return complete;
}

void CalendarStateSetDisabledMatcher(CalendarState* s, Matcher m, Ctx* ctx) {
  if (!s) return;
  // The existing selection is not checked again; the new matcher affects later choices and the way
  // days are drawn.
  s->disabled = m;
  CalendarNotify(ctx);
}

void CalendarStateSetYearRange(CalendarState* s, int first, int last, Ctx* ctx) {
  if (!s) return;
  s->firstYear = first;
  s->lastYear = last;
  // The range is half-open and partial pages count: 1974 to 2074 gives (100 + 19) / 20 = 5 pages.
  // An empty or reversed range has none, which blocks paging both ways.
  s->yearPageCount = first < last ? (last - first + kCalendarPageYears - 1) / kCalendarPageYears : 0;
  int page = 0;
  if (s->yearPageCount > 0 && s->shownYear > first) page = (s->shownYear - first) / kCalendarPageYears;
  // Clamped to the last page. In the range above, shown year 2024 gives 50 / 20 = 2, the page from
  // 2014 to 2033.
  s->yearPage = page < s->yearPageCount - 1 ? page : (s->yearPageCount > 0 ? s->yearPageCount - 1 : 0);
  CalendarNotify(ctx);
}

void CalendarPrevMonth(CalendarState* s) {
  // Year and month go in by value, so writing the results back to the same fields does not disturb
  // the calculation.
  if (s) CalendarOffsetMonth(s->shownYear, s->shownMonth, -1, &s->shownYear, &s->shownMonth);
}

void CalendarNextMonth(CalendarState* s) {
  if (s) CalendarOffsetMonth(s->shownYear, s->shownMonth, 1, &s->shownYear, &s->shownMonth);
}

bool CalendarHasPrevYearPage(const CalendarState* s) { return s && s->yearPage > 0; }

bool CalendarHasNextYearPage(const CalendarState* s) { return s && s->yearPage < s->yearPageCount - 1; }

bool CalendarPrevYearPage(CalendarState* s) {
  if (!CalendarHasPrevYearPage(s)) return false;
  s->yearPage--;
  return true;
}

bool CalendarNextYearPage(CalendarState* s) {
  if (!CalendarHasNextYearPage(s)) return false;
  s->yearPage++;
  return true;
}

// The selection rule of CalendarStateSelectDate for callers that hold the two dates themselves.
// Returns 0 when refused, with both dates untouched, 1 when a range has just begun and 2 when the
// selection is complete.
int DatePickerSelectDate(bool range, base::LocalDate d, base::LocalDate* start, base::LocalDate* end,
                         const Matcher& m) {
  if (!start || !end) return 0;
  d = LocalDateOrNone(d);
  if (!LocalDateIsSet(d) || DateMatcherMatches(m, d)) return 0;
  if (!range) {
    *start = d;
    *end = base::LocalDate{};
    return 2;
  }
  if (LocalDateIsSet(*start) && !LocalDateIsSet(*end) && DateKeyOf(d) >= DateKeyOf(*start)) {
    *end = d;
    return 2;
  }
  *start = d;
  *end = base::LocalDate{};
  return 1;
}

// --- Listener handlers ---

void CalendarState::OnDate(CalendarState* s, Ctx* ctx, const ClickEvent*, u64 key) {
  // A key that decodes to no date is refused by the selection but still causes a notification.
  CalendarStateSelectDate(s, DatePickerDateFromKey(i64(key)), ctx, true);
}

void CalendarState::OnPrev(CalendarState* s, Ctx* ctx, const ClickEvent*) {
  if (!s) return;
  // The arrows act on what is visible: months in the day view, pages in the year view. In the
  // month view neither test holds and only the notification remains.
  if (s->viewMode == CalendarViewDays) CalendarPrevMonth(s);
  if (s->viewMode == CalendarViewYears) CalendarPrevYearPage(s);
  CalendarNotify(ctx);
}

void CalendarState::OnNext(CalendarState* s, Ctx* ctx, const ClickEvent*) {
  if (!s) return;
  if (s->viewMode == CalendarViewDays) CalendarNextMonth(s);
  if (s->viewMode == CalendarViewYears) CalendarNextYearPage(s);
  CalendarNotify(ctx);
}

void CalendarState::OnMonthToggle(CalendarState* s, Ctx* ctx, const ClickEvent*) {
  if (!s) return;
  // Clicking the toggle of the open picker closes it; from the year picker it switches straight to
  // months.
  s->viewMode = s->viewMode == CalendarViewMonths ? CalendarViewDays : CalendarViewMonths;
  CalendarNotify(ctx);
}

void CalendarState::OnYearToggle(CalendarState* s, Ctx* ctx, const ClickEvent*) {
  if (!s) return;
  s->viewMode = s->viewMode == CalendarViewYears ? CalendarViewDays : CalendarViewYears;
  CalendarNotify(ctx);
}

void CalendarState::OnMonth(CalendarState* s, Ctx* ctx, const ClickEvent*, u64 month) {
  if (!s) return;
  // A value outside 1 to 12 leaves the month alone, yet the view still returns to the days.
  if (month >= 1 && month <= 12) s->shownMonth = int(month);
  s->viewMode = CalendarViewDays;
  CalendarNotify(ctx);
}

void CalendarState::OnYear(CalendarState* s, Ctx* ctx, const ClickEvent*, u64 year) {
  if (!s) return;
  // The bounds keep the u64 within a positive int. Only the shown year changes; the selection is
  // left as it is.
  if (year >= 1 && year <= 0x7fffffff) s->shownYear = int(year);
  s->viewMode = CalendarViewDays;
  CalendarNotify(ctx);
}

}  // namespace vorn
