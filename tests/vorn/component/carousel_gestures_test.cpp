// Carousel input on the pinned clock: the drag slop and axis lock, looping drags past the ends,
// trackpad scrolling with its settle and ignore timers and stale generations, wheel bursts,
// trackpad events against the end, the selection keys and the pointer handlers.

#include <gtest/gtest.h>

#include "vorn/component/carousel_state.h"
#include "vorn/elements/actions.h"
#include "vorn/elements/runtime_services.h"
#include "vorn/headless_components/base_actions.h"
#include "vorn/headless_components/base_global.h"
#include "vorn/platform/headless/test_platform.h"
#include "vorn/runtime/keymap.h"
#include "vorn/runtime/window.h"

namespace vorn::component {
namespace {

// A stand-alone root for the test window that draws one empty Div. No carousel is laid out through
// it, so slide geometry reaches the state only through Make.
struct GestureHost {
  static El* Render(GestureHost*, Ctx* ctx) { return Div(ctx->arena); }
};

// Records the carousel events it is subscribed to. last starts at -2 because -1 already means "no
// slide selected", so a value left at -2 shows that nothing was heard.
struct GestureHeard {
  int events = 0;
  int last = -2;
  static void On(GestureHeard* h, Ctx*, const CarouselEvent* e) {
    h->events++;
    h->last = e->index;
  }
};

// n slides of the given size along the axis, separated by gap, the first at start.
base::Vec<Bounds> Slides(int n, f32 size, f32 gap, Axis axis, f32 start = 0) {
  base::Vec<Bounds> v;
  for (int i = 0; i < n; i++) {
    // Each slide starts one stride (size plus gap) after the one before: with size 100, gap 10 and
    // start 340 the slides begin at 340, 450 and 560.
    f32 at = start + i * (size + gap);
    v.Append(axis == AxisX ? Bounds{at, 0, size, 100} : Bounds{0, at, 100, size});
  }
  return v;
}

// Builds one wheel or trackpad event with propagate already set. A handler that takes the event
// has to clear the flag, which is how the tests tell a consumed event from one left for an
// ancestor.
ScrollWheelEvent Wheel(f32 dx, f32 dy, bool precise, u8 phase) {
  ScrollWheelEvent e{};
  e.dx = dx;
  e.dy = dy;
  e.precise = precise;
  e.phase = phase;
  e.propagate = 1;
  return e;
}

class CarouselGestureTest : public ::testing::Test {
 protected:
  void SetUp() override {
    app = TestAppNew();
    host = EntityNew<GestureHost>(app);
    w = TestWindowOpen(app, host.id, 400, 300, 1);
    ctx = Ctx{app, w, nullptr, kNoEntity, 0};
    heard = EntityNewState<GestureHeard>(app);
  }
  void TearDown() override {
    // KeymapClear takes no app, so the bindings are not tied to the one freed next. Clearing them
    // here keeps one test's keys from being found by the next.
    KeymapClear();
    TestAppFree(app);
  }
  // A carousel of n slides of 100 points in a 100-point track.
  CarouselState* Make(int n, Axis axis, bool looping, bool geometry) {
    Entity<CarouselState> e = CarouselStateNew(app, n);
    // Every carousel made here reports to the same GestureHeard. A test that makes several and
    // counts events must reset the counter between them.
    EntitySubscribeRaw(app, e.id, AppGlobalKey<CarouselEvent>(), Listen(heard, &GestureHeard::On));
    CarouselState* s = EntityGet(app, e);
    s->SetAxis(axis, &ctx);
    s->SetLooping(looping, &ctx);
    if (geometry) {
      Bounds track{0, 0, 100, 100};
      // Without looping the slides touch, so three of them rest at 0, -100 and -200. With looping
      // the gap becomes part of the stride and of the loop offset.
      f32 gap = looping ? 10 : 0;
      base::Vec<Bounds> plain = Slides(n, 100, gap, axis);
      s->SetGeometry(track, track, plain.els, plain.len, false);
      // The loop layout takes two measurements. The first, without spacers, activates it and sets
      // loopOffset; the second must show the slides moved by that offset with the spacers drawn
      // before loopReady is set. For three slides the runway is 3 * 110 = 330 and the offset 340.
      if (s->loopActive) {
        base::Vec<Bounds> spaced = Slides(n, 100, gap, axis, s->loopOffset);
        s->SetGeometry(track, track, spaced.els, spaced.len, true);
      }
    }
    return s;
  }
  GestureHeard* H() { return EntityGet(app, heard); }
  App* app = nullptr;
  Window* w = nullptr;
  Ctx ctx;
  Entity<GestureHost> host;
  Entity<GestureHeard> heard;
};

TEST_F(CarouselGestureTest, DragSlopAxisLockAndRelease) {
  CarouselState* s = Make(3, AxisX, false, true);
  ASSERT_TRUE(s->BeginDrag(base::PointF{50, 25}, &ctx));
  EXPECT_FALSE(s->UpdateDrag(base::PointF{52, 23}, &ctx));  // within the 2-point slop
  EXPECT_FALSE(s->dragLocked);
  EXPECT_TRUE(s->pointerDown);
  // 3 points down before any sideways motion: the drag belongs to an outer scroller.
  EXPECT_FALSE(s->UpdateDrag(base::PointF{50, 28}, &ctx));
  EXPECT_FALSE(s->pointerDown);
  EXPECT_TRUE(s->dragAbandonedToCrossAxis);
  // 40 points sideways would be far past the slop, but the abandoned drag stays abandoned until
  // FinishDrag, whatever direction the pointer takes next.
  EXPECT_FALSE(s->UpdateDrag(base::PointF{10, 28}, &ctx));
  EXPECT_FLOAT_EQ(s->scrollOffset.x, 0);
  // FinishDrag is needed even after an abandoned drag, since it clears the flag. The selection has
  // not changed, so no event goes out.
  s->FinishDrag(&ctx);
  EXPECT_FALSE(s->dragAbandonedToCrossAxis);
  EXPECT_EQ(H()->events, 0);

  ASSERT_TRUE(s->BeginDrag(base::PointF{50, 25}, &ctx));
  EXPECT_TRUE(s->UpdateDrag(base::PointF{47, 26}, &ctx));  // 3 along, 1 across: locks
  EXPECT_TRUE(s->IsPointerDragLocked());
  // Once locked, the offset takes the whole distance from the press (47 - 50 = -3), not just the
  // part beyond the slop.
  EXPECT_FLOAT_EQ(s->scrollOffset.x, -3);
  EXPECT_TRUE(s->UpdateDrag(base::PointF{60, 60}, &ctx));  // locked: cross motion no longer matters
  EXPECT_FLOAT_EQ(s->scrollOffset.x, 0);                   // clamped at the start
  // The offset is worked out from the press point, not from the previous clamped move: -10 - 50 =
  // -60, where adding up steps from x = 60 would give -70.
  EXPECT_TRUE(s->UpdateDrag(base::PointF{-10, 25}, &ctx));
  EXPECT_FLOAT_EQ(s->scrollOffset.x, -60);
  s->FinishDrag(&ctx);
  EXPECT_FALSE(s->IsInteracting());
  EXPECT_EQ(s->selectedIndex, 1);  // -60 is nearest slide 1's -100
  EXPECT_EQ(H()->last, 1);
}

TEST_F(CarouselGestureTest, LoopingDragsPastTheStart) {
  struct Case {
    f32 dragged;  // points to the right in a 100-point track
    int selected;
    int events;
  } cases[] = {{30, 2, 1}, {20, 0, 0}, {-60, 1, 1}};
  for (const Case& c : cases) {
    // The counter is shared by the carousels of all three cases, so it has to start from zero for
    // each.
    H()->events = 0;
    CarouselState* s = Make(3, AxisX, true, true);
    ASSERT_TRUE(s->loopReady);
    ASSERT_TRUE(s->BeginDrag(base::PointF{50, 50}, &ctx));
    ASSERT_TRUE(s->UpdateDrag(base::PointF{50 + c.dragged, 50}, &ctx));
    s->FinishDrag(&ctx);
    EXPECT_EQ(s->selectedIndex, c.selected) << c.dragged;
    EXPECT_EQ(H()->events, c.events) << c.dragged;
  }
}

TEST_F(CarouselGestureTest, OneSlideRefusesDragsAndScrolling) {
  // Looping is on to show that a single slide does not become its own neighbour: there is nothing
  // to wrap to in either direction.
  CarouselState* s = Make(1, AxisX, true, false);
  EXPECT_FALSE(s->BeginDrag(base::PointF{10, 10}, &ctx));
  EXPECT_FALSE(s->pointerDown);
  EXPECT_FALSE(s->HandleScrollDelta(AxisX, -20, TouchBegan, &ctx));
  EXPECT_FALSE(s->scrolling);
  EXPECT_FALSE(s->HasNext());
  EXPECT_FALSE(s->HasPrevious());
}

TEST_F(CarouselGestureTest, SettleTimersIgnoreStaleGenerations) {
  CarouselState* s = Make(3, AxisX, false, true);
  EXPECT_TRUE(s->HandleScrollDelta(AxisX, -30, TouchBegan, &ctx));
  TestAdvanceClock(app, 20);
  EXPECT_TRUE(s->HandleScrollDelta(AxisX, -30, TouchMoved, &ctx));
  TestAdvanceClock(app, 10);  // the first timer (due at 28 ms) carries an old generation
  EXPECT_TRUE(s->scrolling);
  // The clock is now at 47 ms. The second delta came at 20 ms, so its timer is due at 48.
  TestAdvanceClock(app, 17);
  EXPECT_TRUE(s->scrolling);
  TestAdvanceClock(app, 2);  // 28 ms after the last delta
  EXPECT_FALSE(s->scrolling);
  // The two deltas add up to -60, which is 40 from slide 1's -100 and 60 from slide 0.
  EXPECT_EQ(s->selectedIndex, 1);
  // A single event shows that the stale timer did not settle the carousel a first time.
  EXPECT_EQ(H()->events, 1);
}

TEST_F(CarouselGestureTest, TrackpadPhasesEndCancelAndRestart) {
  CarouselState* s = Make(3, AxisX, false, true);
  ScrollWheelEvent began = Wheel(-70, 0, true, TouchBegan);
  CarouselState::OnWheel(s, &ctx, &began);
  EXPECT_EQ(began.propagate, 0);
  EXPECT_FLOAT_EQ(s->scrollOffset.x, -70);
  ScrollWheelEvent cancelled = Wheel(0, 0, true, TouchCancelled);
  CarouselState::OnWheel(s, &ctx, &cancelled);
  EXPECT_FALSE(s->scrolling);
  EXPECT_FLOAT_EQ(s->scrollOffset.x, 0);  // restored
  EXPECT_EQ(s->selectedIndex, 0);

  // began still has propagate cleared from its first use, so only its delta and phase matter in
  // this second gesture.
  CarouselState::OnWheel(s, &ctx, &began);
  ScrollWheelEvent ended = Wheel(0, 0, true, TouchEnded);
  CarouselState::OnWheel(s, &ctx, &ended);
  // The end phase settles at once, with no clock advance: -70 is nearest slide 1. The axis
  // decision is dropped too, so the next gesture chooses its own.
  EXPECT_FALSE(s->scrolling);
  EXPECT_EQ(s->selectedIndex, 1);
  EXPECT_FALSE(s->gestureAxisDecided);

  // A new gesture's start finishes the scroll still in progress first.
  s->scrollOffset.x = -100;
  // From slide 1's -100 this reaches -180. The second TouchBegan settles that on slide 2 before
  // its own +30 counts; the new scroll is then under way, which is why scrolling stays true.
  EXPECT_TRUE(s->HandleScrollDelta(AxisX, -80, TouchBegan, &ctx));
  EXPECT_TRUE(s->HandleScrollDelta(AxisX, 30, TouchBegan, &ctx));
  EXPECT_EQ(s->selectedIndex, 2);
  EXPECT_TRUE(s->scrolling);
}

TEST_F(CarouselGestureTest, FinishingAndDeferringAScroll) {
  CarouselState* s = Make(3, AxisX, false, true);
  EXPECT_TRUE(s->HandleScrollDelta(AxisX, -80, TouchMoved, &ctx));
  // true cancels: the offset returns to where the scroll began and the selection stays. false,
  // further down, settles the same -80 on the nearest slide, which is slide 1.
  s->FinishScroll(true, &ctx);
  EXPECT_FALSE(s->scrolling);
  EXPECT_FLOAT_EQ(s->scrollOffset.x, 0);
  EXPECT_EQ(s->selectedIndex, 0);
  EXPECT_TRUE(s->HandleScrollDelta(AxisX, -80, TouchMoved, &ctx));
  s->FinishScroll(false, &ctx);
  EXPECT_EQ(s->selectedIndex, 1);

  EXPECT_TRUE(s->HandleScrollDelta(AxisX, -20, TouchMoved, &ctx));
  s->DeferScrollToAncestor(&ctx);
  EXPECT_FALSE(s->scrolling);
  EXPECT_TRUE(s->ignoringScroll);
  // A refused delta returns false, so the caller can leave the event to an ancestor. The 29 ms
  // that follow are counted from this delta.
  EXPECT_FALSE(s->HandleScrollDelta(AxisX, -20, TouchMoved, &ctx));  // ignored, timer re-armed
  TestAdvanceClock(app, 29);
  EXPECT_FALSE(s->ignoringScroll);
  s->DeferScrollToAncestor(nullptr);  // nothing to end it later: not ignoring at all
  EXPECT_FALSE(s->ignoringScroll);
}

TEST_F(CarouselGestureTest, WheelNotchesMoveOneSlidePerBurst) {
  CarouselState* s = Make(5, AxisY, false, false);
  // The notches come 10 ms apart, so they form one burst. The first moves a slide and the rest do
  // nothing, but all five are consumed so that an outer scroller does not move meanwhile.
  for (int i = 0; i < 5; i++) {
    ScrollWheelEvent notch = Wheel(0, -10, false, TouchMoved);
    CarouselState::OnWheel(s, &ctx, &notch);
    EXPECT_EQ(notch.propagate, 0) << i;
    TestAdvanceClock(app, 10);
  }
  EXPECT_EQ(s->selectedIndex, 1);
  EXPECT_EQ(H()->events, 1);
  TestAdvanceClock(app, 30);  // 40 ms after the last notch
  ScrollWheelEvent notch = Wheel(0, -10, false, TouchMoved);
  CarouselState::OnWheel(s, &ctx, &notch);
  EXPECT_EQ(s->selectedIndex, 2);
  // The pause ends the burst; without it the notch in the other direction would be taken as part
  // of the previous one.
  TestAdvanceClock(app, 40);
  ScrollWheelEvent back = Wheel(0, 10, false, TouchMoved);
  CarouselState::OnWheel(s, &ctx, &back);
  EXPECT_EQ(s->selectedIndex, 1);
  ScrollWheelEvent sideways = Wheel(-10, 0, false, TouchMoved);
  EXPECT_FALSE(s->HandleWheelStep(AxisX, -10, &ctx));
  CarouselState::OnWheel(s, &ctx, &sideways);
  EXPECT_EQ(sideways.propagate, 1);  // a vertical carousel leaves horizontal steps alone
}

TEST_F(CarouselGestureTest, WheelStepsPastTheEndGoToAncestors) {
  CarouselState* s = Make(2, AxisY, false, false);
  s->SelectLast(&ctx);
  ScrollWheelEvent notch = Wheel(0, -10, false, TouchMoved);
  CarouselState::OnWheel(s, &ctx, &notch);
  EXPECT_EQ(notch.propagate, 1);
  EXPECT_TRUE(s->ignoringScroll);
  // At 20 ms the ignore period from the refused notch is still running, so even a step that has a
  // slide to go to is dropped.
  TestAdvanceClock(app, 20);
  ScrollWheelEvent up = Wheel(0, 10, false, TouchMoved);
  CarouselState::OnWheel(s, &ctx, &up);  // still ignoring: not a step back
  EXPECT_EQ(s->selectedIndex, 1);
  TestAdvanceClock(app, 29);
  EXPECT_FALSE(s->ignoringScroll);
  CarouselState::OnWheel(s, &ctx, &up);
  EXPECT_EQ(s->selectedIndex, 0);
}

TEST_F(CarouselGestureTest, TrackpadAgainstTheEnd) {
  // Vertical: the events go on to the enclosing scroller and are ignored until 28 ms after the last.
  CarouselState* v = Make(3, AxisY, false, true);
  // SelectLast changes the selection but the test sets the offset itself, to the last resting
  // position: 300 points of slides less the 100-point track gives -200.
  v->SelectLast(&ctx);
  v->scrollOffset.y = -200;
  ScrollWheelEvent began = Wheel(0, -20, true, TouchBegan);
  CarouselState::OnWheel(v, &ctx, &began);
  EXPECT_EQ(began.propagate, 1);
  EXPECT_FLOAT_EQ(v->scrollOffset.y, -200);
  EXPECT_TRUE(v->ignoringScroll);
  TestAdvanceClock(app, 10);
  ScrollWheelEvent moved = Wheel(0, -20, true, TouchMoved);
  CarouselState::OnWheel(v, &ctx, &moved);
  EXPECT_EQ(moved.propagate, 1);
  EXPECT_FLOAT_EQ(v->scrollOffset.y, -200);
  // The clock is at 37 ms, past the 28 ms of the first event but one short of the 38 ms set by the
  // second at 10 ms. Still ignoring here proves that the ignored event re-armed the timer.
  TestAdvanceClock(app, 27);
  EXPECT_TRUE(v->ignoringScroll);
  TestAdvanceClock(app, 2);
  EXPECT_FALSE(v->ignoringScroll);
  EXPECT_EQ(v->selectedIndex, 2);

  // Horizontal: horizontal deltas are swallowed instead.
  CarouselState* h = Make(3, AxisX, false, true);
  h->SelectLast(&ctx);
  h->scrollOffset.x = -200;
  // The small vertical part does not change the outcome: the larger horizontal delta decides the
  // axis, and the offset stays at its limit.
  ScrollWheelEvent push = Wheel(-20, -3, true, TouchBegan);
  CarouselState::OnWheel(h, &ctx, &push);
  EXPECT_EQ(push.propagate, 0);
  EXPECT_FLOAT_EQ(h->scrollOffset.x, -200);
}

TEST_F(CarouselGestureTest, KeysFollowTheAxis) {
  // An action propagates when it changes nothing, either because it belongs to the other axis or
  // because the selection is already there, as with SelectFirst on slide 0.
  struct Case {
    Axis axis;
    u32 action;
    int selected;
    bool propagates;
  } cases[] = {
      {AxisY, action::SelectLeft(), 0, true},  {AxisY, action::SelectDown(), 1, false},
      {AxisX, action::SelectDown(), 0, true},  {AxisX, action::SelectRight(), 1, false},
      {AxisX, action::SelectLast(), 3, false}, {AxisX, action::SelectFirst(), 0, true},
      {AxisX, action::SelectLeft(), 0, true},
  };
  for (const Case& c : cases) {
    CarouselState* s = Make(4, c.axis, false, false);
    // Here propagate starts false, the reverse of the Wheel helper: the handler has to set it to
    // pass an action on.
    ActionEvent e{c.action, 0, false};
    CarouselState::OnAction(s, &ctx, &e);
    EXPECT_EQ(s->selectedIndex, c.selected) << c.action;
    EXPECT_EQ(e.propagate, c.propagates) << c.action;
  }
}

TEST_F(CarouselGestureTest, KeysAreBoundOncePerGeneration) {
  // The second call must add nothing; a duplicate binding would make the match count below 2.
  CarouselInitKeys();
  CarouselInitKeys();
  u32 context = KeyContextOf(base::Str("Carousel"));
  const struct {
    const char* key;
    u32 action;
  } rows[] = {{"left", action::SelectLeft()}, {"right", action::SelectRight()}, {"up", action::SelectUp()},
              {"down", action::SelectDown()}, {"home", action::SelectFirst()},  {"end", action::SelectLast()}};
  for (const auto& r : rows) {
    KeyChord chord{};
    ASSERT_TRUE(KeyChordParse(base::Str(r.key), &chord));
    KeyMatchList m = KeymapMatchAll(chord, &context, 1);
    ASSERT_EQ(m.count, 1) << r.key;
    EXPECT_EQ(m.actions[0], r.action) << r.key;
  }
  // Clearing the keymap must also let CarouselInitKeys run again. A plain "already done" flag
  // would leave the keys unbound here.
  KeymapClear();
  CarouselInitKeys();  // a new generation binds again
  KeyChord left{};
  KeyChordParse(base::Str("left"), &left);
  EXPECT_EQ(KeymapMatchAll(left, &context, 1).count, 1);
}

TEST_F(CarouselGestureTest, PointerHandlers) {
  CarouselState* s = Make(3, AxisX, false, true);
  MouseDownEvent right{};
  right.button = MouseRight;
  right.x = 50;
  CarouselState::OnPointerDown(s, &ctx, &right);
  EXPECT_FALSE(s->pointerDown);
  MouseDownEvent down{};
  down.button = MouseLeft;
  down.x = 50;
  down.y = 20;
  CarouselState::OnPointerDown(s, &ctx, &down);
  EXPECT_TRUE(s->pointerDown);
  // The press also turns off text selection, through state held for the whole app rather than in
  // the carousel.
  EXPECT_TRUE(BaseGlobalStateOf(app)->suppressTextSelection);
  DragMoveEvent move{};
  move.move.x = -40;
  move.move.y = 20;
  move.move.buttonHeld = true;
  move.move.button = MouseLeft;
  CarouselState::OnPointerMove(s, &ctx, &move);
  // One move both passes the slop and locks the drag: -40 - 50 = -90.
  EXPECT_FLOAT_EQ(s->scrollOffset.x, -90);
  // The release repeats the press position (50, 20). Selecting slide 1 therefore rests on the
  // offset left by the last move, not on where the button came up.
  MouseUpEvent up = down;
  CarouselState::OnPointerUp(s, &ctx, &up);
  EXPECT_FALSE(s->pointerDown);
  EXPECT_EQ(s->selectedIndex, 1);

  ClickEvent click{};
  CarouselState::OnNext(s, &ctx, &click);
  EXPECT_EQ(s->selectedIndex, 2);
  CarouselState::OnPrevious(s, &ctx, &click);
  EXPECT_EQ(s->selectedIndex, 1);
  CarouselState::OnSelect(s, &ctx, &click, 0);
  EXPECT_EQ(s->selectedIndex, 0);

  // A focusHandle of 0 means none yet. The first mouse press on the root creates it and hides the
  // focus ring, as focus came from the pointer.
  EXPECT_EQ(s->focusHandle, 0);
  CarouselState::OnRootMouseDown(s, &ctx, &down);
  EXPECT_NE(s->focusHandle, 0);
  EXPECT_TRUE(s->focusRingSuppressed);
  s->SuppressFocusRing(false, &ctx);
  EXPECT_FALSE(s->focusRingSuppressed);
}

TEST_F(CarouselGestureTest, DroppedDuringABurstIsNeverTouched) {
  Entity<CarouselState> e = CarouselStateNew(app, 4);
  CarouselState* s = EntityGet(app, e);
  ASSERT_TRUE(s->HandleWheelStep(AxisX, -10, &ctx));
  ASSERT_TRUE(s->wheelBurstActive);
  // Either result will do: the delta is taken, or a scroll is in progress.
  ASSERT_TRUE(s->HandleScrollDelta(AxisX, -0.5f, TouchBegan, &ctx) || s->scrolling);
  // s must not be used after the drop. The lookup through e is what shows that the carousel is
  // gone.
  EntityDrop(app, e.id);
  TestAdvanceClock(app, 100);  // the burst and settle timers find no carousel
  EXPECT_EQ(EntityGet(app, e), nullptr);
}

}  // namespace
}  // namespace vorn::component
