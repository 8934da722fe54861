// The watchdog that stops runaway script calls, and the host entries whose generations tell it
// where one call ends and the next begins. The engine calls Interrupt often while script code
// runs, so it reads the clocks once each, allocates nothing unless it warns, and keeps its whole
// state on the implementation record; the report of a stopped call is this thread's gInterruption.
// A call is measured on the kit clock and in real time, and the longer reading counts: the kit
// clock stands still where it is pinned (`vorn-shell check`, headless tests), and a loop that no
// clock measured would never be stopped. A call whose heap refused memory is stopped the same
// way: the engine's out-of-memory error can be caught, and a script that catches it and
// allocates on would spin at the limit until the clock stopped it, and report that instead of
// the heap.

#include <quickjs.h>

#include <algorithm>

#include "vorn/base/exec.h"
#include "vorn/base/fmt.h"
#include "vorn/base/kit_clock.h"
#include "vorn/base/log.h"
#include "vorn/shell/call_scope.h"
#include "vorn/shell/failure_text.h"
#include "vorn/shell/runtime_impl.h"

namespace vorn {

namespace {

struct WatchLimits {
  const char* word;
  double warn;  // seconds
  double stop;
};

// A render or layout holds up the frame, so it is warned about soon and stopped at 2 s; an event
// or task may do real work; code outside any scope (library set-up) gets the most room.
WatchLimits LimitsFor(bool in_scope, u8 phase) {
  if (!in_scope) return {"module", 1.0, 10.0};
  if (phase == ScopePhaseEvent || phase == ScopePhaseTask) return {ScopePhaseName(phase), 1.0, 5.0};
  return {ScopePhaseName(phase), 0.1, 2.0};
}

void Warn(const WatchLimits& limits) {
  char warn[32], stop[32];
  SpokenDuration(limits.warn, warn, (int)sizeof warn);
  SpokenDuration(limits.stop, stop, (int)sizeof stop);
  base::logf("a script %s call has run for over %s; it will be stopped at %s\n", limits.word, warn, stop);
}

double (*gRealClock)() = &ClockMonotonicSecondsSinceStart;

}  // namespace

void WatchdogSetRealClockForTest(double (*clock)()) { gRealClock = clock ? clock : &ClockMonotonicSecondsSinceStart; }

int Interrupt(JSRuntime* engine, void* opaque) {
  ShellRuntimeImpl* impl = static_cast<ShellRuntimeImpl*>(opaque);
  if (!impl) return 0;
  bool in_scope = shell::ScopeHasCurrent();
  u64 generation = in_scope ? shell::ScopeCurrentGeneration() : impl->entry_generation;
  double now = TimeNow();
  double real_now = gRealClock();
  if (generation != impl->watch_generation || (u8)in_scope != impl->watch_in_scope) {
    impl->watch_generation = generation;
    impl->watch_in_scope = (u8)in_scope;
    impl->watch_start = now;
    impl->watch_start_real = real_now;
    impl->watch_warned = 0;
    gInterruption.interrupted = 0;
  }
  u8 phase = in_scope ? shell::ScopeCurrentPhase() : (u8)ScopePhaseRender;
  if (impl->heap_limit_refused || impl->heap_system_refused) {
    gInterruption.interrupted = 1;
    gInterruption.in_scope = (u8)in_scope;
    gInterruption.phase = phase;
    gInterruption.out_of_memory = 1;
    return 1;
  }
  WatchLimits limits = LimitsFor(in_scope, phase);
  double elapsed = std::max(now - impl->watch_start, real_now - impl->watch_start_real);
  if (elapsed > limits.warn && !impl->watch_warned) {
    impl->watch_warned = 1;
    Warn(limits);
  }
  if (elapsed <= limits.stop) return 0;
  gInterruption.interrupted = 1;
  gInterruption.out_of_memory = 0;
  gInterruption.in_scope = (u8)in_scope;
  gInterruption.phase = phase;
  gInterruption.limit = limits.stop;
  return 1;
}

namespace shell {

void AdvanceEntryGeneration(ShellRuntimeImpl* impl) {
  u64 g = impl->entry_generation;
  impl->entry_generation = (g == 0 || g == ~0ull) ? 1 : g + 1;
}

HostEntry::HostEntry(ShellRuntimeImpl* runtime) : impl(runtime) {
  if (!impl) return;
  AdvanceEntryGeneration(impl);
  impl->heap_limit_refused = false;
  impl->heap_system_refused = false;
  impl->heap_refused_limit = 0;
  // The engine measures its stack limit from where the runtime was created; a host entry from a
  // deeper or shallower frame (a timer, an event handler) moves that origin to here.
  if (impl->entry_depth++ == 0 && impl->engine) JS_UpdateStackTop(impl->engine);
}

HostEntry::~HostEntry() {
  if (!impl) return;
  // What a call that ran out of memory built is garbage once it unwound; the engine would keep it
  // until its next collection, which may never come to an idle window.
  if (--impl->entry_depth == 0 && impl->engine && (impl->heap_limit_refused || impl->heap_system_refused))
    JS_RunGC(impl->engine);
}

ShellRuntimeImpl* RuntimeImplOf(JSContext* context) {
  return context ? static_cast<ShellRuntimeImpl*>(JS_GetContextOpaque(context)) : nullptr;
}

}  // namespace shell
}  // namespace vorn
