// The watchdog on the pinned clock: scripts move the clock through a test-only global while they
// loop, so a call "runs" exactly as long as the test says, however loaded the machine. Each row
// runs its calls in turn (in scopes of a phase, or outside any scope) and checks which were
// stopped, when, what the interruption record says and which warnings the log got.

#include <gtest/gtest.h>
#include <quickjs.h>

#include <string>
#include <vector>

#include "runtime_test_util.h"
#include "vorn/shell/call_scope.h"
#include "vorn/shell/failure_text.h"

namespace vorn {
namespace {

using runtime_test::Eval;
using runtime_test::LogCapture;

constexpr int kOutside = -1;
constexpr int kForever = -1;

// A call that advances the clock 2 ms at a time, with enough loop turns between steps that the
// engine, which asks its interrupt handler once per 10,000 polls (loop turns and calls), asks it
// at least every 10 ms of the clock's time.
std::string CallRunning(int ms) {
  std::string limit = ms == kForever ? "true" : "t < " + std::to_string(ms);
  return "for (let t = 0; " + limit + "; t += 2) { __test_advance_clock(2); for (let j = 0; j < 2000; j++) {} }";
}

struct WatchCase {
  const char* name;
  int phase;  // a ScopePhase, or kOutside
  std::vector<int> calls_ms;
  std::vector<bool> stopped;
  int warnings;
  const char* warning;  // the first warning line; "" for none
  double limit;         // of the stopped call
  const char* explanation_start;
};

class WatchdogTest : public ::testing::TestWithParam<WatchCase> {
 protected:
  void SetUp() override {
    TimeNowPin(1000.0);
    // Only the pinned clock measures these calls: a loaded machine's real time would stop a call
    // before the script moved the pinned clock to its limit.
    WatchdogSetRealClockForTest([] { return 0.0; });
    gInterruption = ScriptInterruption();
    ShellError error;
    runtime = ShellRuntime::New(nullptr, &error, nullptr);
    ASSERT_NE(runtime, nullptr) << (error.text ? error.text : "");
    runtime_test::InstallClockGlobal(runtime);
  }
  void TearDown() override {
    if (runtime) runtime->Release();
    WatchdogSetRealClockForTest(nullptr);
    TimeNowUnpin();
  }
  ShellRuntime* runtime = nullptr;
};

TEST_P(WatchdogTest, WarnsThenStopsByPhase) {
  const WatchCase& c = GetParam();
  LogCapture log;
  for (size_t i = 0; i < c.calls_ms.size(); i++) {
    shell::CallScopeGuard scope;
    if (c.phase != kOutside)
      scope = shell::ScopeEnter(nullptr, nullptr, (u8)c.phase, kNoEntity, nullptr, runtime, nullptr);
    double start = TimeNow();
    std::string failure = Eval(runtime, CallRunning(c.calls_ms[i]));
    double ran = TimeNow() - start;
    SCOPED_TRACE(std::string(c.name) + " call " + std::to_string(i));
    if (!c.stopped[i]) {
      EXPECT_EQ(failure, "");
      EXPECT_EQ(gInterruption.interrupted, 0);
      continue;
    }
    EXPECT_EQ(failure.rfind(c.explanation_start, 0), 0u) << failure;
    // Stopped at the first poll past the limit: the watchdog sees a call first at its first poll,
    // and polls come every 10 ms of clock time.
    EXPECT_GT(ran, c.limit);
    EXPECT_LT(ran, c.limit + 0.05);
  }
  EXPECT_EQ((int)log.lines.size(), c.warnings);
  if (c.warnings > 0) EXPECT_EQ(log.lines[0], std::string(c.warning) + "\n");
}

INSTANTIATE_TEST_SUITE_P(
    Phases, WatchdogTest,
    ::testing::Values(WatchCase{"render150ms",
                                ScopePhaseRender,
                                {150},
                                {false},
                                1,
                                "a script render call has run for over 100 ms; it will be stopped at 2 s",
                                0,
                                ""},
                      WatchCase{"renderForever",
                                ScopePhaseRender,
                                {kForever},
                                {true},
                                1,
                                "a script render call has run for over 100 ms; it will be stopped at 2 s",
                                2.0,
                                "render() ran for 2 s without returning and was stopped.\n"},
                      WatchCase{"renderUnderWarning", ScopePhaseRender, {90}, {false}, 0, "", 0, ""},
                      WatchCase{"layoutForever",
                                ScopePhaseLayout,
                                {kForever},
                                {true},
                                1,
                                "a script layout call has run for over 100 ms; it will be stopped at 2 s",
                                2.0,
                                "A list item ran for 2 s without returning"},
                      WatchCase{"outside9500ms",
                                kOutside,
                                {9500},
                                {false},
                                1,
                                "a script module call has run for over 1 s; it will be stopped at 10 s",
                                0,
                                ""},
                      WatchCase{"outsideForever",
                                kOutside,
                                {kForever},
                                {true},
                                1,
                                "a script module call has run for over 1 s; it will be stopped at 10 s",
                                10.0,
                                "Loading the script ran for 10 s without finishing and was stopped.\n"},
                      // Each event call has a scope of its own, so the clock restarts for the second.
                      WatchCase{"twoEvents4s",
                                ScopePhaseEvent,
                                {4000, 4000},
                                {false, false},
                                2,
                                "a script event call has run for over 1 s; it will be stopped at 5 s",
                                0,
                                ""},
                      WatchCase{"event6s",
                                ScopePhaseEvent,
                                {6000},
                                {true},
                                1,
                                "a script event call has run for over 1 s; it will be stopped at 5 s",
                                5.0,
                                "An event handler ran for 5 s without returning and was stopped.\n"},
                      WatchCase{"taskForever",
                                ScopePhaseTask,
                                {kForever},
                                {true},
                                1,
                                "a script task call has run for over 1 s; it will be stopped at 5 s",
                                5.0,
                                "A task ran for 5 s without awaiting and was stopped.\n"}),
    [](const ::testing::TestParamInfo<WatchCase>& info) { return std::string(info.param.name); });

TEST_F(WatchdogTest, StoppedRenderFillsTheRecordAndCatchingDoesNotSwallowIt) {
  auto scope = shell::ScopeEnter(nullptr, nullptr, ScopePhaseRender, kNoEntity, nullptr, runtime, nullptr);
  // The engine's "interrupted" error cannot be caught, so a script's own catch-all cannot keep a
  // frame frozen; the record is read before the failure text consumes it.
  std::string source = "try { " + CallRunning(kForever) + " } catch (e) { globalThis.caught = true; }";
  ShellError error;
  ASSERT_FALSE(shell::EvalGlobalScript(runtime->impl, base::Str(source.data(), (int)source.size()), "<test>", &error));
  EXPECT_EQ(std::string(error.text).rfind("render() ran for 2 s", 0), 0u) << error.text;
  ShellErrorClear(&error);
  // Consumed by the explanation; the stop left the phase and limit behind.
  EXPECT_EQ(gInterruption.interrupted, 0);
  EXPECT_EQ(gInterruption.in_scope, 1);
  EXPECT_EQ(gInterruption.phase, ScopePhaseRender);
  EXPECT_EQ(gInterruption.limit, 2.0);
  EXPECT_EQ(runtime_test::Value(runtime, "globalThis.caught"), "undefined");
}

TEST_F(WatchdogTest, RecordIsFilledWhenTheEngineStops) {
  // Read straight from the handler, before any explanation takes it.
  JSContext* cx = runtime->impl->context;
  {
    auto scope = shell::ScopeEnter(nullptr, nullptr, ScopePhaseRender, kNoEntity, nullptr, runtime, nullptr);
    std::string source = CallRunning(kForever);
    shell::HostEntry entry(runtime->impl);
    JSValue r = JS_Eval(cx, source.c_str(), source.size(), "<test>", JS_EVAL_TYPE_GLOBAL);
    ASSERT_TRUE(JS_IsException(r));
    EXPECT_EQ(gInterruption.interrupted, 1);
    EXPECT_EQ(gInterruption.in_scope, 1);
    EXPECT_EQ(gInterruption.phase, ScopePhaseRender);
    EXPECT_EQ(gInterruption.limit, 2.0);
    JS_FreeValue(cx, JS_GetException(cx));
    // Still the same call while its scope lasts: any more script in it is stopped at once.
    EXPECT_NE(Eval(runtime, CallRunning(50)), "");
  }
  // A new scope is a new call: it starts afresh and clears the record.
  auto next = shell::ScopeEnter(nullptr, nullptr, ScopePhaseRender, kNoEntity, nullptr, runtime, nullptr);
  EXPECT_EQ(Eval(runtime, CallRunning(50)), "");
  EXPECT_EQ(gInterruption.interrupted, 0);
}

// A call that keeps allocating and catches every refusal is stopped at the heap's limit in every
// phase, with the heap's explanation, not spinning there until the clock stops it (each turn moves
// the pinned clock, so a call the heap does not stop ends on its time); what it kept is collected
// once it unwound, and the next call runs.
TEST_F(WatchdogTest, ACallThatAllocatesWithoutEndIsStoppedAtTheHeapLimit) {
  runtime->SetHeapLimit(32);
  const char* source =
      "const kept = [];\nlet refused = 0;\n"
      "for (;;) { __test_advance_clock(2); try { kept.push(new Array(8192).fill(kept.length)); } catch (e) { if "
      "(++refused > 100000) throw new Error('it went on past the limit'); } }";
  for (int phase : {kOutside, (int)ScopePhaseRender, (int)ScopePhaseEvent, (int)ScopePhaseTask}) {
    SCOPED_TRACE(phase);
    std::string failure;
    {
      shell::CallScopeGuard scope;
      if (phase != kOutside)
        scope = shell::ScopeEnter(nullptr, nullptr, (u8)phase, kNoEntity, nullptr, runtime, nullptr);
      failure = Eval(runtime, std::string("{") + source + "}");
    }
    EXPECT_EQ(
        failure.rfind("The script ran out of memory: its JavaScript heap reached the 32 MiB limit this host set.", 0),
        0u)
        << failure;
    JSMemoryUsage usage;
    JS_ComputeMemoryUsage(runtime->impl->engine, &usage);
    EXPECT_LT(usage.malloc_size, 16ll << 20) << "what the call kept is collected";
    EXPECT_EQ(Eval(runtime, "globalThis.after = [1, 2, 3].map((n) => n * 2).join();"), "");
  }
}

}  // namespace
}  // namespace vorn
