// Opening a clipboard-history store of 100,000 records (an index of about 5 MB: each line with its
// metadata, every tenth record inline), which reads the whole index back and reports every
// record, beside `wc -l` of the same index: the floor of reading that many lines once.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <string>

#include "base/append_store.h"
#include "base/file.h"
#include "bench_check.h"
#include "bench_temp.h"

namespace {

std::string gRoot;

void CountRecord(AppendStoreRecord*, base::Str, void* user) { ++*(int*)user; }

void SetUpStore() {
  if (!gRoot.empty()) return;
  gRoot = BenchMakeTempDir("append-bench");
  if (gRoot.empty()) abort();
  AppendStore s;
  s.dir = base::Str(gRoot.c_str());
  if (!AppendStoreOpen(&s)) abort();
  std::string meta = "source=clipboard-poll application=terminal";
  for (int i = 0; i < 100000; i++) {
    AppendStoreAppendOptions o;
    o.storage = i % 10 == 0 ? 1 : 0;
    o.kind = base::Str("clipboard");
    o.meta = base::Str(meta.c_str());
    std::string text = "copied text number " + std::to_string(i);
    o.data = base::Str(text.data(), (int)text.size());
    o.time = 1700000000000 + i;
    if (!AppendStoreAppend(&s, o, nullptr)) abort();
  }
  AppendStoreClose(&s);
}

std::string IndexPath() { return gRoot + "/index.txt"; }

void BM_OpenStore100kRecords(benchmark::State& state) {
  SetUpStore();
  int records = 0;
  for (auto _ : state) {
    AppendStore s;
    s.dir = base::Str(gRoot.c_str());
    s.onRecord = CountRecord;
    s.user = &records;
    records = 0;
    if (!AppendStoreOpen(&s)) state.SkipWithError("open failed");
    AppendStoreClose(&s);
  }
  state.counters["records"] = records;
  state.SetBytesProcessed(state.iterations() * file::GetSize(base::Str(IndexPath().c_str())));
}
BENCHMARK(BM_OpenStore100kRecords)->Unit(benchmark::kMillisecond);

void BM_WcLOfTheIndex(benchmark::State& state) {
  SetUpStore();
  std::string cmd = "wc -l '" + IndexPath() + "' > /dev/null";
  for (auto _ : state) {
    if (system(cmd.c_str()) != 0) state.SkipWithError("wc failed");
  }
  state.SetBytesProcessed(state.iterations() * file::GetSize(base::Str(IndexPath().c_str())));
}
BENCHMARK(BM_WcLOfTheIndex)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  CheckedReporter reporter;
  int verdict = BenchRunChecked(&reporter);
  benchmark::Shutdown();
  std::string cmd = "rm -rf '" + gRoot + "'";
  if (!gRoot.empty()) (void)!system(cmd.c_str());
  return verdict;
}
