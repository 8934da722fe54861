// The calendar element and the date picker trigger: the cells each view builds (recorded through
// the item renderer), their ids, flags and listeners, the same month grids under several time
// zones, a calendar and a picker driven through a headless window, and a painted February 2026
// with a range selected, probed pixel by pixel.

#include "vorn/headless_components/calendar.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <map>
#include <string>
#include <vector>

#include "headless_frame.h"
#include "vorn/elements/actions.h"
#include "vorn/headless_components/base_actions.h"
#include "vorn/platform/headless/input_sim.h"
#include "vorn/platform/headless/test_platform.h"
#include "vorn/text/input_action.h"

namespace vorn {
namespace {

using base::LocalDate;

LocalDate Ymd(int y, int m, int d) { return LocalDate{y, m, d}; }

// Every cell the calendar builds, in build order, with the element CalSlot made for it.
struct Cell {
  CalendarItemState state;
  El* el;
};
// Recorder plugged into the options as item and itemData. The struct itself holds no builder
// state, so whoever rebuilds has to empty the vector first, as Build does.
struct Cells {
  std::vector<Cell> all;
  // The callback receives its target as a plain pointer, so itemData has to point to a Cells and
  // to nothing else. The element is stored as it was handed over, which lets the tests look at its
  // id, listeners and children after the build.
  static El* Record(void* data, Ctx*, El* item, const CalendarItemState& s) {
    static_cast<Cells*>(data)->all.push_back(Cell{s, item});
    return nullptr;
  }
  // Copies the matching cells and keeps build order, so front() and back() of the day cells are
  // the first and last day of the grid. An unrecorded kind gives an empty vector, which must not
  // be indexed.
  std::vector<Cell> Of(CalendarItemKind kind) const {
    std::vector<Cell> out;
    for (const Cell& c : all)
      if (c.state.kind == kind) out.push_back(c);
    return out;
  }
  // Matches on kind as well as date. The first hit wins when two month grids show the same date.
  // The result points into the vector, so it is stale after the next Build and has to be looked up
  // again.
  const Cell* Day(LocalDate d) const {
    for (const Cell& c : all)
      if (c.state.kind == CalendarItemDay && c.state.date.year == d.year && c.state.date.month == d.month &&
          c.state.date.day == d.day)
        return &c;
    return nullptr;
  }
};

bool IdIs(const El* el, const char* id) { return base::StrEq(el->id, id); }

class CalendarElement : public ::testing::Test {
 protected:
  void SetUp() override {
    arena = base::ArenaNew();
    ctx.arena = arena;
    opts.shownYear = 2026;
    opts.shownMonth = 2;
    opts.item = &Cells::Record;
    opts.itemData = &cells;
  }
  void TearDown() override { base::ArenaDelete(arena); }
  // Starts from an empty record, so counts and indexes refer to this build alone. Options persist
  // between calls: a test changes the field it cares about and builds again.
  El* Build() {
    cells.all.clear();
    return Calendar::New(&ctx, "cal", opts);
  }
  base::Arena* arena = nullptr;
  Ctx ctx;
  CalendarOpts opts;
  Cells cells;
};

// Supplies a function with the signature of a value listener. Its empty body is enough because the
// tests compare the stored argument instead of dispatching a click.
void ProbeDay(Cells*, Ctx*, const ClickEvent*, u64) {}
const Entity<Cells> kNobody{EntityId{0, 1}};  // never called: the tests only read the listeners

TEST_F(CalendarElement, MonthGridsHoldWholeWeeksFromTheFirstDayOfWeek) {
  // The cell count is the lead days plus the month's days, rounded up to whole weeks. March 2024
  // starts on a Friday, so a Sunday start gives 5 + 31 = 36, rounded up to 42: 25 February to 6
  // April. February 2026 starts on a Sunday and has 28 days, so it fills exactly four weeks with
  // no neighbours.
  struct Case {
    int year, month, firstDay;
    int cells;
    LocalDate first, last;
  } cases[] = {
      {2026, 2, 0, 28, Ymd(2026, 2, 1), Ymd(2026, 2, 28)},   {2026, 2, 1, 35, Ymd(2026, 1, 26), Ymd(2026, 3, 1)},
      {2024, 3, 0, 42, Ymd(2024, 2, 25), Ymd(2024, 4, 6)},   {2024, 2, 4, 35, Ymd(2024, 2, 1), Ymd(2024, 3, 6)},
      {2025, 12, 6, 35, Ymd(2025, 11, 29), Ymd(2026, 1, 2)}, {2000, 1, 0, 42, Ymd(1999, 12, 26), Ymd(2000, 2, 5)},
  };
  // POSIX zone rules need no zone database: far east, far west, a half-hour offset with DST.
  const char* zones[] = {"UTC0", "<+14>-14", "<-0930>9:30", "ABC-10:30XYZ-11,M10.1.0,M4.1.0/3"};
  const char* saved = getenv("TZ");
  // The text is copied because setenv may invalidate the pointer that getenv returned. Afterwards
  // the pointer serves just to tell whether the variable was set.
  std::string before = saved ? saved : "";
  for (const char* zone : zones) {
    setenv("TZ", zone, 1);
    // Makes the C library take up the new TZ value before any date is computed. The expected dates
    // are the same for each zone, so a grid that went through local time and slipped by a day
    // would show here.
    tzset();
    for (const Case& c : cases) {
      opts.shownYear = c.year;
      opts.shownMonth = c.month;
      opts.firstDayOfWeek = c.firstDay;
      Build();
      std::vector<Cell> days = cells.Of(CalendarItemDay);
      // A fatal check, because front() and back() below are undefined on an empty vector.
      ASSERT_EQ(int(days.size()), c.cells) << zone << " " << c.year << "-" << c.month;
      LocalDate a = days.front().state.date, b = days.back().state.date;
      EXPECT_TRUE(a.year == c.first.year && a.month == c.first.month && a.day == c.first.day) << zone;
      EXPECT_TRUE(b.year == c.last.year && b.month == c.last.month && b.day == c.last.day) << zone;
      std::vector<Cell> heads = cells.Of(CalendarItemWeekday);
      ASSERT_EQ(heads.size(), 7u);
      // A heading's value is its weekday number counted from Sunday as 0, so the first heading
      // repeats the configured first day.
      EXPECT_EQ(heads[0].state.value, c.firstDay);
      EXPECT_TRUE(heads[0].state.muted && heads[0].state.disabled);
    }
  }
  // An unset variable and an empty one both leave an empty string in the copy, so the original
  // pointer decides between restoring and removing. The tzset that follows brings the library back
  // in step for later tests in the process.
  if (saved) setenv("TZ", before.c_str(), 1);
  else unsetenv("TZ");
  tzset();
}

TEST_F(CalendarElement, FebruaryRowsFollowTheFirstDayOfWeek) {
  struct Case {
    int firstDay, rows;
  } cases[] = {{0, 4}, {1, 5}};
  for (const Case& c : cases) {
    opts.firstDayOfWeek = c.firstDay;
    El* root = Build();
    // Relies on the tree's shape: the body has to be the root's last child and the month column
    // the body's first. Another element added after the body would make the count walk the wrong
    // children.
    El* grid = root->lastChild->firstChild;  // body, then the one month's column
    int rows = -1;                           // the first row is the weekday headings
    for (El* r = grid->firstChild; r; r = r->next) rows++;
    EXPECT_EQ(rows, c.rows) << c.firstDay;
  }
}

TEST_F(CalendarElement, NeighbourDaysAreMutedAndOnlyShownDaysHearADayListener) {
  opts.firstDayOfWeek = 1;
  // The listener is built without a value, and the calendar fills one in for each cell: here the
  // day of the month, so 9 February carries 9. Such a number names no month, which is why the
  // neighbours' cells get no day listener.
  opts.onDay = ListenForValue(kNobody, &ProbeDay);
  Build();
  const Cell* jan = cells.Day(Ymd(2026, 1, 31));
  const Cell* feb = cells.Day(Ymd(2026, 2, 9));
  const Cell* mar = cells.Day(Ymd(2026, 3, 1));
  ASSERT_TRUE(jan && feb && mar);
  EXPECT_TRUE(jan->state.muted);
  EXPECT_TRUE(mar->state.muted);
  EXPECT_FALSE(feb->state.muted);
  EXPECT_TRUE(jan->el->Events().onClick.Empty());
  EXPECT_TRUE(mar->el->Events().onClick.Empty());
  ASSERT_FALSE(feb->el->Events().onClick.Empty());
  EXPECT_TRUE(feb->el->Events().onClick.PassesArg());
  EXPECT_EQ(feb->el->Events().onClick.arg, 9u);
  EXPECT_TRUE(IdIs(jan->el, "date-2026-01-31"));
  // A date listener reaches every day that is not disabled, with the date key.
  opts.onDate = opts.onDay;
  // Bits count weekdays from Sunday as bit 0, so 0x41 has bits 0 and 6 set: Sunday and Saturday.
  // Friday 30 January stays enabled, and its key is 2026 * 10000 + 1 * 100 + 30 = 20260130,
  // although it lies outside the shown month.
  opts.disabled = DateMatcherWeekdays(0x41);
  Build();
  EXPECT_EQ(cells.Day(Ymd(2026, 1, 30))->el->Events().onClick.arg, 20260130u);
  const Cell* sunday = cells.Day(Ymd(2026, 2, 8));
  // A disabled day inside the shown month is muted too, so muted alone does not mean that a day
  // belongs to a neighbouring month.
  EXPECT_TRUE(sunday->state.disabled && sunday->state.muted);
  EXPECT_TRUE(sunday->el->Events().onClick.Empty());
}

TEST_F(CalendarElement, SelectionRangeAndTodayFlags) {
  opts.selectionStart = Ymd(2026, 2, 10);
  opts.selectionEnd = Ymd(2026, 2, 14);
  opts.today = Ymd(2026, 2, 12);
  Build();
  // Both ends are selected and also count as in range, while the days between are in range without
  // being selected. Today is independent of both flags, as the 12th shows. The 9th and 15th check
  // that the range stops exactly at its ends.
  struct Case {
    int day;
    bool selected, inRange, today;
  } cases[] = {{9, false, false, false},
               {10, true, true, false},
               {12, false, true, true},
               {14, true, true, false},
               {15, false, false, false}};
  for (const Case& c : cases) {
    const Cell* cell = cells.Day(Ymd(2026, 2, c.day));
    ASSERT_NE(cell, nullptr);
    EXPECT_EQ(bool(cell->state.selected), c.selected) << c.day;
    EXPECT_EQ(bool(cell->state.inRange), c.inRange) << c.day;
    EXPECT_EQ(bool(cell->state.today), c.today) << c.day;
  }
  opts.selectionEnd = LocalDate{};  // a half range marks its start only
  Build();
  EXPECT_TRUE(cells.Day(Ymd(2026, 2, 10))->state.selected);
  EXPECT_FALSE(cells.Day(Ymd(2026, 2, 10))->state.inRange);
}

TEST_F(CalendarElement, LabelsOnlyWithALabelCallback) {
  Build();
  const Cell* day = cells.Day(Ymd(2026, 2, 5));
  EXPECT_EQ(day->el->firstChild, nullptr);
  EXPECT_EQ(day->el->Aria().ariaLabel.s, nullptr);
  opts.label = &DefaultCalendarLabel;
  Build();
  // The earlier pointer went stale when Build emptied the record, so the cell is looked up again.
  day = cells.Day(Ymd(2026, 2, 5));
  ASSERT_NE(day->el->firstChild, nullptr);
  EXPECT_TRUE(base::StrEq(day->el->firstChild->text, "5"));
  EXPECT_TRUE(base::StrEq(day->el->Aria().ariaLabel, "2026-02-05"));
  Cell prev = cells.Of(CalendarItemPrev)[0];
  EXPECT_TRUE(base::StrEq(prev.el->firstChild->text, "‹"));
  EXPECT_TRUE(base::StrEq(cells.Of(CalendarItemNext)[0].el->firstChild->text, "›"));
  EXPECT_TRUE(base::StrEq(cells.Of(CalendarItemYear)[0].el->Aria().ariaLabel, "2026"));
}

TEST_F(CalendarElement, HeaderButtonsPerViewMode) {
  struct Case {
    u8 mode;
    // Years come in pages of 20, and lastYear itself is excluded. With the range 1976 to 2076, the
    // page from 1976 has nothing before it, the page from 1996 has neighbours on both sides, and
    // the page from 2056 ends at 2075, the last year offered.
    int pageFirst;
    bool prev, next;
  } cases[] = {
      {CalendarViewDays, 0, true, true},      {CalendarViewMonths, 0, false, false},
      {CalendarViewYears, 1976, false, true}, {CalendarViewYears, 1996, true, true},
      {CalendarViewYears, 2056, true, false},
  };
  opts.firstYear = 1976;
  opts.lastYear = 2076;
  for (const Case& c : cases) {
    opts.viewMode = c.mode;
    opts.pageFirstYear = c.pageFirst;
    Build();
    Cell prev = cells.Of(CalendarItemPrev)[0];
    Cell next = cells.Of(CalendarItemNext)[0];
    EXPECT_EQ(IdIs(prev.el, "cal-prev"), c.prev) << int(c.mode) << " " << c.pageFirst;
    // A button that leads nowhere is still built, and so still recorded, but it has no id and is
    // flagged as disabled.
    EXPECT_EQ(prev.el->id.s == nullptr, !c.prev);
    EXPECT_EQ(bool(prev.state.disabled), !c.prev);
    EXPECT_EQ(IdIs(next.el, "cal-next"), c.next) << int(c.mode) << " " << c.pageFirst;
  }
}

TEST_F(CalendarElement, MonthAndYearPickers) {
  opts.viewMode = CalendarViewMonths;
  opts.onMonth = ListenForValue(kNobody, &ProbeDay);
  Build();
  std::vector<Cell> months = cells.Of(CalendarItemMonthCell);
  ASSERT_EQ(months.size(), 12u);
  // The vector counts from 0 and months from 1, so index 6 is July, and both the id and the
  // listener argument use 7.
  EXPECT_TRUE(IdIs(months[6].el, "calendar-month-7"));
  EXPECT_EQ(months[6].el->Events().onClick.arg, 7u);
  EXPECT_TRUE(months[1].state.selected);                       // the shown month
  EXPECT_TRUE(cells.Of(CalendarItemMonth)[0].state.selected);  // the month toggle is active
  EXPECT_TRUE(IdIs(cells.Of(CalendarItemMonth)[0].el, "cal-month-toggle"));
  opts.viewMode = CalendarViewYears;
  opts.firstYear = 1976;
  opts.lastYear = 2076;
  opts.pageFirstYear = 2016;
  Build();
  std::vector<Cell> years = cells.Of(CalendarItemYearCell);
  // A full page from 2016 runs to 2035, which puts 2026 at index 10.
  ASSERT_EQ(years.size(), 20u);
  EXPECT_EQ(years.front().state.value, 2016);
  EXPECT_EQ(years.back().state.value, 2035);
  EXPECT_TRUE(IdIs(years[10].el, "calendar-year-2026"));
  EXPECT_TRUE(years[10].state.selected);
  opts.pageFirstYear = 2066;  // the last page stops before the range's last year
  Build();
  // The years 2066 to 2075 remain: 2076 - 2066 = 10.
  EXPECT_EQ(cells.Of(CalendarItemYearCell).size(), 10u);
}

TEST_F(CalendarElement, SeveralMonthsGetPlainLabels) {
  opts.shownYear = 2025;
  opts.shownMonth = 12;
  opts.monthsShown = 2;
  Build();
  std::vector<Cell> months = cells.Of(CalendarItemMonth);
  std::vector<Cell> years = cells.Of(CalendarItemYear);
  ASSERT_EQ(months.size(), 2u);
  // The second month rolls over into the next year: December 2025 is followed by month 1 of 2026,
  // not by month 13.
  EXPECT_EQ(months[1].state.value, 1);
  EXPECT_EQ(years[1].state.value, 2026);
  // With several months shown the label has no id, unlike the single month's label, which is the
  // "cal-month-toggle" button.
  EXPECT_EQ(months[0].el->id.s, nullptr);
  // With weeks from Sunday, December has 1 lead day, 1 + 31 = 32, rounded up to 35; January has 4,
  // and 4 + 31 = 35 exactly. Weeks from Monday give 35 for both as well.
  EXPECT_EQ(cells.Of(CalendarItemDay).size(), 35u + 35u);  // December 2025 and January 2026
}

TEST_F(CalendarElement, BuilderSettings) {
  // A missing context and a context without an arena both yield null, so callers have to check
  // before chaining setters. A missing state is accepted.
  EXPECT_EQ(Calendar::New(nullptr, "cal", Entity<CalendarState>{kNoEntity}), nullptr);
  Ctx heap;
  EXPECT_EQ(Calendar::New(&heap, "cal", Entity<CalendarState>{kNoEntity}), nullptr);
  Calendar* c = Calendar::New(&ctx, "cal", Entity<CalendarState>{kNoEntity});
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(c->opts.label, &DefaultCalendarLabel);
  // The weekday wraps around a week in both directions, 8 to 1 and -1 to 6; a bare C++ remainder
  // would leave -1 negative. The month count is raised to at least 1 instead.
  EXPECT_EQ(c->FirstDayOfWeek(8)->opts.firstDayOfWeek, 1);
  EXPECT_EQ(c->FirstDayOfWeek(-1)->opts.firstDayOfWeek, 6);
  EXPECT_EQ(c->NumberOfMonths(0)->opts.monthsShown, 1);
  EXPECT_EQ(c->opts.cellSize, 32);
  El* plain = c->IntoEl();  // no state: a plain element with the id
  EXPECT_TRUE(IdIs(plain, "cal"));
  EXPECT_EQ(plain->firstChild, nullptr);
}

// --- Date picker trigger ---

TEST(DatePickerKeysTable, ActionsByOpenAndDisabled) {
  struct Case {
    u32 action;
    bool open, disabled;
    // The expected code: 0 when the picker leaves the key alone, 1 for confirm while closed, 2 for
    // confirm or cancel while open, 3 for delete. Delete gives 3 even when disabled, whereas
    // confirm then gives 0.
    int move;
  } cases[] = {
      {action::Confirm(), false, false, 1}, {action::Confirm(), true, false, 2}, {action::Confirm(), false, true, 0},
      {action::Cancel(), true, false, 2},   {action::Cancel(), false, false, 0}, {input::Delete(), false, true, 3},
      {action::SelectUp(), true, false, 0},
  };
  for (const Case& c : cases) EXPECT_EQ(DatePickerActionOf(c.action, c.open, c.disabled), c.move);
  EXPECT_TRUE(base::StrEq(DatePickerContext(), "DatePicker"));
}

TEST(DatePickerTrigger, FocusAndDefaultActionOnlyWhenEnabled) {
  Listener toggle = ListenForValue(kNobody, &ProbeDay);
  El* closed = DatePicker::New(nullptr, "due", false, false, toggle);
  EXPECT_EQ(closed->role, RoleComboBox);
  EXPECT_TRUE(closed->style.flags & StyleFocusFromPath);
  EXPECT_TRUE(closed->elFlags & ElClickFromPath);
  EXPECT_TRUE(closed->Events().onAccessibilityDefault.PassesArg());
  // The toggle listener takes a value, and a closed trigger fills in 1, the open state being asked
  // for.
  EXPECT_EQ(closed->Events().onAccessibilityDefault.arg, 1u);
  El* open = DatePicker::New(nullptr, "due", false, true, toggle);
  EXPECT_TRUE(open->Events().onAccessibilityDefault.Empty());
  El* disabled = DatePicker::New(nullptr, "due", true, false, toggle);
  EXPECT_FALSE(disabled->style.flags & StyleFocusFromPath);
  EXPECT_TRUE(disabled->Events().onAccessibilityDefault.Empty());
  Listener own = ListenWithArg(kNobody, &ProbeDay, 42);
  El* bound = DatePicker::New(nullptr, "due", false, false, own);
  EXPECT_EQ(bound->Events().onAccessibilityDefault.arg, 42u);  // a listener with its own argument keeps it
  // These triggers were built without a context, and so without an arena to release them together;
  // the test frees each one by hand.
  for (El* el : {closed, open, disabled, bound}) ElFree(el);
}

// A picker trigger (focus id 900) inside a root that hears every action that passes the trigger.
struct PickerView {
  bool open = false;
  bool disabled = false;
  int toggles = 0, clears = 0, outer = 0;
  static void OnToggle(PickerView* v, Ctx*, const ClickEvent*) { v->toggles++; }
  static void OnClear(PickerView* v, Ctx*, const ClickEvent*) { v->clears++; }
  static void OnOuter(PickerView* v, Ctx*, const ActionEvent*) { v->outer++; }
  static El* Render(PickerView* v, Ctx* ctx) {
    Entity<PickerView> self{ctx->self};
    El* root = Div(ctx->arena)->SizeFull();
    // The root is the trigger's parent, so its counter rises just for actions that the trigger did
    // not consume. That makes a passed-on key visible to the test.
    for (u32 a : {action::Confirm(), action::Cancel(), input::Delete()}) root->OnAction(a, Listen(self, &OnOuter));
    El* trigger = DatePicker::New(ctx, "due", v->disabled, v->open, Listener{})->FocusId(900)->W(80)->H(20);
    // The trigger gets an empty toggle listener above, so the counts come from the keys bound
    // here. The open and disabled values are read during this render; changing them in a test
    // takes effect at the next draw.
    DatePickerBindKeys(ctx, trigger, "due", Listen(self, &OnToggle), Listen(self, &OnClear), v->open, v->disabled);
    return root->Child(trigger);
  }
};

TEST(DatePickerTrigger, KeysToggleClearOrPassOn) {
  App* app = TestAppNew();
  Entity<PickerView> view = EntityNew<PickerView>(app);
  Window* w = TestWindowOpen(app, view.id, 200, 100, 1);
  TestFocus(w, 900);
  PickerView* v = EntityGet(app, view);
  TestSimulateKeystrokes(w, "enter");
  EXPECT_EQ(v->toggles, 1);
  TestSimulateKeystrokes(w, "escape");  // closed: escape goes on outward
  EXPECT_EQ(v->toggles, 1);
  EXPECT_EQ(v->outer, 1);
  TestSimulateKeystrokes(w, "backspace delete");
  EXPECT_EQ(v->clears, 2);
  v->open = true;
  // Rebuilds the trigger with its open state, without which escape would still meet the bindings
  // of a closed picker and pass outward.
  TestDraw(w);
  TestSimulateKeystrokes(w, "escape");
  EXPECT_EQ(v->toggles, 2);
  v->disabled = true;
  TestDraw(w);
  TestFocus(w, 900);
  TestSimulateKeystrokes(w, "enter");  // a disabled picker passes enter on
  EXPECT_EQ(v->toggles, 2);
  EXPECT_EQ(v->outer, 2);
  TestAppFree(app);
}

// --- A calendar in a window ---

// A calendar of a state with 30 x 30 cells painted by what they show: selected ends dark blue,
// days in range light blue, muted days grey, other days white on a black window. Each day
// cell's laid-out bounds are kept by its date key.
struct CalendarView {
  Entity<CalendarState> state;
  // A std::map keeps its nodes in place when others are inserted, so the addresses handed to
  // BoundsOut stay valid. A container that moves its elements would leave them dangling.
  std::map<i64, Bounds> days;
  static El* Paint(void* data, Ctx*, El* item, const CalendarItemState& s) {
    item->W(30)->H(30);
    Rgba fill = Rgba{255, 255, 255, 255};
    if (s.kind != CalendarItemDay) return item->Bg(BackgroundSolidOf(fill));
    // The order sets the priority: each later match overwrites the earlier fill. A range end is in
    // range and selected, and has to come out dark blue; a muted day within a range shows grey.
    if (s.inRange) fill = Rgba{150, 190, 255, 255};
    if (s.muted) fill = Rgba{128, 128, 128, 255};
    if (s.selected) fill = Rgba{0, 0, 160, 255};
    item->BoundsOut(&static_cast<CalendarView*>(data)->days[DatePickerDateKey(s.date)]);
    return item->Bg(BackgroundSolidOf(fill));
  }
  static El* Render(CalendarView* v, Ctx* ctx) {
    Calendar* c = Calendar::New(ctx, "cal", v->state)->FirstDayOfWeek(1)->Item(&Paint, v);
    // Removes the default label so that no digit is drawn over a cell's centre, where the colours
    // are probed.
    c->Label(nullptr, nullptr);
    return Div(ctx->arena)->SizeFull()->Bg(BackgroundSolidOf(RgbaBlack()))->Child(c->IntoEl());
  }
};

class CalendarWindow : public ::testing::Test {
 protected:
  void SetUp() override {
    app = TestAppNew();
    Ctx ctx{app, nullptr, nullptr, kNoEntity, 0};
    view = EntityNew<CalendarView>(app);
    // The state has to exist, with its month fixed, before the window opens, because Render reads
    // it. The test then asks for cell positions without a draw of its own.
    EntityGet(app, view)->state = CalendarStateNew(&ctx, Date::Range(LocalDate{}, LocalDate{}));
    S()->shownYear = 2026;
    S()->shownMonth = 2;
    w = TestWindowOpen(app, view.id, 260, 260, 1);
  }
  void TearDown() override { TestAppFree(app); }
  CalendarState* S() { return EntityGet(app, EntityGet(app, view)->state); }
  // Uses the bounds from the latest layout. A date that has not been laid out gets a default entry
  // from operator[] and no error, so a wrong date shows up as a wrong position.
  base::PointF Centre(LocalDate d) {
    Bounds b = EntityGet(app, view)->days[DatePickerDateKey(d)];
    return base::PointF{b.x + b.w / 2, b.y + b.h / 2};
  }
  App* app = nullptr;
  Window* w = nullptr;
  Entity<CalendarView> view;
};

TEST_F(CalendarWindow, ClicksPickARangeAndThePaintedMonthShowsIt) {
  // February 2026 from Monday: Jan 26 ... Feb 1 is the first week, Mar 1 ends the fifth.
  base::PointF feb10 = Centre(Ymd(2026, 2, 10)), feb14 = Centre(Ymd(2026, 2, 14));
  EXPECT_EQ(feb10.y, feb14.y);
  EXPECT_EQ(Centre(Ymd(2026, 1, 26)).x, Centre(Ymd(2026, 2, 23)).x);  // both Mondays
  TestSimulateClick(w, feb10, Modifiers{});
  TestSimulateClick(w, feb14, Modifiers{});
  EXPECT_EQ(S()->selection.start.day, 10);
  EXPECT_EQ(S()->selection.end.day, 14);
  TestSimulateClick(w, Centre(Ymd(2026, 1, 26)), Modifiers{});  // a muted day is still a date
  EXPECT_EQ(S()->selection.start.month, 1);
  EXPECT_EQ(S()->shownMonth, 1);  // the shown month follows the selection
  // Sets the range directly, because the last click began a new selection and moved the view to
  // January. The draw then brings both the pixels and the recorded bounds back to February before
  // they are probed.
  S()->selection = Date::Range(Ymd(2026, 2, 10), Ymd(2026, 2, 14));
  S()->shownMonth = 2;
  TestDraw(w);
  HeadlessFrame frame(w, 260, 260);
  frame.WritePng("calendar_frames", "february_2026_range.png");
  auto rgb = [&](LocalDate d) {
    base::PointF p = Centre(d);
    const u8* px = frame.At(int(p.x), int(p.y));
    // The frame stores blue, green, red in that order, so the bytes are reversed to match the red,
    // green, blue triples below.
    return std::vector<int>{px[2], px[1], px[0]};
  };
  std::vector<int> dark{0, 0, 160}, band{150, 190, 255}, grey{128, 128, 128}, white{255, 255, 255};
  EXPECT_EQ(rgb(Ymd(2026, 2, 10)), dark);
  EXPECT_EQ(rgb(Ymd(2026, 2, 14)), dark);
  for (int d = 11; d <= 13; d++) EXPECT_EQ(rgb(Ymd(2026, 2, d)), band) << d;
  EXPECT_EQ(rgb(Ymd(2026, 2, 9)), white);
  EXPECT_EQ(rgb(Ymd(2026, 2, 15)), white);
  for (int d = 26; d <= 31; d++) EXPECT_EQ(rgb(Ymd(2026, 1, d)), grey) << d;
  EXPECT_EQ(rgb(Ymd(2026, 2, 1)), white);
  EXPECT_EQ(rgb(Ymd(2026, 3, 1)), grey);
}

}  // namespace
}  // namespace vorn
