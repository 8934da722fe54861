// The tooltip element built from a tooltip text: a command's tooltip with a keycap of its shortcut
// or, unbound, the message alone; a message of two lines as two rows one point apart; the drive
// marker showing nothing here; the CPU marker showing the caption's usage details; an empty text
// nothing. Texts are shown as they are, never as markup.
#include "window/tooltip.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "commands/commands.h"
#include "dock_window.h"
#include "el_tree.h"
#include "test_str.h"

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

}  // namespace
