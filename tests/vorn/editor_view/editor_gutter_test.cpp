// The gutter: the line-number lane's digit rule and width, which columns a text area and a code
// editor get, the chevrons shown while the pointer is over the gutter (and on the caret's and
// folded lines always), the order on either side of the text, the 64 fold backgrounds of a build,
// and the painted frame of a numbered code editor.

#include "vorn/editor_view/editor_gutter.h"

#include <gtest/gtest.h>

#include <string>

#include "editor_frame_fixture.h"
#include "pango_reference.h"
#include "vorn/editor_view/line_number_lane.h"
#include "vorn/platform/headless/input_sim.h"
#include "vorn/text/fold_map.h"
#include "vorn/text/input_folds.h"

namespace vorn {
namespace {

TEST(LineNumberLane, DigitsAndWidth) {
  struct Case {
    i64 n;
    i32 digits;
  };
  for (Case c :
       {Case{0, 3}, Case{7, 3}, Case{999, 3}, Case{1000, 4}, Case{123456789, 9}, Case{2000000000, 9}, Case{-5, 3}})
    EXPECT_EQ(InputLineNumberLen(c.n), c.digits) << c.n;
  EXPECT_EQ(InputDisplayedLineNumber(1000000000), 999999999);
  EXPECT_EQ(InputDisplayedLineNumber(12), 12);
  Ctx none;  // no window: the digits measure nothing
  EXPECT_EQ(InputMeasureLineNumberLane(&none, 3, 12, 0), 21) << "7 points a digit";
  EXPECT_EQ(InputMeasureLineNumberLane(&none, 0, 12, 0), 0);
  EXPECT_EQ(InputMeasureLineNumberLane(&none, -2, 12, 0), 0);
}

class GutterFrame : public EditorFrame {};

// The baseline of the lane's digits: nothing without a window; a font size that is not positive
// is 16; the digit's layout stays in the window's layout cache for the next frame.
TEST_F(GutterFrame, TheDigitBaselineComesFromTheWindowsLayoutCache) {
  Ctx none;
  EXPECT_EQ(InputLineNumberBaseline(&none, 12, 0, 20), 0);
  Open();
  Ctx ctx;
  ctx.app = app;
  ctx.window = w;
  f32 at12 = InputLineNumberBaseline(&ctx, 12, 0, 20);
  EXPECT_GT(at12, 0);
  EXPECT_LT(at12, 20) << "the baseline lies inside its line";
  EXPECT_GT(InputLineNumberBaseline(&ctx, 24, 0, 40), at12) << "a larger digit in a taller line sits lower";
  EXPECT_EQ(InputLineNumberBaseline(&ctx, 0, 0, 20), InputLineNumberBaseline(&ctx, 16, 0, 20));
  EXPECT_EQ(InputLineNumberBaseline(&ctx, -3, 0, 20), InputLineNumberBaseline(&ctx, 16, 0, 20));
  int slots = w->paint.measCount;
  f32 first = InputLineNumberBaseline(&ctx, 13.5f, 0, 21);
  EXPECT_EQ(w->paint.measCount, slots + 1) << "the digit was shaped into the window's layout cache";
  EXPECT_EQ(InputLineNumberBaseline(&ctx, 13.5f, 0, 21), first);
  EXPECT_EQ(w->paint.measCount, slots + 1) << "and found there the next time";
}

// Which columns and gap each kind of editor gets, against widths worked from the font.
TEST_F(GutterFrame, ColumnsOfTextAreasAndCodeEditors) {
  Open();
  Text(EditorLines(100));
  f32 digit = PangoReferenceWidth("0", "DejaVu Sans Mono", 12);
  struct Case {
    const char* what;
    u8 mode;
    bool numbers, folding;
    f32 width, padding;
  };
  const Case cases[] = {
      {"a text area without numbers", InputMultiLine, false, false, 0, 0},
      {"a code editor without numbers keeps the gap", InputCodeEditor, false, false, 0, 6},
      {"with folding the chevron column", InputCodeEditor, false, true, 18, 6},
      {"three digits for 100 lines", InputCodeEditor, true, false, 3 * digit, 6},
      {"numbers and chevrons", InputCodeEditor, true, true, 3 * digit + 18, 6},
  };
  for (const Case& c : cases) {
    s.mode = c.mode;
    s.layoutMode.kind = c.mode == InputCodeEditor ? LayoutModeCodeEditor : LayoutModeFixedRows;
    s.layoutMode.lineNumbers = c.numbers;
    s.layoutMode.folding = c.folding;
    Draw();
    EXPECT_NEAR(s.gutterWidth, c.width, 0.01) << c.what;
    EXPECT_EQ(s.gutterPadding, c.padding) << c.what;
    const El* row = RowOf(0);
    ASSERT_NE(row, nullptr) << c.what;
    EXPECT_NEAR(row->bounds.x, c.width + c.padding, 0.01) << c.what << ": the text starts after gutter and gap";
  }
}

TEST_F(GutterFrame, ChevronsShowWhileThePointerIsOverTheGutter) {
  Open();
  Text(EditorLines(30));
  s.layoutMode.folding = true;
  FoldRange candidates[] = {{2, 4}, {8, 10}, {14, 16}};
  InputSetFoldCandidates(&s, candidates, 3);
  FoldMapSetFolded(&s.foldMap, 14, true);
  Focus();
  s.selection = Selection{InputLineStartOffset(&s, 8) + 2, InputLineStartOffset(&s, 8) + 2};
  w->pointerX = 400, w->pointerY = 390;
  Draw();
  Draw();
  EXPECT_EQ(FindId("fold-2"), nullptr) << "a candidate away from the pointer has no chevron";
  EXPECT_NE(FindId("fold-8"), nullptr) << "the caret's line keeps its chevron";
  EXPECT_NE(FindId("fold-14"), nullptr) << "a folded line keeps its chevron";
  EXPECT_EQ(s.foldIcons.len, 3) << "every candidate in view records its cell for the fold hit test";
  ASSERT_GT(s.gutterBounds.w, 0);
  w->pointerX = s.gutterBounds.x + 4, w->pointerY = RowOf(2)->bounds.y + 2;
  Draw();
  EXPECT_NE(FindId("fold-2"), nullptr) << "over the gutter every candidate shows one";
  EXPECT_EQ(FindId("fold-3"), nullptr) << "a line that starts no fold has none";
}

// A press on a chevron, where its cell was painted, folds the block; with soft wrap too, whose
// rows are built in the layout pass.
TEST_F(GutterFrame, APressOnAChevronFoldsItsBlock) {
  Open();
  Text(EditorLines(30));
  s.layoutMode.folding = true;
  s.layoutMode.lineNumbers = true;
  FoldRange candidates[] = {{2, 4}, {8, 10}};
  InputSetFoldCandidates(&s, candidates, 2);
  for (u8 wrap : {u8(0), u8(1)}) {
    s.softWrap = wrap;
    Draw();
    ASSERT_GE(s.foldIcons.len, 1);
    FoldHitRect r = s.foldIcons[0];
    ASSERT_EQ(r.line, 2);
    base::PointF at{r.x + r.width / 2, r.y + r.height / 2};
    TestSimulateMouseMove(w, at, false, 0, Modifiers{});
    TestDraw(w);
    bool before = FoldMapIsFolded(&s.foldMap, 2);
    TestSimulateMouseDown(w, at, MouseLeft, Modifiers{}, 1);
    TestSimulateMouseUp(w, at, MouseLeft, Modifiers{}, 1);
    TestDraw(w);
    EXPECT_NE(FoldMapIsFolded(&s.foldMap, 2), before) << int(wrap);
  }
}

TEST_F(GutterFrame, OnTheRightTheChevronsComeFirstAndTheNumbersAreLeftAligned) {
  Open();
  Text(EditorLines(100));
  s.layoutMode.lineNumbers = true;
  s.layoutMode.folding = true;
  for (u8 right : {u8(0), u8(1)}) {
    s.gutterOnRight = right;
    Draw();
    const EditorUnderlay* u = Underlay();
    ASSERT_NE(u, nullptr);
    f32 chevrons = u->column_x[kGutterFolds], numbers = u->column_x[kGutterNumbers];
    if (right) EXPECT_LT(chevrons, numbers) << "chevrons next to the text, on its right";
    else EXPECT_GT(chevrons, numbers) << "chevrons next to the text, on its left";
    // Line 0's number "1": flush with the numbers column's edge toward the text.
    const El* cell = u->gutter_cells.Size() > 0 ? const_cast<EditorUnderlay*>(u)->gutter_cells[0] : nullptr;
    ASSERT_NE(cell, nullptr);
    const El* numberCell = nullptr;
    for (const El* c = cell->firstChild; c; c = c->next)
      if (c->bounds.w == u->column_width[kGutterNumbers]) numberCell = c;
    ASSERT_NE(numberCell, nullptr);
    const El* one = numberCell->firstChild;
    ASSERT_NE(one, nullptr);
    if (right) EXPECT_NEAR(one->bounds.x, numberCell->bounds.x, 0.01);
    else EXPECT_NEAR(one->bounds.x + one->bounds.w, numberCell->bounds.x + numberCell->bounds.w, 0.01);
  }
}

TEST_F(GutterFrame, ASixtyFifthFoldedLineInViewGetsNoBackground) {
  Open(1, 1600);  // about a hundred lines in view
  Text(EditorLines(200));
  s.layoutMode.folding = true;
  s.foldBackgroundSet = true;
  s.foldBackground = Rgba{250, 200, 40, 255};
  std::vector<FoldRange> folds;
  for (int i = 0; i < 80; i++) folds.push_back(FoldRange{i, i + 1});  // each hides nothing
  InputSetFoldCandidates(&s, folds.data(), int(folds.size()));
  for (const FoldRange& f : folds) FoldMapSetFolded(&s.foldMap, f.start, true);
  Draw();
  const EditorUnderlay* u = Underlay();
  ASSERT_NE(u, nullptr);
  ASSERT_NE(RowOf(70), nullptr) << "more than 64 folded lines are in view";
  EXPECT_EQ(u->fold_background_count, kFoldBackgroundsMax);
  EditorPixels px(w, 640, 1600, 1);
  auto washed = [&](int line) { return EditorNear(px.Px(620, int(RowOf(line)->bounds.y + 2)), s.foldBackground, 4); };
  EXPECT_TRUE(washed(0));
  EXPECT_TRUE(washed(63)) << "the 64th";
  EXPECT_FALSE(washed(64)) << "the 65th goes without";
  Bounds first;
  ASSERT_TRUE(InputLastFoldBackground(&s, &first));
  EXPECT_NEAR(first.y, RowOf(0)->bounds.y, 0.01);
}

El* GtPlaceholder(void*, Ctx* ctx, int) { return Div(ctx->arena)->W(30)->H(10); }

// A folded line's placeholder stands right after its text and is recorded where it was painted,
// so that a click on it reaches the fold.
TEST_F(GutterFrame, AFoldedLinesPlaceholderFollowsItsText) {
  Open();
  Text(EditorLines(20));
  s.layoutMode.folding = true;
  FoldRange f[] = {{2, 6}};
  InputSetFoldCandidates(&s, f, 1);
  InputSetFoldPlaceholderRenderer(&s, FoldPlaceholderRenderer{nullptr, GtPlaceholder, nullptr});
  FoldMapSetFolded(&s.foldMap, 2, true);
  Draw();
  ASSERT_EQ(s.foldPlaceholders.len, 1);
  const FoldHitRect& r = s.foldPlaceholders[0];
  EXPECT_EQ(r.line, 2);
  const El* row = RowOf(2);
  ASSERT_NE(row, nullptr);
  f32 textEnd = row->bounds.x + 17 * PangoReferenceWidth("x", "DejaVu Sans Mono", 12);  // "int value_2 = 14;"
  EXPECT_NEAR(r.x, textEnd, 0.5);
  EXPECT_EQ(r.width, 30);
  EXPECT_EQ(InputFoldPlaceholderAt(&s, r.x + 5, r.y + 5), 2);
}

// A 100-line code editor with line numbers and folding: right-aligned numbers of 3 digits, the
// 6-point gap, the active-line band, and a chevron on the caret's line; then fold {3, 7}.
TEST_F(GutterFrame, PaintedNumbersChevronAndFold) {
  Open();
  Text(EditorLines(100));
  s.layoutMode.lineNumbers = true;
  s.layoutMode.folding = true;
  style.active_line_color = Rgba{214, 232, 255, 255};
  style.text_color = Rgba{30, 30, 30, 255};
  style.placeholder_color = Rgba{120, 120, 120, 255};
  FoldRange folds[] = {{3, 7}, {10, 12}};
  InputSetFoldCandidates(&s, folds, 2);
  Focus();
  s.selection = Selection{InputLineStartOffset(&s, 3), InputLineStartOffset(&s, 3)};
  w->pointerX = 600, w->pointerY = 390;
  Draw();
  Draw();
  EditorPixels a(w, 640, 400, 1);
  EXPECT_TRUE(a.Png("gutter_numbers.png"));
  const EditorUnderlay* u = Underlay();
  ASSERT_NE(u, nullptr);
  f32 digit = PangoReferenceWidth("0", "DejaVu Sans Mono", 12);
  EXPECT_NEAR(u->column_width[kGutterNumbers], 3 * digit, 0.01);
  f32 numbersRight = u->gutter_x + u->column_x[kGutterNumbers] + u->column_width[kGutterNumbers];
  const El* row3 = RowOf(3);
  ASSERT_NE(row3, nullptr);
  int mid3 = int(row3->bounds.y + row3->bounds.h / 2);
  // The caret line's number "4" sits in the last digit's cell, ink there and none in the first two.
  int ink = 0, left = 0;
  for (int y = int(row3->bounds.y); y < int(row3->bounds.y + row3->bounds.h); y++) {
    for (int x = int(numbersRight - digit); x < int(numbersRight); x++)
      ink += EditorNear(a.Px(x, y), style.text_color, 90);
    for (int x = int(numbersRight - 3 * digit) + 1; x < int(numbersRight - digit) - 1; x++)
      left += EditorNear(a.Px(x, y), style.text_color, 90);
  }
  EXPECT_GT(ink, 5) << "right-aligned";
  EXPECT_EQ(left, 0);
  EXPECT_NEAR(row3->bounds.x - (u->gutter_x + s.gutterWidth), 6, 0.01) << "the gap";
  EXPECT_TRUE(EditorNear(a.Px(620, mid3), style.active_line_color, 4)) << "the band on the caret line";
  EXPECT_NE(FindId("fold-3"), nullptr);
  EXPECT_EQ(FindId("fold-10"), nullptr);
  int chevron = 0;
  f32 fx = u->gutter_x + u->column_x[kGutterFolds];
  for (int y = int(row3->bounds.y); y < int(row3->bounds.y + row3->bounds.h); y++)
    for (int x = int(fx); x < int(fx + kEditorFoldColumn); x++)
      chevron += EditorNear(a.Px(x, y), Rgba{120, 120, 120, 255}, 40);
  EXPECT_GT(chevron, 3) << "the chevron drawn";

  // Line 3's element belongs to this frame, whose memory the next frame reuses: its place is kept.
  f32 row3Top = row3->bounds.y;
  s.foldBackgroundSet = true;
  s.foldBackground = Rgba{255, 236, 180, 255};
  InputToggleFold(&s, app, w, 3);
  s.selection = Selection{InputLineStartOffset(&s, 20), InputLineStartOffset(&s, 20)};  // the band elsewhere
  Draw();
  EditorPixels b(w, 640, 400, 1);
  EXPECT_TRUE(b.Png("gutter_fold.png"));
  ASSERT_NE(RowOf(7), nullptr);
  EXPECT_EQ(RowOf(4), nullptr) << "folded away";
  EXPECT_NEAR(RowOf(7)->bounds.y, row3Top + Lh(), 0.01);
  Bounds bg;
  ASSERT_TRUE(InputLastFoldBackground(&s, &bg));
  EXPECT_TRUE(EditorNear(b.Px(620, int(bg.y + bg.h / 2)), Rgba{255, 236, 180, 255}, 4))
      << "the fold background on line 3";
  EXPECT_NE(FindId("fold-3"), nullptr) << "the folded line keeps its chevron";
}

}  // namespace
}  // namespace vorn
