// The window's text and style: the settings-backed UI font, the input style, the modal
// scaffolding in a headless frame and joined clipboard lines.
#include "window/ui_style.h"

#include <gtest/gtest.h>

#include <string>

#include "build_view.h"
#include "headless_frame.h"
#include "settings_test_util.h"
#include "test_str.h"
#include "vorn/base/arena.h"
#include "vorn/component/component_test.h"
#include "vorn/elements/fonts.h"
#include "vorn/platform/headless/input_sim.h"
#include "vorn/platform/headless/test_platform.h"
#include "vorn/runtime/window.h"
#include "vorn/text/text_measure.h"
#include "vorn/theme/theme.h"
#include "vorn/theme/theme_state.h"
#include "window/app_view.h"

namespace {

// --- UI metrics (settings-backed) ---

struct UiStyleUiFontTest : SettingsTest {};

TEST_F(UiStyleUiFontTest, FontSizeAndRowHeight) {
  EXPECT_EQ(UiFont(), 13);  // no settings loaded
  EXPECT_EQ(UiRowH(), 22);
  FavoritesInit();
  // A stored size of zero or less counts as unset and gives 13. A positive size is clamped to
  // 10..16, so 5 gives 10 and 40 gives 16. In each case the row height is the font size plus 9, as
  // with 12 and 21.
  struct {
    int stored, font, row;
  } cases[] = {{0, 13, 22}, {-4, 13, 22}, {40, 16, 25}, {12, 12, 21}, {5, 10, 19}, {16, 16, 25}, {10, 10, 19}};
  for (auto& c : cases) {
    SettingsSetUiFontSize(c.stored);
    EXPECT_EQ(UiFont(), c.font) << c.stored;
    EXPECT_EQ(UiRowH(), c.row) << c.stored;
  }
}

TEST_F(UiStyleUiFontTest, ChangeAndResetStoreOnlySizesInRange) {
  FavoritesInit();
  // The delta is added to the effective size, and a sum outside 10..16 is dropped rather than cut
  // to the limit: 10 - 1 = 9 leaves 10. For a stored 40 the sum is 16 - 1 = 15, not 39.
  struct {
    int stored, delta, want;
    bool writes;
  } cases[] = {
      {16, 1, 16, false},  // past the largest size: nothing changes, nothing is stored
      {10, -1, 10, false}, {13, 1, 14, true},  {13, -3, 10, true}, {12, 4, 16, true},
      {13, 0, 13, false},  {40, -1, 15, true},  // a stored size out of range counts as its clamped value
      {0, 2, 15, true},                         // unset counts as 13
  };
  for (auto& c : cases) {
    SettingsSetUiFontSize(c.stored);
    // Removes any file an earlier step left, so that a file found after the change can only have
    // been written by AppChangeUiFont.
    unlink(file.c_str());
    // The app is null, so the new size must be worked out and stored without any window to
    // refresh.
    AppChangeUiFont(nullptr, c.delta);
    EXPECT_EQ(PathExists(file), c.writes) << c.stored << " " << c.delta;
    // Checks the raw stored value apart from the effective one that UiFont gives, since the two
    // can differ: 40 is stored while 16 is in use.
    EXPECT_EQ(SettingsUiFontSize(), c.writes ? c.want : c.stored) << c.stored << " " << c.delta;
    EXPECT_EQ(UiFont(), c.want) << c.stored << " " << c.delta;
  }
  SettingsSetUiFontSize(15);
  AppResetUiFont(nullptr);
  // A reset stores the default as a real 13 and does not go back to the unset 0.
  EXPECT_EQ(SettingsUiFontSize(), 13);
  EXPECT_EQ(UiRowH(), 22);
}

TEST_F(UiStyleUiFontTest, ChangesRefreshEveryFileManagerWindow) {
  vorn::App* app = vorn::TestAppNew();
  FavoritesInit();
  vorn::Window* windows[2] = {};
  for (vorn::Window*& w : windows) {
    // A view as a window opening registers it.
    vorn::Entity<AppView> e = vorn::EntityNew<AppView>(app);
    AppView* view = vorn::EntityGet(app, e);
    w = vorn::WindowOpenView(app, S("view"), 400, 300, e.id, vorn::WinOpts{});
    view->app = app;
    view->entity = e.id;
    gFmViews.push_back(view);
    // The redraw checks below only mean something if each view leads back to the window opened for
    // it, so a mismatch ends the test here.
    ASSERT_EQ(AppWindowForView(view), w);
  }
  // The steps build on each other. 13 + 1 gives 14 and refreshes; 14 + 10 = 24 is out of range, so
  // the size stays 14 and no window is marked; the reset then has a real change to make, from 14
  // to 13.
  struct {
    std::function<void()> change;
    bool refreshed;
  } steps[] = {{[&] { AppChangeUiFont(app, 1); }, true},
               {[&] { AppChangeUiFont(app, 10); }, false},
               {[&] { AppResetUiFont(app); }, true}};
  for (auto& step : steps) {
    for (vorn::Window* w : windows) {
      // Drawing clears the redraw flag, and the check after it proves that, so a flag seen after
      // the step was set by the step itself.
      vorn::TestDraw(w);
      EXPECT_FALSE(w->redraw);
    }
    step.change();
    for (vorn::Window* w : windows) EXPECT_EQ(w->redraw, step.refreshed);
  }
  vorn::TestAppFree(app);
}

TEST_F(UiStyleUiFontTest, FontFamilyFromTheSetting) {
  struct {
    const char* line;
    bool system;
  } cases[] = {{"UiFontName = default\n", true},
               {"UiFontName = DEFAULT\n", true},
               {"UiFontName =\n", true},
               {"UiFontName = DejaVu Serif\n", false}};
  for (auto& c : cases) {
    // The directory has to exist before the file is written, and the file has to be written before
    // Reload, which is what makes the new line take effect.
    MakeDataDir();
    WriteAll(file, c.line);
    Reload();
    // Family 0 stands for the system font. The word default in either case and an empty value both
    // lead to it.
    u8 family = UiFontFamily();
    if (c.system) {
      EXPECT_EQ(family, 0) << c.line;
    } else {
      EXPECT_NE(family, 0) << c.line;
      // Interning the same name again yields the same id, so this proves that the named family was
      // picked and not just some non-zero one.
      EXPECT_EQ(family, vorn::FontFamilyIntern(S("DejaVu Serif")));
    }
  }
}

// --- Style and modal scaffolding ---

class UiStyleStyleTest : public vorn::component::ComponentBuildTest {};

TEST_F(UiStyleStyleTest, InputStyleSetsFiveMembersAndKeepsTheRest) {
  for (int dark = 0; dark <= 1; dark++) {
    const vorn::Theme& theme = dark ? *vorn::ThemeDefaultDark() : *vorn::ThemeDefaultLight();
    vorn::InputEditorStyle s = AppInputStyle(theme, 15);
    // A default-built style is the reference for the members AppInputStyle leaves alone, so the
    // checks still hold if those defaults change.
    vorn::InputEditorStyle d;
    EXPECT_EQ(s.text_color, theme.foreground);
    EXPECT_EQ(s.placeholder_color, theme.muted_foreground);
    EXPECT_EQ(s.caret_color, theme.caret);
    vorn::Rgba sel = theme.selection_background;
    EXPECT_EQ(s.selection_color.r, sel.r);
    // The selection keeps the theme's colour but only 0.4 of its alpha, so 255 would become 102.
    // The tolerance of 1 allows for rounding to a whole number.
    EXPECT_NEAR(s.selection_color.a, sel.a * 0.4, 1);
    EXPECT_EQ(s.font_size, 15);
    EXPECT_EQ(s.mono, d.mono);
    EXPECT_EQ(s.font_family, d.font_family);
    EXPECT_EQ(s.password, d.password);
    EXPECT_EQ(s.align, d.align);
    EXPECT_EQ(s.background_color, d.background_color);
  }
}

// Counts presses the scrim reports.
struct UiStyleScrimProbe {
  int pressed = 0;
  static void OnPress(UiStyleScrimProbe* p, vorn::Ctx*, const void*) { p->pressed++; }
  // The probe exists to receive the listener's calls. The window in the fixture below shows the
  // BuildView, so an empty element is enough here.
  static vorn::El* Render(UiStyleScrimProbe*, vorn::Ctx* ctx) { return vorn::Div(ctx->arena); }
};

class UiStyleModalTest : public vorn::component::ComponentAppTest {
 protected:
  void SetUp() override {
    ComponentAppTest::SetUp();
    probe = vorn::EntityNew<UiStyleScrimProbe>(app);
    view = vorn::EntityNew<vorn::BuildView>(app);
    // Runs on each build of the view and overwrites panel and scrim with the newest elements,
    // which live in that build's arena. The two boxes are filled through BoundsOut, so they can be
    // read only after a draw.
    vorn::EntityGet(app, view)->build = [this](vorn::Ctx* c) {
      vorn::El* root =
          vorn::Div(c->arena)->SizeFull()->Bg(vorn::ThemeTokenByKey(*vorn::ThemeNow(c->app), "background"));
      panel = AppModalPanel(c, 300, 200)->Child(vorn::Div(c->arena)->H(120))->BoundsOut(&panelBox);
      vorn::Listener l = vorn::Listen(probe, &UiStyleScrimProbe::OnPress);
      scrim = AppModalScrim(c, panel, l)->BoundsOut(&scrimBox);
      return root->Child(scrim);
    };
    w = vorn::TestWindowOpen(app, view.id, 800, 600, 1);
    w->redraw = true;
    // Draws once before the test body, so that the element pointers and boxes are already set when
    // a test reads them.
    vorn::TestDraw(w);
  }

