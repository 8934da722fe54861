// The tooltip element built from a tooltip text: a command's tooltip with a keycap of its shortcut
// or, unbound, the message alone; a message of two lines as two rows one point apart; the drive
// marker showing nothing here; the CPU marker showing the caption's usage details; an empty text
// nothing. Texts are shown as they are, never as markup. A picture of a command's tooltip is kept.
#include "window/tooltip.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "build_view.h"
#include "commands/commands.h"
#include "dock_window.h"
#include "el_tree.h"
#include "headless_frame.h"
#include "test_str.h"
#include "vorn/component/component_test.h"
#include "vorn/headless_components/tooltip.h"
#include "vorn/platform/headless/input_sim.h"
#include "vorn/theme/theme_state.h"

namespace {

struct TooltipTest : DockWindowTest {
  void SetUp() override {
    DockWindowTest::SetUp();
    Reload();
    OpenWindow(600, 400);
    arena = base::ArenaNew();
    ctx = vorn::Ctx{app, window, arena, viewId, 0};
  }
  void TearDown() override {
    base::ArenaDelete(arena);
    CmdResetForTest();
    DockWindowTest::TearDown();
  }
  // The tooltip text an element was given by a maker.
  static base::Str TipOf(vorn::El* el) { return el ? el->Cold().tip : base::Str(); }
  std::vector<std::string> Texts(vorn::El* el) {
    std::vector<std::string> out;
    vorn::ElTreeTexts(el, &out);
    return out;
  }
  base::Arena* arena = nullptr;
  vorn::Ctx ctx;
};

TEST_F(TooltipTest, ACommandsTooltipShowsItsShortcutAsAKeycap) {
  std::string keys = Text(CmdShortcutTemp(kCmdNewTab));
  ASSERT_FALSE(keys.empty());
  vorn::El* bound = AppCmdTip(&ctx, vorn::Div(arena), S("New Tab"), kCmdNewTab);
  EXPECT_EQ(Std(TipOf(bound)), "New Tab\t" + keys);
  vorn::El* tip = AppTooltipEl(&ctx, TipOf(bound), view);
  ASSERT_NE(tip, nullptr);
  EXPECT_EQ(Texts(tip), (std::vector<std::string>{"New Tab", keys}));
  ASSERT_EQ(vorn::ElChildCount(tip), 2) << "the message column and the keycap";

  vorn::El* unbound = AppCmdTip(&ctx, vorn::Div(arena), S("Split Pane"), kCmdNone);
  EXPECT_EQ(Std(TipOf(unbound)), "Split Pane");
  tip = AppTooltipEl(&ctx, TipOf(unbound), view);
  ASSERT_NE(tip, nullptr);
  EXPECT_EQ(Texts(tip), (std::vector<std::string>{"Split Pane"}));
  EXPECT_EQ(vorn::ElChildCount(tip), 1) << "no keycap";

  vorn::El* none = vorn::Div(arena);
  EXPECT_EQ(AppTip(&ctx, none, S(""), S("Ctrl+B")), none);
  EXPECT_EQ(TipOf(none).len, 0) << "an empty message leaves the element as it was";
}

TEST_F(TooltipTest, LinesAndMarkers) {
  struct Case {
    std::string text;
    std::vector<std::string> texts;  // empty: no tooltip
  } cases[] = {
      {"first line\nsecond line", {"first line", "second line"}},
      {"ends with a feed\n", {"ends with a feed"}},
      {"a <b>&amp;</b> path\tCtrl+<", {"a <b>&amp;</b> path", "Ctrl+<"}},
      {"", {}},
      {std::string(kTipDrive) + "C", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    vorn::El* tip = AppTooltipEl(&ctx, S(c.text), view);
    if (c.texts.empty()) {
      EXPECT_EQ(tip, nullptr);
      continue;
    }
    ASSERT_NE(tip, nullptr);
    EXPECT_EQ(Texts(tip), c.texts);
  }
  vorn::El* two = AppTooltipEl(&ctx, S("one\ntwo"), view);
  ASSERT_NE(two, nullptr);
  ASSERT_NE(two->firstChild, nullptr);
  EXPECT_EQ(vorn::ElChildCount(two->firstChild), 2) << "two rows in one column";

  vorn::El* drive = AppDriveTip(&ctx, vorn::Div(arena), 2);
  EXPECT_EQ(Std(TipOf(drive)), std::string(kTipDrive) + "C");
  vorn::El* cpu = AppTooltipEl(&ctx, TipOf(AppCpuTip(vorn::Div(arena))), view);
  ASSERT_NE(cpu, nullptr) << "the CPU graph's details";
  EXPECT_FALSE(Texts(cpu).empty());
}

// Resting the pointer on the caption's sidebar toggle, on the test clock: nothing before the
// overlay's 500 ms delay, then the overlay shows the toggle's tooltip through the window's renderer:
// the message and a keycap with the command's shortcut, drawn in the window's frame.
TEST_F(TooltipTest, RestingOnTheSidebarToggleShowsItsTooltipWithItsKeycap) {
  std::string keys = Text(CmdShortcutTemp(kCmdToggleQuickAccess));
  ASSERT_FALSE(keys.empty());
  Draw();
  const vorn::HitRect* toggle = Hit(23);
  ASSERT_NE(toggle, nullptr);
  vorn::TestSimulateMouseMove(window, Centre(toggle->bounds), false, vorn::MouseLeft, vorn::Modifiers{});
  Draw();
  auto showing = [&] {
    vorn::TooltipOverlay* o = vorn::TooltipShowing(window);
    return o && o->showing;
  };
  EXPECT_FALSE(showing());
  vorn::TestAdvanceClock(app, 490);
  EXPECT_FALSE(showing()) << "not before the delay";
  vorn::TestAdvanceClock(app, 20);
  Draw();
  ASSERT_TRUE(showing());
  vorn::TooltipOverlay* overlay = vorn::TooltipShowing(window);
  EXPECT_NE(overlay->render_with, nullptr) << "the window's renderer";
  EXPECT_EQ(overlay->render_data, view);
  vorn::Ctx at{app, window, arena, vorn::TooltipWindowOverlay(window), 0};
  EXPECT_EQ(Texts(vorn::TooltipOverlay::Render(overlay, &at)), (std::vector<std::string>{"Toggle Quick Access", keys}));
  vorn::HeadlessFrame f(window, 600, 400);
  EXPECT_TRUE(f.WritePng("tooltip_png", "sidebar_toggle_tooltip.png"));
}

}  // namespace

namespace {

// A command's tooltip drawn alone in a small window, kept as a picture: the popover box with the
// message and the keycap, the keycap's muted fill right of the message.
TEST(TooltipPicture, ACommandTooltipWithItsKeycap) {
  vorn::App* app = vorn::TestAppNew();
  vorn::ThemeStateOf(app);
  vorn::Entity<vorn::BuildView> host = vorn::EntityNew<vorn::BuildView>(app);
  vorn::El* tip = nullptr;
  vorn::EntityGet(app, host)->build = [&](vorn::Ctx* c) {
    tip = AppTooltipEl(c, S("Toggle Quick Access\tCtrl+B"), nullptr);
    return vorn::Div(c->arena)->W(-2)->H(-2)->Child(tip);
  };
  vorn::Window* w = vorn::TestWindowOpen(app, host.id, 260, 60, 1);
  ASSERT_NE(w, nullptr);
  w->redraw = true;
  vorn::TestDraw(w);
  vorn::HeadlessFrame f(w, 260, 60);
  EXPECT_TRUE(f.WritePng("tooltip_png", "command_tooltip.png"));
  ASSERT_NE(tip, nullptr);
  const vorn::Theme& t = *vorn::ThemeNow(app);
  vorn::El* keycap = tip->firstChild ? tip->firstChild->next : nullptr;
  ASSERT_NE(keycap, nullptr);
  EXPECT_GT(keycap->bounds.x, tip->firstChild->bounds.x + tip->firstChild->bounds.w) << "the keycap right of the text";
  EXPECT_GT(vorn::component::ComponentCountNear(f, keycap->bounds, t.muted_background, 4), 20) << "the keycap's fill";
  EXPECT_GT(vorn::component::ComponentCountNear(f, tip->bounds, t.popover_background, 4), 100) << "the popover box";
  vorn::TestAppFree(app);
}

}  // namespace
