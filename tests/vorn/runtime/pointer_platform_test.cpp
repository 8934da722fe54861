// Pointer input driven end to end on the headless test platform: frames drawn between events,
// the clock moved only by the test, long presses and coalesced scroll events fired by the due
// times the platform runs. The root entity's paint hook records the scene's hit rectangles and
// scroll areas into every frame, as the painter records them, and a scroll listener keeps the
// area's offsets the way a scrolling component keeps its state.

#include <gtest/gtest.h>

#include <vector>

#include "vorn/elements/element.h"

#include "vorn/base/kit_clock.h"
#include "vorn/platform/headless/test_platform.h"
#include "vorn/runtime/hit_records.h"
#include "vorn/runtime/input_dispatch.h"
#include "vorn/runtime/touch.h"

namespace vorn {
namespace {

struct Seen {
  std::vector<double> longPressTimes;
  std::vector<ScrollEvent> scrolls;
  std::vector<double> scrollTimes;
  std::vector<ClickEvent> clicks;
  std::vector<PinchEvent> pinches;
  std::vector<GestureEvent> gestures;
  struct PointerScene* scene = nullptr;
};

void OnLongPress(void* data, Ctx*, const void* e) {
  if (static_cast<const LongPressEvent*>(e)->phase == TouchBegan)
    static_cast<Seen*>(data)->longPressTimes.push_back(TimeNow());
}
struct PointerScene {
  std::vector<HitRect> hits;
  std::vector<ScrollRect> areas;
  static void Record(PaintCtx* pc, El*, void* data) {
    PointerScene* scene = static_cast<PointerScene*>(data);
    for (const HitRect& r : scene->hits) pc->hits.Append(r);
    for (const ScrollRect& a : scene->areas) pc->scrollRects.Append(a);
  }
  static El* Render(PointerScene* scene, Ctx* ctx) {
    El* root = Div(ctx->arena);
    root->PaintHook(&PointerScene::Record, scene);
    return root;
  }
};

void OnScroll(void* data, Ctx* ctx, const void* e) {
  const ScrollEvent* ev = static_cast<const ScrollEvent*>(e);
  Seen* seen = static_cast<Seen*>(data);
  seen->scrolls.push_back(*ev);
  seen->scrollTimes.push_back(TimeNow());
  PointerScene* scene = seen->scene;
  for (ScrollRect& a : scene->areas) {
    if (a.id != ev->id) continue;
    a.offsetX = ev->offsetX;
    a.offsetY = ev->offsetY;
  }
}
void OnClick(void* data, Ctx*, const void* e) {
  static_cast<Seen*>(data)->clicks.push_back(*static_cast<const ClickEvent*>(e));
}
void OnPinch(void* data, Ctx*, const void* e) {
  static_cast<Seen*>(data)->pinches.push_back(*static_cast<const PinchEvent*>(e));
}
void OnGesture(void* data, Ctx*, const void* e) {
  static_cast<Seen*>(data)->gestures.push_back(*static_cast<const GestureEvent*>(e));
}

class PointerPlatformTest : public ::testing::Test {
 protected:
  void SetUp() override {
    app = TestAppNew();
    ASSERT_NE(app, nullptr);
    seen = EntityNewState<Seen>(app);
    scene = EntityNew<PointerScene>(app);
    S().scene = EntityGet(app, scene);
    w = TestWindowOpen(app, scene.id, 400, 300, 1);
    ASSERT_NE(w, nullptr);
  }
  void TearDown() override { TestAppFree(app); }

  Seen& S() { return *EntityGet(app, seen); }
  PointerScene& Sc() { return *EntityGet(app, scene); }
  // Adds a hit rectangle to the scene and draws a frame that records it.
  HitRect& Hit(int id, Bounds b, int parent = -1) {
    HitRect r{};
    r.bounds = b;
    r.id = id;
    r.parent = parent;
    r.mouseDownPhase = r.mouseUpPhase = PhaseBubble;
    Sc().hits.push_back(r);
    return Sc().hits.back();
  }
  void Draw() {
    TestDraw(w);
    TestRunUntilParked(app);
  }
  void Send(const PlatformInput& in) {
    WindowDispatchInput(w, &in);
    TestRunUntilParked(app);  // draws the frames the input asked for
  }

