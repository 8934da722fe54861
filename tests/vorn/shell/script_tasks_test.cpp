// Script tasks and timers as a script uses them from a click handler, on the test clock:
// cx.timer.after and cx.sleep fire once after their whole milliseconds (at least 1), in a task
// call where cx.notify() works; cx.timer.every repeats until cancelled or until its owning view is
// dropped (an ownerless one keeps going); cx.spawn bodies finish or fail as tasks; the 1,025th
// outstanding task is refused; what a throwing init started is cancelled with it.

#include <gtest/gtest.h>
#include <quickjs.h>

#include <string>

#include "click_host.h"
#include "shell_test_util.h"
#include "vorn/platform/headless/test_platform.h"

namespace vorn {
namespace {

using runtime_test::Value;
using shell_test::ClickHost;

// Reads the length of the runtime's internal task list, so a test can tell that a finished,
// cancelled or refused task left no entry behind.
int Tasks(ClickHost& c) { return c.host.runtime->impl->tasks.len; }

struct DelayCase {
  const char* start;  // a click body that sets globalThis.fired when its task fires
  // The expected delay once the fraction is dropped and the floor of 1 ms applied: 0 and 0.5 give
  // 1, 2.9 gives 2.
  int fires_after_ms;
};

TEST(ScriptTasks, OneShotTasksFireOnceAfterTheirWholeMilliseconds) {
  const DelayCase cases[] = {
      {"cx.timer.after(0, () => { globalThis.fired = (globalThis.fired || 0) + 1; });", 1},
      {"cx.sleep(0.5).then(() => { globalThis.fired = (globalThis.fired || 0) + 1; });", 1},
      {"cx.sleep(2.9).then(() => { globalThis.fired = (globalThis.fired || 0) + 1; });", 2},
      {"cx.timer.after(30, () => { globalThis.fired = (globalThis.fired || 0) + 1; });", 30},
  };
  for (const DelayCase& d : cases) {
    // A fresh host per case, so that globalThis.fired starts undefined and the task count starts
    // at zero.
    ClickHost c;
    c.Click(std::string(d.start) + "return 'started';");
    EXPECT_EQ(Value(c.host.runtime, "globalThis.fired"), "undefined") << d.start;
    EXPECT_EQ(Tasks(c), 1) << d.start;
    // Stops one millisecond short of the due time: the 30 ms case advances 29 here and 1 below. A
    // case due after 1 ms has nothing to advance, so its early check looks at the state the click
    // left.
    if (d.fires_after_ms > 1) TestAdvanceClock(c.host.app, d.fires_after_ms - 1);
    EXPECT_EQ(Value(c.host.runtime, "globalThis.fired"), "undefined") << d.start << " fired early";
    TestAdvanceClock(c.host.app, 1);
    EXPECT_EQ(Value(c.host.runtime, "globalThis.fired"), "1") << d.start;
    // Long enough for a task that wrongly rearmed itself to fire again, even the one with the 30
    // ms delay.
    TestAdvanceClock(c.host.app, 100);
    EXPECT_EQ(Value(c.host.runtime, "globalThis.fired"), "1") << d.start << " fired twice";
    EXPECT_EQ(Tasks(c), 0) << d.start;
  }
}

TEST(ScriptTasks, ATimerHandlerRunsAsATaskThatMayNotify) {
  ClickHost c;
  c.Click("cx.timer.after(5, (tcx) => { globalThis.phase_ok = true; tcx.notify(); }); return '';");
  // Read after the click, so that whatever rendered up to then is not counted. The handler sets
  // phase_ok before it calls notify, so the flag shows that the handler ran and the render count
  // that notify took effect.
  u64 renders = c.host.ScriptRenders();
  TestAdvanceClock(c.host.app, 5);
  TestDraw(c.host.window);
  EXPECT_EQ(Value(c.host.runtime, "globalThis.phase_ok"), "true");
  EXPECT_EQ(c.host.ScriptRenders(), renders + 1) << "the notify from the timer had the view render again";
}

TEST(ScriptTasks, CancellingATimerStopsItOnce) {
  ClickHost c;
  // The array is evaluated from left to right: the timer is pending, the first cancel stops it,
  // the second finds nothing to stop, and a cancelled timer counts as done.
  EXPECT_EQ(c.Click("globalThis.h = cx.timer.after(5, () => { globalThis.fired = true; });"
                    "return [h.is_done(), h.cancel(), h.cancel(), h.is_done()].join(',');"),
            "false,true,false,true");
  TestAdvanceClock(c.host.app, 20);
  EXPECT_EQ(Value(c.host.runtime, "globalThis.fired"), "undefined");
  EXPECT_EQ(c.host.window->timers.len, 0) << "its window timer went with it";
}

TEST(ScriptTasks, ARepeatingTimerEndsWithItsOwningViewUnlessOwnerless) {
  ClickHost c;
  // Both timers start in the same init with the same period and differ only in the owner option,
  // so a difference after the release comes from ownership. The child is kept in view.kid for the
  // second click to release.
  c.Click(
      "class Ticker extends __vorn.View {"
      "  init(props, cx) {"
      "    cx.timer.every(10, () => { globalThis.owned = (globalThis.owned || 0) + 1; });"
      "    cx.timer.every(10, () => { globalThis.free = (globalThis.free || 0) + 1; }, { owner: null });"
      "  }"
      "  render() { return __vorn.div(); } }"
      "view.kid = cx.new(Ticker); return '';");
  // Three periods of 10 ms, so three ticks each. The same step after the release adds three to the
  // ownerless count alone, which gives 3,6.
  TestAdvanceClock(c.host.app, 30);
  EXPECT_EQ(Value(c.host.runtime, "globalThis.owned + ',' + globalThis.free"), "3,3");
  EXPECT_EQ(c.Click("return view.kid.release();"), "true");
  TestAdvanceClock(c.host.app, 30);
  EXPECT_EQ(Value(c.host.runtime, "globalThis.owned + ',' + globalThis.free"), "3,6")
      << "the ownerless timer outlives the view that started it";
  EXPECT_EQ(Tasks(c), 1);
}

TEST(ScriptTasks, SpawnedBodiesEndAsTasks) {
  ClickHost c;
  EXPECT_EQ(c.Click("globalThis.h = cx.spawn(async (acx) => { await acx.sleep(5); globalThis.done = true; });"
                    "return h.is_done();"),
            "false");
  EXPECT_EQ(Tasks(c), 2) << "the body and its sleep";
  // This step must settle the sleep and also run the rest of the awaiting body, since the flag it
  // sets is read straight after.
  TestAdvanceClock(c.host.app, 5);
  EXPECT_EQ(Value(c.host.runtime, "globalThis.done + ',' + h.is_done()"), "true,true");
  EXPECT_EQ(c.Click("const t = cx.spawn(() => { throw new Error('at once'); }); return t.is_done();"), "true")
      << "a body that throws still hands back a handle, of a task already rejected";
  {
    shell_test::LogCapture log;
    EXPECT_EQ(c.Click("return String(__task_reject(424242, 'late'));"), "undefined")
        << "a rejection of a finished task is only logged";
    bool logged = false;
    // Compares the whole line, newline included, and accumulates with |= so that other log lines
    // cannot undo a match.
    for (const std::string& line : log.lines) logged |= line == "unhandled rejection in cx.spawn: late\n";
    EXPECT_TRUE(logged) << "the log names the rejection's reason";
  }
  EXPECT_EQ(Tasks(c), 0);
}

TEST(ScriptTasks, TheTaskAfterTheLimitIsRefusedUntilOneEnds) {
  ClickHost c;
  // The ids stay in a global so that the next click can finish one of them. The loop takes all
  // 1024 places, and the call in the try block is the one refused.
  EXPECT_EQ(c.Click("globalThis.ids = []; for (let i = 0; i < 1024; i++) ids.push(__task_new());"
                    "try { __task_new(); } catch (e) { return String(e); }"),
            "RangeError: the runtime reached its 1024 outstanding task limit");
  EXPECT_EQ(Tasks(c), 1024) << "the refusal left nothing behind";
  // Order matters here: the first finish frees a place, the second finds that id already gone, and
  // the new task then fits and returns its numeric id.
  EXPECT_EQ(c.Click("return [__task_finish(ids[0]), __task_finish(ids[0]), typeof __task_new()].join(',');"),
            "true,false,number");
}

TEST(ScriptTasks, BadDelaysOptionsAndCallsOutsideAHostCallAreRefused) {
  ClickHost c;
  const char* delay = "TypeError: timer expects a finite non-negative number of milliseconds";
  // 2147483648 is one above the largest signed 32-bit integer, so a finite delay that is too large
  // gets the same message as a negative one.
  const std::pair<const char*, std::string> cases[] = {
      {"cx.sleep(-1)", delay},
      {"cx.sleep(Infinity)", delay},
      {"cx.sleep(NaN)", delay},
      {"cx.timer.after(2147483648, () => 0)", delay},
      {"cx.timer.after(5)", "TypeError: timer needs a delay and callback function"},
      {"cx.timer.every(5, 'soon')", "TypeError: timer needs a delay and callback function"},
      {"cx.timer.after(5, () => 0, 5)", "TypeError: task options must be an object"},
      {"cx.timer.after(5, () => 0, { owner: 5 })", "TypeError: opts.owner must be the current view or null"},
      {"cx.spawn(() => 0, 'x')", "TypeError: task options must be an object"},
  };
  for (const auto& [call, message] : cases) {
    EXPECT_EQ(c.Click(std::string("try { ") + call + "; return 'no throw'; } catch (e) { return String(e); }"), message)
        << call;
  }
  // The cases share one host, so this single count shows that no refused call left a task behind.
  EXPECT_EQ(Tasks(c), 0);
  // Eval runs outside a click, so the ambient context has no host call to work with. rfind with
  // position 0 can match only at the start, which makes this a prefix test.
  EXPECT_EQ(runtime_test::Eval(c.host.runtime, "__ambient_context.sleep(5)")
                .rfind("TypeError: cx.sleep(ms) was called with no host call in progress", 0),
            0u);
  EXPECT_EQ(runtime_test::Eval(c.host.runtime, "__ambient_context.timer.after(5, () => 0)")
                .rfind("TypeError: cx.timer needs a live host call", 0),
            0u);
}

TEST(ScriptTasks, WhatAThrowingInitStartedIsCancelled) {
  ClickHost c;
  std::string thrown = c.Click(
      "class Bad extends __vorn.View {"
      "  init(props, cx) { cx.timer.every(10, () => { globalThis.ticked = true; }); throw new Error('late'); }"
      "  render() { return __vorn.div(); } }"
      "try { cx.new(Bad); } catch (e) { return String(e); }");
  EXPECT_NE(thrown.find("late"), std::string::npos) << thrown;
  EXPECT_EQ(Tasks(c), 0);
  // Three periods of the 10 ms timer, enough for it to have ticked had it survived the throw.
  TestAdvanceClock(c.host.app, 30);
  EXPECT_EQ(Value(c.host.runtime, "globalThis.ticked"), "undefined");
}

}  // namespace
}  // namespace vorn
