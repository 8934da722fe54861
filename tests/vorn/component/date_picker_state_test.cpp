// The date picker state: creation, the setters' rules, calendar choices with and without times,
// clearing, presets and the display format, each change counted where the state emits it.

#include "vorn/component/date_picker_state.h"

#include <gtest/gtest.h>

#include <string>

#include "vorn/component/component_test.h"
#include "vorn/headless_components/calendar_date.h"
#include "vorn/runtime/window.h"

namespace vorn::component {
namespace {

// Counts the picker's events and keeps the latest value. The count lets a test prove that a step
// emitted nothing, which the value alone could not show.
struct DpsHeard {
  int events = 0;
  DateTime last;
  static void OnEvent(DpsHeard* h, Ctx*, const DatePickerEvent* e) {
    h->events++;
    h->last = e->value;
  }
};

class DatePickerStates : public ComponentBuildTest {
 protected:
  void SetUp() override {
    ComponentBuildTest::SetUp();
    // No view is drawn in this window (kNoEntity). The tests need it to see where focus went,
    // through w->focusedId.
    w = TestWindowOpen(app, kNoEntity, 300, 200, 1);
    ComponentUseWindow(w);
    heard = EntityNewState<DpsHeard>(app);
  }
  // Every picker made in a test reports to the same listener entity, so H()->events is a running
  // total over all of them and does not start again at 0 for a second picker.
  Entity<DatePickerState> Make(bool range) {
    Entity<DatePickerState> e = DatePickerStateNew(&ctx, range);
    EntitySubscribeRaw(app, e.id, AppGlobalKey<DatePickerEvent>(), Listen(heard, &DpsHeard::OnEvent));
    return e;
  }
  // A click on a day of the state's calendar, as the calendar element reports it.
  void Pick(DatePickerState* s, base::LocalDate d) {
    // The click enters through the calendar's own handler, with the day packed into the listener
    // argument, so the picker learns of it only by way of its calendar. Nothing here writes the
    // picker's date directly.
    CalendarState::OnDate(EntityGet(app, s->calendar), &ctx, nullptr, u64(DatePickerDateKey(d)));
  }
  DpsHeard* H() { return EntityGet(app, heard); }

