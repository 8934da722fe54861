// The touch handle painter under a translucent paint context: the stem and the knob take the
// context's opacity once, as every other canvas colour does.

#include "vorn/paint/touch_handles.h"

#include "paint_test_canvas.h"

namespace vorn {
namespace {

using TouchHandlesPaintTest = PaintCanvasTest;

TEST_F(TouchHandlesPaintTest, AHalfOpaqueContextPaintsTheHandlesAtHalfTheirAlpha) {
  // Caret lines at x 12 and 28, from y 8 to 20: the start knob (a 10-point circle) ends at the
  // top of its line, the end knob begins at the bottom of its own.
  TouchSelectionSnapshot snap = TouchSelectionSnapshot::New(Bounds{12, 8, 0, 12}, Bounds{28, 8, 0, 12});
  ctx.opacity = 0.5f;
  PaintTouchHandles(&ctx, snap, kWhite);
  const Bgra half{128, 128, 128, 128};  // 127.5 rounds to 128, premultiplied
  EXPECT_EQ(At(12, 3), half) << "the start knob";
  EXPECT_EQ(At(11, 14), half) << "the start stem";
  EXPECT_EQ(At(28, 25), half) << "the end knob";
  EXPECT_EQ(At(20, 14), kNone) << "between the handles";
}

}  // namespace
}  // namespace vorn
