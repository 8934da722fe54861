// Window timers on the kit clock, due times, the tick, and posted tasks.

#include <gtest/gtest.h>

#include <vector>

#include "runtime_fixture.h"

namespace vorn {
namespace {

// The state behind a listener's target entity: Record writes to it and the tests read it back
// through the entity handle. With cancelId or armMs set, a call also changes the window's timer
// list while the tick that made the call is still running; with both at zero the call only
// records.
struct Recorder {
  std::vector<double> times;  // kit clock at each call
  std::vector<int> periods;
  std::vector<u64> args;
  Window* window = nullptr;
  int cancelId = 0;  // a timer to cancel from inside the call
  int armMs = 0;     // a timer to arm from inside the call
  Listener armed;
};

// Reads the event as a TickEvent, so this function may only be handed to timers. It notes the call
// before it touches any timer, so a call that cancels its own timer is still counted.
void Record(void* data, Ctx* ctx, const void* event, u64 arg) {
  auto* r = static_cast<Recorder*>(data);
  r->times.push_back(TimeNow());
  r->periods.push_back(static_cast<const TickEvent*>(event)->periodMs);
  r->args.push_back(arg);
  if (r->cancelId) WindowCancelTimer(ctx->window, r->cancelId);
  // Arming happens once, because armMs goes back to zero below; cancelId stays set and would
  // cancel the same id again on a later call.
  if (r->armMs) {
    WindowSetTimeout(ctx->window, r->armMs, r->armed);
    r->armMs = 0;
  }
}

// Record takes a fourth parameter, so its address is or-ed with kListenerPassArg. Append further
// down has three parameters and goes through ListenerOf instead.
Listener RecordListener(EntityId target, u64 arg = 0) {
  return Listener{reinterpret_cast<u64>(&Record) | kListenerPassArg, target, arg};
}

class TimersTest : public RuntimeFixture {
 protected:
  // The base set-up has to run first, since Open() and app come from the fixture.
  void SetUp() override {
    RuntimeFixture::SetUp();
    w = Open();
    rec = EntityNewState<Recorder>(app);
  }
  // Looks the state up on each use. Once the entity is dropped the lookup gives null, so a test
  // must not go through R() after EntityDrop.
  Recorder* R() { return EntityGet(app, rec); }
  // Pins the clock before ticking, because the tick judges due times by the kit clock. Times here
  // are absolute seconds, while timer periods are in milliseconds.
  void TickAt(double t) {
    TestPinClock(t);
    WindowTimerTick(w);
  }

