// The theme dialog in a headless window over the built-in theme sets: it opens on the active
// theme's row, scrolled so that row shows two below the top (at the top for the first five rows)
// and focused; arrow keys and Page Down preview each theme at once; Cancel puts back the theme and
// mode of the opening, also when that theme has no registry entry; Change only saves the name; the
// command opens the dialog or, with a name, applies that theme.

#include "window/theme_dialog.h"

#include <gtest/gtest.h>

#include <string>

#include "app_dialog_test.h"
#include "commands/command_args.h"
#include "commands/commands.h"
#include "headless_frame.h"
#include "settings/embedded_assets.h"
#include "settings/settings.h"
#include "settings_test_util.h"
#include "vorn/component/component_test.h"
#include "vorn/component/list.h"
#include "vorn/headless_components/list.h"
#include "vorn/platform/headless/input_sim.h"
#include "vorn/platform/headless/test_platform.h"
#include "vorn/runtime/focus.h"
#include "vorn/runtime/window.h"
#include "vorn/theme/theme_registry.h"
#include "vorn/theme/theme_state.h"
#include "window/app_view.h"
#include "window/notifications.h"

namespace {

std::string TdStd(base::Str s) { return s.s ? std::string(s.s, size_t(s.len)) : std::string(); }

class ThemeDialogTest : public AppDialogTest {
 protected:
  vorn::El* RenderDialog(AppView* v, vorn::Ctx* c) override { return RenderThemeDialog(v, c); }
  void BeforeWindow() override {
    gFmViews.push_back(view);
    AppLoadThemes(app);
    count = vorn::ThemeRegistryCount(app);
  }
  void TearDown() override {
    NotificationsFreeView(view);
    AppDialogTest::TearDown();
  }
  // Makes the registry theme at the row active in its mode.
  const vorn::ThemeConfig* Activate(int row) {
    const vorn::ThemeConfig* config = vorn::ThemeRegistryAt(app, row);
    EXPECT_NE(config, nullptr);
    EXPECT_TRUE(vorn::ThemeRegistryApply(app, config));
    AppThemeSet(app, config->is_dark ? vorn::ThemeModeDark : vorn::ThemeModeLight);
    return config;
  }
  void Open() {
    AppOpenThemeDialog(view, &ctx);
    Draw();
    vorn::TestAdvanceClock(app, 500);  // past the entrance
    Draw();
  }
  vorn::ListState* List() { return vorn::EntityGet(app, vorn::Entity<vorn::ListState>{view->themeList}); }
  std::string Active() { return TdStd(vorn::ThemeRegistryActive(app, vorn::ThemeGet(app))); }
  std::string NameAt(int row) { return TdStd(vorn::ThemeRegistryAt(app, row)->name); }

  int count = 0;
};

TEST_F(ThemeDialogTest, OpensOnTheActiveRowScrolledToShowIt) {
  ASSERT_EQ(count, 38);  // the registry's two defaults and the 36 built-in themes
  struct {
    int row;
    float offset;
  } cases[] = {{11, 252}, {0, 0}, {4, 0}, {5, 84}};
  for (const auto& c : cases) {
    Activate(c.row);
    AppOpenThemeDialog(view, &ctx);
    vorn::ListState* s = List();
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->item_count, count);
    EXPECT_EQ(s->selected, c.row);
    EXPECT_EQ(view->themeSelected, c.row);
    EXPECT_EQ(TdStd(view->themeName), NameAt(c.row));
    EXPECT_FLOAT_EQ(s->scroll_offset, c.offset) << c.row;
    EXPECT_TRUE(view->themeDialogOpen);
  }
  Draw();
  vorn::ListState* s = List();
  EXPECT_FLOAT_EQ(s->scroll_offset, 84);  // the first frame keeps it
  EXPECT_FALSE(view->themeFocusPending);
  EXPECT_EQ(vorn::WindowFocusedId(w), s->focus_handle);
}

