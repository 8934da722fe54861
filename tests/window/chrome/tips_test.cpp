// The tip band: the markup of tips parsed into text, link and keycap spans (balanced groups, open
// groups as text, at most 16 spans); the band in a headless window, whose keycap follows a changed
// key binding, whose links open the help site or run a command where it is available and warn
// elsewhere, whose double click changes the tip in every window and whose close button turns
// tips off; no band in compact mode, in a text window or with tips off. A picture is kept.
#include "window/chrome/tips.h"

#include <stdlib.h>

#include <string>
#include <vector>

#include "commands/commands.h"
#include "dock_window.h"
#include "el_tree.h"
#include "headless_frame.h"
#include "settings/settings.h"
#include "test_files.h"
#include "test_str.h"
#include "vorn/runtime/window_services.h"
#include "window/file_list_pane.h"
#include "window/status_area.h"

namespace {

// Filled by the open hook in call order. It sits at file level because the hook is a plain
// function with no fixture to reach; SetUp empties it so that a test counts its own links alone.
std::vector<std::string> gOpened;
bool CaptureOpen(base::Str text, bool) {
  gOpened.push_back(Std(text));
  return true;
}

// The kind is used directly as an index, so the order of the names has to follow the numbering of
// the span kinds. A link also shows its target: label "a" with target "Help/A#b(c)" reads
// "link:a>Help/A#b(c)".
std::string Describe(const TipSpan& s) {
  const char* kinds[] = {"text", "link", "key"};
  std::string out = std::string(kinds[s.kind]) + ":" + Std(s.text);
  if (s.kind == TipSpanLink) out += ">" + Std(s.target);
  return out;
}

std::vector<std::string> Parse(const std::string& tip) {
  TipSpan spans[kTipSpansMax];
  int n = TipSpansParse(S(tip), spans, kTipSpansMax);
  std::vector<std::string> out;
  for (int i = 0; i < n; i++) out.push_back(Describe(spans[i]));
  return out;
}

TEST(TipSpans, MarkupBecomesTextLinksAndKeycaps) {
  using V = std::vector<std::string>;
  // A group ends at the parenthesis that balances its first one. In "(Kbd/(x(y)))" three are
  // opened, so the third closing one ends the group and the keycap keeps "(x(y))". A group left
  // open stays in the text as written, and an empty keycap gives no span at all.
  struct Case {
    std::string tip;
    V spans;
  } cases[] = {
      {Std(TipText(0)),
       {"text:Press ", "key:(Key/command-palette)", "text: to open the ", "link:command palette>command-palette",
        "text:."}},
      {"In (Kbd/:size > 1mb) keeps", {"text:In ", "key::size > 1mb", "text: keeps"}},
      {"a (Kbd/(x(y))) b", {"text:a ", "key:(x(y))", "text: b"}},
      {"open (Kbd/abc and more", {"text:open (Kbd/abc and more"}},
      {"[no target] (x) and [open](Help/a", {"text:[no target] (x) and [open](Help/a"}},
      {"(Kbd/)empty", {"text:empty"}},
      {"[a](Help/A#b(c))", {"link:a>Help/A#b(c)"}},
      {"", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.tip);
    EXPECT_EQ(Parse(c.tip), c.spans);
  }
  std::string many;
  // Twenty keycaps with nothing between them make twenty spans, numbered 0 to 19. The first
  // sixteen are kept, so the last one left is number 15.
  for (int i = 0; i < 20; i++) many += "(Kbd/" + std::to_string(i) + ")";
  V parsed = Parse(many);
  ASSERT_EQ(parsed.size(), size_t(kTipSpansMax)) << "spans past the 16th are dropped";
  EXPECT_EQ(parsed.back(), "key:15");
}

TEST(TipSpans, TheListHasItsTwentyNineTips) {
  EXPECT_EQ(TipCount(), 29);
  EXPECT_EQ(Std(TipText(28)), "You can [show stock quotes](Help/Stocks) of your own portfolio above the status bar.");
  // Valid indexes run from 0 to 28. One past the end and a negative index both give an empty text.
  EXPECT_EQ(TipText(29).len, 0);
  EXPECT_EQ(TipText(-1).len, 0);
}

struct TipsTest : DockWindowTest {
  void SetUp() override {
    DockWindowTest::SetUp();
    setenv("MVX_HELP_SITE", "http://127.0.0.1:9/", 1);
    gOpened.clear();
    vorn::SetOpenExternalHook(&CaptureOpen);
    Reload();
    OpenWindow(900, 500);
    // Every test starts from tip 0, and the draw that follows puts that tip's links on the screen
    // before anything is clicked.
    TipsSetCurrent(0);
    Draw();
  }
  void TearDown() override {
    // The hook and the environment variable belong to the whole process, so they are undone here
    // or they would reach into later tests.
    vorn::SetOpenExternalHook(nullptr);
    unsetenv("MVX_HELP_SITE");
    CmdResetForTest();
    DockWindowTest::TearDown();
  }
  // Renders the band apart from the window's own frame, in an arena of its own. The texts are
  // collected as strings before the arena goes, so the result outlives the elements. An empty
  // result means that no band was rendered.
  std::vector<std::string> BandTexts() {
    base::Arena* arena = base::ArenaNew();
    vorn::Ctx ctx{app, window, arena, viewId, 0};
    std::vector<std::string> texts;
    vorn::ElTreeTexts(RenderTips(view, &ctx), &texts);
    base::ArenaDelete(arena);
    return texts;
  }
  bool Has(const std::vector<std::string>& texts, const std::string& s) {
    for (const std::string& t : texts) {
      if (t == s) return true;
    }
    return false;
  }
  // A link's id is 405000 plus the index of its span in the tip, with text and keycaps counted
  // too. In tip 0 the spans are text, keycap, text, link, text, so its link is number 3.
  void ClickLink(int span) {
    ASSERT_TRUE(ClickId(405000 + span)) << "link " << span;
    Draw();
  }
};

TEST_F(TipsTest, TheKeycapFollowsTheBinding) {
  std::string before = Text(CmdShortcutTemp(kCmdCommandPalette));
  ASSERT_FALSE(before.empty());
  std::vector<std::string> texts = BandTexts();
  EXPECT_EQ(texts.front(), "Tip:");
  EXPECT_TRUE(Has(texts, before)) << "the palette's shortcut on the keycap";
  EXPECT_TRUE(Has(texts, "command palette"));
  EXPECT_EQ(TipsH(view), kTipsH);

  MakeDataDir();
  WriteAll(file, "KeyBindings [\n\t[\n\t\tCommand = command-palette\n\t\tKeys = ctrl-alt-k\n\t]\n]\n");
  Reload();
  CmdResetForTest();
  std::string after = Text(CmdShortcutTemp(kCmdCommandPalette));
  // Checked before the band is: with an unchanged shortcut the two expectations below would
  // contradict each other.
  ASSERT_NE(after, before);
  texts = BandTexts();
  EXPECT_TRUE(Has(texts, after));
  EXPECT_FALSE(Has(texts, before));
}

TEST_F(TipsTest, LinksOpenTheHelpSiteOrRunWhereAvailable) {
  TipsSetCurrent(11);  // "Press ... to [rename many files](Help/...#renaming-many-files) with a preview."
  Draw();
  ClickLink(3);
  ASSERT_EQ(gOpened.size(), 1u);
  // The "Help/" of the target is replaced by the site's "docs/" path, and the part after "#" is
  // carried over.
  EXPECT_EQ(gOpened[0], "http://127.0.0.1:9/docs/Copy-move-rename-delete#renaming-many-files");

  // Find Duplicates needs a real folder: the home view has none.
  AppGoHome(view);
  TipsSetCurrent(20);
  Draw();
  ClickLink(1);
  ASSERT_FALSE(view->notifications.empty());
  EXPECT_EQ(Std(view->notifications.back().message), "Find Duplicates isn't available here");
  EXPECT_EQ(view->notifications.back().type, vorn::component::NotificationWarning);

  TipsSetCurrent(0);
  Draw();
  // The home view is still shown here, so a command that is available there runs from the same
  // kind of link that only warned above.
  ClickLink(3);
  EXPECT_TRUE(view->paletteOpen) << "the palette opens from its tip";
}

TEST_F(TipsTest, ADoubleClickChangesTheTipInEveryWindow) {
  const vorn::HitRect* band = Hit(405100);
  ASSERT_NE(band, nullptr);
  // The point has to fall on the band itself, since a link or the close button would act on the
  // click. It lies 60 in from the right edge at half height.
  base::PointF at{band->bounds.x + band->bounds.w - 60, band->bounds.y + band->bounds.h / 2};
  Click(at);
  EXPECT_EQ(TipsCurrent(), 0) << "a single click changes nothing";
  // The last argument is the click count; press and release both carry 2 to make a double click.
  vorn::TestSimulateMouseDown(window, at, vorn::MouseLeft, vorn::Modifiers{}, 2);
  vorn::TestSimulateMouseUp(window, at, vorn::MouseLeft, vorn::Modifiers{}, 2);
  EXPECT_NE(TipsCurrent(), 0);
  EXPECT_GE(TipsCurrent(), 1);
  EXPECT_LT(TipsCurrent(), TipCount());
}

TEST_F(TipsTest, TheBandIsAbsentWhereTipsAreNotShown) {
  vorn::HeadlessFrame f(window, 900, 500);
  EXPECT_TRUE(f.WritePng("tips_png", "tip_band.png"));
  // Each flag is set and taken back by itself, so that a height of 0 has one cause. The close
  // button comes last because it turns tips off for good, which would hide the effect of the
  // flags.
  view->compactMode = true;
  EXPECT_EQ(TipsH(view), 0);
  EXPECT_TRUE(BandTexts().empty());
  view->compactMode = false;
  view->textWindow = true;
  EXPECT_EQ(TipsH(view), 0);
  view->textWindow = false;
  ASSERT_TRUE(ClickId(405101)) << "the close button";
  EXPECT_FALSE(SettingsShowTips());
  EXPECT_EQ(TipsH(view), 0);
  EXPECT_TRUE(BandTexts().empty());
  Reload();
  EXPECT_FALSE(SettingsShowTips()) << "saved";
}

}  // namespace