  Window* w = nullptr;
  Entity<DpsHeard> heard;
};

// The first argument's type picks the overload, so an expected value can be a bare braced list:
// {2026, 1, 5} is read as a date next to a date, {8, 30, 0} as a time next to a time.
bool DpsSame(base::LocalDate a, base::LocalDate b) { return a.year == b.year && a.month == b.month && a.day == b.day; }
bool DpsSame(base::LocalTime a, base::LocalTime b) {
  return a.hour == b.hour && a.minute == b.minute && a.second == b.second;
}

TEST_F(DatePickerStates, ANewRangePicker) {
  DatePickerState* s = EntityGet(app, Make(true));
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(s->date.kind, 1);
  EXPECT_FALSE(LocalDateIsSet(s->date.start));
  EXPECT_EQ(s->numberOfMonths, 1);
  EXPECT_EQ(s->firstDayOfWeek, 0);
  EXPECT_FALSE(s->timeEnabled);
  EXPECT_LT(s->focusHandle, 0);
  CalendarState* cal = EntityGet(app, s->calendar);
  ASSERT_NE(cal, nullptr);
  EXPECT_EQ(cal->selection.kind, 1);  // the calendar selects ranges
  EXPECT_NE(EntityGet(app, s->timeField), nullptr);
  // An empty context and a null one both give an invalid entity instead of a crash, so callers can
  // test the result with Valid().
  Ctx none{};
  EXPECT_FALSE(DatePickerStateNew(&none, false).Valid());
  EXPECT_FALSE(DatePickerStateNew(nullptr, false).Valid());
}

TEST_F(DatePickerStates, SettersBoundTheirValues) {
  DatePickerState* s = EntityGet(app, Make(false));
  // The month count is clamped to 1..12: 0 becomes 1 and 1000000 becomes 12. The calendar's
  // monthsShown follows the picker's value.
  DatePickerStateSetNumberOfMonths(s, 0, &ctx);
  EXPECT_EQ(s->numberOfMonths, 1);
  DatePickerStateSetNumberOfMonths(s, 2, &ctx);
  EXPECT_EQ(EntityGet(app, s->calendar)->monthsShown, 2);
  DatePickerStateSetNumberOfMonths(s, 1000000, &ctx);
  EXPECT_EQ(s->numberOfMonths, 12);
  // The weekday wraps around 7 instead of being clamped: 9 becomes 2, and -1 becomes 6. A bare %
  // would leave -1 negative in C++.
  DatePickerStateSetFirstDayOfWeek(s, -1, &ctx);
  EXPECT_EQ(s->firstDayOfWeek, 6);
  DatePickerStateSetFirstDayOfWeek(s, 9, &ctx);
  EXPECT_EQ(s->firstDayOfWeek, 2);
  // The expected numbers fit pages of 20 years with the end year left out. 2000..2020 is 20 years,
  // one page; 2000..2041 is 41 years, three pages, and 2026 lies 26 years in, on page 1.
  // 2010..2010 holds no year, so it has no pages and the page index stays 0.
  struct Case {
    int from, to, pages, page;
  } cases[] = {{2000, 2020, 1, 0}, {2000, 2041, 3, 1}, {2010, 2010, 0, 0}};
  for (const Case& c : cases) {
    // Set again for each case, because the expected page depends on the shown year and must not
    // depend on what an earlier range did to it.
    EntityGet(app, s->calendar)->shownYear = 2026;
    DatePickerStateSetYearRange(s, c.from, c.to, &ctx);
    CalendarState* cal = EntityGet(app, s->calendar);
    EXPECT_EQ(cal->yearPageCount, c.pages) << c.from << ".." << c.to;
    EXPECT_EQ(cal->yearPage, c.page) << c.from << ".." << c.to;
  }
  DatePickerStateSetDisabledMatcher(s, DateMatcherWeekdays(1), &ctx);
  EXPECT_EQ(EntityGet(app, s->calendar)->disabled.weekdays, 1);
}

TEST_F(DatePickerStates, WithTimesADayClickEmitsAndStaysOpenTheSameDayClosesSilently) {
  Entity<DatePickerState> e = Make(false);
  DatePickerState* s = EntityGet(app, e);
  // Choosing a precision is what turns times on here; a new picker has them off.
  DatePickerStateSetTimePrecision(s, TimePrecision::Minutes);
  s->open = true;
  // With times on, the first click stores and emits the day but leaves the popup open, so a time
  // can still be entered. Clicking the same day again only closes it: the value has not changed,
  // so the count stays at 1.
  Pick(s, {2026, 1, 5});
  EXPECT_TRUE(DpsSame(s->date.start, {2026, 1, 5}));
  EXPECT_TRUE(s->open);
  EXPECT_EQ(H()->events, 1);
  EXPECT_TRUE(DpsSame(H()->last.startDate, {2026, 1, 5}));
  Pick(s, {2026, 1, 5});
  EXPECT_FALSE(s->open);
  EXPECT_EQ(H()->events, 1);
  // A time edit emits the value with its new time.
  TimeFieldEvent te;
  te.time = base::LocalTime{9, 45, 0};
  DatePickerState::OnTimeField(s, &ctx, &te);
  EXPECT_EQ(H()->events, 2);
  EXPECT_TRUE(DpsSame(H()->last.startTime, te.time));
}

TEST_F(DatePickerStates, WithoutTimesADayClickClosesFocusesAndEmits) {
  Entity<DatePickerState> e = Make(false);
  DatePickerState* s = EntityGet(app, e);
  s->open = true;
  Pick(s, {2026, 3, 9});
  EXPECT_TRUE(DpsSame(s->date.start, {2026, 3, 9}));
  EXPECT_FALSE(s->open);
  // Closing by a day click hands focus to the picker's own handle, so the keyboard is back on the
  // trigger.
  EXPECT_EQ(w->focusedId, s->focusHandle);
  EXPECT_EQ(H()->events, 1);
  // A range closes only once both ends are chosen.
  DatePickerState* r = EntityGet(app, Make(true));
  r->open = true;
  // The first end leaves the popup open and emits nothing, so the total stays at the 1 left by the
  // single picker above. The second end closes it and emits one event for the whole range.
  Pick(r, {2026, 3, 9});
  EXPECT_TRUE(r->open);
  EXPECT_EQ(H()->events, 1);
  Pick(r, {2026, 3, 12});
  EXPECT_FALSE(r->open);
  EXPECT_EQ(H()->events, 2);
  EXPECT_TRUE(DpsSame(H()->last.endDate, {2026, 3, 12}));
}

TEST_F(DatePickerStates, ClearOnARangeEmitsTheEmptyValue) {
  DatePickerState* s = EntityGet(app, Make(true));
  DatePickerStateSetTimePrecision(s, TimePrecision::Minutes);
  // The precision is set first, so the default is cut to whole minutes: 8:30:15 is kept as
  // 8:30:00. Both times return to that value when the picker is cleared below.
  DatePickerStateSetDefaultTime(s, {8, 30, 15});
  DatePickerStateSetDateTime(s, DateTime::Range({{2026, 1, 5}, {10, 0, 0}}, {{2026, 1, 9}, {18, 0, 0}}), &ctx);
  EXPECT_TRUE(DpsSame(s->endTime, {18, 0, 0}));
  EXPECT_EQ(H()->events, 0);  // setting a value reports nothing
  s->open = true;
  DatePickerState::OnClear(s, &ctx, nullptr);
  // Clearing empties the dates but not the mode: the picker still selects ranges, and the emitted
  // value is empty yet marked as a range.
  EXPECT_EQ(s->date.kind, 1);
  EXPECT_FALSE(LocalDateIsSet(s->date.start));
  EXPECT_FALSE(LocalDateIsSet(s->date.end));
  EXPECT_TRUE(DpsSame(s->startTime, {8, 30, 0}));
  EXPECT_TRUE(DpsSame(s->endTime, {8, 30, 0}));
  EXPECT_FALSE(s->open);
  EXPECT_EQ(H()->events, 1);
  EXPECT_FALSE(H()->last.IsSome());
  EXPECT_EQ(H()->last.range, 1);
}

TEST_F(DatePickerStates, DisplayFormats) {
  DatePickerState* s = EntityGet(app, Make(false));
  auto Display = [&] {
    base::Str f = DatePickerStateDisplayFormat(arena, s);
    return std::string(f.s, size_t(f.len));
  };
  EXPECT_EQ(Display(), "%Y/%m/%d");
  DatePickerStateSetTimePrecision(s, TimePrecision::Seconds);
  DatePickerStateSetHourCycle(s, HourCycle::H12);
  EXPECT_EQ(Display(), "%Y/%m/%d %I:%M:%S %p");
  DatePickerStateSetTimePrecision(s, TimePrecision::Minutes);
  DatePickerStateSetHourCycle(s, HourCycle::H24);
  EXPECT_EQ(Display(), "%Y/%m/%d %H:%M");
  // An empty format still counts as a custom one, but the date pattern shown is the default.
  DatePickerStateSetDateFormat(s, base::Str(), &ctx);
  EXPECT_EQ(Display(), "%Y/%m/%d");  // a custom format: no time even with times on
  // A negative length takes the custom format away again, so the default pattern returns together
  // with its time part.
  DatePickerStateSetDateFormat(s, base::Str("%d.%m.", -1), &ctx);
  EXPECT_EQ(Display(), "%Y/%m/%d %H:%M");
  DatePickerStateSetDateFormat(s, base::Str("%F"), &ctx);
  EXPECT_EQ(Display(), "%F");
  DatePickerState* r = EntityGet(app, Make(true));
  DatePickerStateSetTimePrecision(r, TimePrecision::Minutes);
  // A range shows dates only, although minutes are on.
  EXPECT_EQ(std::string(DatePickerStateDisplayFormat(arena, r).s), "%Y/%m/%d");
}

TEST_F(DatePickerStates, DefaultTimeKeepsSecondsOnlyWithoutMinutePrecision) {
  DatePickerState* s = EntityGet(app, Make(false));
  DatePickerStateSetDefaultTime(s, {10, 20, 30});
  EXPECT_TRUE(DpsSame(s->defaultTime, {10, 20, 30}));
  EXPECT_TRUE(DpsSame(s->startTime, {10, 20, 30}));
  DatePickerStateSetTimePrecision(s, TimePrecision::Minutes);
  DatePickerStateSetDefaultTime(s, {10, 20, 30});
  EXPECT_TRUE(DpsSame(s->defaultTime, {10, 20, 0}));
  EXPECT_TRUE(DpsSame(s->endTime, {10, 20, 0}));
  // The setter gets no context and only marks the time field as out of date. PushTimeField, which
  // does get one, then copies the time into the field's editor and sets the flag.
  EXPECT_FALSE(s->timeSynced);
  PushTimeField(s, &ctx);
  EXPECT_TRUE(s->timeSynced);
  TimeFieldState* tf = EntityGet(app, s->timeField);
  EXPECT_EQ(tf->editor.time.hour, 10);
  EXPECT_EQ(tf->editor.time.minute, 20);
  DatePickerStateSetTimePrecision(s, TimePrecision::Seconds);
  DatePickerStateSetHourCycle(s, HourCycle::H12);
  DatePickerStateSetDefaultTime(s, {22, 5, 9});
  PushTimeField(s, &ctx);
  // One push carries the precision, the hour cycle and the time together. The 9 seconds survive
  // because the precision was raised before the default was set.
  EXPECT_EQ(tf->editor.precision, TimePrecision::Seconds);
  EXPECT_EQ(tf->editor.hourCycle, HourCycle::H12);
  EXPECT_EQ(tf->editor.time.second, 9);
}

TEST_F(DatePickerStates, PresetsEmitOnce) {
  DatePickerState* s = EntityGet(app, Make(false));
  DateRangePreset withTime =
      DateRangePreset::WithDateTime(base::Str("Launch"), DateTime::Single({{2026, 2, 1}, {9, 0, 0}}));
  // The last argument decides whether the choice is reported: true adds exactly one event, while
  // the call with false further down leaves the count at 2.
  DatePickerStateSelectPreset(s, withTime, &ctx, true);
  EXPECT_EQ(H()->events, 1);
  EXPECT_TRUE(DpsSame(s->date.start, {2026, 2, 1}));
  EXPECT_TRUE(DpsSame(s->startTime, {9, 0, 0}));
  DatePickerStateSelectPreset(s, DateRangePreset::Single(base::Str("Today"), {2026, 1, 5}, 0), &ctx, true);
  EXPECT_EQ(H()->events, 2);
  EXPECT_TRUE(DpsSame(EntityGet(app, s->calendar)->selection.start, {2026, 1, 5}));
  // A preset whose value has no start falls back to its own copies.
  DateRangePreset copy = DateRangePreset::Range(base::Str("Week"), {2026, 1, 5}, {2026, 1, 11}, 0);
  copy.value.start = base::LocalDate{};
  DatePickerStateSelectPreset(s, copy, &ctx, false);
  EXPECT_EQ(H()->events, 2);
  // The picker was made for single dates, but choosing a range preset switches its value to a
  // range.
  EXPECT_EQ(s->date.kind, 1);
  EXPECT_TRUE(DpsSame(s->date.end, {2026, 1, 11}));
}

TEST_F(DatePickerStates, ClosingMovesFocusBackFromInsideThePopup) {
  Entity<DatePickerState> e = Make(false);
  DatePickerState* s = EntityGet(app, e);
  DatePickerState::OnOpenChange(s, &ctx, nullptr, 1);
  EXPECT_TRUE(s->open);
  w->focusedId = s->focusHandle;
  DatePickerState::OnToggle(s, &ctx, nullptr);
  EXPECT_FALSE(s->open);
  EXPECT_EQ(w->focusedId, s->focusHandle);
  DatePickerState::OnDismiss(s, &ctx, nullptr);  // already closed: nothing
  EXPECT_FALSE(s->open);
  // Toggling opens the popup again, so this time the dismissal has something to close.
  DatePickerState::OnToggle(s, &ctx, nullptr);
  DatePickerState::OnDismiss(s, &ctx, nullptr);
  EXPECT_FALSE(s->open);
}

}  // namespace
}  // namespace vorn::component
