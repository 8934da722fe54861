// What a frame does with the pointer state of the last one: scroll bars covered under the
// pointer, and the autoscroll of an input whose drag selection ran past its edge.

#include <gtest/gtest.h>

#include "pointer_fixture.h"
#include "vorn/runtime/frame_driver.h"
#include "vorn/text/input_state.h"

namespace vorn {
namespace {

class FramePointerTest : public PointerFixture {
 protected:
  // A page with a vertically scrolling area whose bar (x 190..200) has a badge over its top.
  void Page(u16 badgeFlags) {
    int page = Hit(1, Bounds{0, 0, 200, 100});
    int badge = Hit(2, Bounds{180, 0, 20, 20}, page);
    H(badge).flags = badgeFlags;
    int area = Area(5, Bounds{0, 0, 200, 100}, 200, 400);
    A(area).verticalBar = true;
    A(area).barsShown = false;  // hidden bars are covered all the same
    A(area).barThickness = 10;
    A(area).contentHitIndex = badge;
  }
  std::vector<int> CoveredAfterAFrameAt(f32 x, f32 y) {
    w->pointerX = x;
    w->pointerY = y;
    WindowDrawFrameHeadless(w, 800, 600);
    return std::vector<int>(w->coveredScrollbars.begin(), w->coveredScrollbars.end());
  }
};

TEST_F(FramePointerTest, ABarCoveredUnderThePointerIsListedForTheFrame) {
  Page(HitStopMouseDown);
  EXPECT_EQ(CoveredAfterAFrameAt(195, 5), std::vector<int>{5});
  // The frame painted nothing, so the next one finds no area at all.
  EXPECT_TRUE(CoveredAfterAFrameAt(195, 5).empty());

  w->paint.hits.Clear();
  w->paint.scrollRects.Clear();
  Page(HitStopMouseDown);
  EXPECT_TRUE(CoveredAfterAFrameAt(195, 50).empty());  // the bar there is not covered

  w->paint.hits.Clear();
  w->paint.scrollRects.Clear();
  Page(0);  // a badge that lets presses through does not cover the bar
  EXPECT_TRUE(CoveredAfterAFrameAt(195, 5).empty());
}

TEST_F(FramePointerTest, ADragSelectionPastTheEdgeScrollsTheInputEachFrame) {
  InputState input;
  input.mode = InputMultiLine;
  input.contentH = 1000;
  input.viewportH = 200;
  input.scrollOffsetY = 790;
  input.autoscrollRunning = true;
  input.autoscrollSpeed = 12;
  w->focusedInput = &input;
  w->buttonsHeld = 1 << MouseLeft;
  w->animationFrameWanted = false;
  WindowDrawFrameHeadless(w, 800, 600);
  EXPECT_EQ(input.scrollOffsetY, 800);  // clamped to the content height less the view
  EXPECT_TRUE(w->animationFrameWanted);

  input.autoscrollSpeed = -64;
  WindowDrawFrameHeadless(w, 800, 600);
  EXPECT_EQ(input.scrollOffsetY, 736);

  w->buttonsHeld = 0;  // released: no more scrolling
  w->animationFrameWanted = false;
  WindowDrawFrameHeadless(w, 800, 600);
  EXPECT_EQ(input.scrollOffsetY, 736);
  EXPECT_FALSE(w->animationFrameWanted);
  w->focusedInput = nullptr;
}

}  // namespace
}  // namespace vorn
