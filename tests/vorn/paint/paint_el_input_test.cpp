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

}  // namespace
}  // namespace vorn