  vorn::Window* w = nullptr;
  vorn::Entity<vorn::BuildView> view;
  vorn::Entity<UiStyleScrimProbe> probe;
  vorn::El* panel = nullptr;
  vorn::El* scrim = nullptr;
  vorn::Bounds panelBox, scrimBox;
};

TEST_F(UiStyleModalTest, ScrimCoversTheWindowCentresThePanelAndReportsPressesOutsideIt) {
  const vorn::Theme& t = *vorn::ThemeNow(app);
  EXPECT_EQ(scrimBox.x, 0);
  EXPECT_EQ(scrimBox.y, 0);
  EXPECT_EQ(scrimBox.w, 800);
  EXPECT_EQ(scrimBox.h, 600);
  EXPECT_EQ(panelBox.w, 300);
  // Centred across the window: (800 - 300) / 2 = 250.
  EXPECT_NEAR(panelBox.x, 250, 0.5);
  // Compares the middle of the panel with half of 600, so the check does not depend on how tall
  // the content makes the panel.
  EXPECT_NEAR(panelBox.y + panelBox.h / 2, 300, 0.5);
  EXPECT_EQ(panel->style.radius, t.radius_lg);
  // An assert rather than an expect, because the lines below index both shadows.
  ASSERT_EQ(panel->style.shadowCount, 2);
  EXPECT_EQ(panel->style.shadows[0].blur, 1.5f);
  EXPECT_EQ(panel->style.shadows[1].spread, -1);
  EXPECT_EQ(panel->style.shadows[0].color.a, 0x1a);

  vorn::HeadlessFrame frame(w, 800, 600);
  // The panel's fill is the popover background; around it the overlay lies over the background.
  vorn::Rgba inside = vorn::component::ComponentPixel(frame, panelBox.x + 40, panelBox.y + 40);
  EXPECT_TRUE(vorn::component::ComponentNear(inside, t.popover_background, 2));
  vorn::Rgba outside = vorn::component::ComponentPixel(frame, 20.0f, 20.0f);
  EXPECT_FALSE(vorn::component::ComponentNear(outside, t.popover_background, 2));

  // The inside click comes first, while the count is still 0; the point at 20, 20 lies left of the
  // panel's edge at 250 and must raise it to 1.
  vorn::TestSimulateClick(w, base::PointF{panelBox.x + 40, panelBox.y + 40}, vorn::Modifiers{});
  EXPECT_EQ(vorn::EntityGet(app, probe)->pressed, 0);  // the panel keeps its presses
  vorn::TestSimulateClick(w, base::PointF{20, 20}, vorn::Modifiers{});
  EXPECT_EQ(vorn::EntityGet(app, probe)->pressed, 1);
}

TEST_F(UiStyleModalTest, PanelIsCappedAtItsMaximumHeight) {
  // Replaces the build from SetUp, so the window must be marked and drawn again before panel and
  // panelBox describe this smaller panel.
  vorn::EntityGet(app, view)->build = [this](vorn::Ctx* c) {
    // Shrink0 stops the 400-high child from giving way, so the panel's height of 100 has to come
    // from its own cap.
    panel = AppModalPanel(c, 200, 100)->Child(vorn::Div(c->arena)->H(400)->Shrink0())->BoundsOut(&panelBox);
    return AppModalScrim(c, panel, vorn::Listener{});
  };
  w->redraw = true;
  vorn::TestDraw(w);
  EXPECT_EQ(panelBox.w, 200);
  EXPECT_EQ(panelBox.h, 100);
  EXPECT_EQ(panel->style.border, 1);
  EXPECT_EQ(panel->style.borderColor, vorn::ThemeNow(app)->border);
}

TEST_F(UiStyleModalTest, MeasuresInTheUiFontAndBoldWhenAsked) {
  vorn::PaintCtx* pc = &w->paint;
  base::Str text = S("Measured words");
  base::SizeF regular = UiMeasureText(pc, text, 13, false);
  base::SizeF bold = UiMeasureText(pc, text, 13, true);
  base::SizeF larger = UiMeasureText(pc, text, 20, false);
  // Rules out a measurement of zero, which would let the two comparisons below pass without any
  // real regular width.
  EXPECT_GT(regular.w, 0);
  EXPECT_GT(bold.w, regular.w);
  EXPECT_GT(larger.w, regular.w);
  // Without settings the family is the system UI font, as a plain measurement takes it.
  EXPECT_FLOAT_EQ(regular.w, vorn::MeasureText(pc, text, 13, 0, false, 0, 0).w);
}

// --- Clipboard ---

class UiStyleClipboardTest : public vorn::component::ComponentAppTest {};

TEST_F(UiStyleClipboardTest, JoinsLinesWithCrLfAndOptionalQuotes) {
  auto view = vorn::EntityNew<vorn::BuildView>(app);
  vorn::Window* w = vorn::TestWindowOpen(app, view.id, 200, 100, 1);
  // The empty last item shows that an empty line still counts: with quotes it becomes a bare pair
  // after its own separator. No separator follows the last line.
  base::Str items[] = {S("/a/one"), S("two words"), S("")};
  base::Arena* arena = base::ArenaNew();
  struct {
    int count;
    bool quote;
    const char* want;
  } cases[] = {{1, false, "/a/one"},
               {2, false, "/a/one\r\ntwo words"},
               {2, true, "\"/a/one\"\r\n\"two words\""},
               {3, true, "\"/a/one\"\r\n\"two words\"\r\n\"\""}};
  for (auto& c : cases) {
    // The joined text may use the temp arena only for the length of the call, so its use must be
    // back at this mark afterwards. The clipboard is read into a separate arena.
    u64 before = base::ArenaUsed(base::GetTempArena());
    EXPECT_TRUE(ClipboardSetJoinedLines(w, items, c.count, c.quote));
    EXPECT_EQ(base::ArenaUsed(base::GetTempArena()), before);
    EXPECT_EQ(Std(vorn::TestReadFromClipboard(arena)), c.want);
  }
  // Puts known text on the clipboard, so that the refused calls below (null window, zero count,
  // null items) can be shown to leave it as it was and not merely to return false.
  vorn::TestWriteToClipboard(S("kept"));
  EXPECT_FALSE(ClipboardSetJoinedLines(nullptr, items, 2, false));
  EXPECT_FALSE(ClipboardSetJoinedLines(w, items, 0, false));
  EXPECT_FALSE(ClipboardSetJoinedLines(w, nullptr, 2, false));
  EXPECT_EQ(Std(vorn::TestReadFromClipboard(arena)), "kept");
  base::ArenaDelete(arena);
}

}  // namespace
