// The pickers painted headless, light and dark: the colour picker's palette and HSLA tabs, the
// colour select, an open date picker for January 2026 with two presets and a 12-hour time row,
// and a bare large two-month calendar. Each frame is kept as a PNG artefact; pixel probes check
// what a person sees (swatch colours, the selected day, the time row, both month grids).

#include <gtest/gtest.h>

#include <string>

#include "headless_frame.h"
#include "vorn/component/calendar.h"
#include "vorn/component/color_picker.h"
#include "vorn/component/component_test.h"
#include "vorn/component/date_picker.h"
#include "vorn/elements/element.h"
#include "vorn/platform/headless/test_platform.h"
#include "vorn/theme/theme_state.h"

namespace vorn::component {
namespace {

// Walks one app per theme mode through several picker scenes and probes the painted pixels. PfRun
// holds the app, the window and a view entity. The view owns the picker states, and its Render
// builds whichever scene is selected and keeps the root element. A test edits the states, sets the
// scene, calls Settle to run the frames, then captures a HeadlessFrame and looks up bounds by
// element id. Since each render replaces the root, bounds have to be looked up again after each
// Settle.
enum PfScene { PfPalette, PfHsla, PfSelect, PfDatePicker, PfCalendar };

// Handed to the date picker as a pointer with a separate count, so the 2 in PfView::Render has to
// change together with this list.
const DateRangePreset kPfPresets[] = {
    DateRangePreset::Single(base::Str("New year"), {2026, 1, 1}, 0),
    DateRangePreset::Range(base::Str("First week"), {2026, 1, 1}, {2026, 1, 7}, 1),
};

struct PfView {
  PfScene scene = PfPalette;
  Entity<ColorPickerState> colour{kNoEntity};
  Entity<DatePickerState> date{kNoEntity};
  Entity<CalendarState> calendar{kNoEntity};
  El* root = nullptr;
  static El* Render(PfView* v, Ctx* ctx) {
    const Theme& t = *ThemeNow(ctx->app);
    El* page = Div(ctx->arena)->SizeFull()->Bg(BackgroundSolidOf(t.background))->Pad(16)->ItemsStart();
    switch (v->scene) {
      case PfPalette:
      // Both tabs build the same element. What differs is activeTab in the shared
      // ColorPickerState, which the test sets along with the scene.
      case PfHsla:
        v->root = ColorPicker::New(ctx, v->colour)->Label(base::Str("Accent"))->IntoEl();
        break;
      case PfSelect:
        v->root = ColorSelect::New(ctx, v->colour)->IntoEl()->W(240);
        break;
      case PfDatePicker:
        v->root = DatePicker::New(ctx, v->date)->W(240)->Presets(kPfPresets, 2, Listener{})->IntoEl();
        break;
      case PfCalendar:
        v->root = Calendar::New(ctx, v->calendar)->WithSize(UiSize::Large())->NumberOfMonths(2)->Bare()->IntoEl();
        break;
    }
    return page->Child(v->root);
  }
};

// An id that is not in the tree gives zero bounds instead of a null dereference, so the width
// checks in the tests double as checks that the element exists.
Bounds PfBounds(El* root, const char* id) {
  El* el = ComponentFindId(root, id);
  return el ? el->bounds : Bounds{};
}

Rgba PfAt(const HeadlessFrame& f, Bounds b) { return ComponentPixel(f, b.x + b.w / 2, b.y + b.h / 2); }

struct PfRun {
  App* app = nullptr;
  Entity<PfView> view;
  Window* w = nullptr;
  PfView* V() { return EntityGet(app, view); }

