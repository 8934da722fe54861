// The headless test platform: pinned clock, running until parked, advancing the clock through
// due times, test windows and the in-memory clipboard.

#include "vorn/platform/headless/test_platform.h"

#include <cairo.h>
#include <gtest/gtest.h>

#include <atomic>
#include <vector>

#include "vorn/base/exec.h"
#include "vorn/base/kit_clock.h"
#include "vorn/image/render_image.h"
#include "vorn/runtime/clipboard.h"

namespace vorn {
namespace {

// A view entity that counts its renders and can ask for another frame from inside one.
struct CountingView {
  int renders = 0;
  bool invalidateEveryFrame = false;
  static El* Render(CountingView* v, Ctx* ctx) {
    v->renders++;
    // Asking for a frame while one is being drawn leaves the window flagged again afterwards, so a
    // loop that draws until nothing is flagged would never finish by itself.
    if (v->invalidateEveryFrame) AppInvalidate(ctx->window);
    return nullptr;
  }
};

struct Ticks {
  std::vector<double> at;  // kit clock at each call
};

// The time stored is the pinned clock as the callback sees it, so a tick at 1000.1 shows that the
// clock had been moved to the due time before the timer ran, not straight to the target.
void RecordTick(void* data, Ctx* ctx, const void* event) { static_cast<Ticks*>(data)->at.push_back(TimeNow()); }

class TestPlatformTest : public ::testing::Test {
 protected:
  void SetUp() override {
    app = TestAppNew();
    ASSERT_NE(app, nullptr);
    // One view entity backs every window a test opens, so its render count is the sum over them:
    // two open windows already give 2.
    view = EntityNew<CountingView>(app);
    ticks = EntityNewState<Ticks>(app);
  }
  void TearDown() override { TestAppFree(app); }
  CountingView* V() { return EntityGet(app, view); }
  Ticks* T() { return EntityGet(app, ticks); }
  Listener TickListener() { return ListenerOf(ticks.id, &RecordTick); }

