// The carousel state on synthetic geometry: resting positions shared at the end of the track,
// wrap detection, the loop layout's inactive -> active -> ready -> inactive cycle with its offset
// shifts, the invisible jump after wrapping forward, item count changes, refused geometry, and a
// carousel dropped while its timer is armed.

#include "vorn/component/carousel_state.h"

#include <gtest/gtest.h>

#include <cmath>

#include "vorn/elements/runtime_services.h"
#include "vorn/platform/headless/test_platform.h"
#include "vorn/runtime/window.h"

namespace vorn::component {
namespace {

struct CarouselHost {
  static El* Render(CarouselHost*, Ctx* ctx) { return Div(ctx->arena); }
};

struct CarouselHeard {
  int events = 0;
  int last = -2;
  static void On(CarouselHeard* h, Ctx*, const CarouselEvent* e) {
    h->events++;
    h->last = e->index;
  }
};

// n slides of the given width along x, separated by gap, the first at start. Once the loop
// layout's spacers are drawn, the slides begin one loop offset (runway plus gap) into the track.
base::Vec<Bounds> Row(int n, f32 width, f32 gap, f32 start = 0) {
  base::Vec<Bounds> v;
  for (int i = 0; i < n; i++) v.Append(Bounds{start + i * (width + gap), 0, width, 50});
  return v;
}

class CarouselStateTest : public ::testing::Test {
 protected:
  void SetUp() override {
    app = TestAppNew();
    host = EntityNew<CarouselHost>(app);
    w = TestWindowOpen(app, host.id, 400, 300, 1);
    ctx = Ctx{app, w, nullptr, kNoEntity, 0};
    heard = EntityNewState<CarouselHeard>(app);
  }
  void TearDown() override { TestAppFree(app); }
  Entity<CarouselState> Make(int count) {
    Entity<CarouselState> e = CarouselStateNew(app, count);
    EntitySubscribeRaw(app, e.id, AppGlobalKey<CarouselEvent>(), Listen(heard, &CarouselHeard::On));
    return e;
  }
  // Three looping slides of 100 with gaps of 10 in a 100-point track, measured before and after
  // the runway copies were placed: the loop layout is ready (runway 330, loop offset 340).
  Entity<CarouselState> ReadyLoop() {
    Entity<CarouselState> e = Make(3);
    CarouselState* s = EntityGet(app, e);
    s->SetLooping(true, &ctx);
    base::Vec<Bounds> slides = Row(3, 100, 10);
    base::Vec<Bounds> spaced = Row(3, 100, 10, 340);
    Bounds track{0, 0, 100, 50};
    s->SetGeometry(track, track, slides.els, slides.len, false);
    s->SetGeometry(track, track, spaced.els, spaced.len, true);
    return e;
  }
  CarouselHeard* H() { return EntityGet(app, heard); }
  App* app = nullptr;
  Window* w = nullptr;
  Ctx ctx;
  Entity<CarouselHost> host;
  Entity<CarouselHeard> heard;
};

TEST(CarouselStateValue, NewAndSettersClamp) {
  CarouselState s = CarouselState::New(-3);
  EXPECT_EQ(s.itemCount, 0);
  EXPECT_EQ(s.selectedIndex, -1);
  EXPECT_FALSE(s.self.Valid());
  EXPECT_EQ(s.WithSelectedIndex(2).selectedIndex, -1);
  CarouselState t = CarouselState::New(4).WithSelectedIndex(9).WithAxis(AxisY).WithLooping(true);
  EXPECT_EQ(t.selectedIndex, 3);
  EXPECT_EQ(t.axis, AxisY);
  EXPECT_TRUE(t.looping);
  EXPECT_EQ(t.WithSelectedIndex(-5).selectedIndex, 0);
}

TEST_F(CarouselStateTest, SlidesSharingTheEndRestingPositionAreSkipped) {
  // Three slides fit the 300-point track: slides 2, 3 and 4 all rest at the end (-200).
  Entity<CarouselState> e = Make(5);
  CarouselState* s = EntityGet(app, e);
  base::Vec<Bounds> slides = Row(5, 100, 0);
  ASSERT_TRUE(s->SetGeometry(Bounds{0, 0, 300, 50}, slides.els, slides.len));
  EXPECT_FLOAT_EQ(MaxSnapOffset(*s), 200);
  const f32 targets[] = {0, -100, -200, -200, -200};
  for (int i = 0; i < 5; i++) EXPECT_FLOAT_EQ(s->SnapTargetFor(i).x, targets[i]) << i;
  EXPECT_TRUE(s->SelectIndex(2, &ctx));
  EXPECT_FALSE(s->HasNext());
  EXPECT_FALSE(s->SelectNext(&ctx));
  EXPECT_EQ(s->selectedIndex, 2);
  EXPECT_TRUE(s->SelectLast(&ctx));
  EXPECT_EQ(s->NavigationIndex(4, false), 1);
  EXPECT_TRUE(s->SelectPrevious(&ctx));
  EXPECT_EQ(s->selectedIndex, 1);
  EXPECT_EQ(H()->events, 3);
  EXPECT_EQ(H()->last, 1);
  EXPECT_FALSE(s->SelectIndex(7, &ctx));  // refused, not clamped
  EXPECT_EQ(s->selectedIndex, 1);
}

TEST_F(CarouselStateTest, WrapDetection) {
  CarouselState loop = CarouselState::New(5).WithLooping(true);
  CarouselState plain = CarouselState::New(5);
  CarouselState one = CarouselState::New(1).WithLooping(true);
  struct Case {
    const CarouselState* s;
    int from, to;
    bool wraps;
  } cases[] = {
      {&loop, 0, 4, true},   {&loop, 4, 0, true},   {&loop, 1, 2, false}, {&loop, 3, 0, false},
      {&loop, -1, 4, false}, {&plain, 4, 0, false}, {&one, 0, 0, false},
  };
  for (const Case& c : cases) EXPECT_EQ(c.s->MoveWraps(c.from, c.to), c.wraps) << c.from << "->" << c.to;

  // Complete geometry without an active loop layout forbids wrapping: the slides fill less than
  // the track, so stepping past either end does nothing.
  Entity<CarouselState> e = Make(3);
  CarouselState* s = EntityGet(app, e);
  s->SetLooping(true, &ctx);
  base::Vec<Bounds> slides = Row(3, 30, 10);
  ASSERT_TRUE(s->SetGeometry(Bounds{0, 0, 300, 50}, slides.els, slides.len));
  EXPECT_FALSE(s->loopActive);
  EXPECT_FALSE(s->MoveWraps(2, 0));
  EXPECT_FALSE(s->SelectPrevious(&ctx));
  EXPECT_FALSE(s->HasPrevious());
}

TEST_F(CarouselStateTest, LoopLayoutCycleShiftsTheOffset) {
  // Slides of 100 with gaps of 10 in a 100-point track: runway 330, loop offset 340.
  Entity<CarouselState> e = Make(3);
  CarouselState* s = EntityGet(app, e);
  s->SetLooping(true, &ctx);
  base::Vec<Bounds> slides = Row(3, 100, 10);
  base::Vec<Bounds> spaced = Row(3, 100, 10, 340);
  Bounds track{0, 0, 100, 50};
  ASSERT_TRUE(s->SetGeometry(track, track, slides.els, slides.len, false));
  EXPECT_TRUE(s->loopActive);
  EXPECT_FALSE(s->loopReady);
  EXPECT_FLOAT_EQ(s->LoopRunway(), 330);
  EXPECT_FLOAT_EQ(s->loopOffset, 340);
  EXPECT_TRUE(s->IsLoopLayoutTransitioning());
  EXPECT_FLOAT_EQ(s->LoopItemOffset(1).x, -340);  // the new leading spacer moves nothing on screen
  EXPECT_FLOAT_EQ(s->scrollOffset.x, 0);

  int jump = s->jumpGeneration;
  ASSERT_TRUE(s->SetGeometry(track, track, spaced.els, spaced.len, true));  // spacers now measured
  EXPECT_TRUE(s->loopReady);
  EXPECT_FLOAT_EQ(s->scrollOffset.x, -340);
  EXPECT_EQ(s->jumpGeneration, jump + 1);
  EXPECT_FALSE(s->IsLoopLayoutTransitioning());
  EXPECT_FLOAT_EQ(s->SnapTargetFor(0).x, -340);
  EXPECT_FLOAT_EQ(s->SnapTargetFor(2).x, -560);
  EXPECT_FLOAT_EQ(s->LoopItemOffset(0).x, 0);
  EXPECT_FLOAT_EQ(MaxSnapOffset(*s), 320 - 100 + 680);

  // A steady frame changes nothing.
  ASSERT_TRUE(s->SetGeometry(track, track, spaced.els, spaced.len, true));
  EXPECT_FLOAT_EQ(s->scrollOffset.x, -340);
  EXPECT_EQ(s->jumpGeneration, jump + 1);

  // Looping stops: the offset goes back by the loop offset, transitioning while the spacers are
  // still measured, and ends once a frame no longer draws them.
  s->SetLooping(false, &ctx);
  EXPECT_FALSE(s->loopActive);
  EXPECT_FLOAT_EQ(s->scrollOffset.x, 0);
  EXPECT_EQ(s->jumpGeneration, jump + 2);
  EXPECT_TRUE(s->IsLoopLayoutTransitioning());
  EXPECT_FLOAT_EQ(s->LoopRunway(), -1);
  ASSERT_TRUE(s->SetGeometry(track, track, slides.els, slides.len, false));
  EXPECT_FALSE(s->IsLoopLayoutTransitioning());
}

TEST_F(CarouselStateTest, ARunwayChangeWhileReadyStartsTheLayoutAfresh) {
  Entity<CarouselState> e = ReadyLoop();
  CarouselState* s = EntityGet(app, e);
  ASSERT_TRUE(s->loopReady);
  s->pointerDown = true;
  int jump = s->jumpGeneration;
  base::Vec<Bounds> wider = Row(3, 120, 10, 340);  // runway 390
  Bounds track{0, 0, 100, 50};
  ASSERT_TRUE(s->SetGeometry(track, track, wider.els, wider.len, true));
  EXPECT_FLOAT_EQ(s->scrollOffset.x, 0);
  EXPECT_FALSE(s->pointerDown);
  EXPECT_EQ(s->jumpGeneration, jump + 1);
  EXPECT_TRUE(s->loopActive);
  EXPECT_FALSE(s->loopReady);
  EXPECT_FLOAT_EQ(s->LoopRunway(), 390);
  EXPECT_FLOAT_EQ(s->loopOffset, 400);
}

TEST_F(CarouselStateTest, WrappingForwardGlidesOnThenJumpsInvisibly) {
  Entity<CarouselState> e = ReadyLoop();
  CarouselState* s = EntityGet(app, e);
  ASSERT_TRUE(s->loopReady);
  ASSERT_TRUE(s->SelectNext(&ctx));
  ASSERT_TRUE(s->SelectNext(&ctx));
  EXPECT_FALSE(s->pendingLoopMotion);  // no wrap yet
  EXPECT_TRUE(s->SelectNext(&ctx));
  EXPECT_EQ(s->selectedIndex, 0);
  EXPECT_EQ(H()->last, 0);
  EXPECT_EQ(H()->events, 3);
  // The target lies one slide past the last slide's resting position (-560 - 110).
  ASSERT_TRUE(s->HasMotionTargetFor(0));
  EXPECT_FLOAT_EQ(s->MotionTargetFor(0).x, -670);
  // On the way there slide 0 is drawn in its copy after the last slide.
  s->scrollOffset.x = -670;
  EXPECT_FLOAT_EQ(s->LoopItemOffset(0).x, 330);
  EXPECT_FLOAT_EQ(s->LoopItemOffset(2).x, 0);
  int jump = s->jumpGeneration;
  base::PointF out{};
  EXPECT_FALSE(s->SettleLoopMotion(base::PointF{-600, 0}, &out, &ctx));  // not there yet
  EXPECT_TRUE(s->SettleLoopMotion(base::PointF{-670, 0}, &out, &ctx));
  EXPECT_FLOAT_EQ(out.x, -340);
  EXPECT_FLOAT_EQ(s->scrollOffset.x, -340);
  EXPECT_EQ(s->jumpGeneration, jump + 1);
  EXPECT_FALSE(s->pendingLoopMotion);
}

TEST_F(CarouselStateTest, ProgrammaticSelectionRebasesAPendingMotionAndEmitsNothing) {
  Entity<CarouselState> e = ReadyLoop();
  CarouselState* s = EntityGet(app, e);
  s->SelectPrevious(&ctx);  // 0 -> 2 wraps backwards: target one runway above slide 2's
  EXPECT_EQ(s->selectedIndex, 2);
  EXPECT_FLOAT_EQ(s->MotionTargetFor(2).x, -560 + 330);
  int events = H()->events;
  s->scrollOffset.x = -300;  // part way along
  s->SetSelectedIndex(1, &ctx);
  // The pending motion is rebased: the offset moves by (slide 2's target - pending target).
  EXPECT_FLOAT_EQ(s->scrollOffset.x, -300 - 330);
  EXPECT_FALSE(s->pendingLoopMotion);
  EXPECT_EQ(s->selectedIndex, 1);
  EXPECT_EQ(H()->events, events);
}

TEST_F(CarouselStateTest, ItemCountChanges) {
  Entity<CarouselState> e = Make(3);
  CarouselState* s = EntityGet(app, e);
  s->SelectLast(&ctx);
  s->SetItemCount(2, &ctx);
  EXPECT_EQ(s->selectedIndex, 1);
  s->SetItemCount(0, &ctx);
  EXPECT_EQ(s->selectedIndex, -1);
  EXPECT_FALSE(s->SelectNext(&ctx));
  EXPECT_FALSE(s->SelectLast(&ctx));
  EXPECT_FALSE(s->HasNext());
  s->SetItemCount(5, &ctx);
  EXPECT_EQ(s->itemCount, 5);
  EXPECT_EQ(s->selectedIndex, 0);
  s->SetItemCount(-4, &ctx);
  EXPECT_EQ(s->itemCount, 0);
}

TEST_F(CarouselStateTest, ItemCountChangeLeavesTheLoopLayout) {
  Entity<CarouselState> e = ReadyLoop();
  CarouselState* s = EntityGet(app, e);
  int jump = s->jumpGeneration;
  s->SetItemCount(4, &ctx);
  EXPECT_FLOAT_EQ(s->scrollOffset.x, 0);
  EXPECT_EQ(s->jumpGeneration, jump + 1);
  EXPECT_FALSE(s->loopActive);
  EXPECT_EQ(s->slideBounds.len, 0);
  EXPECT_TRUE(s->IsLoopLayoutTransitioning());  // the spacers were still drawn
}

TEST_F(CarouselStateTest, NormalizingTheLoopCoordinateMovesByWholeRunways) {
  Entity<CarouselState> e = ReadyLoop();
  CarouselState* s = EntityGet(app, e);
  struct Case {
    f32 before, after;
  } cases[] = {{-700, -370}, {-670, -340}, {-600, -600},          {-231, -231},
               {-230, -560}, {100, -560},  {2000, 2000 - 7 * 330}};
  for (const Case& c : cases) {
    s->scrollOffset.x = c.before;
    s->NormalizeLoopCoordinate();
    EXPECT_FLOAT_EQ(s->scrollOffset.x, c.after) << c.before;
  }
  // NearestIndex counts the copies one runway either side.
  EXPECT_EQ(s->NearestIndex(base::PointF{-340 + 330, 0}), 0);
  EXPECT_EQ(s->NearestIndex(base::PointF{-560 - 330 + 20, 0}), 2);
}

TEST_F(CarouselStateTest, RefusedGeometryLeavesTheStateAlone) {
  Entity<CarouselState> e = Make(3);
  CarouselState* s = EntityGet(app, e);
  base::Vec<Bounds> slides = Row(3, 100, 0);
  const f32 nan = std::nanf("");
  const Bounds badTracks[] = {{0, 0, 0, 50}, {0, 0, -10, 50}, {nan, 0, 100, 50}, {0, 0, INFINITY, 50}};
  for (const Bounds& t : badTracks) {
    EXPECT_FALSE(s->SetGeometry(t, slides.els, slides.len));
    EXPECT_FALSE(s->geometryKnown);
  }
  Bounds badSlides[] = {{0, 0, 100, 50}, {100, nan, 100, 50}};
  EXPECT_FALSE(s->SetGeometry(Bounds{0, 0, 100, 50}, badSlides, 2));
  EXPECT_FALSE(s->geometryKnown);
  EXPECT_FALSE(s->SetGeometry(Bounds{0, 0, 100, 50}, nullptr, 2));

  // Layout's pending geometry: a zero-width frame is ignored without a new generation.
  s->pendingTrackBounds = Bounds{10, 10, 0, 50};
  s->pendingFrameBounds = Bounds{10, 10, 0, 50};
  s->IngestPendingGeometry(&ctx);
  EXPECT_FALSE(s->geometryKnown);
  EXPECT_EQ(s->geometryGeneration, 0);
}

TEST_F(CarouselStateTest, PendingGeometryIsTakenInTrackCoordinatesOnce) {
  Entity<CarouselState> e = Make(2);
  CarouselState* s = EntityGet(app, e);
  s->scrollOffset = base::PointF{-40, 0};
  auto paint = [&] {
    s->pendingFrameBounds = Bounds{20, 30, 200, 50};
    s->pendingTrackBounds = Bounds{20, 30, 200, 50};
    s->pendingSlideBounds.Clear();
    s->pendingSlideBounds.Append(Bounds{20 - 40, 30, 200, 50});
    s->pendingSlideBounds.Append(Bounds{220 - 40, 30, 200, 50});
    s->pendingSpacersRendered = false;
    s->IngestPendingGeometry(&ctx);
  };
  paint();
  ASSERT_TRUE(s->geometryKnown);
  EXPECT_EQ(s->geometryGeneration, 1);
  EXPECT_FLOAT_EQ(s->trackBounds.x, 0);
  EXPECT_FLOAT_EQ(s->slideBounds[1].x, 200);
  EXPECT_FLOAT_EQ(s->FrameSize().w, 200);
  EXPECT_FLOAT_EQ(s->SnapTargetFor(1).x, -200);
  paint();  // a steady frame
  EXPECT_EQ(s->geometryGeneration, 1);
}

TEST_F(CarouselStateTest, DroppedWithATimerArmedIsNeverTouched) {
  Entity<CarouselState> e = Make(3);
  CarouselState* s = EntityGet(app, e);
  s->scrolling = true;
  s->SelectNext(&ctx);  // the reset of a scroll in progress arms the ignore-recovery timer
  EXPECT_TRUE(s->ignoringScroll);
  int gen = s->scrollGeneration;
  EntityDrop(app, e.id);
  TestAdvanceClock(app, 100);  // under ASan a call on the freed state would fail here
  EXPECT_EQ(EntityGet(app, e), nullptr);

  Entity<CarouselState> f = Make(3);
  CarouselState* t = EntityGet(app, f);
  t->scrolling = true;
  t->SelectNext(&ctx);
  ASSERT_TRUE(t->ignoringScroll);
  EXPECT_EQ(t->scrollGeneration, gen);
  TestAdvanceClock(app, 27);
  EXPECT_TRUE(t->ignoringScroll);
  TestAdvanceClock(app, 2);
  EXPECT_FALSE(t->ignoringScroll);
}

}  // namespace
}  // namespace vorn::component