// The dialog drawn in a light and in a dark theme: the active row is filled and the rows around
// it lie on the list's own background. Frames are kept as PNGs.
TEST_F(ThemeDialogTest, DrawsTheActiveRowInLightAndDarkThemes) {
  struct {
    const char* theme;
    const char* png;
  } cases[] = {{"Solarized Light", "theme_dialog_light.png"}, {"Solarized Dark", "theme_dialog_dark.png"}};
  for (const auto& c : cases) {
    int row = -1;
    for (int i = 0; i < count; i++)
      if (NameAt(i) == c.theme) row = i;
    ASSERT_GE(row, 0) << c.theme;
    Activate(row);
    Open();
    vorn::HeadlessFrame frame(w, 800, 600);
    EXPECT_TRUE(frame.WritePng("app_frames", c.png));
    const vorn::Theme& t = *vorn::ThemeNow(app);
    std::string id = "index-path(0," + std::to_string(row) + ",0)";
    vorn::El* active = vorn::component::ComponentFindId(dialogEl, id.c_str());
    ASSERT_NE(active, nullptr) << c.theme;
    vorn::Bounds b = active->bounds;
    ASSERT_GT(b.w, 100);
    EXPECT_NEAR(b.h, 28, 1);
    // The active colour is laid over the list's background (it may be translucent): the active
    // row leaves little of the plain background, the row below mostly shows it.
    vorn::Bounds below{b.x, b.y + b.h, b.w, b.h};
    int area = int(b.w * b.h);
    EXPECT_LT(vorn::component::ComponentCountNear(frame, b, t.list_background, 3), area / 4) << c.theme;
    EXPECT_GT(vorn::component::ComponentCountNear(frame, below, t.list_background, 3), area * 3 / 5) << c.theme;
    ThemeDialogOnCancel(view, &ctx, nullptr);
  }
}

TEST_F(ThemeDialogTest, ArrowKeysAndPageDownPreviewAtOnce) {
  Activate(11);
  Open();
  vorn::TestSimulateKeystrokes(w, "down");
  EXPECT_EQ(view->themeSelected, 12);
  EXPECT_EQ(Active(), NameAt(12));
  EXPECT_EQ(vorn::ThemeGet(app), vorn::ThemeRegistryAt(app, 12)->is_dark ? vorn::ThemeModeDark : vorn::ThemeModeLight);
  vorn::TestSimulateKeystrokes(w, "up up");
  EXPECT_EQ(view->themeSelected, 10);
  EXPECT_EQ(Active(), NameAt(10));

  // The list shows 9 whole rows of 28 (280 less the border and padding): a page steps by 8.
  vorn::ListState* s = List();
  int page = int(s->viewport_height / 28);
  ASSERT_EQ(page, 9);
  vorn::TestSimulateKeystrokes(w, "pagedown");
  EXPECT_EQ(view->themeSelected, 18);
  EXPECT_EQ(Active(), NameAt(18));
  EXPECT_GE(s->scroll_offset + s->viewport_height, 19 * 28 - 0.5f);  // brought into view
  vorn::TestSimulateKeystrokes(w, "pagedown pagedown pagedown pagedown");
  EXPECT_EQ(view->themeSelected, count - 1);  // kept at the last row
  vorn::TestSimulateKeystrokes(w, "pageup");
  EXPECT_EQ(view->themeSelected, count - 9);
  EXPECT_TRUE(view->themeDialogOpen);
}

TEST_F(ThemeDialogTest, CancelRestoresTheThemeAndItsMode) {
  int solarized = -1;
  for (int i = 0; i < count; i++)
    if (NameAt(i) == "Solarized Dark") solarized = i;
  ASSERT_GE(solarized, 0);
  Activate(solarized);
  u32 background = vorn::ThemeNow(app)->background.Word();
  std::string saved = TdStd(SettingsTheme());
  Open();
  // Preview a light theme, then leave with Escape (the list's cancel).
  int light = -1;
  for (int i = 0; i < count && light < 0; i++)
    if (!vorn::ThemeRegistryAt(app, i)->is_dark) light = i;
  vorn::ListSetSelectedIndex(List(), &ctx, light, true, vorn::ScrollNearest);
  EXPECT_EQ(vorn::ThemeGet(app), vorn::ThemeModeLight);
  Draw();
  vorn::TestSimulateKeystrokes(w, "escape");
  EXPECT_FALSE(view->themeDialogOpen);
  EXPECT_EQ(vorn::ThemeGet(app), vorn::ThemeModeDark);
  EXPECT_EQ(Active(), "Solarized Dark");
  EXPECT_EQ(vorn::ThemeNow(app)->background.Word(), background);
  EXPECT_EQ(TdStd(SettingsTheme()), saved);  // nothing saved
  // The light slot kept the light theme that was previewed, not the dark colours.
  vorn::ThemeSet(app, vorn::ThemeModeLight);
  EXPECT_EQ(vorn::ThemeNow(app)->background.Word(), vorn::RgbaHex(0xFFFFFF).Word());
}

