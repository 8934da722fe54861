// Scroll offsets and caret reveal: the clamps, the surrounding-line padding, revealing a row in
// either direction, the direction locks, the y of an offset through folds and soft wrap, keeping
// the caret in view across resizes and asking the window to keep the caret area uncovered.

#include "vorn/editor_view/caret_reveal.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "mono_columns_fixture.h"
#include "test_str.h"
#include "vorn/editor_view/wrap_map.h"
#include "vorn/elements/fonts.h"
#include "vorn/elements/paint_ctx.h"
#include "vorn/runtime/window.h"
#include "vorn/text/input_selection.h"
#include "vorn/text/input_state.h"
#include "vorn/text/input_view.h"
#include "vorn/text/runtime_services.h"
#include "vorn/text/text_measure.h"

namespace vorn {
namespace {

constexpr f32 kNaN = std::numeric_limits<f32>::quiet_NaN();
constexpr f32 kInf = std::numeric_limits<f32>::infinity();

TEST(CaretReveal, ScrollOffsetsClampIntoTheContent) {
  EXPECT_FLOAT_EQ(InputClampVerticalScrollOffset(-3, 500, 100), 0);
  EXPECT_FLOAT_EQ(InputClampVerticalScrollOffset(450, 500, 100), 400);
  EXPECT_FLOAT_EQ(InputClampVerticalScrollOffset(50, 80, 100), 0);  // content shorter than the viewport
  EXPECT_FLOAT_EQ(InputClampVerticalScrollOffset(kNaN, 500, 100), 0);
  EXPECT_FLOAT_EQ(InputClampVerticalScrollOffset(kInf, 500, 100), 0);
  EXPECT_FLOAT_EQ(InputClampHorizontalScrollOffset(50, 100, 80, true), 21);
  EXPECT_FLOAT_EQ(InputClampHorizontalScrollOffset(50, 100, 80, false), 20);
  EXPECT_FLOAT_EQ(InputClampHorizontalScrollOffset(-1, 100, 80, true), 0);
  EXPECT_FLOAT_EQ(InputClampHorizontalScrollOffset(kNaN, 100, 80, true), 0);
}

TEST(CaretReveal, SurroundingPadding) {
  struct Case {
    bool autoGrow;
    int surrounding, visible;
    f32 padding;
  } cases[] = {{false, -1, 10, 20}, {false, -1, 30, 60}, {false, 5, 6, 60}, {true, -1, 30, 20},
               {false, 1, 30, 20},  {false, 0, 30, 0},   {false, -1, 1, 10}};
  for (const Case& c : cases) {
    EXPECT_FLOAT_EQ(InputCursorSurroundingPadding(c.autoGrow, c.surrounding, c.visible, 20), c.padding)
        << c.autoGrow << " " << c.surrounding << " " << c.visible;
  }
}

TEST(CaretReveal, RevealingARowBringsItInsideTheEdges) {
  struct Case {
    f64 offset, rowY;
    f32 viewport, edge;
    f64 result;
  } cases[] = {
      {0, 500, 200, 20, 320},    // below: up to 20 above the bottom
      {300, 100, 200, 20, 80},   // above: down to 20 below the top
      {100, 150, 200, 20, 100},  // already inside the edges
      {0, 10, 200, 20, 0},       // never negative
      {0, 500, 0, 20, 0},        // no viewport: only clamped
      {0, 500, 30, 40, 500},     // edges larger than the viewport: the row at the top
  };
  for (const Case& c : cases) {
    EXPECT_DOUBLE_EQ(InputRevealRowF64(c.offset, c.rowY, 20, c.viewport, c.edge), c.result) << c.rowY;
  }
  EXPECT_FLOAT_EQ(InputRevealRow(0, 500, 20, 200, 20), 320);
  EXPECT_DOUBLE_EQ(InputRevealRowF64(40, std::nan(""), 20, 200, 20), 40);
  EXPECT_DOUBLE_EQ(InputRevealRowF64(kInf, 300, 20, 200, 20), 120);  // from 0
}

// A code editor 200 high with 20-point lines over 2,000 points of content.
void CodeEditor(InputState* s, const std::string& text) {
  s->mode = InputMultiLine;
  s->layoutMode.kind = LayoutModeCodeEditor;
  InputSetValue(s, S(text));
  s->lineHeight = 20;
  s->viewportW = 300;
  s->viewportH = 200;
  s->contentW = 1000;
  s->contentH = 2000;
}

TEST(CaretReveal, ScrollingToTheCaretKeepsPaddingAndNeverGoesAgainstTheMotion) {
  InputState s;
  CodeEditor(&s, "x");
  // Ten visible lines: one line of padding.
  InputScrollToCaretWithPaddingF64(&s, -1, 500, InputMoveNone, InputScrollPaddingLines);
  EXPECT_DOUBLE_EQ(s.scrollOffsetY, 320);
  InputScrollToCaretWithPaddingF64(&s, -1, 100, InputMoveNone, InputScrollPaddingRow);
  EXPECT_DOUBLE_EQ(s.scrollOffsetY, 100);
  // Moving up to a row below the viewport does not scroll down; moving down does not scroll up.
  InputScrollToCaretWithPaddingF64(&s, -1, 800, InputMoveBackward, InputScrollPaddingLines);
  EXPECT_DOUBLE_EQ(s.scrollOffsetY, 100);
  InputScrollToCaretWithPaddingF64(&s, -1, 20, InputMoveForward, InputScrollPaddingLines);
  EXPECT_DOUBLE_EQ(s.scrollOffsetY, 100);
  InputScrollToCaretWithPaddingF64(&s, -1, 800, InputMoveForward, InputScrollPaddingLines);
  EXPECT_DOUBLE_EQ(s.scrollOffsetY, 620);
  // Never past the content, never for a request that is not finite.
  InputScrollToCaretWithPaddingF64(&s, -1, 5000, InputMoveNone, InputScrollPaddingRow);
  EXPECT_DOUBLE_EQ(s.scrollOffsetY, 1800);
  InputScrollToCaretWithPaddingF64(&s, -1, std::nan(""), InputMoveNone, InputScrollPaddingRow);
  EXPECT_DOUBLE_EQ(s.scrollOffsetY, 1800);
  // Outside a code editor the padding is not kept.
  s.layoutMode.kind = LayoutModeFixedRows;
  s.scrollOffsetY = 0;
  InputScrollToCaretWithPaddingF64(&s, -1, 500, InputMoveNone, InputScrollPaddingLines);
  EXPECT_DOUBLE_EQ(s.scrollOffsetY, 320);
}

TEST(CaretReveal, HorizontalRevealKeepsRoomRightOfTheCaret) {
  InputState s;
  CodeEditor(&s, "x");
  s.offsetX = 40;
  InputScrollToCaretWithPadding(&s, 2, 0, InputMoveNone, InputScrollPaddingRow);
  EXPECT_FLOAT_EQ(s.offsetX, 0);  // -3 clamped
  InputScrollToCaretWithPadding(&s, 400, 0, InputMoveNone, InputScrollPaddingRow);
  EXPECT_FLOAT_EQ(s.offsetX, 105);
  s.offsetX = 0;
  s.gutterOnRight = 1;
  s.gutterWidth = 30;
  InputScrollToCaretWithPadding(&s, 400, 0, InputMoveNone, InputScrollPaddingRow);
  EXPECT_FLOAT_EQ(s.offsetX, 135);
}

TEST(CaretReveal, UpdatingTheOffsetsClampsAndTellsAChange) {
  InputState s;
  CodeEditor(&s, "x");
  base::PointF p{50, 5000};
  EXPECT_TRUE(InputUpdateScrollOffset(&s, nullptr, nullptr, &p));
  EXPECT_DOUBLE_EQ(s.scrollOffsetY, 1800);
  EXPECT_FLOAT_EQ(s.offsetX, 50);
  EXPECT_FALSE(InputUpdateScrollOffset(&s, nullptr, nullptr, &p));
  base::PointF bad{kNaN, 10};
  EXPECT_FALSE(InputUpdateScrollOffset(&s, nullptr, nullptr, &bad));
  EXPECT_DOUBLE_EQ(s.scrollOffsetY, 1800);
  s.mode = InputSingleLine;
  EXPECT_TRUE(InputUpdateScrollOffset(&s, nullptr, nullptr, nullptr));
  EXPECT_DOUBLE_EQ(s.scrollOffsetY, 0);
}

class CaretRevealWrapTest : public MonoColumnsTest {};

TEST_F(CaretRevealWrapTest, TheYOfAnOffsetCountsWrapRowsFoldsAndTheRowEndAffinity) {
  InputState s;
  CodeEditor(&s, "first\naaaaaaaaa bbbbbbbbb ccccccccc\nl2\nl3\nl4\nlast");
  s.screenBounds = Bounds{0, 0, 400, 300};
  s.softWrap = 1;
  InputUpdateWrapMap(&s, &pc, 12.5f * digit, 14, bits);
  EXPECT_DOUBLE_EQ(InputOffsetDisplayY(&s, 3, 20), 0);
  EXPECT_DOUBLE_EQ(InputOffsetDisplayY(&s, 6 + 9, 20), 20);
  EXPECT_DOUBLE_EQ(InputOffsetDisplayY(&s, 6 + 10, 20), 40);  // the second row starts at 10
  EXPECT_DOUBLE_EQ(InputOffsetDisplayY(&s, 6 + 25, 20), 60);
  EXPECT_DOUBLE_EQ(InputOffsetDisplayY(&s, 37, 20), 80);  // "l2": after three rows
  EXPECT_DOUBLE_EQ(InputOffsetDisplayY(&s, 37, 0), 0);
  // The caret at a wrap boundary with the end-of-row affinity shows on the upper row.
  InputSetSelectedRange(&s, nullptr, nullptr, 16, 16);
  s.affinity = 1;
  EXPECT_DOUBLE_EQ(InputOffsetDisplayY(&s, 16, 20), 20);
  s.affinity = 0;
  // A caret hidden in a fold reports the fold's first line.
  s.layoutMode.folding = true;
  FoldRange r{2, 5};
  FoldMapSetCandidates(&s.foldMap, &r, 1);
  FoldMapSetFolded(&s.foldMap, 2, true);
  EXPECT_DOUBLE_EQ(InputOffsetDisplayY(&s, 41, 20), 80);   // inside "l4"
  EXPECT_DOUBLE_EQ(InputOffsetDisplayY(&s, 46, 20), 100);  // "last" right after the fold
}

// A focused code editor whose caret was painted fully visible at the top of the viewport.
void Remembered(InputState* s, Window* w) {
  CodeEditor(s, "l0\nl1\nl2\nl3\nl4\nl5\nl6\nl7\nl8\nl9");
  s->focused = true;
  s->window = w;
  InputSetSelectedRange(s, nullptr, nullptr, 27, 27);  // line 9, y 180
  s->caretX = 4;
  s->scrollOffsetY = 0;
  InputRememberCaretGeometry(s);
}

TEST(CaretReveal, TheRememberedCaretIsKeptInViewWhenTheViewportShrinks) {
  Window w;
  InputState s;
  Remembered(&s, &w);
  const InputCaretGeometry& g = s.caretGeometry;
  EXPECT_TRUE(g.valid);
  EXPECT_DOUBLE_EQ(g.caret_y, 180 + 1.5);
  EXPECT_FLOAT_EQ(g.caret_height, 17);
  // The same viewport: nothing to do.
  EXPECT_FALSE(InputRevealCaretOnResize(&s, 300, 200, 20));
  // Half the height: the caret row is brought up with one line of padding.
  EXPECT_TRUE(InputRevealCaretOnResize(&s, 300, 100, 20));
  EXPECT_DOUBLE_EQ(s.scrollOffsetY, 100);
  EXPECT_TRUE(g.following);
  // Still following while the user has not scrolled.
  EXPECT_TRUE(InputRevealCaretOnResize(&s, 300, 60, 20));
  EXPECT_DOUBLE_EQ(s.scrollOffsetY, 140);
  // A user scroll ends following.
  s.scrollOffsetY = 0;
  EXPECT_FALSE(InputRevealCaretOnResize(&s, 300, 80, 20));
  EXPECT_FALSE(g.following);
  EXPECT_DOUBLE_EQ(s.scrollOffsetY, 0);
}

TEST(CaretReveal, AResizeDoesNotMoveTheViewWhenItShouldNot) {
  Window w;
  {
    InputState s;  // a scroll request is pending
    Remembered(&s, &w);
    s.scrollRequested = 1;
    EXPECT_FALSE(InputRevealCaretOnResize(&s, 300, 100, 20));
    EXPECT_DOUBLE_EQ(s.scrollOffsetY, 0);
  }
  {
    InputState s;  // the whole text is selected
    Remembered(&s, &w);
    InputSetSelectedRange(&s, nullptr, nullptr, 0, s.text.len);
    EXPECT_FALSE(InputRevealCaretOnResize(&s, 300, 100, 20));
    EXPECT_DOUBLE_EQ(s.scrollOffsetY, 0);
  }
  {
    InputState s;  // not focused
    Remembered(&s, &w);
    s.focused = false;
    EXPECT_FALSE(InputRevealCaretOnResize(&s, 300, 100, 20));
  }
  {
    InputState s;  // the caret was painted outside the viewport
    Remembered(&s, &w);
    s.caretGeometry.caret_y = 400;
    EXPECT_FALSE(InputRevealCaretOnResize(&s, 300, 100, 20));
    EXPECT_DOUBLE_EQ(s.scrollOffsetY, 0);
  }
  {
    InputState s;  // nothing remembered
    CodeEditor(&s, "a");
    s.focused = true;
    EXPECT_FALSE(InputRevealCaretOnResize(&s, 300, 100, 20));
  }
}

TEST(CaretReveal, TheWindowIsAskedToKeepTheCaretAreaUncovered) {
  Window a, other;
  a.paint.viewportW = 800;
  a.paint.viewportH = 600;
  InputState s;
  CodeEditor(&s, "abc");
  s.screenBounds = Bounds{100, 50, 300, 200};
  s.focused = true;
  s.window = &other;
  Bounds r;
  // Focused in another window: nothing is requested and tracking stops.
  s.revealTracking = 1;
  InputRequestReveal(&s, &a);
  EXPECT_FALSE(WindowTakeAutoscroll(&a, &r));
  EXPECT_EQ(s.revealTracking, 0);
  // Focused here with the caret painted in the latest frame: the caret line, outset by 8.
  s.window = &a;
  a.frame = 5;
  s.caretFrame = 4;
  s.caretBottom = 120;
  InputRequestReveal(&s, &a);
  ASSERT_TRUE(WindowTakeAutoscroll(&a, &r));
  EXPECT_FLOAT_EQ(r.x, 92);
  EXPECT_FLOAT_EQ(r.y, 92);
  EXPECT_FLOAT_EQ(r.w, 316);
  EXPECT_FLOAT_EQ(r.h, 36);
  // Unchanged visible bounds: no new request; a keyboard changing only the height: a new one.
  InputRequestReveal(&s, &a);
  EXPECT_FALSE(WindowTakeAutoscroll(&a, &r));
  WindowSetInsets(&a, base::RectF{0, 0, 0, 0}, base::RectF{0, 0, 0, 250});
  InputRequestReveal(&s, &a);
  EXPECT_TRUE(WindowTakeAutoscroll(&a, &r));
  // A caret not painted lately: the top of the input, at most 120 high.
  s.revealTracking = 0;
  s.caretFrame = 1;
  InputRequestReveal(&s, &a);
  ASSERT_TRUE(WindowTakeAutoscroll(&a, &r));
  EXPECT_FLOAT_EQ(r.y, 42);
  EXPECT_FLOAT_EQ(r.h, 136);
}

}  // namespace
}  // namespace vorn