  Window* w = nullptr;
  Entity<Recorder> rec;
};

TEST(TimerNextDue, PhaseLockedRepeatsAndRelativeOneShots) {
  // With 100 ms at 10.26, the multiple 10.3 is only 40 ms away, under half a period, so 10.4 is
  // chosen; at 10.24 it is 60 ms away and is taken. With 50 ms at 10.12, 10.15 is 30 ms ahead,
  // more than the 25 needed.
  struct Case {
    double now;
    int ms;
    bool repeat;
    double due;
  } cases[] = {
      {10.26, 100, true, 10.4},  // next multiple more than half a period ahead
      {10.24, 100, true, 10.3},   {10.40, 100, true, 10.5}, {10.26, 40, true, 10.30},  // below 50 ms: relative
      {10.26, 100, false, 10.36},                                                      // one-shot: relative
      {10.12, 50, true, 10.15},  // 70 ms late for 10.05: missed periods skipped
      {10.0, 1000, true, 11.0},
  };
  for (const Case& c : cases) EXPECT_NEAR(TimerNextDue(c.now, c.ms, c.repeat), c.due, 1e-9) << c.now << " " << c.ms;
}

TEST_F(TimersTest, RepeatingTimerFallsDueOnMultiplesAndSkipsMissedPeriodsWhenLate) {
  TestPinClock(10.26);
  int id = WindowSetInterval(w, 100, RecordListener(rec.id, 9));
  ASSERT_GT(id, 0);
  // The first call comes 140 ms after arming, not 100, because a repeat of this length keeps to
  // multiples of its period.
  EXPECT_NEAR(WindowTimersDue(w), 10.4, 1e-9);
  TickAt(10.399);
  EXPECT_TRUE(R()->times.empty());
  TickAt(10.4);
  TickAt(10.5);
  ASSERT_EQ(R()->times.size(), 2u);
  EXPECT_EQ(R()->periods[0], 100);
  EXPECT_EQ(R()->args[0], 9u);
  TickAt(10.73);  // three periods late: fires once, then back on the grid
  EXPECT_EQ(R()->times.size(), 3u);
  // From 10.73 the multiple 10.8 is 70 ms ahead, more than half the period, so it is the next due
  // time.
  EXPECT_NEAR(WindowTimersDue(w), 10.8, 1e-9);
}

TEST_F(TimersTest, OneShotsFireOnceInDueOrderAndAreRemoved) {
  TestPinClock(5.0);
  Entity<Recorder> a = EntityNewState<Recorder>(app), b = EntityNewState<Recorder>(app);
  WindowSetTimeout(w, 30, RecordListener(a.id));
  // Armed second but due first, at 5.01 against 5.03, so the tick at 5.01 must pick by due time
  // and not by arming order.
  WindowSetTimeout(w, 10, RecordListener(b.id));
  TickAt(5.01);
  EXPECT_EQ(EntityGet(app, b)->times.size(), 1u);
  EXPECT_TRUE(EntityGet(app, a)->times.empty());
  EXPECT_EQ(w->timers.len, 1);
  TickAt(5.05);
  // A further tick long after both due times shows that a one-shot that has fired is not called
  // again.
  TickAt(5.2);
  EXPECT_EQ(EntityGet(app, a)->times.size(), 1u);
  EXPECT_EQ(EntityGet(app, b)->times.size(), 1u);
  EXPECT_EQ(w->timers.len, 0);
  // Zero means there is nothing to wait for. A pending item that is almost due gives 1 instead, so
  // the two can be told apart.
  EXPECT_EQ(WindowTimerMs(w), 0);
}

TEST_F(TimersTest, CancelFromInsideListenerStopsItAndArmedTimersWaitForNextTick) {
  TestPinClock(1.0);
  int id = WindowSetInterval(w, 10, RecordListener(rec.id));
  R()->cancelId = id;
  Entity<Recorder> late = EntityNewState<Recorder>(app);
  R()->armMs = 1;
  R()->armed = RecordListener(late.id);
  // At 1.5 the 10 ms repeat is far overdue. Its single call cancels itself and arms a one-shot due
  // at 1.501, which the tick at 1.6 then runs.
  TickAt(1.5);
  EXPECT_EQ(R()->times.size(), 1u);
  EXPECT_TRUE(EntityGet(app, late)->times.empty());  // armed during the tick
  EXPECT_EQ(w->timers.len, 1);                       // only the new one-shot is left
  TickAt(1.6);
  EXPECT_EQ(R()->times.size(), 1u);
  EXPECT_EQ(EntityGet(app, late)->times.size(), 1u);
}

TEST_F(TimersTest, TimersOfDroppedEntitiesGoAtTheNextTick) {
  TestPinClock(2.0);
  WindowSetInterval(w, 100, RecordListener(rec.id));
  EntityDrop(app, rec.id);
  TickAt(2.05);  // not due yet, but compaction runs
  // The repeat would first be due at 2.1, so the tick at 2.05 removes it for its dead target
  // alone, without any call.
  EXPECT_EQ(w->timers.len, 0);
}

TEST_F(TimersTest, RefusedTimersAndCancelEdgeCases) {
  // A refused timer returns id 0. Zero and negative periods, an empty listener and a null window
  // are each refused, so callers can test the id for zero.
  EXPECT_EQ(WindowSetInterval(w, 0, RecordListener(rec.id)), 0);
  EXPECT_EQ(WindowSetTimeout(w, -5, RecordListener(rec.id)), 0);
  EXPECT_EQ(WindowSetTimeout(w, 5, Listener{}), 0);
  EXPECT_EQ(WindowSetTimeout(nullptr, 5, RecordListener(rec.id)), 0);
  int a = WindowSetTimeout(w, 5, RecordListener(rec.id));
  int b = WindowSetTimeout(w, 5, RecordListener(rec.id));
  EXPECT_EQ(b, a + 1);
  // An unknown id and the refused id 0 are both ignored and leave the list as it was.
  WindowCancelTimer(w, 999);
  WindowCancelTimer(w, 0);
  EXPECT_EQ(w->timers.len, 2);
  WindowCancelTimer(w, a);
  ASSERT_EQ(w->timers.len, 1);
  EXPECT_EQ(w->timers[0].id, (u32)b);
}

TEST_F(TimersTest, NextWakeFollowsTheEarliestDueItem) {
  TestPinClock(100.0);
  EXPECT_EQ(WindowTimerMs(w), 0);
  EXPECT_EQ(w->plat->nextWake, 0);
  WindowSetTimeout(w, 250, RecordListener(rec.id));
  EXPECT_EQ(WindowTimerMs(w), 250);
  // WindowTimerMs also stores the wake on the platform window, as an absolute time in seconds:
  // 100.0 plus 250 ms.
  EXPECT_NEAR(w->plat->nextWake, 100.25, 1e-9);
  TestPinClock(100.2496);  // 0.4 ms ahead: at least 1
  EXPECT_EQ(WindowTimerMs(w), 1);
  w->longPressState = 1;  // an armed long press competes
  w->longPressTime = 99.8;
  TestPinClock(100.0);
  // The long press falls due half a second after its start: 99.8 gives 100.3, later than the
  // timer. A start at 99.6 gives 100.1 and wins.
  EXPECT_NEAR(WindowTimersDue(w), 100.25, 1e-9);
  w->longPressTime = 99.6;
  EXPECT_NEAR(WindowTimersDue(w), 100.1, 1e-9);
  EXPECT_EQ(WindowTimerMs(w), 100);
}

TEST_F(TimersTest, LongPressFiresOnceAfterHalfASecond) {
  TestPinClock(3.0);
  w->longPressState = 1;
  w->longPressTime = 3.0;
  TickAt(3.49);
  EXPECT_EQ(w->longPressState, 1);
  TickAt(3.5);
  EXPECT_EQ(w->longPressState, 2);
  // State 2 means the press has fired, so it no longer asks for a wake. WindowTimersDue answers -1
  // when nothing is due, where WindowTimerMs answers 0.
  EXPECT_EQ(WindowTimersDue(w), -1);
}

TEST_F(TimersTest, AScrollbarHideDelayWakesTheWindowForOneRedraw) {
  TestPinClock(50.0);
  // Cleared first so that a redraw seen later can only come from the tick.
  w->redraw = false;
  WindowScrollbarFadeDueAt(w, 52.0);
  WindowScrollbarFadeDueAt(w, 51.5);  // the earliest bar decides
  WindowScrollbarFadeDueAt(w, 53.0);
  WindowScrollbarFadeDueAt(w, 0);  // no deadline: ignored
  // The earliest deadline, 51.5, is 1.5 seconds after the pinned 50.0.
  EXPECT_EQ(WindowTimerMs(w), 1500);
  TickAt(51.4);
  EXPECT_FALSE(w->redraw);
  TickAt(51.5);
  EXPECT_TRUE(w->redraw);
  EXPECT_EQ(WindowTimersDue(w), -1);  // until the redrawn frame's bars ask again
}

TEST_F(TimersTest, AnimationFramesArePacedAndInvalidateTheWindow) {
  TestPinClock(20.0);
  w->redraw = false;
  AppRequestAnim(w, true);
  EXPECT_EQ(WindowTimerMs(w), 1);  // no frame drawn yet: at once
  w->lastAnimationFrame = 20.0;
  // The wait now counts from the last frame at 20.0: 10 ms later is too early to invalidate, 17 ms
  // later is enough.
  EXPECT_EQ(WindowTimerMs(w), 16);
  TickAt(20.01);
  EXPECT_FALSE(w->redraw);
  TickAt(20.017);
  EXPECT_TRUE(w->redraw);
  AppRequestAnim(w, false);
  EXPECT_FALSE(w->opts.continuousAnimation);
  EXPECT_EQ(WindowTimerMs(w), 0);
}

// --- Posted tasks ---

struct Log {
  std::vector<int> order;
};

// Reads the event as an int, so whatever is posted to it must point at one. The tests post static
// ints, which stay valid however late the task runs.
void Append(void* data, Ctx* ctx, const void* event) {
  static_cast<Log*>(data)->order.push_back(*static_cast<const int*>(event));
}

TEST_F(TimersTest, PostedTasksRunInOrderAfterTheCurrentEvent) {
  Entity<Log> log = EntityNewState<Log>(app);
  static const int values[] = {1, 2, 3};
  for (const int& v : values) WindowPost(w, ListenerOf(log.id, &Append), &v);
  // WindowPost only queues; the listeners run inside ExecDrain.
  EXPECT_TRUE(EntityGet(app, log)->order.empty());
  EXPECT_EQ(PostedTaskCount(), 3);
  ExecDrain();
  EXPECT_EQ(EntityGet(app, log)->order, (std::vector<int>{1, 2, 3}));
  EXPECT_EQ(PostedTaskCount(), 0);
}

TEST_F(TimersTest, PostedTaskOfClosedWindowOrDeadTargetDoesNothing) {
  Entity<Log> log = EntityNewState<Log>(app);
  Entity<Log> doomed = EntityNewState<Log>(app);
  static const int one = 1;
  Window* other = Open();
  WindowPost(other, ListenerOf(log.id, &Append), &one);
  WindowPost(w, ListenerOf(doomed.id, &Append), &one);
  // Both targets go after posting and before the drain, one by its window and one by its entity,
  // so the check has to be made when a task is run. The tasks still leave the queue.
  AppQuit(other);
  EntityDrop(app, doomed.id);
  ExecDrain();
  EXPECT_TRUE(EntityGet(app, log)->order.empty());
  EXPECT_EQ(PostedTaskCount(), 0);
}

TEST_F(TimersTest, PostedTaskOutlivingItsApplicationIsFreedWithoutRunning) {
  Entity<Log> log = EntityNewState<Log>(app);
  static const int one = 1;
  WindowPost(w, ListenerOf(log.id, &Append), &one);
  AppRelease(app);  // the queue drops the task; nothing may leak or run
  // The old application is gone, so app gets a new one for the drain. w and rec belong to the
  // released application and must not be used from here on.
  app = AppMake(false);
  ExecDrain();
  EXPECT_EQ(PostedTaskCount(), 0);
}

}  // namespace
}  // namespace vorn