  App* app = nullptr;
  Entity<CountingView> view;
  Entity<Ticks> ticks;
};

TEST_F(TestPlatformTest, ClockStartsPinnedAndStandsStill) {
  EXPECT_TRUE(TestPlatformOn());
  EXPECT_EQ(TimeNow(), 1000.0);
  double now = 0;
  EXPECT_TRUE(TestPlatformNow(&now));
  EXPECT_EQ(now, 1000.0);
  TestRunUntilParked(app);
  EXPECT_EQ(TimeNow(), 1000.0);
  EXPECT_EQ(TestClockNow(), 1000.0);
}

TEST(TestPlatformLifecycle, FreeingSwitchesTheClockOff) {
  App* app = TestAppNew();
  TestAppFree(app);
  EXPECT_FALSE(TestPlatformOn());
  EXPECT_EQ(TestClockNow(), 0.0);
  // -1 is a marker: the call must return false and leave the output untouched, while TestClockNow
  // reports 0 rather than the last pinned time.
  double now = -1;
  EXPECT_FALSE(TestPlatformNow(&now));
  EXPECT_EQ(now, -1);
  EXPECT_FALSE(TimeNowPinned());
}

// A 100 ms interval advanced by 250 ms is due at 1000.1 and 1000.2; the third tick at 1000.3 lies
// beyond the target. The clock still ends on the full 1000.25, not on the last tick.
TEST_F(TestPlatformTest, AdvanceFiresARepeatingTimerAtEachDueTime) {
  Window* w = TestWindowOpen(app, view.id, 400, 300, 1);
  ASSERT_NE(w, nullptr);
  ASSERT_GT(WindowSetInterval(w, 100, TickListener()), 0);
  TestAdvanceClock(app, 250);
  ASSERT_EQ(T()->at.size(), 2u);
  EXPECT_DOUBLE_EQ(T()->at[0], 1000.1);
  EXPECT_DOUBLE_EQ(T()->at[1], 1000.2);
  EXPECT_DOUBLE_EQ(TimeNow(), 1000.25);
}

// Window a registers first, yet the 30 ms timer of b must run before a's 70 ms one, so due times
// have to be compared across windows rather than worked off window by window.
TEST_F(TestPlatformTest, AdvanceRunsTimersOfSeveralWindowsInTimeOrder) {
  Window* a = TestWindowOpen(app, view.id, 100, 100, 1);
  Window* b = TestWindowOpen(app, view.id, 100, 100, 1);
  WindowSetTimeout(a, 70, TickListener());
  WindowSetTimeout(b, 30, TickListener());
  WindowSetTimeout(a, 500, TickListener());  // beyond the target: must not fire
  TestAdvanceClock(app, 100);
  ASSERT_EQ(T()->at.size(), 2u);
  EXPECT_DOUBLE_EQ(T()->at[0], 1000.03);
  EXPECT_DOUBLE_EQ(T()->at[1], 1000.07);
  EXPECT_DOUBLE_EQ(TimeNow(), 1000.1);
}

// The press is written straight into the window's fields, without a pointer event. Advancing 499
// ms leaves state 1; one more millisecond reaches 1000.5 and moves it to 2.
TEST_F(TestPlatformTest, AdvanceFiresAHeldTouchsLongPressAtHalfASecond) {
  Window* w = TestWindowOpen(app, view.id, 100, 100, 1);
  w->longPressState = 1;  // a touch pressed at 1000.0 and held still
  w->longPressTime = 1000.0;
  TestAdvanceClock(app, 499);
  EXPECT_EQ(w->longPressState, 1);
  TestAdvanceClock(app, 1);
  EXPECT_EQ(w->longPressState, 2);
}

TEST_F(TestPlatformTest, ContinuousAnimationDrawsEverySixteenMilliseconds) {
  Window* w = TestWindowOpen(app, view.id, 100, 100, 1);
  EXPECT_EQ(V()->renders, 1);
  AppRequestAnim(w, true);
  TestAdvanceClock(app, 100);
  // Frames at 1000.016, .032, .048, .064, .080 and .096; the next would be at .112.
  EXPECT_EQ(V()->renders, 7);
}

TEST_F(TestPlatformTest, OpeningDrawsTheFirstFrameAtTheGivenSizeAndScale) {
  Window* w = TestWindowOpen(app, view.id, 640, 480, 2);
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(V()->renders, 1);
  EXPECT_EQ(w->frame, 1u);
  EXPECT_FALSE(w->redraw);
  WindowSizeInfo size = WindowSize(w);
  EXPECT_EQ(size.width, 640);
  EXPECT_EQ(size.pxWidth, 1280);
  EXPECT_EQ(size.pxHeight, 960);
  EXPECT_EQ(TestWindowOpen(nullptr, view.id, 1, 1, 1), nullptr);
}

TEST_F(TestPlatformTest, RunUntilParkedDrawsOnceThenStops) {
  Window* w = TestWindowOpen(app, view.id, 100, 100, 1);
  AppInvalidate(w);
  TestRunUntilParked(app);
  EXPECT_EQ(V()->renders, 2);
  TestRunUntilParked(app);
  EXPECT_EQ(V()->renders, 2);  // nothing changed, nothing drawn
}

TEST_F(TestPlatformTest, RunUntilParkedEndsAWindowThatAlwaysWantsAFrame) {
  V()->invalidateEveryFrame = true;
  Window* w = TestWindowOpen(app, view.id, 100, 100, 1);
  int before = V()->renders;
  TestRunUntilParked(app);
  EXPECT_TRUE(w->redraw);
  EXPECT_EQ(V()->renders - before, 1000);  // one frame per pass, at most 1000 passes
}

void CountRun(int* count) { ++*count; }

// A task that queues another task: both run in one call.
void PostChained(int* count) {
  // The count goes up once below and once more when the queued CountRun runs, so one PostChained
  // gives 2 if the queue is drained to the end, tasks added on the way included.
  ExecPost(base::MakeFunc0(&CountRun, count));
  CountRun(count);
}

// Atomic because SlowWork writes it from the pool while the test reads it on its own thread.
std::atomic<int> gWorked{0};

void SlowWork(int*) {
  base::PlatSleepMs(20);
  gWorked = 1;
}

TEST_F(TestPlatformTest, RunUntilParkedRunsChainedTasksAndWaitsForPoolJobs) {
  int ran = 0;
  ExecPost(base::MakeFunc0(&PostChained, &ran));
  gWorked = 0;
  int done = 0;
  // The first function is the work and the second its completion. SlowWork ignores its pointer, so
  // done reaches 1 through the completion alone.
  ASSERT_GT(ExecSpawn(base::MakeFunc0(&SlowWork, &done), base::MakeFunc0(&CountRun, &done)), 0);
  TestRunUntilParked(app);
  EXPECT_EQ(ran, 2);
  EXPECT_EQ(gWorked.load(), 1);
  EXPECT_EQ(done, 1);
  EXPECT_EQ(ExecQueued(), 0);
}

TEST_F(TestPlatformTest, FlushEffectsDrawsOnlyFlaggedWindows) {
  Window* a = TestWindowOpen(app, view.id, 100, 100, 1);
  TestWindowOpen(app, view.id, 100, 100, 1);
  EXPECT_EQ(V()->renders, 2);
  // Just a is flagged, so one flush takes the shared count from 2 to 3; the second flush finds no
  // flag and leaves it there.
  AppInvalidate(a);
  TestFlushEffects(app);
  EXPECT_EQ(V()->renders, 3);
  TestFlushEffects(app);
  EXPECT_EQ(V()->renders, 3);
}

TEST_F(TestPlatformTest, ResizeDrawsAtTheNewSize) {
  Window* w = TestWindowOpen(app, view.id, 100, 100, 1);
  TestSimulateResize(w, 300, 200);
  EXPECT_EQ(V()->renders, 2);
  EXPECT_EQ(WindowSize(w).width, 300);
  EXPECT_EQ(WindowSize(w).height, 200);
}

TEST_F(TestPlatformTest, NextFrameTakesTheImeInvalidations) {
  Window* w = TestWindowOpen(app, view.id, 100, 100, 1);
  w->imeInvalidations = 3;
  EXPECT_EQ(TestSimulateNextFrame(w), 3);
  EXPECT_EQ(TestSimulateNextFrame(w), 0);
  EXPECT_EQ(TestSimulateNextFrame(nullptr), 0);
}

TEST_F(TestPlatformTest, ClipboardHoldsTextOrPathsNotBoth) {
  base::Arena* arena = base::ArenaNew();
  TestWriteToClipboard(base::Str("hello"));
  EXPECT_TRUE(base::StrEq(TestReadFromClipboard(arena), "hello"));

  TestPlatformClipboardWritePaths(base::Str("/a/b\n/c"), true);
  ClipboardItem item;
  ASSERT_TRUE(TestPlatformClipboardRead(arena, &item));
  EXPECT_EQ(item.text.s, nullptr);
  EXPECT_TRUE(base::StrEq(item.paths, "/a/b\n/c"));
  EXPECT_TRUE(item.cut);

  TestPlatformClipboardWritePaths(base::Str(""), true);  // no paths: the cut flag goes too
  ASSERT_TRUE(TestPlatformClipboardRead(arena, &item));
  EXPECT_EQ(item.paths.s, nullptr);
  EXPECT_FALSE(item.cut);

  // "x" is stored first so that the empty write is seen to clear what was there, not merely to add
  // nothing.
  TestPlatformClipboardWrite(base::Str("x"));
  TestPlatformClipboardWrite(base::Str(""));  // empty text stores nothing
  EXPECT_EQ(TestReadFromClipboard(arena).s, nullptr);
  base::ArenaDelete(arena);
}

TEST(TestPlatformClipboard, NothingWhileThePlatformIsOff) {
  TestPlatformClipboardWrite(base::Str("ignored"));
  ClipboardItem item;
  item.cut = true;
  EXPECT_FALSE(TestPlatformClipboardRead(nullptr, &item));
  EXPECT_TRUE(item.cut);  // left alone
  EXPECT_EQ(TestReadFromClipboard(nullptr).s, nullptr);
  App* app = TestAppNew();
  EXPECT_EQ(TestReadFromClipboard(nullptr).s, nullptr);  // the earlier write did not land
  TestAppFree(app);
}

TEST(TestPlatformNull, EntryPointsTolerateNull) {
  TestRunUntilParked(nullptr);
  TestAdvanceClock(nullptr, 100);
  TestFlushEffects(nullptr);
  TestDraw(nullptr);
  TestSimulateResize(nullptr, 1, 1);
  EXPECT_EQ(TestWindowDue(nullptr), 0);
}

}  // namespace
}  // namespace vorn

