// The component state store's lookups as a frame makes them: 4,096 live states (a few released
// along the way, as scripts do), each resolved once per frame by handle and kind, beside looking
// the same handles up in a std::unordered_map of the same records (the peer). The ratio ours /
// peer is printed at the end.

#include <benchmark/benchmark.h>

#include <unordered_map>
#include <vector>

#include "bench_check.h"
#include "fs_bench_util.h"
#include "vorn/shell/component_state.h"

namespace {

using vorn::shell::ComponentStateEntry;
using vorn::shell::ComponentStateStore;
using vorn::shell::kComponentStateLimit;

const char* const kKind = "Carousel";

void DropInt(void* object) { delete static_cast<int*>(object); }

// Fills the store to its limit, releasing every seventh state once made so the handles have gaps.
std::vector<u64> Fill(ComponentStateStore* store) {
  std::vector<u64> handles;
  int made = 0;
  while (store->entries.len < kComponentStateLimit) {
    u64 h = 0;
    store->Insert(kKind, nullptr, new int(made), &DropInt, &h, nullptr, nullptr);
    if (made++ % 7 == 3) {
      store->Remove(h, kKind);
    } else {
      handles.push_back(h);
    }
  }
  return handles;
}

void BM_StoreGet(benchmark::State& state) {
  ComponentStateStore store;
  std::vector<u64> handles = Fill(&store);
  long sum = 0;
  for (auto _ : state) {
    for (u64 h : handles) {
      auto* v = static_cast<int*>(store.Get(h, kKind, nullptr, nullptr));
      sum += v ? *v : -1;
    }
    benchmark::DoNotOptimize(sum);
  }
  if (sum < 0) state.SkipWithError("a live handle did not resolve");
  state.SetItemsProcessed(state.iterations() * (i64)handles.size());
}

void BM_UnorderedMapFind(benchmark::State& state) {
  ComponentStateStore store;
  std::vector<u64> handles = Fill(&store);
  std::unordered_map<u64, ComponentStateEntry> map;
  for (const ComponentStateEntry& e : store.entries) map.emplace(e.handle, e);
  long sum = 0;
  for (auto _ : state) {
    for (u64 h : handles) {
      auto it = map.find(h);
      sum += it != map.end() && it->second.kind == kKind ? *static_cast<int*>(it->second.object) : -1;
    }
    benchmark::DoNotOptimize(sum);
  }
  if (sum < 0) state.SkipWithError("a live handle did not resolve");
  state.SetItemsProcessed(state.iterations() * (i64)handles.size());
}

BENCHMARK(BM_StoreGet)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_UnorderedMapFind)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) { return RunWithRatios(argc, argv, {{"BM_StoreGet", "BM_UnorderedMapFind"}}); }
