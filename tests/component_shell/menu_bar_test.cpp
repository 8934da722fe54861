// The application menu and tooltip family: the messages script calls and menu renders meet
// through the descriptors, and the menu bar fixture application (tests/data/shell_apps/menu_bar)
// as a person sees it: its menus installed as the application's menus with shell action ids and
// drawn in the window's own bar a frame later (kept as a PNG), identical renders installing once,
// one changed flag reinstalling once, the root view's removal bringing the earlier menus back, a
// misplaced MenuItem refused, the Tooltip's text shown on hover, and the menus' actions and the
// script's bound keys reaching the page with nothing focused.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "binding_test.h"
#include "component_shell/app_fixture.h"
#include "component_shell/lifecycle/lifecycle.h"
#include "vorn/headless_components/base_global.h"
#include "vorn/headless_components/tooltip.h"
#include "vorn/platform/headless/headless.h"
#include "vorn/platform/headless/input_sim.h"
#include "vorn/platform/headless/test_platform.h"
#include "vorn/runtime/key_dispatch.h"
#include "vorn/runtime/menus.h"
#include "vorn/shell/script_view.h"
#include "vorn/shell/shell_action.h"
#include "vorn/shell/shell_test_util.h"

namespace vorn::component_shell::menu_bar_test {
namespace {

using test::BindingTest;
using test::gBindingLog;

class MenuBindingTest : public BindingTest {
 protected:
  std::string Failure(u32 node) {
    gBindingLog.clear();
    Materialize(node);
    size_t colon = gBindingLog.rfind("`: ");
    if (colon == std::string::npos) return "";
    return gBindingLog.substr(colon + 3, gBindingLog.find('\n', colon) - colon - 3);
  }
};

TEST_F(MenuBindingTest, ScriptCallsMeetTheirMessages) {
  struct Case {
    const char* name;
    std::vector<shell::ComponentArgument> args;
    const char* failure;
  } cases[] = {
      {"MenuItem", {Str("  "), Str("open")}, "MenuItem expects non-empty label and action"},
      {"MenuItem", {Str("Open"), Str("")}, "MenuItem expects non-empty label and action"},
      {"Menu", {Str(" ")}, "Menu expects a non-empty label"},
      {"MenuBar", {Str("")}, "MenuBar expects a non-empty label"},
      {"MenuSeparator", {Str("x")}, "MenuSeparator expects no arguments"},
      {"Tooltip", {Str("help"), Str("Help")}, "Tooltip(id, label, text) expects three strings"},
      {"Tooltip", {Str("help"), Str("Help"), Num(1)}, "Tooltip(id, label, text) expects three strings"},
      {"Tooltip", {Str("help"), Str("Help"), Str("  ")}, "Tooltip id, label, and text must not be empty"},
  };
  for (const Case& c : cases) {
    std::string failure;
    EXPECT_EQ(Make(c.name, c.args, &failure), shell::kSpecNoNode) << c.name;
    EXPECT_EQ(failure, c.failure) << c.name;
  }
  u32 item = Make("MenuItem", {Str("Open"), Str("open")});
  std::string failure;
  EXPECT_FALSE(Call(item, "disabled", {Str("yes")}, &failure));
  EXPECT_EQ(failure, "Menu.disabled expects one boolean");
  EXPECT_FALSE(Call(item, "checked", {Num(1)}, &failure));
  EXPECT_EQ(failure, "Menu.checked expects one boolean");
}

TEST_F(MenuBindingTest, AMenuRefusesWhatIsNotAnItemAndItemsRefuseStyle) {
  u32 plain = Make("Menu", {Str("File")});
  Attach(plain, Plain(shell::SpecDiv));
  EXPECT_EQ(Failure(plain), "Menu accepts only MenuItem or MenuSeparator children");
  u32 styled = Make("Menu", {Str("File")});
  u32 item = Make("MenuItem", {Str("Open"), Str("open")});
  Style(item, "p_2");
  Attach(styled, item);
  gBindingLog.clear();
  Materialize(styled);
  EXPECT_NE(gBindingLog.find("MenuItem carries data rather than a box, so it does not implement Styled"),
            std::string::npos)
      << gBindingLog;
  EXPECT_NE(gBindingLog.find("shell: failed to materialize `Menu`"), std::string::npos);
  u32 menu = Make("Menu", {Str("File")});
  Style(menu, "p_2");
  EXPECT_EQ(Failure(menu), "Menu carries data rather than a box, so it does not implement Styled");
  EXPECT_EQ(Failure(Forge<int>("Menu")), "Menu incompatible payload");
  EXPECT_EQ(Failure(Forge<int>("MenuItem")), "MenuItem incompatible payload");
  EXPECT_EQ(Failure(Forge<int>("Tooltip")), "Tooltip received an incompatible payload");
  // A bar needs the root view of a script; a bare host has none.
  EXPECT_EQ(Failure(Make("MenuBar", {Str("main")})), "component app effects require a root application snapshot");
}

// --- The fixture application ---

std::vector<std::string> Rows(App* app) {
  std::vector<std::string> out;
  int count = 0;
  const MenuDef* menus = BaseAppMenus(app, &count);
  for (int i = 0; menus && i < count; i++) {
    std::string line = shell::test::Text(menus[i].title) + ":";
    for (int r = 0; r < menus[i].rowCount; r++) {
      const MenuRow& row = menus[i].rows[r];
      line += row.separator ? " -" : " " + shell::test::Text(row.label);
      if (row.disabled) line += "[off]";
      if (row.checked) line += "[x]";
    }
    out.push_back(line);
  }
  return out;
}

void Rerender(test::ShellApp& app) {
  ScriptView* view = app.View();
  ASSERT_NE(view, nullptr);
  ScriptView::Refresh(view, nullptr);
  app.Draw();
}

TEST(MenuBarApp, TheMenusAreInstalledAndTheWindowsBarShowsThemAFrameLater) {
  int before = HeadlessMenuState().installs;
  test::ShellApp app(test::FixtureApp("menu_bar"));
  ASSERT_TRUE(app.loaded()) << app.failure();
  EXPECT_FALSE(app.Logged("failed to materialize")) << app.Dump();
  EXPECT_EQ(HeadlessMenuState().installs, before + 1) << "one installation";
  EXPECT_EQ(Rows(app.app), (std::vector<std::string>{"File: Open - Quit[off]", "View: Wrap"}));
  int count = 0;
  const MenuDef* menus = BaseAppMenus(app.app, &count);
  ASSERT_EQ(count, 2);
  EXPECT_EQ(menus[0].rows[0].action, shell::ShellActionOf(base::Str("open")));
  EXPECT_NE(app.FindText("File"), nullptr) << "the in-window bar\n" << app.Dump();
  EXPECT_NE(app.FindText("View"), nullptr);
  ASSERT_TRUE(app.Png("menu_bar.png"));

  // The bar's File menu opens in the window and its Open row reaches the page's handler.
  ASSERT_TRUE(app.Click(app.FindText("File")));
  El* open = app.FindText("Open");
  ASSERT_NE(open, nullptr) << app.Dump();
  ASSERT_TRUE(app.Click(open));
  EXPECT_EQ(app.Value("globalThis.opened"), "1");
  EXPECT_NE(app.FindText("opened 1"), nullptr);
}

TEST(MenuBarApp, IdenticalRendersInstallOnceAndOneChangedFlagReinstallsOnce) {
  test::ShellApp app(test::FixtureApp("menu_bar"));
  ASSERT_TRUE(app.loaded()) << app.failure();
  int installs = HeadlessMenuState().installs;
  Rerender(app);
  Rerender(app);
  EXPECT_EQ(HeadlessMenuState().installs, installs) << "the same menus are not installed again";
  app.Eval("globalThis.wrap = true;");
  Rerender(app);
  Rerender(app);
  // Undoing the earlier installation and installing the new one each set the menus.
  EXPECT_EQ(HeadlessMenuState().installs, installs + 2);
  EXPECT_EQ(Rows(app.app), (std::vector<std::string>{"File: Open - Quit[off]", "View: Wrap[x]"}));
}

TEST(MenuBarApp, RemovingTheRootViewBringsBackTheMenusInstalledBefore) {
  test::ShellApp app(test::FixtureApp("menu_bar"));
  ASSERT_TRUE(app.loaded()) << app.failure();
  ASSERT_EQ(Rows(app.app).size(), 2u);
  ScriptView* view = app.View();
  ASSERT_NE(view, nullptr);
  EntityDrop(app.app, view->entity);
  EXPECT_TRUE(Rows(app.app).empty()) << "the menus of before the bar: none";
  EXPECT_EQ(HeadlessMenuState().count, 0);
}

TEST(MenuBarApp, AMenuItemStraightInAMenuBarIsRefused) {
  test::ShellApp app(test::FixtureApp("menu_bar"));
  ASSERT_TRUE(app.loaded()) << app.failure();
  app.Eval("globalThis.misplaced = true;");
  Rerender(app);
  EXPECT_TRUE(app.Logged("shell: failed to materialize `MenuBar`: MenuBar accepts only Menu children")) << app.Dump();
  EXPECT_EQ(Rows(app.app).size(), 2u) << "the failed bar leaves the installed menus alone";
}

TEST(MenuBarApp, TheTooltipShowsItsTextOnHover) {
  test::ShellApp app(test::FixtureApp("menu_bar"));
  ASSERT_TRUE(app.loaded()) << app.failure();
  El* help = app.FindId("help");
  ASSERT_NE(help, nullptr) << app.Dump();
  EXPECT_NE(app.FindText("Help"), nullptr);
  TooltipOverlay* hidden = TooltipShowing(app.window);
  EXPECT_TRUE(!hidden || !hidden->showing);
  base::PointF at{help->bounds.x + help->bounds.w / 2, help->bounds.y + help->bounds.h / 2};
  TestSimulateMouseMove(app.window, at, false, 0, Modifiers{});
  app.Draw();
  TestAdvanceClock(app.app, 2000);
  app.Draw();
  // The window's tooltip overlay draws over the frame's root: it shows the button's text.
  TooltipOverlay* overlay = TooltipShowing(app.window);
  ASSERT_NE(overlay, nullptr);
  EXPECT_TRUE(overlay->showing);
  EXPECT_EQ(shell::test::Text(overlay->current.text), "Shows the manual");
}

// With nothing focused (the page focuses nothing, and a click on a plain button leaves it so),
// an action the menus dispatch and a key the script bound both reach the page's handler: the
// script's root view is where dispatch starts.
TEST(MenuBarApp, WithNothingFocusedMenuActionsAndBoundKeysReachTheRootView) {
  test::ShellApp app(test::FixtureApp("menu_bar"));
  ASSERT_TRUE(app.loaded()) << app.failure();
  app.Draw();
  ASSERT_TRUE(app.Click(app.FindText("plain 0"))) << app.Dump();
  ASSERT_NE(app.FindText("plain 1"), nullptr) << app.Dump();
  ASSERT_EQ(app.window->focusedId, 0) << "the plain button takes no focus";
  EXPECT_TRUE(WindowDispatchAction(app.window, shell::ShellActionOf(base::Str("open")), 0));
  app.Draw();
  EXPECT_EQ(app.Value("globalThis.opened"), "1");
  app.Keys("ctrl-o");
  EXPECT_EQ(app.Value("globalThis.opened"), "2");
  EXPECT_NE(app.FindText("opened 2"), nullptr) << app.Dump();
}

}  // namespace
}  // namespace vorn::component_shell::menu_bar_test
