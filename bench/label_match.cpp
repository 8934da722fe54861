// The label matcher beside GLib: the match ranges of a three-letter query in each of 100,000 file
// names of mixed scripts, against g_utf8_casefold of each name followed by strstr (the query
// folded once). Both report how many names matched; ours reports its time beside GLib's (best of
// three passes each) and the ratio of the two.
#include <benchmark/benchmark.h>
#include <glib.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "bench_check.h"
#include "vorn/component/label.h"

namespace {

const char* const kStems[] = {
    "report", "Invoice",    "holiday", "README", "notes",    "Résumé",     "Überblick", "Фотография",   "документ",
    "Αρχείο", "σημειώσεις", "写真",    "文件夹", "İstanbul", "naïve café", "backup",    "Project Plan", "data_2024",
};
const char* const kExts[] = {".txt", ".PDF", ".jpg", ".tar.gz", ".md", "", ".odt", ".png"};

const std::vector<std::string>& Names() {
  static std::vector<std::string> names = [] {
    std::mt19937 rng(42);
    std::vector<std::string> out;
    out.reserve(100000);
    for (int i = 0; i < 100000; i++) {
      std::string s = kStems[rng() % (sizeof(kStems) / sizeof(kStems[0]))];
      s += rng() % 2 ? " " : "-";
      s += kStems[rng() % (sizeof(kStems) / sizeof(kStems[0]))];
      s += std::to_string(rng() % 1000);
      s += kExts[rng() % (sizeof(kExts) / sizeof(kExts[0]))];
      out.push_back(std::move(s));
    }
    return out;
  }();
  return names;
}

constexpr const char* kQuery = "ORT";

int Ours() {
  base::Vec<vorn::Selection> ranges;
  int hits = 0;
  for (const std::string& n : Names()) {
    vorn::component::LabelMatchRanges(base::Str(n.data(), int(n.size())), base::Str(kQuery), &ranges);
    hits += ranges.Size() > 0;
  }
  ranges.Free();
  return hits;
}

int Peer() {
  gchar* query = g_utf8_casefold(kQuery, -1);
  int hits = 0;
  for (const std::string& n : Names()) {
    gchar* folded = g_utf8_casefold(n.data(), gssize(n.size()));
    hits += std::strstr(folded, query) != nullptr;
    g_free(folded);
  }
  g_free(query);
  return hits;
}

template <class F>
double BestMs(F&& pass) {
  double best = 1e300;
  for (int i = 0; i < 3; i++) {
    auto start = std::chrono::steady_clock::now();
    benchmark::DoNotOptimize(pass());
    best = std::min(best, std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
  }
  return best;
}

void BM_Ours(benchmark::State& state) {
  int hits = 0;
  for (auto _ : state) hits = Ours();
  state.counters["names_matched"] = hits;
  int peer = Peer();
  // Both fold "ORT" to "ort" and find it in the same names: the stems hold no character whose
  // simple and full case folds differ around those letters.
  if (hits == 0 || hits != peer) state.SkipWithError("the matcher and GLib disagree on the matching names");
  double ours = BestMs(Ours), glib = BestMs(Peer);
  state.counters["ours_ms"] = ours;
  state.counters["glib_ms"] = glib;
  state.counters["ours/glib"] = ours / glib;
}

void BM_GLib(benchmark::State& state) {
  int hits = 0;
  for (auto _ : state) hits = Peer();
  state.counters["names_matched"] = hits;
}

BENCHMARK(BM_Ours)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GLib)->Unit(benchmark::kMillisecond);

}  // namespace

MVX_BENCHMARK_MAIN();
