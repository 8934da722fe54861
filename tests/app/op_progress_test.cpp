// The flying bird of operations in progress, on the headless platform's pinned clock: a burst of
// begins posts one wake-up, the flight home takes 1.8 s and then stops its timer, a long frame gap
// moves the bird only a tenth of a second's way, a narrow window keeps it at its start, a window
// opened while work runs starts its bird at once. A picture of the bird mid-flight is kept.
#include "app/op_progress.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "app/windows.h"
#include "headless_frame.h"
#include "scan_settle.h"
#include "vorn/base/exec.h"
#include "vorn/elements/element.h"
#include "vorn/platform/headless/test_platform.h"
#include "vorn/runtime/window.h"
#include "window/app_view.h"
#include "window/feature_timers.h"

namespace {

class OpProgressTest : public ::testing::Test {
 protected:
  void SetUp() override {
    app = vorn::TestAppNew();
    Drain();
    AppOpWakeDone();  // a wake-up an earlier test left queued was dropped with its application
    ASSERT_EQ(AppOpsInProgress(), 0);
  }
  void TearDown() override {
    while (begun-- > 0) AppOpEnd();
    Drain();
    vorn::TestAppFree(app);
  }
  AppView* Open(int width = kFmWindowWidth) {
    vorn::Entity<AppView> e = vorn::EntityNew<AppView>(app);
    AppView* view = vorn::EntityGet(app, e);
    InitView(view);
    EXPECT_NE(OpenViewWindow(app, e.id, width, kFmWindowHeight), nullptr);
    EXPECT_TRUE(SettleDirectoryScan(view));
    return view;
  }
  void Begin() {
    AppOpBegin();
    begun++;
  }
  void End() {
    AppOpEnd();
    begun--;
  }
  static void Drain() {
    for (int i = 0; i < 100 && vorn::ExecQueued() > 0; i++) vorn::ExecDrain();
  }
  bool HasTimer(AppView* view, int id) {
    for (const vorn::Timer& t : AppWindowForView(view)->timers) {
      if (int(t.id) == id) return true;
    }
    return false;
  }