namespace vorn {
namespace {

TEST(TestSizedImage, RefusesEmptyAndOversizedImages) {
  // At 4 bytes a pixel, 65536 x 8193 comes to 2,147,745,792 bytes, past the 2,147,483,647 a signed
  // 32-bit int can hold; it is tried in both orders.
  const int sizes[][2] = {{0, 10}, {10, 0}, {-1, 5}, {65536, 8193}, {8193, 65536}};
  for (const auto& s : sizes) {
    SCOPED_TRACE(testing::Message() << s[0] << " x " << s[1]);
    EXPECT_EQ(TestMakeSizedImage(nullptr, s[0], s[1]), nullptr);
  }
}

TEST(TestSizedImage, IsOneOpaqueRed) {
  RenderImage* image = TestMakeSizedImage(nullptr, 2, 3);
  ASSERT_NE(image, nullptr);
  EXPECT_EQ(RenderImageStatusGet(image), RenderImageReady);
  ASSERT_EQ(RenderImageFrameCount(image), 1);
  EXPECT_EQ(RenderImageSizePx(image, 0).w, 2);
  EXPECT_EQ(RenderImageSizePx(image, 0).h, 3);
  cairo_surface_t* s = image->frames[0].image;
  // Cairo requires a flush before its pixels are read directly, so that pending drawing has
  // reached memory.
  cairo_surface_flush(s);
  for (int y = 0; y < 3; y++) {
    // Rows are stepped by the stride, since Cairo may pad a row beyond width x 4 bytes.
    const u8* row = cairo_image_surface_get_data(s) + y * cairo_image_surface_get_stride(s);
    for (int x = 0; x < 2; x++) {
      // Cairo keeps a 32-bit ARGB pixel as a native-endian word, so on a little-endian machine
      // blue comes first and alpha last. With alpha at 0xFF, premultiplied colour values equal the
      // plain ones.
      EXPECT_EQ(row[x * 4 + 0], 0x28);  // blue
      EXPECT_EQ(row[x * 4 + 1], 0x28);  // green
      EXPECT_EQ(row[x * 4 + 2], 0xBE);  // red
      EXPECT_EQ(row[x * 4 + 3], 0xFF);
    }
  }
  RenderImageRelease(image);
}

}  // namespace
}  // namespace vorn
