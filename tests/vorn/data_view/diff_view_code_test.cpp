// The diff viewer's code text: display offsets through tabs, intra-line and span-highlight
// washes, underline colours, selected lines, long and empty lines, and the horizontal scroll and
// width of the painted code.

#include "vorn/data_view/diff_view_test_util.h"

#include "vorn/data_view/diff_view.h"

namespace vorn::component {
namespace {

using difftest::FileHead;
using difftest::Hunk;
using difftest::Std;

std::string Spans(const TextSpan* list, int n) {
  std::string out;
  for (int i = 0; i < n; i++)
    out += (out.empty() ? "" : " ") + std::to_string(list[i].start) + "-" + std::to_string(list[i].end);
  return out;
}

// The tab fills columns 1 to 3 up to the stop at 4, so the changed b, which is byte 2 of the line,
// is washed at 4-5 of the displayed text.
TEST_F(DiffViewTest, AWordChangeAfterATabWashesItsDisplayOffsets) {
  // Without syntax colours the line stays one run, so FindText can look it up whole.
  view->configure = [](Diff* d) { d->SyntaxHighlight(false); };
  Open();
  Patch(FileHead("a.txt") + Hunk({"-a\tc", "+a\tb"}));
  El* run = FindText("a   b");
  ASSERT_NE(run, nullptr);
  EXPECT_EQ(Spans(run->Marks().washes, run->Marks().washCount), "4-5");
  // The wash of a changed word is the token's colour with its alpha multiplied by 0.3.
  Rgba want = DiffAlphaTimes(Token("success.background"), 0.3f);
  EXPECT_TRUE(ComponentNear(run->Marks().washes[0].background, want, 0));
  EXPECT_EQ(run->Marks().washes[0].background.a, want.a);
}

TEST_F(DiffViewTest, SpanHighlightsAreWidenedToWholeCharactersAndDefaultToHalfWarning) {
  static DiffSpanHighlight marks[1];
  // The first character takes bytes 0 and 1, so the range from 1 to 2 starts inside it and is
  // widened back to 0. Its end already lies between two characters and stays.
  marks[0] = DiffSpanHighlight::New(DiffLinePosition::New(L("a.txt"), DiffSide::Modified, 1), ByteRange{1, 2});
  view->configure = [](Diff* d) { d->SyntaxHighlight(false)->SpanHighlights(marks, 1); };
  Open();
  Patch(FileHead("a.txt") + Hunk({" \xC3\xA9!x"}));
  El* run = FindText("\xC3\xA9!x");
  ASSERT_NE(run, nullptr);
  EXPECT_EQ(Spans(run->Marks().washes, run->Marks().washCount), "0-2");
  Rgba want = DiffAlphaTimes(Token("warning.background"), 0.5f);
  EXPECT_EQ(run->Marks().washes[0].background.a, want.a);
  EXPECT_TRUE(ComponentNear(run->Marks().washes[0].background, want, 0));
}

// A caller's highlighter that colours every "k" red.
void RedK(void*, base::Str, base::Str text, base::Vec<DiffSyntaxStyle>* out) {
  // Each k becomes a span of one byte. The painted line is cut into runs at these spans, so "abk"
  // gives "ab" and "k", which the tests look up separately.
  for (int i = 0; i < text.len; i++) {
    if (text.s[i] != 'k') continue;
    DiffSyntaxStyle s;
    s.start = i;
    s.end = i + 1;
    s.has_foreground = true;
    s.foreground = Rgba{200, 0, 0, 255};
    out->Append(s);
  }
}

TEST_F(DiffViewTest, UnderlinesTakeTheHighlightColourElseTheRunColour) {
  static DiffSpanHighlight marks[2];
  // The first mark covers the a and brings its own blue. The second covers the k without a colour,
  // so its underline takes the red that RedK gave the run.
  marks[0] = DiffSpanHighlight::New(DiffLinePosition::New(L("a.c"), DiffSide::Modified, 1), ByteRange{0, 1})
                 .WithUnderline()
                 .WithForeground(Rgba{0, 0, 200, 255});
  marks[1] =
      DiffSpanHighlight::New(DiffLinePosition::New(L("a.c"), DiffSide::Modified, 1), ByteRange{2, 3}).WithUnderline();
  view->configure = [](Diff* d) { d->SpanHighlights(marks, 2); };
  S()->WithSyntaxHighlighter(&RedK, nullptr);
  Open();
  Patch(FileHead("a.c") + Hunk({" abk"}));
  El* first = FindText("ab");
  El* k = FindText("k");
  ASSERT_NE(first, nullptr);
  ASSERT_NE(k, nullptr);
  ASSERT_EQ(first->Marks().underlineCount, 1);
  EXPECT_TRUE(ComponentNear(first->Marks().underlines[0].color, Rgba{0, 0, 200, 255}, 0));
  ASSERT_EQ(k->Marks().underlineCount, 1);
  EXPECT_TRUE(ComponentNear(k->Marks().underlines[0].color, Rgba{200, 0, 0, 255}, 0));
}

// Underlines overlap where highlights do; a run cut after the first of them still gets it.
TEST_F(DiffViewTest, OverlappingUnderlinesReachEveryRunTheyCross) {
  static DiffSpanHighlight marks[3];
  DiffLinePosition at = DiffLinePosition::New(L("a.c"), DiffSide::Modified, 1);
  // The runs are "ab" at 0-2, "k" at 2-3 and "def" at 3-6. The second mark ends before "def" while
  // the first, listed ahead of it, still reaches that run. Offsets count from the start of the
  // run, so 4-5 becomes 1-2 in "def".
  marks[0] = DiffSpanHighlight::New(at, ByteRange{0, 6}).WithUnderline();
  marks[1] = DiffSpanHighlight::New(at, ByteRange{1, 2}).WithUnderline();
  marks[2] = DiffSpanHighlight::New(at, ByteRange{4, 5}).WithUnderline();
  view->configure = [](Diff* d) { d->SpanHighlights(marks, 3); };
  S()->WithSyntaxHighlighter(&RedK, nullptr);
  Open();
  Patch(FileHead("a.c") + Hunk({" abkdef"}));
  El* first = FindText("ab");
  El* last = FindText("def");
  ASSERT_NE(first, nullptr);
  ASSERT_NE(last, nullptr);
  EXPECT_EQ(Spans(first->Marks().underlines, first->Marks().underlineCount), "0-2 1-2");
  EXPECT_EQ(Spans(last->Marks().underlines, last->Marks().underlineCount), "0-3 1-2");
}

TEST_F(DiffViewTest, ASelectedLineDropsItsChangeWashesButKeepsSpanHighlights) {
  static DiffSpanHighlight marks[1];
  marks[0] = DiffSpanHighlight::New(DiffLinePosition::New(L("a.c"), DiffSide::Modified, 1), ByteRange{0, 1});
  view->configure = [](Diff* d) { d->SyntaxHighlight(false)->SpanHighlights(marks, 1); };
  Open();
  Patch(FileHead("a.c") + Hunk({"-one two", "+one too"}));
  El* run = FindText("one too");
  ASSERT_NE(run, nullptr);
  // Both kinds show at first: 0-1 is the caller's highlight and 4-7 the changed word "too".
  EXPECT_EQ(Spans(run->Marks().washes, run->Marks().washCount), "0-1 4-7");
  S()->SetSelectedLines(true, DiffLineRange::New(L("a.c"), DiffSide::Modified, 1, 1), nullptr);
  Frame();
  // The run is looked up again, so that the check reads the tree of the new frame.
  run = FindText("one too");
  ASSERT_NE(run, nullptr);
  EXPECT_EQ(Spans(run->Marks().washes, run->Marks().washCount), "0-1");
}

TEST_F(DiffViewTest, ALineLongerThanTheSyntaxLimitIsOneRun) {
  // With a limit of 8, the line of 4 characters is still cut around each k, while the line of 10
  // is over the limit and stays whole.
  S()->WithSyntaxHighlighter(&RedK, nullptr)->WithSyntaxMaxLineLength(8);
  Open();
  Patch(FileHead("a.c") + Hunk({" akbk", " akbkakbkak"}));
  EXPECT_NE(FindText("a"), nullptr);  // the short line is cut at its spans
  EXPECT_NE(FindText("akbkakbkak"), nullptr);
}

TEST_F(DiffViewTest, AnEmptyLineIsOneRunOnePointWideThatRecordsItself) {
  Open();
  Patch(FileHead("a.txt") + Hunk({" a", " ", " b"}));
  int empty = 0;
  for (const DiffCodeRunGeometry& r : S()->code_runs) {
    // The line counts from 0 here, so 1 is the second line, the one without text.
    if (r.line == 1 && r.side == DiffSide::Modified) {
      empty++;
      EXPECT_EQ(r.text.len, 0);
      EXPECT_FLOAT_EQ(r.size[0], 1);
    }
  }
  EXPECT_EQ(empty, 1);
}

TEST_F(DiffViewTest, HorizontalScrollMovesCodeAndNotGutters) {
  Open(400, 300);
  Patch(FileHead("a.txt") + Hunk({"-" + std::string(120, 'x'), "+" + std::string(100, 'y')}));
  // The scroll range must exceed 40, so that the scroll below can move its full distance.
  ASSERT_GT(S()->max_scroll_x, 40);
  El* gutter = Find("modified-line-number");
  ASSERT_NE(gutter, nullptr);
  Bounds g0 = gutter->bounds;
  float code0 = -1;
  for (const DiffCodeRunGeometry& r : S()->code_runs) {
    if (r.side == DiffSide::Modified) code0 = r.origin[0];
  }
  OnDiffHorizontalScroll(S(), &ctx, 40);
  Frame();
  gutter = Find("modified-line-number");
  ASSERT_NE(gutter, nullptr);
  EXPECT_FLOAT_EQ(gutter->bounds.x, g0.x);
  float code1 = -1;
  for (const DiffCodeRunGeometry& r : S()->code_runs) {
    if (r.side == DiffSide::Modified) code1 = r.origin[0];
  }
  EXPECT_NEAR(code1, code0 - 40, 0.5f);
}

TEST_F(DiffViewTest, ARunPaintedWiderThanTheEstimateRaisesTheWidthWithOneMoreFrame) {
  Open();
  Patch(FileHead("a.txt") + Hunk({" " + std::string(30, 'm')}));
  float painted = S()->code_width;
  // The first paint has found the real width. It must exceed 1, or the value set next would not be
  // too small.
  ASSERT_GT(painted, 1);
  S()->code_width = 1;  // an estimate that fell short
  int renders = view->renders;
  // This frame starts from the short width; painting meets the wider run, raises the width again
  // and asks for one more frame.
  Frame();
  EXPECT_NEAR(S()->code_width, painted, 0.5f);
  EXPECT_EQ(view->renders - renders, 1);
  TestAdvanceClock(app, 100);  // the frame it asked for, and no other
  EXPECT_EQ(view->renders - renders, 2);
  // The width now fits the painted run, so nothing asks for a third frame.
  TestAdvanceClock(app, 100);
  EXPECT_EQ(view->renders - renders, 2);
}

}  // namespace
}  // namespace vorn::component