  vorn::App* app = nullptr;
  int begun = 0;
};

TEST_F(OpProgressTest, ABurstOfBeginsWakesTheWindowsOnce) {
  AppView* view = Open();
  EXPECT_FALSE(OpProgressBirdFlies(view));
  int queued = vorn::ExecQueued();
  for (int i = 0; i < 5; i++) Begin();
  EXPECT_EQ(vorn::ExecQueued(), queued + 1) << "one wake-up for five begins";
  Drain();
  EXPECT_TRUE(OpProgressBirdFlies(view));
  EXPECT_EQ(view->opProgressDirection, 1);
  Begin();
  EXPECT_EQ(vorn::ExecQueued(), 1) << "after the wake-up ran, the next begin wakes again";
  Drain();
  EXPECT_TRUE(OpProgressBirdFlies(view)) << "a flying bird keeps its flight";
}

TEST_F(OpProgressTest, WithNothingLeftTheBirdFliesHomeAndStops) {
  AppView* view = Open();
  Begin();
  Drain();
  ASSERT_TRUE(OpProgressBirdFlies(view));
  int timer = view->opProgressTimer;
  EXPECT_TRUE(HasTimer(view, timer));
  for (int i = 0; i < 200 && view->opProgressDirection > 0; i++) vorn::TestAdvanceClock(app, 16);
  ASSERT_EQ(view->opProgressDirection, -1) << "turned at the right end";
  EXPECT_GT(view->opProgressPhase, 0.99f);
  End();
  vorn::TestAdvanceClock(app, 1700);
  EXPECT_TRUE(OpProgressBirdFlies(view)) << "still on its way home";
  EXPECT_GT(view->opProgressPhase, 0);
  vorn::TestAdvanceClock(app, 200);
  EXPECT_FALSE(OpProgressBirdFlies(view));
  EXPECT_EQ(view->opProgressPhase, 0);
  EXPECT_FALSE(HasTimer(view, timer)) << "no timer is left running";
  EXPECT_EQ(RenderOpProgressBird(view, nullptr, 10), nullptr);
}

TEST_F(OpProgressTest, ABeginOnTheWayHomeTurnsTheBirdAtTheLeftEnd) {
  AppView* view = Open();
  Begin();
  Drain();
  for (int i = 0; i < 200 && view->opProgressDirection > 0; i++) vorn::TestAdvanceClock(app, 16);
  End();
  vorn::TestAdvanceClock(app, 900);
  Begin();
  EXPECT_EQ(view->opProgressDirection, -1);
  vorn::TestAdvanceClock(app, 1000);
  EXPECT_TRUE(OpProgressBirdFlies(view));
  EXPECT_EQ(view->opProgressDirection, 1) << "turned right at the left end, the same timer on";
}

TEST_F(OpProgressTest, ALongFrameGapMovesTheBirdATenthOfASecond) {
  AppView* view = Open();
  Begin();
  Drain();
  vorn::TestAdvanceClock(app, 160);
  float before = view->opProgressPhase;
  view->opProgressLast -= 1.0;  // the step before this one came a second earlier
  vorn::TestAdvanceClock(app, 16);
  EXPECT_NEAR(view->opProgressPhase - before, 0.1f / 1.8f, 1e-4f);
}

TEST_F(OpProgressTest, TheBirdSpansTheBarShortOfItsRightEnd) {
  struct Case {
    int width;
    float phase, left;
  } cases[] = {
      {800, 0, 10}, {800, 1, 10 + 800 - 10 - 16 - 150}, {800, 0.5f, 10 + 0.5f * 624}, {150, 0.7f, 10}, {176, 1, 10}};
  Begin();  // each window opens with its bird flying
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.width) + " wide at " + std::to_string(c.phase));
    AppView* view = Open(c.width);
    ASSERT_EQ(vorn::WindowSize(AppWindowForView(view)).width, c.width);
    ASSERT_TRUE(OpProgressBirdFlies(view));
    view->opProgressPhase = c.phase;
    base::Arena* arena = base::ArenaNew();
    vorn::Window* w = AppWindowForView(view);
    vorn::Ctx ctx{app, w, arena, view->entity, 0};
    vorn::El* bird = RenderOpProgressBird(view, &ctx, 10);
    ASSERT_NE(bird, nullptr);
    EXPECT_NEAR(bird->Insets().left, c.left, 0.01f);
    EXPECT_GE(bird->Insets().top, 10 - 3.7f);
    EXPECT_LE(bird->Insets().top, 10 + 3.7f);
    base::ArenaDelete(arena);
  }
  EXPECT_FALSE(OpProgressBirdFlies(nullptr));
}

TEST_F(OpProgressTest, AWindowOpenedWhileWorkRunsStartsItsBirdAtOnce) {
  AppView* idle = Open();
  OpProgressOnTick(idle, nullptr, nullptr);
  EXPECT_FALSE(OpProgressBirdFlies(idle)) << "nothing in progress";
  Begin();
  OpProgressOnTick(idle, nullptr, nullptr);
  EXPECT_FALSE(OpProgressBirdFlies(idle)) << "no context: nothing starts";
  AppView* view = Open();
  EXPECT_TRUE(OpProgressBirdFlies(view)) << "before any wake-up ran";
}

TEST_F(OpProgressTest, TheBirdMidFlightPicture) {
  AppView* view = Open();
  Begin();
  Drain();
  vorn::Window* w = AppWindowForView(view);
  auto draw = [&] {
    w->redraw = true;
    vorn::TestDraw(w);
  };
  vorn::TestAdvanceClock(app, 900);  // half way across
  draw();
  vorn::HeadlessFrame mid(w, kFmWindowWidth, kFmWindowHeight);
  EXPECT_TRUE(mid.WritePng("op_progress_png", "bird_mid_flight.png"));
  int x = int(10 + view->opProgressPhase * 624);
  vorn::TestAdvanceClock(app, 600);  // a third of the way further on
  draw();
  vorn::HeadlessFrame later(w, kFmWindowWidth, kFmWindowHeight);
  // Where the bird was, the caption bar's pixels changed once it flew on.
  int differing = 0;
  for (int y = 2; y < 30; y++) {
    for (int dx = 0; dx < 16; dx++) {
      const u8* a = mid.At(x + dx, y);
      const u8* b = later.At(x + dx, y);
      if (std::abs(a[0] - b[0]) + std::abs(a[1] - b[1]) + std::abs(a[2] - b[2]) > 60) differing++;
    }
  }
  EXPECT_GT(differing, 10) << "the bird at x " << x;
}

}  // namespace