  // The order matters: the mode is set before anything is drawn, the view must exist before its
  // state handles can be stored, and the window comes last because it is opened on the view's id.
  // That is why the Ctx here carries no window.
  void Open(ThemeMode mode) {
    app = TestAppNew();
    ThemeStateOf(app);
    ThemeSet(app, mode);
    view = EntityNew<PfView>(app);
    Ctx c{app, nullptr, nullptr, kNoEntity, 0};
    V()->colour = ColorPickerStateNew(&c);
    V()->date = DatePickerStateNew(&c, false);
    // The selected day is what the two-month scene later looks for in the primary colour, as
    // "date-2026-01-05".
    V()->calendar = CalendarStateNew(&c, vorn::Date::Single({2026, 1, 5}));
    w = TestWindowOpen(app, view.id, 640, 520, 1);
  }
  void Settle() {
    // Three draws with 200 on the clock after each one, 600 in total. The redraw flag is raised
    // before each draw and once more after the loop, so a repaint is still requested when the
    // caller takes its frame.
    for (int i = 0; i < 3; i++) {  // popups show from their second frame, then settle
      w->redraw = true;
      TestDraw(w);
      TestAdvanceClock(app, 200);
    }
    w->redraw = true;
  }
};

// One app serves all three scenes, and the colour state carries over from one to the next. Each
// step therefore sets open, the tab or the value itself before it settles.
void PfColour(ThemeMode mode, const char* name) {
  PfRun r;
  r.Open(mode);
  const Theme& t = *ThemeNow(r.app);
  ColorPickerState* s = EntityGet(r.app, r.V()->colour);
  ColorPickerSetValue(s, 0x2563EB);
  s->open = true;
  r.V()->scene = PfPalette;
  r.Settle();
  {
    HeadlessFrame f(r.w, 640, 520);
    EXPECT_TRUE(f.WritePng("component_frames", (std::string("color_palette_") + name + ".png").c_str()));
    // These are the two ends of the first palette row, near black at index 10 and near white at
    // index 0, so a row drawn in reverse order fails.
    EXPECT_TRUE(ComponentNear(PfAt(f, PfBounds(r.V()->root, "cp-0-10")), Rgba{0x0c, 0x0a, 0x09, 255}, 3)) << name;
    EXPECT_TRUE(ComponentNear(PfAt(f, PfBounds(r.V()->root, "cp-0-0")), Rgba{0xfa, 0xfa, 0xf9, 255}, 3)) << name;
    Bounds trigger = PfBounds(r.V()->root, "trigger");
    // 0x2563EB set above splits into 0x25, 0x63 and 0xEB. The probe sits a fixed 16 in from the
    // corner because the centre of the trigger need not fall on the swatch.
    EXPECT_TRUE(ComponentNear(ComponentPixel(f, trigger.x + 16, trigger.y + 16), Rgba{0x25, 0x63, 0xEB, 255}, 3))
        << name << ": the trigger swatch";
    // Glyph edges are blended with the background, so the check counts pixels close to the
    // foreground instead of testing a single point.
    EXPECT_GT(ComponentCountNear(f, PfBounds(r.V()->root, "hex"), t.foreground, 60), 10) << name << ": the hex text";
  }
  s->activeTab = 1;
  r.V()->scene = PfHsla;
  r.Settle();
  {
    HeadlessFrame f(r.w, 640, 520);
    EXPECT_TRUE(f.WritePng("component_frames", (std::string("color_hsla_") + name + ".png").c_str()));
    Bounds hue = PfBounds(r.V()->root, "cp-sl0");
    // A missing slider has width 0, and the two probes below would then read the corner of the
    // window.
    ASSERT_GT(hue.w, 100) << name;
    // The hue stripes run red to blue to red along the track.
    Rgba left = ComponentPixel(f, hue.x + 3, hue.y + hue.h / 2);
    // Two thirds of a 360 degree hue track is 240 degrees, which is pure blue. The probe 3 in from
    // the left end is close to 0 degrees, red.
    Rgba third = ComponentPixel(f, hue.x + hue.w * 2 / 3, hue.y + hue.h / 2);
    EXPECT_GT(left.r, 200) << name << " " << ComponentHex(left);
    EXPECT_GT(third.b, 200) << name << " " << ComponentHex(third);
  }
  // The select scene reuses this state, so it is closed here and given a new value before the
  // switch.
  s->open = false;
  ColorPickerSetValue(s, 0x16A34A);
  r.V()->scene = PfSelect;
  r.Settle();
  {
    HeadlessFrame f(r.w, 640, 520);
    EXPECT_TRUE(f.WritePng("component_frames", (std::string("color_select_") + name + ".png").c_str()));
    Bounds box = PfBounds(r.V()->root, "trigger");
    ASSERT_GT(box.w, 200) << name;
    EXPECT_GT(ComponentCountNear(f, box, t.foreground, 60), 10) << name << ": the hex text";
  }
  TestAppFree(r.app);
}

void PfDates(ThemeMode mode, const char* name) {
  PfRun r;
  r.Open(mode);
  const Theme& t = *ThemeNow(r.app);
  Ctx c{r.app, r.w, nullptr, kNoEntity, 0};
  DatePickerState* s = EntityGet(r.app, r.V()->date);
  DatePickerStateSetTimePrecision(s, TimePrecision::Minutes);
  DatePickerStateSetHourCycle(s, HourCycle::H12);
  DatePickerStateSetDateTime(s, DateTime::Single({{2026, 1, 5}, {14, 30, 0}}), &c);
  // Fixes the current day so the frame does not depend on the date of the run. The picker has its
  // own calendar entity, separate from the view's, which gets the same treatment before its scene.
  EntityGet(r.app, s->calendar)->today = base::LocalDate{2026, 1, 5};
  s->open = true;
  r.V()->scene = PfDatePicker;
  r.Settle();
  {
    HeadlessFrame f(r.w, 640, 520);
    EXPECT_TRUE(f.WritePng("component_frames", (std::string("date_picker_") + name + ".png").c_str()));
    Bounds day = PfBounds(r.V()->root, "date-2026-01-05");
    ASSERT_GT(day.w, 0) << name;
    // Close to the cell's corner, so the probe reads the fill of the selected day and not its
    // number.
    EXPECT_TRUE(ComponentNear(ComponentPixel(f, day.x + 3, day.y + 3), t.primary_background, 3)) << name;
    Bounds time = PfBounds(r.V()->root, "time");
    ASSERT_GT(time.w, 0) << name;
    EXPECT_GT(time.y, day.y) << name << ": the time row under the calendar";
    Bounds preset = PfBounds(r.V()->root, "date-preset-1");
    EXPECT_GT(preset.w, 0) << name;
    EXPECT_LT(preset.x, day.x) << name << ": presets before the calendar";
  }
  r.V()->scene = PfCalendar;
  EntityGet(r.app, r.V()->calendar)->today = base::LocalDate{2026, 1, 5};
  r.Settle();
  {
    HeadlessFrame f(r.w, 640, 520);
    EXPECT_TRUE(f.WritePng("component_frames", (std::string("calendar_two_months_") + name + ".png").c_str()));
    // The page padding leaves 640 - 2 * 16 = 608 across, so 560 is the calendar's own width and
    // not the result of filling the page.
    EXPECT_EQ(r.V()->root->bounds.w, 560) << name;
    Bounds jan = PfBounds(r.V()->root, "date-2026-01-05");
    Bounds feb = PfBounds(r.V()->root, "date-2026-02-05");
    ASSERT_GT(jan.w, 0) << name;
    ASSERT_GT(feb.w, 0) << name;
    // 5 January 2026 is a Monday and 5 February a Thursday, three columns further on. With 280 for
    // each month a column is at most 40 wide, so weekdays alone explain at most 120. More than 200
    // needs a second grid to the right.
    EXPECT_GT(feb.x, jan.x + 200) << name << ": the months side by side";
    EXPECT_TRUE(ComponentNear(ComponentPixel(f, jan.x + 4, jan.y + jan.h / 2), t.primary_background, 3)) << name;
  }
  TestAppFree(r.app);
}

TEST(PickerFrames, ColourPickerTabsAndSelectLightAndDark) {
  PfColour(ThemeModeLight, "light");
  PfColour(ThemeModeDark, "dark");
}

TEST(PickerFrames, DatePickerAndTwoMonthCalendarLightAndDark) {
  PfDates(ThemeModeLight, "light");
  PfDates(ThemeModeDark, "dark");
}

}  // namespace
}  // namespace vorn::component