  App* app = nullptr;
  Window* w = nullptr;
  Entity<Seen> seen;
  Entity<PointerScene> scene;
};

TEST_F(PointerPlatformTest, ATouchHeldStillFiresOneLongPressAtHalfASecond) {
  Hit(1, Bounds{0, 0, 100, 100}).onLongPress = ListenerOf(seen.id, &OnLongPress);
  Draw();
  WindowTouchBegin(w, 10, 10);
  TestAdvanceClock(app, 600);
  ASSERT_EQ(S().longPressTimes.size(), 1u);
  EXPECT_DOUBLE_EQ(S().longPressTimes[0], kTestClockStart + 0.5);
  TestAdvanceClock(app, 2000);
  WindowTouchMove(w, 12, 10);
  WindowTouchEnd(w, 12, 10);
  TestAdvanceClock(app, 1000);
  EXPECT_EQ(S().longPressTimes.size(), 1u);
}

TEST_F(PointerPlatformTest, ClicksSurviveFramesDrawnBetweenPressAndRelease) {
  Hit(1, Bounds{0, 0, 100, 100}).onClick = ListenerOf(seen.id, &OnClick);
  Draw();
  u64 frame = w->frame;
  Send(InputMouseDown(MouseLeft, 10, 10, Modifiers{}, WindowClickCount(w, 10, 10, MouseLeft), false));
  Send(InputMouseUp(MouseLeft, 10, 10, Modifiers{}, 1));
  TestAdvanceClock(app, 100);
  Send(InputMouseDown(MouseLeft, 14, 10, Modifiers{}, WindowClickCount(w, 14, 10, MouseLeft), false));
  Send(InputMouseUp(MouseLeft, 14, 10, Modifiers{}, 2));
  ASSERT_EQ(S().clicks.size(), 2u);
  EXPECT_EQ(S().clicks[1].clickCount, 2);
  EXPECT_GE(w->frame, frame + 4);  // every press and release drew a frame
}

TEST_F(PointerPlatformTest, ThumbDragEventsAreCoalescedAndTheLastArrivesWithoutARelease) {
  ScrollRect a{};
  a.id = 9;
  a.width = a.height = 100;
  a.contentWidth = 100;
  a.contentHeight = 1000;
  a.verticalBar = a.barsShown = true;
  a.barThickness = 10;
  a.ownHitIndex = a.contentHitIndex = -1;
  a.onScroll = ListenerOf(seen.id, &OnScroll);
  Sc().areas.push_back(a);
  Draw();
  Send(InputMouseDown(MouseLeft, 95, 5, Modifiers{}, 1, false));  // grabs the thumb
  const int kMoves = 60;
  for (int i = 1; i <= kMoves; i++) {
    TestAdvanceClock(app, 2);  // 500 moves a second
    Send(InputMouseMove(95, 5 + i, true, MouseLeft, Modifiers{}));
  }
  TestAdvanceClock(app, 50);  // no release: the due-time flush delivers the last offset
  const std::vector<double>& t = S().scrollTimes;
  double seconds = t.back() - t.front();
  EXPECT_LE((double)t.size(), seconds * 120 + 1.000001);
  for (size_t i = 1; i < t.size(); i++) EXPECT_GE(t[i] - t[i - 1], 1.0 / 120 - 1e-9);
  EXPECT_FLOAT_EQ(S().scrolls.back().offsetY, kMoves / 90.0f * 900);
  EXPECT_FALSE(w->scrollPending);
  EXPECT_FLOAT_EQ(w->paint.scrollRects[0].offsetY, kMoves / 90.0f * 900);  // the last frame shows it
}

TEST_F(PointerPlatformTest, PinchAndGestureRecordsReachTheirListeners) {
  HitRect& el = Hit(1, Bounds{0, 0, 100, 100});
  el.onPinch = ListenerOf(seen.id, &OnPinch);
  el.onGesture = ListenerOf(seen.id, &OnGesture);
  Draw();
  Send(InputPinch(20, 30, 0.25f, Modifiers{}, TouchBegan));
  GestureEvent g{};
  g.kind = 3;
  g.phase = TouchMoved;
  g.x = 20;
  g.y = 30;
  g.values[0] = 7;
  Send(InputGesture(g));
  ASSERT_EQ(S().pinches.size(), 1u);
  EXPECT_FLOAT_EQ(S().pinches[0].scale, 0.25f);
  EXPECT_EQ(S().pinches[0].phase, TouchBegan);
  EXPECT_EQ(S().pinches[0].propagate, 1);
  ASSERT_EQ(S().gestures.size(), 1u);
  EXPECT_EQ(S().gestures[0].kind, 3);
  EXPECT_EQ(S().gestures[0].values[0], 7);
}

}  // namespace
}  // namespace vorn
