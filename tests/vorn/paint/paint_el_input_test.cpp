// The paint pass's service of inputs drawn by non-text elements: bounds, viewport, the content
// height that only overshoots the viewport by less than a device pixel, scrollbar reserve, and
// once per frame.

#include <gtest/gtest.h>

#include "vorn/elements/element.h"
#include "vorn/elements/paint_ctx.h"
#include "vorn/paint/paint_el.h"
#include "vorn/runtime/hit_records.h"
#include "vorn/text/input_state.h"

namespace vorn {
namespace {

class PaintInputTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ctx.headless = true;
    root = Div(nullptr);
    root->bounds = Bounds{0, 0, 200, 200};
    editor = Div(nullptr)->ScrollY(0)->ScrollId(9)->Pad(4);
    editor->bounds = Bounds{10, 20, 108, 108};
    editor->input = &input;
    root->Child(editor);
  }
  void TearDown() override { ElFree(root); }
  PaintCtx ctx;
  El* root = nullptr;
  El* editor = nullptr;
  InputState input;
};

TEST_F(PaintInputTest, ContentWithinOneDevicePixelOfTheViewportFits) {
  input.contentH = 100.4;  // the viewport is 108 - 8 = 100 high
  input.scrollOffsetY = 0.4;
  input.viewportH = 1;
  PaintEl(&ctx, root);
  EXPECT_DOUBLE_EQ(input.contentH, 100);
  EXPECT_DOUBLE_EQ(input.scrollOffsetY, 0);
  EXPECT_FLOAT_EQ(input.viewportW, 100);
  EXPECT_FLOAT_EQ(input.viewportH, 100);
  EXPECT_FLOAT_EQ(input.screenBounds.x, 10);
  ASSERT_EQ(ctx.scrollRects.len, 1);
  EXPECT_FLOAT_EQ(ctx.scrollRects[0].contentHeight, 100);
  ASSERT_EQ(ctx.paintedInputs.len, 1);
  EXPECT_EQ(ctx.paintedInputs[0], &input);
}

TEST_F(PaintInputTest, ContentAPixelTallerStaysScrollable) {
  input.contentH = 100.6;  // rounds to 101 device pixels
  input.scrollOffsetY = 0.6;
  PaintEl(&ctx, root);
  EXPECT_DOUBLE_EQ(input.contentH, 100.6);
  EXPECT_DOUBLE_EQ(input.scrollOffsetY, 0.6);
  // At double density the same overshoot is a whole device pixel.
  ctx.dpi = 192;
  input.contentH = 100.4;
  ctx.paintedInputs.Clear();
  PaintEl(&ctx, root);
  EXPECT_DOUBLE_EQ(input.contentH, 100.4);
}

TEST_F(PaintInputTest, LeftBarReservesTrackLessLeftPaddingAndEachInputIsServicedOnce) {
  input.placement = ScrollVerticalBarLeft;
  El* second = Div(nullptr);
  second->bounds = Bounds{0, 150, 50, 20};
  second->input = &input;
  root->Child(second);
  PaintEl(&ctx, root);
  EXPECT_FLOAT_EQ(input.scrollbarReserve, 12);  // max(16, 8 + 4) - 4
  EXPECT_FLOAT_EQ(input.screenBounds.y, 20);    // the second element did not take it over
  EXPECT_EQ(ctx.paintedInputs.len, 1);
}

// Whether a pass serves an input it may have served before: once per pass of one context, again
// in a pass after its list was cleared (where another input may now sit at its old place), and
// in another context's pass.
TEST_F(PaintInputTest, AnInputIsServedOncePerPassOfEachContext) {
  InputState other;
  El* second = Div(nullptr);
  second->bounds = Bounds{0, 150, 50, 20};
  second->input = &other;
  PaintEl(&ctx, root);  // serves `input` only
  ASSERT_EQ(ctx.paintedInputs.len, 1);

  struct Case {
    const char* what;
    bool clear;        // the context starts a new pass
    bool otherFirst;   // the other input is drawn before this one
    bool anotherCtx;   // the pass is another context's
    int servedBefore;  // the list's length before the pass that serves it, -1 when it is not served
  } cases[] = {
      {"the same pass again", false, false, false, -1},
      {"a new pass", true, false, false, 0},
      {"a new pass where another input now sits at its place", true, true, false, 1},
      {"another context's pass", true, false, true, 0},
  };
  El* otherFirst = Div(nullptr);
  otherFirst->bounds = Bounds{0, 0, 200, 200};
  otherFirst->Child(second);
  El* tail = Div(nullptr)->ScrollY(0)->ScrollId(9)->Pad(4);
  tail->bounds = Bounds{10, 20, 108, 108};
  tail->input = &input;
  otherFirst->Child(tail);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    PaintCtx another;
    another.headless = true;
    PaintCtx* pc = c.anotherCtx ? &another : &ctx;
    if (c.clear) ctx.paintedInputs.Clear();
    input.screenBounds = Bounds{};
    PaintEl(pc, c.otherFirst ? otherFirst : root);
    int at = -1;
    for (int i = 0; i < pc->paintedInputs.len; i++)
      if (pc->paintedInputs[i] == &input) at = at < 0 ? i : -2;  // -2: listed twice
    if (c.servedBefore < 0) {
      EXPECT_EQ(at, 0) << "listed once, by the earlier pass";
      EXPECT_FLOAT_EQ(input.screenBounds.x, 0) << "not served again";
    } else {
      EXPECT_EQ(at, c.servedBefore);
      EXPECT_FLOAT_EQ(input.screenBounds.x, 10);
    }
  }
  ElFree(otherFirst);
}

}  // namespace
}  // namespace vorn
