// The runtime's nine counters: timers that add a call's duration by kind, the means and rates a
// monitor reads, and differences between two readings. Every addition saturates at the largest
// value, so a long session never wraps to a small total; a missing record is ignored.

#include <cmath>

#include "vorn/base/kit_clock.h"
#include "vorn/shell/shell_runtime.h"

namespace vorn {

namespace {

// The largest u64, which the counters treat as full: AddTo stops here, and MetricsEnd uses it for
// a duration that does not fit.
constexpr u64 kMax = ~0ull;

// Guards the means: a count of zero gives 0 rather than a division by zero, and so does a count
// above 32 bits.
u64 Divide(u64 total, u64 count) {
  if (count == 0 || count > 0xFFFFFFFFull) return 0;
  return total / count;
}

// Subtraction that stops at 0, since unsigned values would wrap: Minus(3, 5) is 0, not a huge
// number.
u64 Minus(u64 a, u64 b) { return a > b ? a - b : 0; }

// The test subtracts from the maximum instead of adding first, so it cannot overflow itself: with
// the counter at kMax - 5 and an amount of 10, kMax - 10 is smaller and the counter becomes kMax.
void AddTo(u64* counter, u64 amount) { *counter = *counter > kMax - amount ? kMax : *counter + amount; }

}  // namespace

u64 RuntimeMetrics::MeanScriptRenderNanos() const { return Divide(script_render_ns, script_renders); }
u64 RuntimeMetrics::MeanNativeNanos() const { return Divide(native_ns, script_renders); }
u64 RuntimeMetrics::MeanScriptOnlyNanos() const { return Divide(Minus(script_render_ns, native_ns), script_renders); }
u64 RuntimeMetrics::MeanMaterializeNanos() const { return Divide(materialization_ns, materializations); }

// With 3 repeated and 1 changed the rate is 0.75. With nothing recorded it returns false and
// leaves *rate untouched. Both terms become doubles before the sum, which therefore cannot wrap.
bool RuntimeMetrics::StructureRepeatRate(double* rate) const {
  if (repeated_structures == 0 && changed_structures == 0) return false;
  if (rate) *rate = (double)repeated_structures / ((double)repeated_structures + (double)changed_structures);
  return true;
}

RuntimeMetrics RuntimeMetrics::Since(const RuntimeMetrics& earlier) const {
  RuntimeMetrics d;
  d.script_renders = Minus(script_renders, earlier.script_renders);
  d.script_render_ns = Minus(script_render_ns, earlier.script_render_ns);
  // A maximum has no meaningful difference, so the later reading's value is copied; that longest
  // render may have happened before the earlier reading.
  d.longest_script_render_ns = longest_script_render_ns;
  d.native_ns = Minus(native_ns, earlier.native_ns);
  d.item_renders = Minus(item_renders, earlier.item_renders);
  d.materializations = Minus(materializations, earlier.materializations);
  d.materialization_ns = Minus(materialization_ns, earlier.materialization_ns);
  d.repeated_structures = Minus(repeated_structures, earlier.repeated_structures);
  d.changed_structures = Minus(changed_structures, earlier.changed_structures);
  return d;
}

namespace shell {

MetricsTimer MetricsBegin(Metrics* metrics, u8 kind) {
  MetricsTimer timer;
  timer.metrics = metrics;
  timer.kind = kind;
  if (metrics) timer.start = TimeNow();
  return timer;
}

// A difference of 0.25 s is added as 250000000 ns. A clock that stood still or went back adds 0
// ns, yet the call is still counted.
void MetricsEnd(MetricsTimer* timer) {
  if (!timer || !timer->metrics) return;
  double seconds = TimeNow() - timer->start;
  u64 nanoseconds = 0;
  if (seconds > 0) {
    double ns = std::floor(seconds * 1e9);
    // 2^64 as a double: anything at or past it does not fit the counter.
    nanoseconds = ns >= 18446744073709551616.0 ? kMax : (u64)ns;
  }
  MetricsAdd(timer->metrics, timer->kind, nanoseconds);
  // Disarms the timer, so ending it a second time adds nothing.
  timer->metrics = nullptr;
}

void MetricsAdd(Metrics* metrics, u8 kind, u64 nanoseconds) {
  if (!metrics) return;
  switch (kind) {
    case MetricsScriptRender:
      AddTo(&metrics->script_renders, 1);
      AddTo(&metrics->script_render_ns, nanoseconds);
      if (nanoseconds > metrics->longest_script_render_ns) metrics->longest_script_render_ns = nanoseconds;
      break;
    case MetricsNative:
      AddTo(&metrics->native_ns, nanoseconds);
      break;
    case MetricsItemRender:
      AddTo(&metrics->item_renders, 1);
      AddTo(&metrics->materialization_ns, nanoseconds);
      break;
    case MetricsMaterialization:
      AddTo(&metrics->materializations, 1);
      AddTo(&metrics->materialization_ns, nanoseconds);
      break;
    default:
      break;
  }
}

void MetricsRecordStructure(Metrics* metrics, bool repeated) {
  if (!metrics) return;
  AddTo(repeated ? &metrics->repeated_structures : &metrics->changed_structures, 1);
}

Metrics MetricsRead(const Metrics* metrics) { return metrics ? *metrics : Metrics(); }

}  // namespace shell
}  // namespace vorn
