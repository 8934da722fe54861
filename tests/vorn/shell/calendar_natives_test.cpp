// A script's CalendarState: month grids that are the same in every time zone (checked against the
// standard library's civil calendar, not the code under test), the readers and month steps, the
// selection's wire form with its refusals, the one "change" handler that hears the state's
// selection events, release, and a grid a script draws from month_days() as a person sees it.

#include <gtest/gtest.h>
#include <quickjs.h>

#include <chrono>
#include <cstdlib>
#include <ctime>
#include <string>

#include "click_host.h"
#include "headless_frame.h"
#include "vorn/headless_components/calendar_date.h"

namespace vorn {
namespace {

using shell_test::ClickHost;

// The expected grid of one month: weeks of seven dates from the Sunday on or before the 1st to the
// Saturday on or after the last day, as JSON.
std::string ExpectedMonth(int year, unsigned month) {
  using namespace std::chrono;
  // The chrono sys_days values count whole days in UTC and never consult TZ, so the expected text
  // is the same whatever zone the test has set.
  sys_days first = sys_days{std::chrono::year{year} / std::chrono::month{month} / 1};
  sys_days last = sys_days{std::chrono::year{year} / std::chrono::month{month} / std::chrono::last};
  // c_encoding() numbers Sunday 0 to Saturday 6, so subtracting it lands on the Sunday on or
  // before the 1st. 1 February 2024 is a Thursday (4), so its grid starts at 2024-01-28.
  sys_days day = first - days{weekday{first}.c_encoding()};
  std::string out = "[";
  // The limit is tested only at the start of a week and the inner loop always finishes its seven
  // days, which is how the tail of the next month gets in. For February 2024 the weeks start on 28
  // January and 4, 11, 18 and 25 February; the next start, 3 March, is past the 29th, so there are
  // five.
  for (bool first_week = true; day <= last; first_week = false) {
    out += first_week ? "[" : ",[";
    for (int i = 0; i < 7; i++, day += days{1}) {
      year_month_day ymd{day};
      char text[32];
      // Dates are zero-padded and commas carry no spaces because the result is compared as text
      // with what JSON.stringify produces.
      std::snprintf(text, sizeof text, "%s\"%04d-%02u-%02u\"", i ? "," : "", (int)ymd.year(), (unsigned)ymd.month(),
                    (unsigned)ymd.day());
      out += text;
    }
    out += "]";
  }
  return out + "]";
}

// Sets the process's zone for the test's life and puts the old one back.
struct ZoneScope {
  // A copy, because the text getenv returns may change or go away once setenv replaces the
  // variable.
  std::string old;
  // Tells an unset TZ from one set to an empty string; the destructor must unset the first and
  // restore the second.
  bool had = false;
  explicit ZoneScope(const char* zone) {
    if (const char* tz = std::getenv("TZ")) old = tz, had = true;
    setenv("TZ", zone, 1);
    // The C library keeps its own reading of TZ, so it is told to read the variable again after
    // each change, here and in the destructor.
    tzset();
  }
  ~ZoneScope() {
    if (had) {
      setenv("TZ", old.c_str(), 1);
    } else {
      unsetenv("TZ");
    }
    tzset();
  }
};

// Turns the handle text a script returned into the native state behind it: the decimal id finds
// the retained entry, whose entity id then finds the CalendarState. Gives null when no entry has
// that id. Text that doesn't start with a number, such as an error message, makes std::stoull
// throw.
CalendarState* StateOf(ClickHost& c, const std::string& handle) {
  const shell::RetainedEntry* entry = c.host.runtime->retained.Find(std::stoull(handle));
  return entry ? EntityGet(c.host.app, Entity<CalendarState>{entry->calendar}) : nullptr;
}

// Each case is drawn from one state per zone, so a case must set everything it depends on: the
// shown month through set_value and the month count directly on the state.
TEST(CalendarNatives, MonthGridsAreTheSameInEveryZone) {
  struct Case {
    const char* name;
    const char* shown;  // a date of the first shown month
    int months;
    // The whole month_days() result: an outer array of months, each holding weeks of dates. That
    // is why even a single month is wrapped in a further pair of brackets.
    std::string expected;
    const char* first_cell;
    const char* last_cell;
    // Six for November 2025, for example: the 1st is a Saturday and the 30th a Sunday, so the
    // first and last weeks hold one day of the month each.
    int weeks;  // of the first month
  } cases[] = {
      {"February 2024: the 1st a Thursday", "2024-02-10", 1, "[" + ExpectedMonth(2024, 2) + "]", "2024-01-28",
       "2024-03-02", 5},
      {"February 2026: the 1st a Sunday, 28 days", "2026-02-20", 1, "[" + ExpectedMonth(2026, 2) + "]", "2026-02-01",
       "2026-02-28", 4},
      {"three months from November 2025", "2025-11-05", 3,
       "[" + ExpectedMonth(2025, 11) + "," + ExpectedMonth(2025, 12) + "," + ExpectedMonth(2026, 1) + "]", "2025-10-26",
       "2026-01-31", 6},
      {"March 2024 across the spring change", "2024-03-31", 1, "[" + ExpectedMonth(2024, 3) + "]", "2024-02-25",
       "2024-04-06", 6},
  };
  // New York changes its clocks on 10 March 2024 and London on 31 March, so code that stepped by
  // 24 hours of local time could repeat or skip a date in the March case; UTC has no change to
  // trip over.
  for (const char* zone : {"UTC", "America/New_York", "Europe/London"}) {
    // Declared before the host so that the host is built with the zone in force and destroyed
    // before the old zone returns.
    ZoneScope scope(zone);
    ClickHost c;
    std::string handle = c.Click("globalThis.cal = __vorn.CalendarState.new(); return cal.__handle;");
    CalendarState* state = StateOf(c, handle);
    ASSERT_NE(state, nullptr) << zone;
    for (const Case& k : cases) {
      SCOPED_TRACE(std::string(zone) + ": " + k.name);
      // Selecting a date brings its month into view, and clearing the selection leaves that month
      // shown. The grids below therefore come from the shown month alone, with nothing selected.
      EXPECT_EQ(
          c.Click(std::string("cal.set_value('") + k.shown + "'); cal.set_value(null); return String(cal.value());"),
          "null")
          << "a cleared selection";
      state->monthsShown = k.months;
      EXPECT_EQ(c.Click("return JSON.stringify(cal.month_days());"), k.expected);
      // Spot checks that don't rely on ExpectedMonth: the first Sunday of the first month, the
      // last Saturday of the last month, and the week count of the first month. For three months
      // from November 2025 these are 2025-10-26, 2026-01-31 and 6.
      EXPECT_EQ(c.Click("const g = cal.month_days(); const w = g[g.length - 1];"
                        "return [g[0][0][0], w[w.length - 1][6], g[0].length].join(' ');"),
                std::string(k.first_cell) + " " + k.last_cell + " " + std::to_string(k.weeks));
    }
  }
}

TEST(CalendarNatives, ReadersStepsAndTheSelection) {
  ClickHost c;
  // The raw handle is kept in h so that later steps can call the __calendar_ functions directly,
  // with missing or malformed arguments that the methods of cal would not pass on.
  std::string handle = c.Click("globalThis.cal = __vorn.CalendarState.new(); globalThis.h = cal.__handle; return h;");
  CalendarState* state = StateOf(c, handle);
  ASSERT_NE(state, nullptr);
  base::LocalDate today = base::DateToday();
  char today_text[32];
  std::snprintf(today_text, sizeof today_text, "%04d-%02d-%02d", today.year, today.month, today.day);
  // __calendar_value gives the wire form, which is always an array: [null] for nothing, one date
  // for a single selection, two entries for a pair. cal.value() unwraps the single case to a bare
  // date or null.
  EXPECT_EQ(c.Click("return [cal.today(), cal.year(), cal.month(), JSON.stringify(__calendar_value(h))].join(' ');"),
            std::string(today_text) + " " + std::to_string(today.year) + " " + std::to_string(today.month) + " [null]")
      << "a new state shows today's month with nothing selected";

  const std::string kDate = "TypeError: a calendar date must be \"YYYY-MM-DD\"";
  const std::string kShape = "TypeError: set_value(value) expects null, a \"YYYY-MM-DD\" string, or a pair of those";
  // The steps run in order on one state, so a row's expected month can come from an earlier row.
  // After 2024-02-29 is selected, the refused calls must leave both the month and the selection as
  // they were, which the later value() row confirms.
  struct Step {
    const char* body;
    const char* result;
    // Joined from plain numbers, so the month has no leading zero: "2026-1", not "2026-01".
    const char* shown;  // year-month after the step
  } steps[] = {
      {"return cal.set_value('2025-12-15');", "undefined", "2025-12"},
      {"return JSON.stringify(__calendar_value(h));", "[\"2025-12-15\"]", "2025-12"},
      {"return cal.next_month();", "undefined", "2026-1"},
      {"return cal.prev_month();", "undefined", "2025-12"},
      {"cal.set_value(null); return JSON.stringify(__calendar_value(h));", "[null]", "2025-12"},
      {"cal.set_value(['2026-03-04', null]); return JSON.stringify(__calendar_value(h));", "[\"2026-03-04\",null]",
       "2026-3"},
      {"cal.set_value(['2026-03-04', '2026-03-09']); return JSON.stringify(cal.value());",
       "[\"2026-03-04\",\"2026-03-09\"]", "2026-3"},
      {"return cal.set_value('2024-02-29');", "undefined", "2024-2"},
      {"return cal.set_value('2025-13-01');", kDate.c_str(), "2024-2"},
      {"return cal.set_value('2025-2-01');", kDate.c_str(), "2024-2"},
      {"return cal.set_value('2025-02-1');", kDate.c_str(), "2024-2"},
      {"return cal.set_value('2025-02-31');", kDate.c_str(), "2024-2"},
      {"return cal.set_value('2025-02-29');", kDate.c_str(), "2024-2"},
      {"return cal.set_value('2025-04-00');", kDate.c_str(), "2024-2"},
      {"return cal.set_value('2025/04/01');", kDate.c_str(), "2024-2"},
      {"return __calendar_set_value(h, ['2025-01-01', null, null]);", kShape.c_str(), "2024-2"},
      {"return __calendar_set_value(h, []);", kShape.c_str(), "2024-2"},
      {"return __calendar_set_value(h, '2025-01-01');", kShape.c_str(), "2024-2"},
      {"return JSON.stringify(cal.value());", "\"2024-02-29\"", "2024-2"},
      {"return __calendar_month_days();", "TypeError: month_days(): the handle argument is missing", "2024-2"},
      {"return __calendar_set_value(h);", "TypeError: set_value(value): the value argument is missing", "2024-2"},
      {"return __calendar_on(h, 'change');", "TypeError: on(event, handler): the handler argument is missing",
       "2024-2"},
      {"return __calendar_next_month();", "TypeError: next_month(): the handle argument is missing", "2024-2"},
      {"return __calendar_year(12345);", "TypeError: this calendar state has been released", "2024-2"},
  };
  for (const Step& s : steps) {
    EXPECT_EQ(c.Click(s.body), s.result) << s.body;
    // Read in a separate call, so the month is also checked after a step that threw.
    EXPECT_EQ(c.Click("return cal.year() + '-' + cal.month();"), s.shown) << s.body;
  }

  // December carries into January of the next year and back.
  c.Click("cal.set_value('2025-12-01');");
  EXPECT_EQ(c.Click("cal.next_month(); const a = cal.year() + '-' + cal.month(); cal.prev_month();"
                    "return a + ' ' + cal.year() + '-' + cal.month();"),
            "2026-1 2025-12");
  // Moving the month changes retained state, so both steps are refused while a render is running,
  // each naming itself in its message.
  EXPECT_EQ(c.DuringRender("cal.next_month();"),
            "TypeError: next_month() cannot run during render or layout; mutate retained state from an event handler "
            "or task");
  EXPECT_EQ(c.DuringRender("cal.prev_month();"),
            "TypeError: prev_month() cannot run during render or layout; mutate retained state from an event handler "
            "or task");
  // Eval runs the script without a host call around it, which gives a different refusal from the
  // render one below. Only the first line is compared, since more text may follow the message.
  std::string outside = runtime_test::Eval(c.host.runtime, "__vorn.CalendarState.new()");
  EXPECT_EQ(outside.substr(0, outside.find('\n')),
            "TypeError: CalendarState.new() needs a live host call; call it from init() or an event handler");
  EXPECT_EQ(c.DuringRender("__vorn.CalendarState.new();"),
            "TypeError: CalendarState.new() cannot run during render; create retained state in init() or an event "
            "handler");

  // A disabled day is refused quietly; an unknown today reads null.
  state->disabled = DateMatcherWeekdays(1 << 0);  // Sundays
  // No error is thrown, and the selection stays at 2025-12-01, the date set before the month steps
  // above.
  EXPECT_EQ(c.Click("cal.set_value('2026-03-01'); return JSON.stringify(cal.value());"), "\"2025-12-01\"")
      << "1 March 2026 is a Sunday";
  // A value-initialised date stands for "not known" here.
  state->today = base::LocalDate{};
  EXPECT_EQ(c.Click("return String(cal.today());"), "null");

  // Only the first release reports true. A repeated release, a handle that isn't a number and a
  // missing handle all give false instead of throwing, unlike the other calendar calls.
  EXPECT_EQ(c.Click("return [cal.release(), cal.release(), __calendar_release('x'), __calendar_release()].join();"),
            "true,false,false,false");
  EXPECT_EQ(c.Click("return cal.month();"), "TypeError: this calendar state has been released");
}

// Subscribing again replaces the earlier handler instead of adding to it, and the subscription
// lives no longer than the state.
TEST(CalendarNatives, OnlyTheLastChangeHandlerHearsTheStatesSelection) {
  ClickHost c;
  std::string handle = c.Click(
      "globalThis.heard = []; globalThis.cal = __vorn.CalendarState.new();"
      "const first = cal.on('change', (v) => heard.push('first ' + JSON.stringify(v)));"
      "const second = cal.on('change', (v, cx) => heard.push('second ' + JSON.stringify(v) + ' ' + typeof cx));"
      "return first && second ? cal.__handle : 'not subscribed';");
  CalendarState* state = StateOf(c, handle);
  ASSERT_NE(state, nullptr) << handle;
  // Copied out now because the subscriber count is asked for again after release, when the
  // retained entry can no longer be looked up.
  EntityId entity = c.host.runtime->retained.Find(std::stoull(handle))->calendar;
  EXPECT_EQ(EntitySubscriberCount(c.host.app, entity), 1) << "the second on() replaced the first subscription";

  // A day picked on the state (as its calendar element does) reaches the script.
  Ctx ctx{c.host.app, c.host.window, c.host.window->frameArena, entity, 0};
  // Selects through the native state, not set_value, so what reaches the script comes from the
  // state's own event. The handler gets the date as a bare string and a cx object as its second
  // argument.
  CalendarStateSelectDate(state, base::LocalDate{2026, 5, 6}, &ctx, true);
  EXPECT_EQ(runtime_test::Value(c.host.runtime, "heard.join('|')"), "second \"2026-05-06\" object");

  EXPECT_EQ(c.Click("return cal.on('select', () => {});"),
            "TypeError: unknown calendar event; the only one is \"change\", which fires when a date is selected");
  // Calls the native function directly, so the refusal of a non-function is checked at that level.
  EXPECT_EQ(c.Click("return __calendar_on(cal.__handle, 'change', 5);"),
            "TypeError: on(\"change\", handler) expects a function");
  EXPECT_EQ(c.Click("return cal.release();"), "true");
  EXPECT_EQ(EntitySubscriberCount(c.host.app, entity), 0) << "released with its subscription";
}

// A script that draws February 2024 from month_days(): 40 x 30 cells, the month's own days grey,
// the selected 14th red, the neighbouring months' days white.
const char* kGridApp = R"(
const V = __vorn;
export default class Grid extends V.View {
  init() { this.cal = V.CalendarState.new(); this.cal.set_value('2024-02-14'); }
  render() {
    const picked = this.cal.value();
    const month = String(this.cal.month()).padStart(2, '0');
    const weeks = this.cal.month_days()[0].map((week) => V.h_flex().children(week.map((day) => {
      const colour = day === picked ? '#e11d48' : day.slice(5, 7) === month ? '#d4d4d4' : '#ffffff';
      return V.div().w(40).h(30).bg(colour).child(String(Number(day.slice(8))));
    })));
    return V.v_flex().size_full().bg('#ffffff').children(weeks);
  }
}
)";

TEST(CalendarNatives, AScriptDrawsItsMonthGridFromTheState) {
  // The width is exactly seven columns of 40. Five weeks of 30 fill 150 of the 200 rows and leave
  // a strip of background below.
  shell_test::ShellHost host{280, 200};
  host.Write("main.js", kGridApp);
  std::string failure;
  ASSERT_NE(host.Mount(&failure), nullptr) << failure;
  TestDraw(host.window);
  HeadlessFrame frame(host.window, 280, 200);
  // For a person to look at; the checks below read the frame itself, not this image.
  frame.WritePng("shell_frames", "calendar_grid.png");
  struct Cell {
    // Both count from zero, starting at 28 January. Week 2, column 3 is 17 days on, which is 14
    // February.
    int week, column;
    const char* what;
    u8 r, g, b;
  } cells[] = {
      {0, 0, "28 January", 255, 255, 255},    {0, 4, "1 February", 212, 212, 212},
      {2, 3, "the picked 14th", 225, 29, 72}, {2, 2, "13 February", 212, 212, 212},
      {4, 4, "29 February", 212, 212, 212},   {4, 6, "2 March", 255, 255, 255},
  };
  for (const Cell& k : cells) {
    // The cell's lower right corner, clear of its day number.
    const u8* px = frame.At(k.column * 40 + 36, k.week * 30 + 27);
    // Pixel bytes run blue, green, red, so red is at index 2. The tolerance of 2 allows for
    // rounding in drawing.
    EXPECT_NEAR(px[2], k.r, 2) << k.what;
    EXPECT_NEAR(px[1], k.g, 2) << k.what;
    EXPECT_NEAR(px[0], k.b, 2) << k.what;
  }
  // y = 160 is ten rows under the end of the fifth week at 150, where the view's own white
  // background shows.
  const u8* below = frame.At(20, 5 * 30 + 10);
  EXPECT_EQ(below[1], 255) << "five weeks only";
}

}  // namespace
}  // namespace vorn
