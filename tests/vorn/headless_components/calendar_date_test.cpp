// Calendar dates, matchers and the calendar state. Weekdays and day arithmetic are checked
// against the C library's UTC calendar (timegm/gmtime_r), an independent source.

#include "vorn/headless_components/calendar_date.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>

#include "vorn/platform/headless/test_platform.h"

namespace vorn {
namespace {

using base::LocalDate;

// Does no checking, so the tests can also build dates that do not exist, such as 30 February, and
// expect them to be refused.
LocalDate DateOf(int y, int m, int d) { return LocalDate{y, m, d}; }

// Compares field by field, so it also works for the empty date and for dates that are not real.
bool Same(LocalDate a, LocalDate b) { return a.year == b.year && a.month == b.month && a.day == b.day; }

::testing::AssertionResult DateIs(LocalDate got, LocalDate want) {
  // An AssertionResult lets a failed EXPECT_TRUE print both dates instead of just false.
  if (Same(got, want)) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << got.year << "-" << got.month << "-" << got.day << " instead of " << want.year
                                       << "-" << want.month << "-" << want.day;
}

// Gives noon UTC of the date. timegm reads the fields as UTC, so the machine's time zone and its
// clock changes have no influence.
time_t Utc(LocalDate d) {
  struct tm tm = {};
  // struct tm counts years from 1900 and months from 0, so March 2024 becomes 124 and 2. A year
  // before 1900 is negative here.
  tm.tm_year = d.year - 1900;
  tm.tm_mon = d.month - 1;
  tm.tm_mday = d.day;
  tm.tm_hour = 12;
  return timegm(&tm);
}

TEST(CalendarDates, WeekdaysOfKnownDays) {
  struct Case {
    LocalDate d;
    // Weekdays count from Sunday as 0 to Saturday as 6, as tm_wday does, so the two can be
    // compared directly below.
    int weekday;
  } cases[] = {
      {DateOf(2024, 3, 15), 5}, {DateOf(2000, 1, 1), 6}, {DateOf(2026, 2, 1), 0}, {DateOf(1970, 1, 1), 4},
      {DateOf(2024, 2, 29), 4}, {DateOf(1900, 3, 1), 4}, {DateOf(1, 1, 1), 1},
  };
  for (const Case& c : cases) EXPECT_EQ(CalendarWeekday(c.d.year, c.d.month, c.d.day), c.weekday) << c.d.year;
  // Months outside the table give 0 instead of reading past it.
  EXPECT_EQ(CalendarWeekday(2024, 13, 1), 0);
  EXPECT_EQ(CalendarWeekday(2024, 0, 1), 0);
}

TEST(CalendarDates, WeekdaysAndDaySumsAgreeWithTheCLibraryOverCenturies) {
  // Starting in 1899 takes the run across 1900 and 2100, which are not leap years, as well as
  // 2000, which is.
  LocalDate start = DateOf(1899, 12, 25);
  // The step of 37 days moves the weekday on by 2 each time, so all seven come up. The last n is
  // 73186, which falls in May 2100.
  for (int n = 0; n < 200 * 366; n += 37) {
    LocalDate d = CalendarAddDays(start, n);
    // n is widened before the multiplication, because 73186 days are over six thousand million
    // seconds, too many for a 32-bit int.
    time_t t = Utc(start) + time_t(n) * 86400;
    struct tm tm;
    ASSERT_NE(gmtime_r(&t, &tm), nullptr);
    // An ASSERT ends the run at the first wrong day, so one mistake does not repeat through nearly
    // two thousand samples.
    ASSERT_TRUE(DateIs(d, DateOf(tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday))) << n;
    ASSERT_EQ(CalendarWeekday(d.year, d.month, d.day), tm.tm_wday) << n;
  }
  // Negative sums must borrow from the month before: a leap February here, a January of 31 days in
  // the next line.
  EXPECT_TRUE(DateIs(CalendarAddDays(DateOf(2024, 3, 1), -1), DateOf(2024, 2, 29)));
  EXPECT_TRUE(DateIs(CalendarAddDays(DateOf(2026, 2, 1), -3), DateOf(2026, 1, 29)));
}

TEST(CalendarDates, MonthLengthsAndLeapYears) {
  struct Case {
    // A month outside 1 to 12 has 0 days, which also lets a length check refuse it. 1900 and 2100
    // have 28 days in February because they divide by 100 but not by 400.
    int year, month, days;
  } cases[] = {
      {2000, 2, 29},  {2024, 2, 29}, {1900, 2, 28}, {2023, 2, 28}, {2023, 1, 31}, {2023, 4, 30},
      {2023, 12, 31}, {2100, 2, 28}, {2400, 2, 29}, {2023, 13, 0}, {2023, 0, 0},  {2023, -1, 0},
  };
  for (const Case& c : cases) EXPECT_EQ(CalendarDaysInMonth(c.year, c.month), c.days) << c.year << "-" << c.month;
}

TEST(CalendarDates, MonthOffsetsGoBothWays) {
  struct Case {
    // Counted in months from year 0, March 2024 is 2024 * 12 + 2 = 24290; less 15 that is 24275,
    // which is 2022 * 12 + 11, so December 2022.
    int year, month, offset, wantYear, wantMonth;
  } cases[] = {
      {2024, 12, 1, 2025, 1},  {2024, 1, -1, 2023, 12}, {2024, 3, -15, 2022, 12}, {2024, 5, 0, 2024, 5},
      {2024, 11, 14, 2026, 1}, {2024, 1, -12, 2023, 1}, {2024, 1, -13, 2022, 12},
  };
  for (const Case& c : cases) {
    // Zero is neither a wanted year nor a wanted month, so an output that was never written fails
    // the check.
    int y = 0, m = 0;
    CalendarOffsetMonth(c.year, c.month, c.offset, &y, &m);
    EXPECT_EQ(y, c.wantYear) << c.offset;
    EXPECT_EQ(m, c.wantMonth) << c.offset;
  }
}

TEST(CalendarDates, GridCellsAndOffsets) {
  struct Case {
    // The cells are the offset plus the days, rounded up to whole weeks: 5 + 31 = 36 gives 42. A
    // sum of 0 or less gives none, so -3 + 2 gives 0 while -3 + 4 gives 7.
    int offset, days, cells;
  } cases[] = {{5, 31, 42}, {0, 28, 28}, {1, 28, 35}, {6, 30, 42}, {0, 0, 0}, {-3, 2, 0}, {-3, 4, 7}};
  for (const Case& c : cases) EXPECT_EQ(CalendarGridCells(c.offset, c.days), c.cells) << c.offset << "," << c.days;
  // Offsets wrap into 0 to 6 from both sides. A plain C++ remainder would leave -1 negative.
  EXPECT_EQ(CalendarGridOffset(-1), 6);
  EXPECT_EQ(CalendarGridOffset(-8), 6);
  EXPECT_EQ(CalendarGridOffset(8), 1);
  EXPECT_EQ(CalendarGridOffset(0), 0);
}

TEST(CalendarDates, KeysRoundTripOrderAndRefuseNonDates) {
  EXPECT_TRUE(DateIs(DatePickerDateFromKey(DatePickerDateKey(DateOf(2024, 12, 31))), DateOf(2024, 12, 31)));
  // The key is year * 10000 + month * 100 + day, so comparing keys as numbers compares the dates.
  EXPECT_EQ(DatePickerDateKey(DateOf(2024, 12, 31)), 20241231);
  // The year outweighs the month: 20240201 is below 20250131 although February comes after
  // January.
  EXPECT_LT(DatePickerDateKey(DateOf(2024, 2, 1)), DatePickerDateKey(DateOf(2025, 1, 31)));
  EXPECT_LT(DatePickerDateKey(DateOf(2024, 1, 31)), DatePickerDateKey(DateOf(2024, 2, 1)));
  EXPECT_TRUE(DateIs(DatePickerDateFromKey(20240229), DateOf(2024, 2, 29)));
  // Each of these must decode to the empty date: months 13 and 0, days past the month's end, day
  // 0, zero itself and a negative key.
  for (i64 bad : {i64(20241301), i64(20240230), i64(20230229), i64(20240100), i64(20240001), i64(0), i64(-20240101)})
    EXPECT_TRUE(DateIs(DatePickerDateFromKey(bad), LocalDate{})) << bad;
}

TEST(CalendarDates, SelectionsAnswerActiveAndInRange) {
  Date range = Date::Range(DateOf(2024, 1, 10), DateOf(2024, 1, 20));
  EXPECT_TRUE(range.IsSome());
  EXPECT_TRUE(range.IsComplete());
  EXPECT_TRUE(range.IsActive(DateOf(2024, 1, 20)));
  // Active means being one of the two ends; a day between them is only in range.
  EXPECT_FALSE(range.IsActive(DateOf(2024, 1, 15)));
  EXPECT_TRUE(range.IsInRange(DateOf(2024, 1, 10)));
  EXPECT_TRUE(range.IsInRange(DateOf(2024, 1, 20)));
  EXPECT_FALSE(range.IsInRange(DateOf(2024, 1, 21)));
  // A range without an end holds no day yet, not even its own start.
  Date half = Date::Range(DateOf(2024, 1, 10), LocalDate{});
  EXPECT_FALSE(half.IsComplete());
  EXPECT_FALSE(half.IsInRange(DateOf(2024, 1, 10)));
  // A single date is complete as soon as it is set, but it is never a range, so even its own day
  // is not in range.
  Date single = Date::Single(DateOf(2024, 1, 10));
  EXPECT_TRUE(single.IsComplete());
  EXPECT_FALSE(single.IsInRange(DateOf(2024, 1, 10)));
  // A day past its month is no date at all.
  EXPECT_FALSE(Date::Single(DateOf(2024, 2, 30)).IsSome());
  EXPECT_FALSE(Date{}.IsSome());
}

// --- Matchers ---

bool IsThirteenth(LocalDate d) { return d.day == 13; }

TEST(DateMatchers, EachKindDisablesItsDates) {
  // Bit n stands for weekday n, so 0x41 has bits 0 and 6, Sunday and Saturday.
  Matcher weekend = DateMatcherWeekdays(0x41);
  // An interval disables what lies outside its two dates, and a range what lies inside them. The
  // ends count as inside for both, so 10 January is free under the interval and disabled under the
  // range.
  Matcher interval = DateMatcherInterval(DateOf(2024, 1, 10), DateOf(2024, 1, 20));
  Matcher range = DateMatcherRange(DateOf(2024, 1, 10), DateOf(2024, 1, 20));
  Matcher custom = DateMatcherCustom(&IsThirteenth);
  struct Case {
    const Matcher* m;
    LocalDate d;
    bool disabled;
  } cases[] = {
      {&weekend, DateOf(2024, 1, 6), true},    {&weekend, DateOf(2024, 1, 7), true},
      {&weekend, DateOf(2024, 1, 8), false},   {&weekend, DateOf(2024, 1, 12), false},
      {&interval, DateOf(2024, 1, 9), true},   {&interval, DateOf(2024, 1, 21), true},
      {&interval, DateOf(2024, 1, 10), false}, {&interval, DateOf(2024, 1, 20), false},
      {&interval, DateOf(2024, 1, 15), false}, {&range, DateOf(2024, 1, 9), false},
      {&range, DateOf(2024, 1, 10), true},     {&range, DateOf(2024, 1, 20), true},
      {&range, DateOf(2024, 1, 21), false},    {&custom, DateOf(2024, 5, 13), true},
      {&custom, DateOf(2024, 5, 14), false},
  };
  for (const Case& c : cases) EXPECT_EQ(DateMatcherMatches(*c.m, c.d), c.disabled) << int(c.m->kind) << " " << c.d.day;
  // Without a kind, or with a null function, a matcher disables nothing; the null must be caught
  // before the call.
  EXPECT_FALSE(DateMatcherMatches(Matcher{}, DateOf(2024, 1, 1)));
  EXPECT_FALSE(DateMatcherMatches(DateMatcherCustom(nullptr), DateOf(2024, 1, 13)));
}

TEST(DateMatchers, SharedDatesStandInForUnsetOwnDates) {
  Matcher interval;
  // Filled in by hand, so only the kind and the two shared dates are set and the matcher has to
  // fall back on them.
  interval.kind = MatcherInterval;
  interval.first = DateOf(2024, 1, 10);
  interval.second = DateOf(2024, 1, 20);
  EXPECT_TRUE(DateMatcherMatches(interval, DateOf(2024, 1, 9)));
  EXPECT_TRUE(DateMatcherMatches(interval, DateOf(2024, 1, 21)));
  EXPECT_FALSE(DateMatcherMatches(interval, DateOf(2024, 1, 15)));
  // A missing end leaves the range open on that side: everything from 10 January on is disabled,
  // however late.
  Matcher openEnded = DateMatcherRange(DateOf(2024, 1, 10), LocalDate{});
  EXPECT_TRUE(DateMatcherMatches(openEnded, DateOf(2099, 1, 1)));
  EXPECT_FALSE(DateMatcherMatches(openEnded, DateOf(2024, 1, 9)));
  Matcher upTo = DateMatcherRange(LocalDate{}, DateOf(2024, 1, 10));
  EXPECT_TRUE(DateMatcherMatches(upTo, DateOf(1999, 1, 1)));
}

TEST(DateMatchers, SelectionsMatchThroughTheirEnds) {
  Matcher weekend = DateMatcherWeekdays(0x41);
  // The cases here are a disabled day, an empty selection, which never matches, and then ranges.
  EXPECT_TRUE(MatcherMatches(weekend, Date::Single(DateOf(2024, 1, 6))));
  EXPECT_FALSE(MatcherMatches(weekend, Date{}));
  EXPECT_FALSE(MatcherMatches(weekend, Date::Range(DateOf(2024, 1, 6), LocalDate{})));  // a half range never
  // One disabled end is enough: 8 January is a Monday, but the 13th is a Saturday.
  EXPECT_TRUE(MatcherMatches(weekend, Date::Range(DateOf(2024, 1, 8), DateOf(2024, 1, 13))));
  EXPECT_FALSE(MatcherMatches(weekend, Date::Range(DateOf(2024, 1, 5), DateOf(2024, 1, 8))));  // only the ends count
}

// --- Calendar state ---

// Counts the calendar events an observed state emits.
struct EventCounter {
  int events = 0;
  Date last;
  // The counter is never shown in a window, so there is no element to return.
  static El* Render(EventCounter*, Ctx*) { return nullptr; }
  static void OnEvent(EventCounter* c, Ctx*, const CalendarEvent* e) {
    c->events++;
    // The date is copied out, so it can be read after the event itself is gone.
    c->last = e->date;
  }
};

// The context carries the app but no window, so the state is driven through its functions and
// handlers alone. Entities are looked up by handle at each use.
class CalendarStates : public ::testing::Test {
 protected:
  void SetUp() override {
    app = TestAppNew();
    ctx.app = app;
    counter = EntityNew<EventCounter>(app);
    // A range with two empty dates puts the state in range mode with nothing picked yet.
    state = CalendarStateNew(&ctx, Date::Range(LocalDate{}, LocalDate{}));
    // Subscribed once the state exists, so the count covers only what the tests do to it.
    EntitySubscribeRaw(app, state.id, AppGlobalKey<CalendarEvent>(), Listen(counter, &EventCounter::OnEvent));
  }
  void TearDown() override { TestAppFree(app); }
  CalendarState* S() { return EntityGet(app, state); }
  int Events() { return EntityGet(app, counter)->events; }
  App* app = nullptr;
  Ctx ctx;
  Entity<EventCounter> counter;
  Entity<CalendarState> state;
};

TEST_F(CalendarStates, ARangeIsPickedByClicksAndEmitsWhenComplete) {
  struct Step {
    // The first click sets the start and the next one the end. A click on a complete range begins
    // a new one, so 5 after 10 to 12 leaves start 5 and no end.
    int day;
    bool complete;
    int start, end;  // days of January 2024; 0 none
  } steps[] = {{10, false, 10, 0}, {12, true, 10, 12}, {5, false, 5, 0}, {7, true, 5, 7}, {20, false, 20, 0}};
  int completes = 0;
  for (const Step& st : steps) {
    EXPECT_EQ(CalendarStateSelectDate(S(), DateOf(2024, 1, st.day), &ctx, true), st.complete) << st.day;
    EXPECT_EQ(S()->selection.start.day, st.start);
    EXPECT_EQ(S()->selection.end.day, st.end);
    completes += st.complete;
    // Events must keep pace with completed ranges, so a click that only sets a start emits
    // nothing.
    EXPECT_EQ(Events(), completes);
  }
  EXPECT_EQ(S()->shownMonth, 1);
  EXPECT_EQ(S()->shownYear, 2024);
  // The last click, on the 20th, began a range without an event, so the last event is still the
  // one for 5 to 7.
  EXPECT_EQ(EntityGet(app, counter)->last.end.day, 7);
}

TEST_F(CalendarStates, ADisabledDayIsRefusedAndSingleModeReplaces) {
  // Setting a single date also takes the state out of range mode. The final false keeps this call
  // from emitting, as the count of 0 below confirms.
  CalendarStateSetDate(S(), Date::Single(DateOf(2024, 1, 9)), &ctx, false);
  CalendarStateSetDisabledMatcher(S(), DateMatcherWeekdays(0x41), &ctx);
  EXPECT_TRUE(DateIs(S()->selection.start, DateOf(2024, 1, 9)));  // not re-checked by the new matcher
  // 6 January 2024 is a Saturday. A refused click leaves the selection alone and emits nothing.
  EXPECT_FALSE(CalendarStateSelectDate(S(), DateOf(2024, 1, 6), &ctx, true));
  EXPECT_TRUE(DateIs(S()->selection.start, DateOf(2024, 1, 9)));
  EXPECT_EQ(Events(), 0);
  // A Monday is allowed; in single mode one click replaces the date, completes the selection and
  // moves the shown month to March.
  EXPECT_TRUE(CalendarStateSelectDate(S(), DateOf(2024, 3, 4), &ctx, true));
  EXPECT_TRUE(DateIs(S()->selection.start, DateOf(2024, 3, 4)));
  EXPECT_EQ(S()->shownMonth, 3);
  EXPECT_EQ(Events(), 1);
  // Applying a disabled single day or a range with a disabled end is refused; a half range is not.
  EXPECT_FALSE(CalendarStateApplyDate(S(), Date::Single(DateOf(2024, 1, 7))));
  EXPECT_FALSE(CalendarStateApplyDate(S(), Date::Range(DateOf(2024, 1, 8), DateOf(2024, 1, 13))));
  // Accepted although the 13th is a Saturday, because the matcher ignores a range without an end.
  // A user halfway through a pick is therefore not blocked here.
  EXPECT_TRUE(CalendarStateApplyDate(S(), Date::Range(DateOf(2024, 1, 13), LocalDate{})));
  EXPECT_FALSE(CalendarStateSelectDate(S(), DateOf(2024, 2, 30), &ctx, true));  // not a date
}

TEST_F(CalendarStates, ANewStateShowsTodayOnPageTwoOfFive) {
  LocalDate today = base::DateToday();
  EXPECT_TRUE(DateIs(S()->today, today));
  EXPECT_EQ(S()->shownYear, today.year);
  EXPECT_EQ(S()->shownMonth, today.month);
  // The years reach 50 to each side of today. At 20 years a page, today's year lies at 50 / 20,
  // which is page 2 counted from 0.
  EXPECT_EQ(S()->firstYear, today.year - 50);
  EXPECT_EQ(S()->lastYear, today.year + 50);
  EXPECT_EQ(S()->yearPage, 2);
  EXPECT_EQ(S()->yearPageCount, 5);
  EXPECT_EQ(S()->viewMode, CalendarViewDays);
  EXPECT_LT(S()->focus, 0);  // a focus handle of its own
  EXPECT_EQ(S()->self, state.id);
  // A null context gives an invalid handle and a null state gives false, instead of a crash.
  EXPECT_FALSE(CalendarStateNew(nullptr, Date{}).Valid());
  EXPECT_FALSE(CalendarStateInit(nullptr, &ctx, Date{}));
}

TEST_F(CalendarStates, YearPagesStayInsideTheirRange) {
  struct Case {
    // The page count is the difference of the years over 20, rounded up, so 2000 to 2021 gives 2
    // and a range of one year gives 0. The page is that of the shown year, held within the range:
    // 2200 gives the last page, 4.
    int first, last, shown, count, page;
  } cases[] = {{2000, 2100, 2026, 5, 1}, {2000, 2100, 1990, 5, 0}, {2000, 2100, 2200, 5, 4},
               {2000, 2000, 2000, 0, 0}, {2000, 2019, 2019, 1, 0}, {2000, 2021, 2021, 2, 1}};
  for (const Case& c : cases) {
    // Has to come before the range is set, because the page is worked out from the shown year at
    // that moment.
    S()->shownYear = c.shown;
    CalendarStateSetYearRange(S(), c.first, c.last, &ctx);
    EXPECT_EQ(S()->yearPageCount, c.count) << c.first << ".." << c.last;
    EXPECT_EQ(S()->yearPage, c.page) << c.shown;
  }
  CalendarStateSetYearRange(S(), 2000, 2059, &ctx);  // 3 pages
  S()->yearPage = 0;
  // At either end the step returns false and leaves the page where it is, so the count of steps
  // below ends on page 2.
  EXPECT_FALSE(CalendarPrevYearPage(S()));
  EXPECT_TRUE(CalendarNextYearPage(S()));
  EXPECT_TRUE(CalendarNextYearPage(S()));
  EXPECT_FALSE(CalendarNextYearPage(S()));
  EXPECT_EQ(S()->yearPage, 2);
  EXPECT_TRUE(CalendarHasPrevYearPage(S()));
  EXPECT_FALSE(CalendarHasNextYearPage(S()));
}

TEST_F(CalendarStates, HandlersMoveMonthsPagesAndModes) {
  // December is chosen so that the next month has to carry into the year, and the previous one
  // back again.
  S()->shownYear = 2024;
  S()->shownMonth = 12;
  CalendarState::OnNext(S(), &ctx, nullptr);
  EXPECT_EQ(S()->shownYear, 2025);
  EXPECT_EQ(S()->shownMonth, 1);
  CalendarState::OnPrev(S(), &ctx, nullptr);
  EXPECT_EQ(S()->shownMonth, 12);
  CalendarState::OnMonthToggle(S(), &ctx, nullptr);
  EXPECT_EQ(S()->viewMode, CalendarViewMonths);
  CalendarState::OnNext(S(), &ctx, nullptr);  // nothing in month mode
  EXPECT_EQ(S()->shownMonth, 12);
  // Picking a month also returns to the day view.
  CalendarState::OnMonth(S(), &ctx, nullptr, 3);
  EXPECT_EQ(S()->shownMonth, 3);
  EXPECT_EQ(S()->viewMode, CalendarViewDays);
  CalendarState::OnYearToggle(S(), &ctx, nullptr);
  EXPECT_EQ(S()->viewMode, CalendarViewYears);
  // The year range is built around today, so the page is compared with its earlier value and not
  // with a fixed number.
  int page = S()->yearPage;
  CalendarState::OnNext(S(), &ctx, nullptr);
  EXPECT_EQ(S()->yearPage, page + 1);
  CalendarState::OnYearToggle(S(), &ctx, nullptr);
  EXPECT_EQ(S()->viewMode, CalendarViewDays);
  CalendarState::OnYear(S(), &ctx, nullptr, 1999);
  EXPECT_EQ(S()->shownYear, 1999);
  CalendarState::OnMonth(S(), &ctx, nullptr, 13);  // not a month: the shown month stays
  EXPECT_EQ(S()->shownMonth, 3);
  // The argument is a date key, so 20240115 has to be decoded to 15 January before it is selected.
  CalendarState::OnDate(S(), &ctx, nullptr, 20240115);
  EXPECT_EQ(S()->selection.start.day, 15);
}

TEST(DatePickerSelectDate, LooseDatesFollowTheSameRule) {
  Matcher weekend = DateMatcherWeekdays(0x41);
  // The caller owns both dates and they carry over between calls; together they tell whether a
  // range is half picked or complete.
  LocalDate start, end;
  // The result is 0 when refused, 1 when only a start is set and 2 when the selection is complete.
  EXPECT_EQ(DatePickerSelectDate(true, DateOf(2024, 1, 10), &start, &end, weekend), 1);
  EXPECT_EQ(DatePickerSelectDate(true, DateOf(2024, 1, 6), &start, &end, weekend), 0);
  EXPECT_TRUE(DateIs(start, DateOf(2024, 1, 10)));
  EXPECT_EQ(DatePickerSelectDate(true, DateOf(2024, 1, 12), &start, &end, weekend), 2);
  EXPECT_TRUE(DateIs(end, DateOf(2024, 1, 12)));
  // The range was complete, so this click starts a new one and has to clear the old end.
  EXPECT_EQ(DatePickerSelectDate(true, DateOf(2024, 1, 11), &start, &end, weekend), 1);
  EXPECT_TRUE(DateIs(end, LocalDate{}));
  EXPECT_EQ(DatePickerSelectDate(false, DateOf(2024, 1, 15), &start, &end, weekend), 2);
  EXPECT_TRUE(DateIs(start, DateOf(2024, 1, 15)));
  // A null start is refused with 0 and nothing is written.
  EXPECT_EQ(DatePickerSelectDate(false, DateOf(2024, 1, 15), nullptr, &end, weekend), 0);
}

// Runs in a fresh process (the death-test child), where today is read for the first time.
[[noreturn]] void PinnedTodayReachesANewState() {
  // Must come before anything in the process asks for today.
  setenv("VORN_TODAY", "2026-02-14", 1);
  App* app = TestAppNew();
  Ctx ctx{app, nullptr, nullptr, kNoEntity, 0};
  CalendarState* s = EntityGet(app, CalendarStateNew(&ctx, Date{}));
  // The null check comes first because the rest reads through the pointer. The years are 2026 less
  // and plus 50.
  bool ok = s && Same(s->today, DateOf(2026, 2, 14)) && s->shownYear == 2026 && s->shownMonth == 2 &&
            s->firstYear == 1976 && s->lastYear == 2076 && s->yearPage == 2;
  TestAppFree(app);
  // The parent process sees only the exit status, so the outcome is passed through it.
  std::exit(ok ? 0 : 1);
}

TEST(CalendarToday, PinnedByTheEnvironment) {
  // The threadsafe style starts the test binary again for the child. A plain fork would inherit a
  // today already read by the tests before, and the variable would come too late.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(PinnedTodayReachesANewState(), ::testing::ExitedWithCode(0), "");
}

}  // namespace
}  // namespace vorn
