#pragma once
// The themed month calendar over the kit's headless calendar: the kit builds the header, the
// weekday headings and the day, month or year grids with their ids, listeners and selection
// rules; this builder chooses the sizes, frames the calendar and dresses every item through
// ThemedCalendarItem (the same renderer themes the date picker's popup calendar).
//   Calendar::New ── setters ── IntoEl ── state: vorn::Calendar builder ── ThemedCalendarItem
//                                       └─ no state: vorn::Calendar::New (options, no listeners)

#include "vorn/base/str.h"
#include "vorn/component/builder.h"
#include "vorn/elements/style.h"
#include "vorn/headless_components/calendar.h"
#include "vorn/headless_components/calendar_date.h"
#include "vorn/runtime/app.h"

namespace vorn::component {

// The most months a calendar shows side by side.
constexpr int kCalendarMaxMonths = 12;

// The eight listener slots of the kit calendar options that a calendar without state passes on.
struct CalendarEvents {
  Listener onDate, onPrev, onNext, onMonthToggle, onYearToggle, onMonth, onYear, onDay;
};

struct Calendar {
  CalendarEvents events;
  base::Arena* arena = nullptr;
  Ctx* ctx = nullptr;
  i32 year = 2026, month = 1, day = 1;
  i32 selectionYear = 0, selectionMonth = 0;  // 0: the shown one
  i32 rangeEndYear = 0, rangeEndMonth = 0, rangeEndDay = 0;
  UiSize size;
  i32 numberOfMonths = 1;
  u8 view = CalendarViewDays;
  i32 yearFrom = 0, yearTo = 0, yearPageStart = 0;
  Matcher disabledMatcher;
  Entity<CalendarState> state{kNoEntity};
  i32 firstDayOfWeek = 0;
  Style style;
  u32 styleMask = 0;
  bool bare = false;

  static Calendar* New(Ctx* ctx);
  static Calendar* New(Ctx* ctx, Entity<CalendarState> state);

  Calendar* Year(int y);
  Calendar* Month(int m);
  Calendar* Day(int d);
  // Year 0 or month 0 keeps the shown one; the day is the same field as Day's.
  Calendar* Selection(int y, int m, int d);
  Calendar* RangeEnd(int y, int m, int d);
  Calendar* WithSize(UiSize s);
  Calendar* NumberOfMonths(int n);  // below 2 stores 1, above kCalendarMaxMonths that many
  Calendar* FirstDayOfWeek(int d);  // modulo 7 into 0..6
  Calendar* View(u8 v);
  Calendar* YearRange(int from, int to, int pageStart);
  Calendar* DisabledMatcher(Matcher m);
  Calendar* Bare();
  Calendar* Refine(const Style& s, u32 mask);
  El* IntoEl();
};

// The calendar's width in points: per month 220 small, 304 large, 248 otherwise, 24 less bare.
f32 CalendarWidth(UiSize size, bool bare, int months);
// The side of a day cell: 1.75 rem small, 2.5 rem large, 2 rem otherwise.
f32 CalendarCellSize(const Ctx* ctx, UiSize size);

// Themes one item of a kit calendar; `data` is the Calendar builder whose size and month count
// it reads. Returns the item.
El* ThemedCalendarItem(void* data, Ctx* ctx, El* item, const CalendarItemState& state);

}  // namespace vorn::component