TEST_F(ThemeDialogTest, CancelPutsBackAThemeThatHasNoRegistryEntry) {
  // A theme from a file that is gone: installed as the light theme under no registry name.
  vorn::Theme custom = *vorn::ThemeNow(app);
  custom.background = vorn::RgbaHex(0x123456);
  vorn::ThemeInstall(app, vorn::ThemeModeLight, custom);
  vorn::ThemeSet(app, vorn::ThemeModeLight);
  vorn::RegistryOf(app)->active[0] = base::Str("Removed Theme");
  Open();
  EXPECT_EQ(view->themeSelected, -1);
  EXPECT_EQ(List()->selected, -1);
  vorn::TestSimulateKeystrokes(w, "down down");  // previews rows 0 and 1
  EXPECT_EQ(view->themeSelected, 1);
  EXPECT_NE(vorn::ThemeNow(app)->background.Word(), custom.background.Word());
  ThemeDialogOnCancel(view, &ctx, nullptr);
  EXPECT_EQ(vorn::ThemeGet(app), vorn::ThemeModeLight);
  EXPECT_EQ(vorn::ThemeNow(app)->background.Word(), custom.background.Word());
  EXPECT_EQ(TdStd(vorn::ThemeRegistryActiveIfAny(app, vorn::ThemeModeLight)), "");
}

TEST_F(ThemeDialogTest, ChangeKeepsThePreviewAndSavesItsName) {
  Activate(3);
  Open();
  vorn::TestSimulateKeystrokes(w, "down");
  std::string previewed = NameAt(4);
  u32 background = vorn::ThemeNow(app)->background.Word();
  ThemeDialogOnChange(view, &ctx, nullptr);
  EXPECT_FALSE(view->themeDialogOpen);
  EXPECT_EQ(TdStd(SettingsTheme()), previewed);
  EXPECT_EQ(Active(), previewed);
  EXPECT_EQ(vorn::ThemeNow(app)->background.Word(), background);  // not applied again or changed
  Draw();
  EXPECT_EQ(RenderThemeDialog(view, &ctx), nullptr);
}

TEST_F(ThemeDialogTest, ChangeWithoutASelectedThemeKeepsTheDialogOpen) {
  vorn::RegistryOf(app)->active[0] = base::Str("Removed Theme");
  vorn::ThemeSet(app, vorn::ThemeModeLight);
  Open();
  ASSERT_EQ(view->themeSelected, -1);
  std::string saved = TdStd(SettingsTheme());
  ThemeDialogOnChange(view, &ctx, nullptr);
  EXPECT_TRUE(view->themeDialogOpen);
  EXPECT_EQ(TdStd(SettingsTheme()), saved);
}

TEST_F(ThemeDialogTest, RowsShowTheNameAndModeAndPastTheEndAreDisabled) {
  base::Arena* arena = base::ArenaNew();
  vorn::Ctx c{app, nullptr, arena, viewId.id, 0};
  vorn::component::ListItem* row = RenderThemeRow(&c, nullptr, 0, 11, 11);
  ASSERT_NE(row, nullptr);
  EXPECT_FALSE(row->disabled);
  vorn::El* content = row->content;
  ASSERT_NE(content, nullptr);
  EXPECT_EQ(TdStd(content->firstChild->text), NameAt(11));
  EXPECT_EQ(TdStd(content->lastChild->text), vorn::ThemeRegistryAt(app, 11)->is_dark ? "Dark" : "Light");
  vorn::component::ListItem* past = RenderThemeRow(&c, nullptr, 0, count, count);
  ASSERT_NE(past, nullptr);
  EXPECT_TRUE(past->disabled);
  base::ArenaDelete(arena);
}

TEST_F(ThemeDialogTest, TheCommandOpensTheDialogOrAppliesANamedTheme) {
  CmdRun(view, &ctx, kCmdChangeTheme);
  EXPECT_TRUE(view->themeDialogOpen);
  view->themeDialogOpen = false;
  CmdId named = CmdFromDefinition(base::Str("change-theme Gruvbox Dark"));
  ASSERT_NE(named, 0);
  CmdRun(view, &ctx, named);
  EXPECT_FALSE(view->themeDialogOpen);
  EXPECT_EQ(vorn::ThemeGet(app), vorn::ThemeModeDark);
  EXPECT_EQ(Active(), "Gruvbox Dark");
  EXPECT_EQ(TdStd(SettingsTheme()), "Gruvbox Dark");
  CmdArgsResetForTest();
}

}  // namespace
