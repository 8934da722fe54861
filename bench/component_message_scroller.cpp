// A chat transcript's edits as a script makes them through MessageScrollerState's methods: from
// 998,000 rows, 1,000 single-row prepends (older messages loaded above) and 1,000 single-row
// appends (new messages) bring it to the million-row limit, then scroll_to_item(999999) - beside
// the same edits on a std::vector<float> of heights whose scroll offset is a linear prefix sum
// (the peer). Both start each iteration from a fresh transcript. The ratio ours / peer is printed
// at the end.

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "bench_check.h"
#include "component_shell/registry.h"
#include "component_shell/support/entity_state.h"
#include "fs_bench_util.h"
#include "vorn/component/message_scroller.h"
#include "vorn/platform/headless/test_platform.h"
#include "vorn/shell/component_calls.h"
#include "vorn/shell/component_descriptor.h"

namespace {

using vorn::shell::ComponentDataValue;

constexpr int kStart = 998000;
constexpr int kEdits = 1000;
constexpr int kLast = kStart + 2 * kEdits - 1;

struct Transcript {
  vorn::App* app = nullptr;
  const vorn::shell::StateDescriptor* descriptor = nullptr;
  void* object = nullptr;
  vorn::shell::ComponentStateDrop drop = nullptr;
  base::Arena* arena = nullptr;

  Transcript() {
    app = vorn::TestAppNew();
    arena = base::ArenaNew();
    descriptor = vorn::component_shell::Components().StateOfKind(base::Str("MessageScrollerState"));
    vorn::shell::ComponentArgument count;
    count.kind = vorn::shell::ArgumentNumber;
    count.number = kStart;
    vorn::shell::StateBuild build(nullptr, app, arena);
    if (descriptor && descriptor->new_state(&build, &count, 1)) object = build.Take(&drop);
  }
  ~Transcript() {
    if (drop) drop(object);
    vorn::TestAppFree(app);
    base::ArenaDelete(arena);
  }
  // The state method's result; false when it failed or is missing.
  bool Call(const char* name, const ComponentDataValue* args, int count, ComponentDataValue* result) {
    for (const vorn::shell::StateMethodDescriptor& m : descriptor->methods) {
      if (std::string(m.name) != name) continue;
      vorn::shell::StateCall call(nullptr, app, arena);
      if (!m.call(&call, object, args, count)) return false;
      *result = call.result;
      return true;
    }
    return false;
  }
};

void BM_ScrollerStateMethods(benchmark::State& state) {
  Transcript t;
  if (!t.object) return state.SkipWithError("the state could not be made");
  auto* kit = static_cast<vorn::component_shell::EntityState<vorn::component::MessageScrollerState>*>(t.object)->Get();
  ComponentDataValue one = ComponentDataValue::Number(1), start = ComponentDataValue::Number(kStart),
                     last = ComponentDataValue::Number(kLast), result;
  bool ok = true;
  for (auto _ : state) {
    ok = ok && t.Call("reset", &start, 1, &result);
    for (int i = 0; i < kEdits; i++) ok = ok && t.Call("prepend", &one, 1, &result) && result.boolean;
    for (int i = 0; i < kEdits; i++) ok = ok && t.Call("append", &one, 1, &result) && result.boolean;
    ok = ok && t.Call("scroll_to_item", &last, 1, &result) && result.boolean;
    benchmark::DoNotOptimize(kit->handle.offset);
    t.arena->Reset();
  }
  if (!ok || !kit || kit->ItemCount() != kLast + 1 || kit->handle.offset != 64.0f * kLast)
    state.SkipWithError("the transcript did not end with a million rows scrolled to the last");
  state.SetItemsProcessed(state.iterations() * (2 * kEdits + 1));
}

void BM_VectorOfHeights(benchmark::State& state) {
  std::vector<float> heights;
  double offset = 0;
  for (auto _ : state) {
    heights.assign(kStart, 64.0f);
    for (int i = 0; i < kEdits; i++) heights.insert(heights.begin(), 64.0f);
    for (int i = 0; i < kEdits; i++) heights.push_back(64.0f);
    offset = 0;
    for (int i = 0; i < kLast; i++) offset += heights[(size_t)i];
    benchmark::DoNotOptimize(offset);
  }
  if ((int)heights.size() != kLast + 1 || offset != 64.0 * kLast) state.SkipWithError("wrong peer result");
  state.SetItemsProcessed(state.iterations() * (2 * kEdits + 1));
}

BENCHMARK(BM_ScrollerStateMethods)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_VectorOfHeights)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  return RunWithRatios(argc, argv, {{"BM_ScrollerStateMethods", "BM_VectorOfHeights"}});
}
