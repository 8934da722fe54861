// Running a test application: queued work, due timers and pending frames until nothing changes,
// and moving the pinned clock through every due time so that each timer fires with the clock
// at its own due time. Pass limits end runs that keep producing work (a window that asks for a
// frame on every frame), so a test can never hang here. Test windows draw headless frames.

#include "vorn/base/exec.h"
#include "vorn/base/kit_clock.h"
#include "vorn/platform/headless/test_platform.h"
#include "vorn/platform/headless/test_platform_internal.h"

namespace vorn {

namespace {

constexpr int kMaxPasses = 1000;
constexpr int kMaxClockSteps = 10000;
constexpr int kPoolWaitPasses = 10000;
constexpr double kPacedFrameSeconds = 0.016;  // the paced animation frame of the timers

double EarlierOf(double a, double b) {
  if (a <= 0) return b;
  if (b <= 0) return a;
  return a < b ? a : b;
}

bool Drawable(const Window* w) { return w && w->open && !w->closed; }

// Main-thread queue once; pool jobs are waited for, and waiting counts as progress.
bool DrainOnce() {
  int ran = ExecDrain();
  if (ExecPending() > 0) {
    ExecWaitIdle(kPoolWaitPasses);
    return true;
  }
  return ran > 0;
}

bool TickWindow(Window* w, double now) {
  double due = TestWindowDue(w);
  if (due <= 0 || due > now) return false;
  u64 invalidations = w->invalidations;
  bool redraw = w->redraw;
  int timers = w->timers.len;
  u32 nextTimerId = w->nextTimerId;
  WindowTimerTick(w);
  return w->invalidations != invalidations || w->redraw != redraw || w->timers.len != timers ||
         w->nextTimerId != nextTimerId || TestWindowDue(w) != due;
}

bool TickDueWindows(App* app) {
  bool progress = false;
  for (int i = 0; i < app->windows.len; i++) {  // a listener may open windows
    Window* w = app->windows[i];
    if (Drawable(w) && TickWindow(w, TimeNow())) progress = true;
  }
  return progress;
}

void DrawHeadless(Window* w, float width, float height) {
  w->redraw = false;
  WindowDrawFrameHeadless(w, width, height);
}

bool DrawPending(App* app) {
  bool drawn = false;
  for (int i = 0; i < app->windows.len; i++) {
    Window* w = app->windows[i];
    if (!Drawable(w) || !w->redraw) continue;
    DrawHeadless(w, w->paint.viewportW, w->paint.viewportH);
    drawn = true;
  }
  return drawn;
}

double AppEarliestDue(App* app) {
  double due = 0;
  for (Window* w : app->windows) {
    if (Drawable(w)) due = EarlierOf(due, TestWindowDue(w));
  }
  return due;
}

}  // namespace

double TestWindowDue(const Window* w) {
  if (!w) return 0;
  double due = WindowTimersDue(w);  // timers, scroll flush and long press; -1 when none
  if (due < 0) due = 0;
  bool animating = w->animationFrameWanted || w->continuousAnimation;
  if (animating) due = EarlierOf(due, w->lastAnimationFrame + kPacedFrameSeconds);
  return due;
}

void TestRunUntilParked(App* app) {
  if (!app) return;
  for (int pass = 0; pass < kMaxPasses; pass++) {
    bool progress = DrainOnce();
    if (TickDueWindows(app)) progress = true;
    if (DrawPending(app)) progress = true;
    if (!progress && ExecQueued() == 0) return;
  }
}

void TestAdvanceClock(App* app, double ms) {
  if (!app || !gTestPlatform.on) return;
  TestRunUntilParked(app);
  double target = gTestPlatform.now + ms / 1000.0;
  for (int step = 0; step < kMaxClockSteps; step++) {
    double due = AppEarliestDue(app);
    if (due <= 0 || due > target) break;
    if (due > gTestPlatform.now) TestClockSet(due);
    TestRunUntilParked(app);
    double after = AppEarliestDue(app);
    if (after > 0 && after <= gTestPlatform.now) break;  // something stays due: no progress possible
  }
  TestClockSet(target);
  TestRunUntilParked(app);
}

void TestFlushEffects(App* app) {
  if (!app) return;
  for (int pass = 0; pass < kMaxPasses; pass++) {
    if (!DrawPending(app)) return;
  }
}

// --- Windows and frames ---

Window* TestWindowOpen(App* app, EntityId root, float width, float height, float scale) {
  Window* w = WindowAlloc(app, WinOpts{});
  if (!w) return nullptr;
  w->root = root;
  w->paint.dpi = 96.0f * (scale > 0 ? scale : 1.0f);
  DrawHeadless(w, width, height);
  return w;
}

void TestDraw(Window* w) {
  if (!w) return;
  DrawHeadless(w, w->paint.viewportW, w->paint.viewportH);
}

void TestSimulateResize(Window* w, float width, float height) {
  if (!w) return;
  DrawHeadless(w, width, height);  // the frame stores the size, after comparing it with the last
  TestFlushEffects(w->app);
}

int TestSimulateNextFrame(Window* w) { return w ? WindowFlushImeCoordinates(w) : 0; }

}  // namespace vorn
