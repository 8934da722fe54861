// Pinches, gestures, touch captures, zoom steps and the pen adapter.

#include <gtest/gtest.h>

#include "pointer_fixture.h"
#include "vorn/runtime/touch.h"

namespace vorn {
namespace {

using GestureCalls = std::vector<std::string>;

// Both helpers build a platform input and send it through WindowDispatchInput, so hit testing,
// bubbling and capture take part in each test.
class TouchGesturesTest : public PointerFixture {
 protected:
  void Pinch(f32 x, f32 y, u8 phase = TouchMoved) {
    PlatformInput in = InputPinch(x, y, 0.1f, Modifiers{}, phase);
    WindowDispatchInput(w, &in);
  }
  void Touch(u32 id, u8 phase, f32 x, f32 y) {
    // Zeroed first, so the fields that are not set below hold no stray values.
    TouchEvent t{};
    t.phase = phase;
    t.touchId = id;
    t.x = x;
    t.y = y;
    PlatformInput in = InputTouch(t);
    WindowDispatchInput(w, &in);
  }
};

TEST_F(TouchGesturesTest, APinchReachesTheNearestAncestorsThatListen) {
  int root = Hit(1, Bounds{0, 0, 200, 200});
  int mid = Hit(2, Bounds{0, 0, 100, 100}, root);
  Hit(3, Bounds{0, 0, 50, 50}, mid);  // no pinch listener
  H(root).onPinch = L("root", &LogConsumable<PinchEvent>);
  H(mid).onPinch = L("mid", &LogConsumable<PinchEvent>);
  Pinch(10, 10);
  // The search starts at the innermost hit, passes over the element without a listener and goes
  // outwards while nobody consumes. Once a listener consumes, the root is not reached.
  EXPECT_EQ(Log().calls, (GestureCalls{"mid", "root"}));
  Log().calls.clear();
  Log().consume = true;
  Pinch(10, 10);
  EXPECT_EQ(Log().calls, (GestureCalls{"mid"}));
}

TEST_F(TouchGesturesTest, AnActiveGestureRoutesToItsAnchor) {
  int a = Hit(1, Bounds{0, 0, 50, 50});
  int b = Hit(2, Bounds{100, 0, 50, 50});
  H(a).onPinch = L("a", &LogConsumable<PinchEvent>);
  H(b).onPinch = L("b", &LogConsumable<PinchEvent>);
  H(a).onGesture = L("a gesture", &LogConsumable<GestureEvent>);
  EXPECT_TRUE(WindowWantsGestures(w, 10, 10));
  // The second element listens for pinches only, and that does not count as wanting gestures.
  EXPECT_FALSE(WindowWantsGestures(w, 110, 10));
  WindowGestureBegin(w, 10, 10);
  // This point lies over b, but the gesture began over a, so a gets the pinch. After
  // WindowGestureEnd the same point goes to b.
  Pinch(120, 10);
  WindowGestureEnd(w);
  Pinch(120, 10);
  EXPECT_EQ(Log().calls, (GestureCalls{"a", "b"}));
}

TEST_F(TouchGesturesTest, AnUnhandledPanScrollsLikeAPreciseWheel) {
  int area = Area(1, Bounds{0, 0, 100, 100}, 100, 1000);
  int el = Hit(1, Bounds{0, 0, 100, 100});
  H(el).onGesture = L("gesture", &LogConsumable<GestureEvent>);
  GestureEvent g{};
  g.kind = GesturePan;
  g.phase = TouchMoved;
  g.x = g.y = 10;
  g.dy = -40;
  PlatformInput in = InputGesture(g);
  WindowDispatchInput(w, &in);
  // A pan of -40 moves the content up, so the scroll offset grows by 40.
  EXPECT_EQ(A(area).offsetY, 40);
  Log().consume = true;
  WindowDispatchInput(w, &in);
  EXPECT_EQ(A(area).offsetY, 40);  // consumed by its listener
  g.kind = 1;                      // not a pan: never scrolls
  Log().consume = false;
  in = InputGesture(g);
  WindowDispatchInput(w, &in);
  EXPECT_EQ(A(area).offsetY, 40);
}

TEST_F(TouchGesturesTest, CapturedTouchesGoToTheirListenerUntilTheyFinish) {
  int root = Hit(1, Bounds{0, 0, 200, 200});
  int pad = Hit(2, Bounds{0, 0, 100, 100}, root);
  H(root).onTouch = L("root", &LogConsumable<TouchEvent>);
  H(pad).onTouch = L("pad", &LogConsumable<TouchEvent>);
  Log().consume = true;
  // Eleven touches begin for ten capture slots, so the last is delivered but not kept.
  for (u32 id = 1; id <= 11; id++) Touch(id, TouchBegan, 10, 10);
  for (u32 id = 1; id <= 10; id++) EXPECT_TRUE(WindowTouchKept(w, id)) << id;
  EXPECT_FALSE(WindowTouchKept(w, 11));  // every slot taken
  Log().calls.clear();
  Touch(3, TouchMoved, 150, 150);  // outside the pad: still the pad's
  Touch(11, TouchMoved, 10, 10);   // not captured: nobody
  Touch(3, TouchEnded, 150, 150);
  // The two calls are the move and the end of touch 3. The move of touch 11 adds none, although it
  // lies over the pad.
  EXPECT_EQ(Log().calls, (GestureCalls{"pad", "pad"}));
  EXPECT_FALSE(WindowTouchKept(w, 3));
  Touch(12, TouchBegan, 10, 10);  // the freed slot takes the next touch
  EXPECT_TRUE(WindowTouchKept(w, 12));
  EXPECT_FALSE(WindowTouchKept(nullptr, 12));
}

TEST_F(TouchGesturesTest, ATouchNobodyConsumesIsNotCaptured) {
  int pad = Hit(2, Bounds{0, 0, 100, 100});
  H(pad).onTouch = L("pad", &LogConsumable<TouchEvent>);
  // The listener hears the start but does not consume it, so no capture is made and the later move
  // has nowhere to go.
  Touch(1, TouchBegan, 10, 10);
  EXPECT_FALSE(WindowTouchKept(w, 1));
  u64 before = w->invalidations;
  Touch(1, TouchMoved, 10, 10);
  EXPECT_EQ(w->invalidations, before);  // nothing at all, not even a redraw
  EXPECT_EQ(Log().calls, (GestureCalls{"pad"}));
}

TEST_F(TouchGesturesTest, ZoomStepsAreRelativeToTheStartingDistance) {
  TouchZoom z;
  EXPECT_EQ(TouchZoomDelta(&z, 100, TouchBegan), 0);
  // Each step is the change since the last call divided by the starting distance: (110 - 100) /
  // 100, then (120 - 110) / 100, then (90 - 120) / 100 = -0.3. Dividing by the previous distance
  // would make the second step about 0.09.
  EXPECT_FLOAT_EQ(TouchZoomDelta(&z, 110, TouchMoved), 0.1f);
  EXPECT_FLOAT_EQ(TouchZoomDelta(&z, 120, TouchMoved), 0.1f);
  EXPECT_FLOAT_EQ(TouchZoomDelta(&z, 90, TouchEnded), -0.3f);
  // The end clears the start, so a move that follows begins a new zoom and returns 0; from 50 to
  // 75 is then 25 / 50.
  EXPECT_EQ(z.startDistance, 0);
  EXPECT_EQ(TouchZoomDelta(&z, 50, TouchMoved), 0);  // no start: this one starts
  EXPECT_FLOAT_EQ(TouchZoomDelta(&z, 75, TouchMoved), 0.5f);
}

TEST_F(TouchGesturesTest, PenToolsComeFromTheDeviceAndItsNameWords) {
  struct Case {
    const char* name;
    bool mouse, pen;
    PenTool tool;
  };
  // Whole words count, whatever their case, and both a hyphen and an underscore split them.
  // "erasers-pen" gives no tool because "erasers" is not "eraser" and "pen" alone is not enough.
  // The pen flag makes up for a name without a tool word, but a mouse gets no tool even with both.
  const Case cases[] = {
      {"Pen ERASER tip", false, false, PenToolEraser},
      {"Stylus", false, false, PenToolPen},
      {"Wacom Intuos", false, false, PenToolNone},
      {"Wacom Intuos", false, true, PenToolPen},
      {"stylus", true, true, PenToolNone},
      {"erasers-pen", false, false, PenToolNone},
      {"my_stylus", false, false, PenToolPen},
  };
  for (const Case& c : cases) EXPECT_EQ(PenToolOf(base::Str(c.name), c.mouse, c.pen), c.tool) << c.name;
  EXPECT_TRUE(HasWordNoCase(base::Str("a-B c"), base::Str("b")));
  EXPECT_FALSE(HasWordNoCase(base::Str("ab"), base::Str("b")));
}

TEST_F(TouchGesturesTest, PenContactsBecomeCapturedTouches) {
  int canvas = Hit(1, Bounds{0, 0, 100, 100});
  H(canvas).onTouch = L("canvas", &LogConsumable<TouchEvent>);
  Log().consume = true;
  PenContact pen;
  EXPECT_FALSE(PenContactCore(w, &pen, TouchBegan, 7, 10, 10, Modifiers{}));  // not armed
  // Arms the contact for pointer 7 with touch id 40. A contact may only begin after this, and with
  // the same pointer.
  PenContactTip(&pen, 40, true, 7);
  EXPECT_FALSE(PenContactCore(w, &pen, TouchBegan, 8, 10, 10, Modifiers{}));  // wrong pointer disarms
  // Still refused with the right pointer, since the mismatch above used up the arming; the tip has
  // to be reported again.
  EXPECT_FALSE(PenContactCore(w, &pen, TouchBegan, 7, 10, 10, Modifiers{}));
  PenContactTip(&pen, 40, true, 7);
  EXPECT_TRUE(PenContactCore(w, &pen, TouchBegan, 7, 10, 10, Modifiers{}));
  // The capture is kept under the tip's touch id, 40, and not under the pointer id, 7.
  EXPECT_TRUE(WindowTouchKept(w, 40));
  EXPECT_TRUE(PenContactCore(w, &pen, TouchMoved, 7, 20, 20, Modifiers{}));
  EXPECT_TRUE(PenContactCore(w, &pen, TouchEnded, 7, 20, 20, Modifiers{}));
  EXPECT_FALSE(pen.active);
  EXPECT_FALSE(PenContactCore(w, &pen, TouchMoved, 7, 20, 20, Modifiers{}));
  // One call each for the start, the move and the end; the refused contacts reach no listener.
  EXPECT_EQ(Log().calls.size(), 3u);
}

}  // namespace
}  // namespace vorn
