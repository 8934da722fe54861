// Folding on an input: the commands only on a code editor with folding on, nesting levels,
// unfolding at a position, redraws, the placeholder renderer's ownership, the fold background
// and the hit tests over recorded fold icons and placeholders.

#include "vorn/text/input_folds.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "input_window_fixture.h"
#include "vorn/runtime/window.h"
#include "vorn/text/input_ime.h"

namespace vorn {
namespace {

using LineList = std::vector<int>;

LineList FoldedLines(const InputState& s) {
  LineList out;
  for (const FoldRange& r : s.foldMap.folded) out.push_back(r.start);
  return out;
}

struct Folds : WindowFixture {
  void SetUp() override {
    WindowFixture::SetUp();
    s.mode = InputCodeEditor;
    s.layoutMode.kind = LayoutModeCodeEditor;
    s.layoutMode.folding = true;
    std::string text;
    for (int i = 0; i < 12; i++) text += "line " + std::to_string(i) + "\n";
    InputSetValue(&s, TS(text));  // 13 lines, the last empty
  }
  void Candidates(const std::vector<FoldRange>& ranges) {
    InputSetFoldCandidates(&s, ranges.data(), int(ranges.size()));
  }
  u64 Redraws() const { return w->invalidations; }
};

TEST_F(Folds, EachLevelFoldsItsOwnCandidatesOnly) {
  Candidates({{0, 10}, {2, 5}, {6, 9}, {7, 8}});
  struct Case {
    int level;
    LineList folded;
  };
  for (const Case& c : {Case{1, {0}}, Case{2, {2, 6}}, Case{3, {7}}, Case{4, {}}, Case{0, {}}}) {
    InputFoldAtLevel(&s, app, w, c.level);
    EXPECT_EQ(FoldedLines(s), c.folded) << "level " << c.level;
  }
  Candidates({{0, 10}, {2, 10}, {3, 4}});
  InputFoldAtLevel(&s, app, w, 2);
  EXPECT_EQ(FoldedLines(s), (LineList{2})) << "ending on its parent's end line counts as nested";
  InputFoldAtLevel(&s, app, w, 3);
  EXPECT_EQ(FoldedLines(s), (LineList{3}));
}

TEST_F(Folds, SetFoldedReportsAMissingCandidateWithoutRedrawing) {
  Candidates({{2, 5}});
  u64 before = Redraws();
  EXPECT_FALSE(InputSetFolded(&s, app, w, 3, true));
  EXPECT_EQ(Redraws(), before);
  EXPECT_TRUE(InputSetFolded(&s, app, w, 2, true));
  EXPECT_TRUE(InputSetFolded(&s, app, w, 2, true)) << "already folded still answers true";
  EXPECT_EQ(Redraws(), before + 2);
  EXPECT_EQ(FoldedLines(s), (LineList{2}));
  EXPECT_TRUE(InputSetFolded(&s, app, w, 2, false));
  EXPECT_TRUE(s.foldMap.folded.IsEmpty());
}

TEST_F(Folds, ToggleFoldAllAndUnfoldAll) {
  Candidates({{6, 9}, {1, 4}});
  InputToggleFold(&s, app, w, 6);
  EXPECT_EQ(FoldedLines(s), (LineList{6}));
  InputFoldAll(&s, app, w);
  EXPECT_EQ(FoldedLines(s), (LineList{1, 6}));
  u64 v = s.foldMap.version, before = Redraws();
  InputUnfoldAll(&s, app, w);
  InputUnfoldAll(&s, app, w);
  EXPECT_TRUE(s.foldMap.folded.IsEmpty());
  EXPECT_EQ(s.foldMap.version, v + 1) << "the second call found nothing to unfold";
  EXPECT_EQ(Redraws(), before + 2) << "but redraws anyway";
  int n = -1;
  const FoldRange* c = InputFoldCandidates(&s, &n);
  ASSERT_EQ(n, 2);
  EXPECT_EQ(c[0].start, 1);
  EXPECT_EQ(InputFoldCandidates(nullptr, &n), nullptr);
  EXPECT_EQ(n, 0);
}

TEST_F(Folds, UnfoldAtOpensOnlyFoldsThatHideThePosition) {
  Candidates({{1, 8}, {3, 6}, {9, 11}});
  int all[] = {1, 3, 9};
  FoldMapSetFoldedLines(&s.foldMap, all, 3);
  struct Case {
    RopePoint at;
    bool unfolded;
    LineList left;
  };
  const Case cases[] = {
      {{1, 2}, false, {1, 3, 9}},    // a fold's first line
      {{8, 0}, false, {1, 3, 9}},    // the first line after it
      {{11, 3}, false, {1, 3, 9}},   // the end line of the last fold
      {{40, 0}, false, {1, 3, 9}},   // past the text: its end, on the last line
      {{-1, 0}, false, {1, 3, 9}},   // a negative row also means the text's end
      {{10, -1}, false, {1, 3, 9}},  // a negative column reaches back into line 9, a fold's first
      {{4, 3}, true, {9}},           // hidden by both nested folds: both open
      {{9, 7}, true, {}},            // the column runs past line 9 into line 10
  };
  for (const Case& c : cases) {
    EXPECT_EQ(InputUnfoldAt(&s, app, w, c.at), c.unfolded) << c.at.row << ":" << c.at.column;
    EXPECT_EQ(FoldedLines(s), c.left) << c.at.row << ":" << c.at.column;
  }
}

TEST_F(Folds, EditsAndCompositionsAdjustTheFolds) {
  Candidates({{2, 5}, {7, 9}});
  int both[] = {2, 7};
  int line5 = InputLineStartOffset(&s, 5), line1 = InputLineStartOffset(&s, 1);
  FoldMapSetFoldedLines(&s.foldMap, both, 2);
  Selection at{line5, line5};
  InputReplaceTextInRange(&s, app, w, &at, TS("x"));  // typed on the first line after the fold
  EXPECT_EQ(FoldedLines(s), (LineList{7}));
  at = Selection{line1, line1};
  InputReplaceTextInRange(&s, app, w, &at, TS("a\nb\n"));
  EXPECT_EQ(FoldedLines(s), (LineList{9}));
  EXPECT_EQ(s.foldMap.candidates.len, 1) << "the candidate at 2 went with its fold";
  EXPECT_EQ(s.foldMap.candidates[0].start, 9) << "candidates shift with the folds";
  int line9 = InputLineStartOffset(&s, 9);
  at = Selection{line9 + 2, line9 + 2};
  InputReplaceAndMarkText(&s, app, w, TS("\xE3\x81\x82"), &at, nullptr);  // composing on the fold's line
  EXPECT_TRUE(s.foldMap.folded.IsEmpty());
}

TEST_F(Folds, CommandsLeaveOtherInputsAlone) {
  for (u8 kind : {LayoutModeFixedRows, LayoutModeAutoGrow, LayoutModeCodeEditor}) {
    InputState other;
    other.mode = InputMultiLine;
    other.layoutMode.kind = kind;  // the code editor without folding switched on
    InputSetValue(&other, TS("a\nb\nc\nd"));
    FoldRange r{0, 3};
    InputSetFoldCandidates(&other, &r, 1);
    EXPECT_TRUE(other.foldMap.candidates.IsEmpty());
    FoldMapSetCandidates(&other.foldMap, &r, 1);
    FoldMapSetFolded(&other.foldMap, 0, true);
    u64 before = Redraws();
    EXPECT_FALSE(InputSetFolded(&other, app, w, 0, false));
    InputToggleFold(&other, app, w, 0);
    InputUnfoldAll(&other, app, w);
    InputFoldAtLevel(&other, app, w, 2);
    EXPECT_FALSE(InputUnfoldAt(&other, app, w, RopePoint{1, 0}));
    EXPECT_EQ(FoldedLines(other), (LineList{0}));
    EXPECT_EQ(Redraws(), before);
  }
  InputToggleFold(nullptr, app, w, 0);
  EXPECT_FALSE(InputUnfoldAt(nullptr, app, w, RopePoint{}));
}

struct DropCount {
  std::vector<int> dropped;
};

TEST(FoldHooks, PlaceholderRendererReleasesReplacedUserData) {
  static DropCount drops;
  drops.dropped.clear();
  int a = 1, b = 2;
  auto drop = [](void* u) { drops.dropped.push_back(*static_cast<int*>(u)); };
  auto render = [](void*, Ctx*, int) -> El* { return nullptr; };
  {
    InputState s;
    InputSetFoldPlaceholderRenderer(&s, FoldPlaceholderRenderer{&a, render, drop});
    InputSetFoldPlaceholderRenderer(&s, FoldPlaceholderRenderer{&a, render, drop});  // same data: kept
    EXPECT_TRUE(drops.dropped.empty());
    InputSetFoldPlaceholderRenderer(&s, FoldPlaceholderRenderer{&b, render, drop});
    EXPECT_EQ(drops.dropped, (std::vector<int>{1}));
    InputSetFoldPlaceholderRenderer(&s, FoldPlaceholderRenderer{&b, nullptr, drop});  // a clearing record
    EXPECT_EQ(drops.dropped, (std::vector<int>{1, 2}));
    EXPECT_EQ(s.foldPlaceholderRenderer.user_data, nullptr);
    EXPECT_EQ(s.foldPlaceholderRenderer.drop, nullptr);
    InputSetFoldPlaceholderRenderer(&s, FoldPlaceholderRenderer{&a, render, drop});
  }
  EXPECT_EQ(drops.dropped, (std::vector<int>{1, 2, 1})) << "the state releases the last one";
}

TEST(FoldHooks, BackgroundColourAndLastPaintedBackground) {
  InputState s;
  Rgba green{0, 200, 0, 128};
  InputSetFoldBackground(&s, &green);
  EXPECT_TRUE(s.foldBackgroundSet);
  EXPECT_EQ(s.foldBackground, green);
  InputSetFoldBackground(&s, nullptr);
  EXPECT_FALSE(s.foldBackgroundSet);
  EXPECT_EQ(s.foldBackground, (Rgba{0, 0, 0, 255}));
  Bounds out{9, 9, 9, 9};
  EXPECT_FALSE(InputLastFoldBackground(&s, &out));
  EXPECT_FALSE(InputLastFoldBackground(nullptr, &out));
  s.lastFoldBackgroundSet = true;
  s.lastFoldBackground = Bounds{1, 2, 30, 4};
  ASSERT_TRUE(InputLastFoldBackground(&s, &out));
  EXPECT_EQ(out.w, 30);
  EXPECT_TRUE(InputLastFoldBackground(&s, nullptr));
}

TEST(FoldHooks, HitTestsTakeTheFirstNonEmptyRectangleAndExcludeFarEdges) {
  InputState s;
  s.foldIcons.Append(FoldHitRect{4, 0, 0, 0, 10});  // no width
  s.foldIcons.Append(FoldHitRect{5, 0, 0, 10, 0});  // no height
  s.foldIcons.Append(FoldHitRect{6, 0, 0, 10, 10});
  s.foldIcons.Append(FoldHitRect{7, 5, 5, 10, 10});  // overlaps the one before
  struct Case {
    f32 x, y;
    int line;
  };
  for (const Case& c : {Case{0, 0, 6}, Case{9.9f, 9.9f, 6}, Case{10, 5, 7}, Case{14, 14, 7}, Case{15, 14, -1},
                        Case{14, 15, -1}, Case{-0.1f, 0, -1}}) {
    EXPECT_EQ(InputFoldIconAt(&s, c.x, c.y), c.line) << c.x << "," << c.y;
  }
  EXPECT_EQ(InputFoldPlaceholderAt(&s, 1, 1), -1) << "an empty list";
  s.foldPlaceholders.Append(FoldHitRect{9, 100, 20, 30, 16});
  EXPECT_EQ(InputFoldPlaceholderAt(&s, 100, 20), 9);
  EXPECT_EQ(InputFoldPlaceholderAt(&s, 130, 20), -1);
  EXPECT_EQ(InputFoldIconAt(nullptr, 0, 0), -1);
  EXPECT_EQ(InputFoldPlaceholderAt(nullptr, 0, 0), -1);
}

}  // namespace
}  // namespace vorn
