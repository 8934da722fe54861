// The touch host: taps, the 10-point slop, long presses fired once by whichever comes first
// (timer, move or end), handle drags that start at once, slider drags and scroll cancels.

#include <gtest/gtest.h>

#include "pointer_fixture.h"
#include "vorn/runtime/slider_state.h"
#include "vorn/runtime/touch.h"
#include "vorn/text/window_selection.h"

namespace vorn {
namespace {

struct TouchLog {
  std::vector<u8> longPressPhases;
  std::vector<ScrollWheelEvent> wheels;
  std::vector<SliderEvent> slider;
  EntityId releaseOnChange;  // a slider state entity the first change releases
};

void OnTouchLongPress(void* data, Ctx*, const void* e) {
  static_cast<TouchLog*>(data)->longPressPhases.push_back(static_cast<const LongPressEvent*>(e)->phase);
}
void OnWheel(void* data, Ctx*, const void* e) {
  static_cast<TouchLog*>(data)->wheels.push_back(*static_cast<const ScrollWheelEvent*>(e));
}
void OnSlider(void* data, Ctx* ctx, const void* e) {
  auto* log = static_cast<TouchLog*>(data);
  log->slider.push_back(*static_cast<const SliderEvent*>(e));
  if (log->releaseOnChange.Valid()) {
    EntityDrop(ctx->app, log->releaseOnChange);
    log->releaseOnChange = kNoEntity;
  }
}

class TouchHostTest : public PointerFixture {
 protected:
  void SetUp() override {
    PointerFixture::SetUp();
    touch = EntityNewState<TouchLog>(app);
    WindowOnScrollWheel(w, ListenerOf(touch.id, &OnWheel));
  }
  TouchLog& T() { return *EntityGet(app, touch); }
  // A fresh touch held still until the window's timer fires its long press.
  void LongPressAt(f32 x, f32 y) {
    Advance(1);
    WindowTouchBegin(w, x, y);
    Advance(0.6);
    WindowTimerTick(w);
  }
  Entity<TouchLog> touch;
};

TEST_F(TouchHostTest, NinePointNineIsATapAndTenIsADrag) {
  WindowTouchBegin(w, 50, 50);
  Advance(0.3);
  WindowTouchMove(w, 40.1f, 50);
  WindowTouchEnd(w, 40.1f, 50);
  EXPECT_TRUE(T().wheels.empty());
  EXPECT_TRUE(w->ptr.touchOrigin);  // the tap's own press takes the mark
  Press(40, 50);
  EXPECT_TRUE(w->touchPress);
  EXPECT_FALSE(w->ptr.touchOrigin);
  Release(40, 50);

  Advance(1);
  WindowTouchBegin(w, 50, 50);
  WindowTouchMove(w, 40, 50);
  ASSERT_EQ(T().wheels.size(), 1u);
  EXPECT_EQ(T().wheels[0].phase, TouchBegan);
  EXPECT_EQ(T().wheels[0].dx, -10);  // the whole movement is the first delta
  EXPECT_TRUE(T().wheels[0].precise);
  WindowTouchMove(w, 35, 52);
  EXPECT_EQ(T().wheels[1].dx, -5);  // then each step's own
  EXPECT_EQ(T().wheels[1].dy, 2);
  WindowTouchEnd(w, 35, 52);
  EXPECT_EQ(T().wheels.back().phase, TouchEnded);
  EXPECT_FALSE(w->ptr.touchOrigin);
}

TEST_F(TouchHostTest, ADragScrollsTheAreaUnderIt) {
  int a = Area(1, Bounds{0, 0, 200, 200}, 200, 1000);
  WindowTouchBegin(w, 50, 150);
  WindowTouchMove(w, 50, 130);
  WindowTouchMove(w, 50, 100);
  EXPECT_EQ(A(a).offsetY, 50);
  WindowTouchEnd(w, 50, 100);
}

TEST_F(TouchHostTest, ALongPressFiresExactlyOnceWhoeverNoticesIt) {
  int el = Hit(1, Bounds{0, 0, 100, 100});
  H(el).onLongPress = ListenerOf(touch.id, &OnTouchLongPress);
  // Noticed by the window's timer tick.
  WindowTouchBegin(w, 10, 10);
  EXPECT_GT(WindowTimersDue(w), 0);
  Advance(0.49);
  WindowTimerTick(w);
  EXPECT_TRUE(T().longPressPhases.empty());
  Advance(0.01);
  WindowTimerTick(w);
  WindowTimerTick(w);
  WindowTouchMove(w, 12, 10);
  WindowTouchPoll(w, TimeNow() + 1);
  WindowTouchEnd(w, 12, 10);
  EXPECT_EQ(T().longPressPhases, (std::vector<u8>{TouchBegan}));
  EXPECT_EQ(w->longPressState, TouchIdle);

  // Noticed by the end of the touch.
  T().longPressPhases.clear();
  WindowTouchBegin(w, 10, 10);
  Advance(0.6);
  WindowTouchEnd(w, 10, 10);
  EXPECT_EQ(T().longPressPhases, (std::vector<u8>{TouchBegan}));

  // Noticed by a poll; a touch released earlier never fires.
  T().longPressPhases.clear();
  WindowTouchBegin(w, 10, 10);
  WindowTouchPoll(w, TimeNow() + 0.2);
  EXPECT_TRUE(T().longPressPhases.empty());
  WindowTouchPoll(w, TimeNow() + 0.5);
  WindowTouchPoll(w, TimeNow() + 0.7);
  EXPECT_EQ(T().longPressPhases.size(), 1u);
  WindowTouchCancel(w);
  WindowTouchBegin(w, 10, 10);
  Advance(0.3);
  WindowTouchEnd(w, 10, 10);
  Advance(1);
  WindowTimerTick(w);
  EXPECT_EQ(T().longPressPhases.size(), 1u);
}

TEST_F(TouchHostTest, ATouchOnASelectionHandleDragsItAtOnce) {
  WindowSelection* s = WindowSelectionEnsure(w);
  s->present = s->painted = s->touchActive = true;
  s->anchor = 0, s->focus = 5;
  s->paintedTouchGeometry = TouchSelectionSnapshot::New(Bounds{100, 100, 0, 16}, Bounds{200, 100, 0, 16});
  WindowTouchBegin(w, 122, 100);  // x + 22 of the start handle: outside it
  EXPECT_EQ(w->longPressState, TouchUndecided);
  EXPECT_FALSE(s->edgeDragActive);
  WindowTouchCancel(w);
  WindowTouchBegin(w, 79, 95);  // 21 points beside it
  EXPECT_EQ(w->longPressState, TouchDraggingHandle);
  EXPECT_TRUE(s->edgeDragActive);
  EXPECT_EQ(s->dragEdge, SelectionStart);
  WindowTouchEnd(w, 79, 95);
  EXPECT_FALSE(s->edgeDragActive);
  EXPECT_TRUE(s->editMenuOpen);  // the selection is still there
}

// A view with a selection of its own, installed as the window selection's owner.
struct OwnedSelection {
  bool has = true;
  std::vector<base::PointF> drags;
  std::vector<u8> handed;  // the byte each drag was handed
  int releases = 0;
  static bool Snapshot(void* state, Window*, TouchSelectionSnapshot* out) {
    if (!static_cast<OwnedSelection*>(state)->has) return false;
    if (out) *out = TouchSelectionSnapshot::New(Bounds{300, 300, 0, 16}, Bounds{400, 300, 0, 16});
    return true;
  }
  static u8 Drag(void* state, Window*, u8 dragState, f32 x, f32 y) {
    static_cast<OwnedSelection*>(state)->drags.push_back(base::PointF{x, y});
    static_cast<OwnedSelection*>(state)->handed.push_back(dragState);
    return 7;  // kept by the window and handed to the next drag that is not a handle's
  }
  static void Release(void* state, Window*) { static_cast<OwnedSelection*>(state)->releases++; }
};

void StopLongPress(void*, Ctx* ctx, const void*) { WindowStopPropagation(ctx); }

TEST_F(TouchHostTest, ACustomSelectionOwnerAnswersForTheWindowSelection) {
  Entity<OwnedSelection> os = EntityNewState<OwnedSelection>(app);
  TouchSelectionSource source;
  source.owner = os.id;
  source.snapshot = &OwnedSelection::Snapshot;
  source.drag = &OwnedSelection::Drag;
  source.release = &OwnedSelection::Release;
  WindowSelectionAttachTouchSource(w, source);
  OwnedSelection& o = *EntityGet(app, os);
  EXPECT_TRUE(WindowSelectionHas(w));  // the window's own record says nothing is selected

  // A handle of the owner's snapshot is dragged at once; the owner hears the points.
  WindowTouchBegin(w, 295, 305);
  EXPECT_EQ(w->longPressState, TouchDraggingHandle);
  WindowTouchMove(w, 280, 305);
  WindowTouchEnd(w, 280, 305);
  ASSERT_EQ(o.drags.size(), 1u);
  EXPECT_EQ(o.handed[0], SelectionStart);  // the dragged handle's edge
  EXPECT_EQ(o.releases, 1);

  // An element that stops a long press hands the drag to the owner's selection.
  int el = Hit(1, Bounds{0, 0, 100, 100});
  H(el).onLongPress = ListenerOf(touch.id, &StopLongPress);
  LongPressAt(10, 10);
  EXPECT_TRUE(w->ptr.longPressSelection);
  WindowTouchMove(w, 30, 10);
  WindowTouchEnd(w, 30, 10);
  ASSERT_EQ(o.drags.size(), 2u);
  EXPECT_EQ(o.handed[1], 7);  // no handle: the byte the source answered last
  EXPECT_EQ(o.releases, 2);

  // With nothing selected by the owner, the stopped long press selects nothing.
  o.has = false;
  LongPressAt(10, 10);
  EXPECT_FALSE(w->ptr.longPressSelection);
  WindowTouchEnd(w, 10, 10);

  // A dead owner answers nothing.
  o.has = true;
  EntityDrop(app, os.id);
  TouchSelectionSnapshot snap;
  EXPECT_FALSE(WindowSelectionHas(w));
  EXPECT_FALSE(WindowSelectionTouchSnapshot(w, &snap));
  WindowSelectionDetachTouchSource(w);
}

TEST_F(TouchHostTest, TheWindowHasASelectionOnlyWithTwoDifferentSettledEnds) {
  WindowSelection* s = WindowSelectionEnsure(w);
  struct Case {
    const char* name;
    bool present;
    int anchor, focus;
    bool awaitingReflow;
    bool has;
  } cases[] = {
      {"two different ends", true, 2, 7, false, true}, {"ends the other way round", true, 7, 2, false, true},
      {"a caret", true, 4, 4, false, false},           {"no anchor", true, -1, 3, false, false},
      {"no focus", true, 3, -1, false, false},         {"waiting for a reflow", true, 2, 7, true, false},
      {"not shown", false, 2, 7, false, false},
  };
  for (const Case& c : cases) {
    s->present = c.present;
    s->anchor = c.anchor, s->focus = c.focus;
    s->pendingReflow.valid = c.awaitingReflow;
    EXPECT_EQ(WindowSelectionHas(w), c.has) << c.name;
  }
  // A view whose whole text is selected has a selection while it lives, whatever the ends say.
  s->present = false;
  s->anchor = s->focus = -1;
  s->pendingReflow.valid = false;
  Entity<TouchLog> view = EntityNewState<TouchLog>(app);
  s->selectAllView = view.id;
  EXPECT_TRUE(WindowSelectionHas(w));
  EntityDrop(app, view.id);
  EXPECT_FALSE(WindowSelectionHas(w));
  s->selectAllView = kNoEntity;
}

TEST_F(TouchHostTest, HandleTouchAreasReachBeyondTheHandles) {
  Bounds handle{100, 100, 0, 16};
  struct Probe {
    u8 edge;
    f32 x, y;
    bool hit;
  };
  const Probe probes[] = {
      {SelectionStart, 78, 110, true},   {SelectionStart, 122, 110, false}, {SelectionStart, 100, 88, true},
      {SelectionStart, 100, 116, false}, {SelectionEnd, 100, 88, false},    {SelectionEnd, 100, 127, true},
      {SelectionEnd, 100, 128, false},   {SelectionEnd, 121.9f, 100, true},
  };
  for (const Probe& p : probes) {
    EXPECT_EQ(RectFContains(TouchHandle::HitBounds(p.edge, handle), base::PointF{p.x, p.y}), p.hit)
        << int(p.edge) << " " << p.x << "," << p.y;
  }
}

TEST_F(TouchHostTest, TenPointsOverASliderInAScrollAreaDragsTheSlider) {
  Area(1, Bounds{0, 0, 200, 200}, 200, 1000);
  SliderState slider;
  slider.min = 0;
  slider.max = 100;
  slider.onChange = ListenerOf(touch.id, &OnSlider);
  int page = Hit(1, Bounds{0, 0, 200, 200});
  int el = Hit(2, Bounds{0, 0, 100, 20}, page);
  H(el).slider = &slider;
  WindowTouchBegin(w, 20, 10);
  WindowTouchMove(w, 30, 10);
  EXPECT_EQ(w->longPressState, TouchDraggingSlider);
  EXPECT_TRUE(T().wheels.empty());
  EXPECT_EQ(slider.track.w, 100);  // taken from the element
  EXPECT_FLOAT_EQ(slider.value, 30);
  ASSERT_EQ(T().slider.size(), 1u);
  EXPECT_EQ(T().slider[0].phase, 0);
  WindowTouchEnd(w, 40, 10);
  EXPECT_FLOAT_EQ(slider.value, 30);  // the end commits where the last move left it
  ASSERT_EQ(T().slider.size(), 2u);
  EXPECT_EQ(T().slider[1].phase, 1);
  EXPECT_FALSE(slider.pressed);
}

// The change listener releases the slider's state in the middle of the drag, before another
// frame is painted: the rest of the drag, and a new touch on the hit record the last frame left,
// must not reach the released state.
TEST_F(TouchHostTest, ASliderReleasedDuringItsDragIsForgotten) {
  Entity<SliderState> held = EntityNewState<SliderState>(app);
  SliderState* slider = EntityGet(app, held);
  ASSERT_NE(slider, nullptr);
  slider->max = 100;
  slider->onChange = ListenerOf(touch.id, &OnSlider);
  T().releaseOnChange = held.id;
  int el = Hit(1, Bounds{0, 0, 100, 20});
  H(el).slider = slider;
  WindowTouchBegin(w, 20, 10);
  WindowTouchMove(w, 30, 10);
  ASSERT_EQ(T().slider.size(), 1u);
  ASSERT_EQ(EntityGet(app, held), nullptr);
  EXPECT_EQ(w->ptr.touchSlider, nullptr);
  WindowTouchMove(w, 50, 10);
  WindowTouchEnd(w, 60, 10);
  Advance(1);
  WindowTouchBegin(w, 20, 10);
  WindowTouchMove(w, 40, 10);
  WindowTouchEnd(w, 40, 10);
  EXPECT_EQ(T().slider.size(), 1u);  // nothing more was heard from the released state
}

TEST_F(TouchHostTest, CancellingAScrollSendsAZeroDelta) {
  WindowTouchBegin(w, 50, 50);
  WindowTouchMove(w, 50, 80);
  WindowTouchCancel(w);
  ASSERT_EQ(T().wheels.size(), 2u);
  EXPECT_EQ(T().wheels[1].phase, TouchCancelled);
  EXPECT_EQ(T().wheels[1].dx, 0);
  EXPECT_EQ(T().wheels[1].dy, 0);
  WindowTouchMove(w, 10, 10);  // idle again: ignored
  EXPECT_EQ(T().wheels.size(), 2u);
}

}  // namespace
}  // namespace vorn
