// The runtime's counters: what each timer kind adds, saturation at the largest value, the means
// with their zero and too-large divisors, the repeat rate and differences between readings.

#include <gtest/gtest.h>

#include "vorn/base/kit_clock.h"
#include "vorn/shell/shell_runtime.h"

namespace vorn::shell {
namespace {

// The largest u64, 2^64 - 1. Counters stop here instead of wrapping round to a small number.
constexpr u64 kMax = ~0ull;

TEST(RuntimeMetricsTest, EachKindAddsToItsCounters) {
  Metrics m;
  // The longer render comes first, so the later one of 100 also shows that a shorter render leaves
  // the longest at 300 while the sum grows to 400.
  MetricsAdd(&m, MetricsScriptRender, 300);
  MetricsAdd(&m, MetricsScriptRender, 100);
  MetricsAdd(&m, MetricsNative, 50);
  // An item render has a count of its own, but its time goes into materialization_ns: 7 here and
  // 20 from the next call make the 27 expected below.
  MetricsAdd(&m, MetricsItemRender, 7);
  MetricsAdd(&m, MetricsMaterialization, 20);
  MetricsAdd(&m, 9, 1000);  // no such kind
  EXPECT_EQ(m.script_renders, 2u);
  EXPECT_EQ(m.script_render_ns, 400u);
  EXPECT_EQ(m.longest_script_render_ns, 300u);
  EXPECT_EQ(m.native_ns, 50u);
  EXPECT_EQ(m.item_renders, 1u);
  EXPECT_EQ(m.materializations, 1u);
  EXPECT_EQ(m.materialization_ns, 27u);
  // A null Metrics is accepted by both calls: adding does nothing and reading gives zeros.
  MetricsAdd(nullptr, MetricsNative, 5);
  EXPECT_EQ(MetricsRead(nullptr).script_renders, 0u);
}

TEST(RuntimeMetricsTest, AdditionsSaturate) {
  Metrics m;
  // Ten below the largest value, so adding 100 would wrap to 89 if the sum were not held at kMax.
  m.script_render_ns = kMax - 10;
  m.script_renders = kMax;
  MetricsAdd(&m, MetricsScriptRender, 100);
  EXPECT_EQ(m.script_render_ns, kMax);
  EXPECT_EQ(m.script_renders, kMax);
  m.repeated_structures = kMax;
  MetricsRecordStructure(&m, true);
  EXPECT_EQ(m.repeated_structures, kMax);
}

TEST(RuntimeMetricsTest, TimersReadTheKitClockAndEndOnce) {
  // With the clock pinned, the time between begin and end is exactly what the test sets: 0.25 s,
  // or 250e6 ns.
  TimeNowPin(50.0);
  Metrics m;
  MetricsTimer t = MetricsBegin(&m, MetricsScriptRender);
  TimeNowPin(50.25);
  MetricsEnd(&t);
  MetricsEnd(&t);  // detached: adds nothing
  EXPECT_EQ(m.script_renders, 1u);
  // The tolerance of 1,000 ns leaves room for rounding when seconds in floating point become whole
  // nanoseconds.
  EXPECT_NEAR((double)m.script_render_ns, 250e6, 1e3);
  // A clock that went back adds no time but still counts the call.
  MetricsTimer back = MetricsBegin(&m, MetricsMaterialization);
  TimeNowPin(49.0);
  MetricsEnd(&back);
  EXPECT_EQ(m.materializations, 1u);
  EXPECT_EQ(m.materialization_ns, 0u);
  MetricsTimer none = MetricsBegin(nullptr, MetricsNative);
  MetricsEnd(&none);
  // The pin is shared state, not tied to this test's objects, so it is lifted before other tests
  // read the clock.
  TimeNowUnpin();
}

// One row: five counters to load, then the four means they must give. Rows are filled by position,
// so the order of the fields matters.
struct MeanCase {
  const char* name;
  u64 renders, render_ns, native_ns, materializations, materialization_ns;
  u64 render_mean, native_mean, script_only_mean, materialize_mean;
};

class MeansTest : public ::testing::TestWithParam<MeanCase> {};

TEST_P(MeansTest, DivideOrAnswerZero) {
  const MeanCase& c = GetParam();
  RuntimeMetrics m;
  m.script_renders = c.renders;
  m.script_render_ns = c.render_ns;
  m.native_ns = c.native_ns;
  m.materializations = c.materializations;
  m.materialization_ns = c.materialization_ns;
  // Row "plain" gives 400 / 4 = 100 per render, 100 / 4 = 25 native, (400 - 100) / 4 = 75 for
  // script alone and 30 / 2 = 15 per materialization.
  EXPECT_EQ(m.MeanScriptRenderNanos(), c.render_mean);
  EXPECT_EQ(m.MeanNativeNanos(), c.native_mean);
  // Native time above the render time, as 300 against 100 in "nativeOverRender", gives 0 and not a
  // wrapped difference.
  EXPECT_EQ(m.MeanScriptOnlyNanos(), c.script_only_mean);
  EXPECT_EQ(m.MeanMaterializeNanos(), c.materialize_mean);
}

INSTANTIATE_TEST_SUITE_P(Means, MeansTest,
                         ::testing::Values(MeanCase{"plain", 4, 400, 100, 2, 30, 100, 25, 75, 15},
                                           MeanCase{"noCalls", 0, 400, 100, 0, 30, 0, 0, 0, 0},
                                           MeanCase{"nativeOverRender", 2, 100, 300, 1, 1, 50, 150, 0, 1},
                                           // a divisor past 32 bits answers 0
                                           MeanCase{"hugeCount", 1ull << 32, kMax, 0, 1ull << 32, kMax, 0, 0, 0, 0}),
                         [](const ::testing::TestParamInfo<MeanCase>& info) { return std::string(info.param.name); });

TEST(RuntimeMetricsTest, RepeatRate) {
  RuntimeMetrics m;
  // No rate can be negative, so -1 still standing after the call shows that the output is left
  // alone when nothing was recorded.
  double rate = -1;
  EXPECT_FALSE(m.StructureRepeatRate(&rate));
  EXPECT_EQ(rate, -1);
  m.repeated_structures = 3;
  m.changed_structures = 1;
  // A null output only asks whether there is a rate.
  EXPECT_TRUE(m.StructureRepeatRate(nullptr));
  EXPECT_TRUE(m.StructureRepeatRate(&rate));
  // Repeated over all recorded structures: 3 / (3 + 1).
  EXPECT_DOUBLE_EQ(rate, 0.75);
}

TEST(RuntimeMetricsTest, SinceClampsAndKeepsTheLaterLongest) {
  RuntimeMetrics early, late;
  early.script_renders = 5;
  early.longest_script_render_ns = 900;
  early.native_ns = 70;
  late.script_renders = 8;
  late.longest_script_render_ns = 400;
  late.native_ns = 20;  // below the earlier reading (a reset): clamped
  // Counts are subtracted, 8 - 5 = 3, but a maximum cannot be, so the later reading's 400 stands
  // even though the earlier one was 900.
  RuntimeMetrics d = late.Since(early);
  EXPECT_EQ(d.script_renders, 3u);
  EXPECT_EQ(d.longest_script_render_ns, 400u);
  EXPECT_EQ(d.native_ns, 0u);
}

TEST(RuntimeMetricsTest, RuntimeReadsAndRecordsStructures) {
  ShellError error;
  ShellRuntime* r = ShellRuntime::New(nullptr, &error, nullptr);
  ASSERT_NE(r, nullptr);
  r->RecordStructure(true);
  r->RecordStructure(false);
  r->RecordStructure(false);
  RuntimeMetrics m = r->ReadMetrics();
  EXPECT_EQ(m.repeated_structures, 1u);
  EXPECT_EQ(m.changed_structures, 2u);
  r->Release();
  // A runtime constructed directly, not through New, ignores what is recorded and reads as zeros.
  ShellRuntime bare;
  bare.RecordStructure(true);
  EXPECT_EQ(bare.ReadMetrics().repeated_structures, 0u);
}

TEST(RuntimeMetricsTest, MaterializePassesReachTheRuntimeCounters) {
  ShellError error;
  ShellRuntime* r = ShellRuntime::New(nullptr, &error, nullptr);
  ASSERT_NE(r, nullptr);
  r->RecordMaterialize(250);
  r->RecordMaterialize(-40);  // a clock step back counts the pass but adds no time
  RuntimeMetrics m = r->ReadMetrics();
  EXPECT_EQ(m.materializations, 2u);
  EXPECT_EQ(m.materialization_ns, 250u);
  // The pass that added no time still counts in the divisor: 250 / 2 = 125.
  EXPECT_EQ(m.MeanMaterializeNanos(), 125u);
  r->Release();
}

}  // namespace
}  // namespace vorn::shell
