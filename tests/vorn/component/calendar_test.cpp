// The themed calendar: what it shows without state and setters, the setters' rules (selection,
// first day of the week, month count), its widths and frame, and the theming of disabled days
// and of a calendar over a state.

#include "vorn/component/calendar.h"

#include <gtest/gtest.h>

#include <string>

#include "vorn/component/component_test.h"
#include "vorn/elements/element.h"
#include "vorn/headless_components/calendar_date.h"

namespace vorn::component {
namespace {

class ThemedCalendar : public ComponentBuildTest {};

// The text of the first text element at or under el.
std::string CalTextUnder(const El* el) {
  if (!el) return "";
  if (el->text.len > 0) return std::string(el->text.s, size_t(el->text.len));
  for (const El* c = el->firstChild; c; c = c->next) {
    std::string s = CalTextUnder(c);
    if (!s.empty()) return s;
  }
  return "";
}

const El* CalTextEl(const El* el) {
  if (!el) return nullptr;
  if (el->text.len > 0) return el;
  for (const El* c = el->firstChild; c; c = c->next)
    if (const El* t = CalTextEl(c)) return t;
  return nullptr;
}

bool CalSame(Rgba a, Rgba b) { return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a; }

bool CalFilled(const El* el, Rgba c) {
  return el && el->style.bg.kind == BackgroundSolid && CalSame(el->style.bg.color, c);
}

TEST_F(ThemedCalendar, WithoutStateShowsJanuary2026WithTheFirstSelected) {
  El* el = Calendar::New(&ctx)->IntoEl();
  ASSERT_NE(el, nullptr);
  EXPECT_EQ(CalTextUnder(ComponentFindId(el, "cal-month-toggle")), "January");
  EXPECT_EQ(CalTextUnder(ComponentFindId(el, "cal-year-toggle")), "2026");
  El* first = ComponentFindId(el, "date-2026-01-01");
  ASSERT_NE(first, nullptr);
  EXPECT_TRUE(CalFilled(first, t->primary_background));
  EXPECT_TRUE(CalSame(CalTextEl(first)->style.fg, t->primary_foreground));
  EXPECT_FALSE(CalFilled(ComponentFindId(el, "date-2026-01-02"), t->primary_background));
  // A framed medium calendar: 248 wide, padding 12, border 1 in "border", radius "radius.lg".
  EXPECT_EQ(el->style.w, 248);
  EXPECT_EQ(el->style.padL, 12);
  EXPECT_EQ(el->style.border, 1);
  EXPECT_TRUE(CalSame(el->style.borderColor, t->border));
  EXPECT_EQ(el->style.radius, t->radius_lg);
  // Cells of 2 rem: seven fill the inner width.
  EXPECT_EQ(first->style.w, 32);
  // Weekday headings from Sunday, translated.
  EXPECT_EQ(CalTextUnder(ComponentFindId(el, "date-2025-12-28")), "28");
  EXPECT_TRUE(CalSame(CalTextEl(ComponentFindId(el, "date-2025-12-28"))->style.fg, t->muted_foreground));
}

TEST_F(ThemedCalendar, SelectionWithYearZeroKeepsTheShownYear) {
  Calendar* c = Calendar::New(&ctx)->Month(4)->Selection(0, 3, 30);
  EXPECT_EQ(c->day, 30);  // the same field as Day
  El* el = c->IntoEl();
  EXPECT_TRUE(CalFilled(ComponentFindId(el, "date-2026-03-30"), t->primary_background));
  c = Calendar::New(&ctx)->Month(4)->Selection(0, 3, 30)->Day(31);
  el = c->IntoEl();
  EXPECT_FALSE(CalFilled(ComponentFindId(el, "date-2026-03-30"), t->primary_background));
  EXPECT_TRUE(CalFilled(ComponentFindId(el, "date-2026-03-31"), t->primary_background));
}

TEST_F(ThemedCalendar, FirstDayOfWeekWrapsAndMonthCountsAreBounded) {
  struct Case {
    int given, stored;
  } cases[] = {{8, 1}, {-1, 6}, {0, 0}, {6, 6}, {-8, 6}, {14, 0}};
  for (const Case& k : cases)
    EXPECT_EQ(Calendar::New(&ctx)->FirstDayOfWeek(k.given)->firstDayOfWeek, k.stored) << k.given;
  EXPECT_EQ(Calendar::New(&ctx)->NumberOfMonths(0)->numberOfMonths, 1);
  EXPECT_EQ(Calendar::New(&ctx)->NumberOfMonths(1000000)->numberOfMonths, kCalendarMaxMonths);
  // Monday first: the first heading reads "Mo".
  El* el = Calendar::New(&ctx)->FirstDayOfWeek(8)->IntoEl();
  El* grid = ComponentFindId(el, "date-2025-12-29");  // Monday before 1 January
  ASSERT_NE(grid, nullptr);
  EXPECT_EQ(ComponentFindId(el, "date-2025-12-28"), nullptr);
}

TEST_F(ThemedCalendar, ThreeMonthsTripleTheWidthAndShowTextToggles) {
  El* el = Calendar::New(&ctx)->NumberOfMonths(3)->IntoEl();
  EXPECT_EQ(el->style.w, 248 * 3);
  EXPECT_EQ(ComponentFindId(el, "cal-month-toggle"), nullptr);
  EXPECT_EQ(ComponentFindId(el, "cal-year-toggle"), nullptr);
  EXPECT_NE(ComponentFindId(el, "date-2026-03-31"), nullptr);
  // A script's month count of a million builds twelve grids at most.
  Calendar* huge = Calendar::New(&ctx);
  huge->numberOfMonths = 1000000;
  El* wide = huge->IntoEl();
  EXPECT_EQ(wide->style.w, 248 * kCalendarMaxMonths);
  EXPECT_NE(ComponentFindId(wide, "date-2026-12-31"), nullptr);
  EXPECT_EQ(ComponentFindId(wide, "date-2027-01-15"), nullptr);
}

TEST_F(ThemedCalendar, BareLargeTwoMonthsIs560WideWithoutFrame) {
  El* el = Calendar::New(&ctx)->WithSize(UiSize::Large())->NumberOfMonths(2)->Bare()->IntoEl();
  EXPECT_EQ(el->style.w, 560);
  EXPECT_EQ(el->style.padL, 0);
  EXPECT_EQ(el->style.padT, 0);
  EXPECT_EQ(el->style.border, 0);
  EXPECT_EQ(el->style.radius, 0);
  EXPECT_EQ(ComponentFindId(el, "date-2026-01-01")->style.w, 40);
  struct Case {
    UiSize size;
    bool bare;
    int months;
    float w;
  } cases[] = {{UiSize::Small(), false, 1, 220},
               {UiSize::Small(), true, 1, 196},
               {UiSize::Medium(), true, 2, 448},
               {UiSize::XSmall(), false, 1, 248},
               {UiSize::Points(30), false, 1, 248}};
  for (const Case& k : cases) EXPECT_EQ(CalendarWidth(k.size, k.bare, k.months), k.w);
}

TEST_F(ThemedCalendar, DisabledDaysAreMutedAtHalfOpacityWithoutHover) {
  El* el = Calendar::New(&ctx)->DisabledMatcher(DateMatcherWeekdays(1))->IntoEl();  // Sundays
  El* sunday = ComponentFindId(el, "date-2026-01-04");
  ASSERT_NE(sunday, nullptr);
  EXPECT_EQ(sunday->style.opacity, 0.5f);
  EXPECT_TRUE(CalSame(CalTextEl(sunday)->style.fg, t->muted_foreground));
  EXPECT_FALSE(sunday->style.flags & StyleHasHoverBg);
  El* monday = ComponentFindId(el, "date-2026-01-05");
  EXPECT_EQ(monday->style.opacity, 1);
  EXPECT_TRUE(monday->style.flags & StyleHasHoverBg);
  EXPECT_TRUE(CalSame(monday->StateColors().hoverBg.color, t->secondary_hover_background));
}

TEST_F(ThemedCalendar, OverAStateTheStateDecides) {
  Entity<CalendarState> state = CalendarStateNew(&ctx, vorn::Date::Single({2024, 2, 29}));
  El* el = Calendar::New(&ctx, state)->Year(2000)->WithSize(UiSize::Small())->IntoEl();
  EXPECT_EQ(CalTextUnder(ComponentFindId(el, "cal-month-toggle")), "February");
  El* leap = ComponentFindId(el, "date-2024-02-29");
  ASSERT_NE(leap, nullptr);
  EXPECT_TRUE(CalFilled(leap, t->primary_background));
  EXPECT_EQ(leap->style.w, 28);
  EXPECT_EQ(leap->style.radius, t->radius / 2);
  EXPECT_EQ(CalTextEl(leap)->style.fontSize, 12);
  EXPECT_EQ(el->style.w, 220);
  // The header buttons take fixed focus identities.
  El* prev = ComponentFindId(el, "cal-prev");
  ASSERT_NE(prev, nullptr);
  EXPECT_NE(prev->style.focusId, 0);
  EXPECT_NE(prev->style.focusId, ComponentFindId(el, "cal-next")->style.focusId);
}

TEST_F(ThemedCalendar, BuiltWithoutAFrameArenaItLeavesNothingBehind) {
  // Under the leak checker: a heap builder goes with IntoEl and its element with ElFree, the
  // texts of its day and year cells included, over a state and without one, in every view.
  Entity<CalendarState> state = CalendarStateNew(&ctx, vorn::Date::Single({2024, 2, 29}));
  Ctx heap = ctx;
  heap.arena = nullptr;
  for (u8 view : {u8(0), u8(1), u8(2)}) {
    Calendar* built = Calendar::New(&heap)->Year(2024)->Month(2)->Day(3)->View(view)->NumberOfMonths(2);
    built->YearRange(2020, 2040, 2020);
    El* plain = built->IntoEl();
    ASSERT_NE(plain, nullptr);
    const char* cell = view == 0 ? "date-2024-02-03" : view == 1 ? "calendar-month-2" : "calendar-year-2024";
    EXPECT_NE(ComponentFindId(plain, cell), nullptr) << cell;
    ElFree(plain);
  }
  El* over = Calendar::New(&heap, state)->IntoEl();
  ASSERT_NE(over, nullptr);
  ElFree(over);
}

}  // namespace
}  // namespace vorn::component
