// The diff viewer painted headless, light and dark, kept as PNG artefacts: a unified diff with
// its hunk band, fold row, tinted lines, change marks, word wash and number gutter; the same in
// two columns with a blank cell; an unresolved conflict; and a touch selection with its handles.

#include "vorn/data_view/diff_view_test_util.h"

#include "headless_frame.h"
#include "vorn/data_view/diff_view.h"
#include "vorn/theme/theme.h"
#include "vorn/theme/theme_state.h"

namespace vorn::component {
namespace {

using difftest::FileHead;
using difftest::Hunk;
using difftest::Join;
using difftest::Same;

const char* Mode(ThemeMode m) { return m == ThemeModeDark ? "dark" : "light"; }

// UseMode lays out a frame in one theme, HeadlessFrame holds its pixels, and the expected colours
// are mixed from tokens read after the switch. A token read before UseMode would set one theme's
// pixels against the other's colours.
class DiffFrameTest : public DiffViewTest {
 protected:
  Rgba Background() { return Token("background"); }
  // The row whose modified (else original) gutter shows the number.
  El* Gutter(const char* id, const std::string& number) {
    for (El* g : All(id)) {
      if (ComponentFirstChildText(g) == number) return g;
    }
    return nullptr;
  }
  const DiffCodeRunGeometry* Run(DiffSide side, int line) {
    // Lines count from 0 here while gutters count from 1, so gutter "11" goes with Run(side, 10).
    // The pointer leads into code_runs and is good only until that list changes.
    for (const DiffCodeRunGeometry& r : S()->code_runs) {
      if (r.side == side && r.line == line) return &r;
    }
    return nullptr;
  }
  void UseMode(ThemeMode m) {
    ThemeSet(app, m);
    t = ThemeNow(app);
    Frame();
  }
  // Each side has 10 + 1 + 3 = 14 lines, hence "-1,14 +1,14" in the hunk header, and the changed
  // line is number 11.
  std::string patch = FileHead("a.c") + Hunk(Join({Same(1, 10), {"-int value = 1;", "+int value = 2;"}, Same(12, 3)}));
};

TEST_F(DiffFrameTest, UnifiedDiff) {
  view->configure = [](Diff* d) { d->SyntaxHighlight(false); };
  // Of the ten lines before the change the last three stay as context and the first seven go into
  // the fold that starts at 0, hence "7 unchanged lines" and diff-fold-0-0.
  S()->WithContextLines(true, 3);
  Open(800, 400);
  Patch(patch);
  for (ThemeMode m : {ThemeModeLight, ThemeModeDark}) {
    UseMode(m);
    HeadlessFrame frame(w, 800, 400);
    std::string name = std::string("unified_") + Mode(m) + ".png";
    EXPECT_TRUE(frame.WritePng("diff_view", name.c_str()));
    EXPECT_NE(FindText("@@ -1,14 +1,14 @@"), nullptr);
    EXPECT_NE(FindText("7 unchanged lines"), nullptr);
    El* fold = Find("diff-fold-0-0");
    ASSERT_NE(fold, nullptr);
    // The removed line: its row tinted red, the "-" mark, and the changed word washed darker.
    El* removed = Gutter("original-line-number", "11");
    El* added = Gutter("modified-line-number", "11");
    ASSERT_NE(removed, nullptr);
    ASSERT_NE(added, nullptr);
    Rgba red = ComponentOver(DiffAlpha(Token("danger.background"), 30), Background());
    Rgba green = ComponentOver(DiffAlpha(Token("success.background"), 30), Background());
    // A corner point of the gutter is sampled, 1 right and 2 down, to read the row's tint rather
    // than a digit.
    EXPECT_TRUE(ComponentNear(ComponentPixel(frame, removed->bounds.x + 1, removed->bounds.y + 2), red, 3)) << name;
    EXPECT_TRUE(ComponentNear(ComponentPixel(frame, added->bounds.x + 1, added->bounds.y + 2), green, 3)) << name;
    const DiffCodeRunGeometry* run = Run(DiffSide::Original, 10);
    ASSERT_NE(run, nullptr);
    float cell = run->size[0] / float(run->text.len);
    // The word wash lies on a row that is already tinted, so it is mixed over red, not over the
    // plain background.
    Rgba word = ComponentOver(DiffAlphaTimes(Token("danger.background"), 0.3f), red);
    // "1" is column 12; the wash covers it, and "int" at column 0 has none.
    Bounds in_word{run->origin[0] + 12 * cell, run->origin[1], cell, run->size[1]};
    Bounds outside{run->origin[0], run->origin[1], 3 * cell, run->size[1]};
    // The glyph hides part of its cell, so one washed pixel is enough inside, while the unchanged
    // word must have none.
    EXPECT_GT(ComponentCountNear(frame, in_word, word, 4), 0) << name;
    EXPECT_EQ(ComponentCountNear(frame, outside, word, 4), 0) << name;
    EXPECT_NE(FindText("-"), nullptr);
    EXPECT_NE(FindText("+"), nullptr);
  }
}

TEST_F(DiffFrameTest, SplitDiffWithABlankCell) {
  view->configure = [](Diff* d) { d->SyntaxHighlight(false)->SplitRatio(0.5f); };
  S()->WithMode(DiffMode::Split);
  Open(800, 300);
  Patch(FileHead("a.c") + Hunk({" keep", "-gone", "+new one", "+added"}));
  for (ThemeMode m : {ThemeModeLight, ThemeModeDark}) {
    UseMode(m);
    HeadlessFrame frame(w, 800, 300);
    std::string name = std::string("split_") + Mode(m) + ".png";
    EXPECT_TRUE(frame.WritePng("diff_view", name.c_str()));
    El* added = Gutter("modified-line-number", "3");
    ASSERT_NE(added, nullptr);
    Rgba blank = ComponentOver(DiffAlpha(Token("muted.background"), 30), Background());
    // At a ratio of 0.5 the original column of an 800 wide viewer spans 0 to 400, so x = 200 falls
    // in the middle of the blank cell.
    EXPECT_TRUE(ComponentNear(ComponentPixel(frame, 200.0f, added->bounds.y + 12), blank, 3)) << name;
    EXPECT_GE(added->bounds.x, 400 - 1) << name;
  }
}

TEST_F(DiffFrameTest, UnresolvedConflict) {
  Open(800, 300);
  std::string text = "a\n<<<<<<< ours\nmine\n=======\ntheirs\n>>>>>>> other\nz\n";
  DiffParseError error;
  DiffFile* f = DiffFile::ParseConflicts(base::Str("c.txt"), difftest::S(text), &error);
  ASSERT_NE(f, nullptr);
  S()->SetFiles(&f, 1, nullptr);
  for (ThemeMode m : {ThemeModeLight, ThemeModeDark}) {
    UseMode(m);
    HeadlessFrame frame(w, 800, 300);
    std::string name = std::string("conflict_") + Mode(m) + ".png";
    EXPECT_TRUE(frame.WritePng("diff_view", name.c_str()));
    El* accept = Find("diff-cur-0");
    ASSERT_NE(accept, nullptr);
    EXPECT_NE(Find("diff-in-0"), nullptr);
    EXPECT_NE(Find("diff-both-0"), nullptr);
    Rgba band = ComponentOver(DiffAlpha(Token("success.background"), 40), Background());
    // The point is 10 from the right edge, level with the button's middle, so the band has to
    // reach nearly the whole way across.
    EXPECT_TRUE(ComponentNear(ComponentPixel(frame, 790.0f, accept->bounds.y + accept->bounds.h / 2), band, 3)) << name;
  }
}

TEST_F(DiffFrameTest, TouchSelectionHandles) {
  Open(800, 300);
  Patch(FileHead("a.c") + Hunk({" alpha beta gamma"}));
  const DiffCodeRunGeometry* run = Run(DiffSide::Modified, 0);
  ASSERT_NE(run, nullptr);
  float cell = run->size[0] / float(run->text.len);
  // Column 7.5 is the middle of the "e" in "beta", which takes columns 6 to 9.
  base::PointF beta{run->origin[0] + 7.5f * cell, run->origin[1] + run->size[1] / 2};
  Simulate(w, InputLongPress(TouchBegan, beta, beta));
  Frame();
  for (ThemeMode m : {ThemeModeLight, ThemeModeDark}) {
    UseMode(m);
    HeadlessFrame frame(w, 800, 300);
    std::string name = std::string("touch_") + Mode(m) + ".png";
    EXPECT_TRUE(frame.WritePng("diff_view", name.c_str()));
    TouchSelectionSnapshot snap;
    // The long press was made once, before the loop, so the dark pass also shows that the
    // selection outlasts a theme switch.
    ASSERT_TRUE(DiffTouchSnapshot(S(), w, &snap));
    Rgba knob = Token("selection.background");
    // The knob is looked for as an opaque colour, whatever alpha the token has.
    knob.a = 255;
    // The end knob hangs below the end caret.
    Bounds below{snap.end_handle.x - 4, snap.end_handle.y + snap.end_handle.h + 1, 8, 8};
    EXPECT_GT(ComponentCountNear(frame, below, knob, 6), 10) << name;
    // The start knob sits on top of its caret: for a caret top at y = 50 the box covers 41 to 49.
    Bounds above{snap.start_handle.x - 4, snap.start_handle.y - 9, 8, 8};
    EXPECT_GT(ComponentCountNear(frame, above, knob, 6), 10) << name;
  }
}

}  // namespace
}  // namespace vorn::component
