// Saving settings that hold 10,000 favourites (read the old file, write the text, replace the
// file), beside `cp` of the same file, the floor any save of that many bytes has to beat.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <string>

#include "base/file.h"
#include "base/str_util.h"
#include "bench_check.h"
#include "bench_temp.h"
#include "settings/app_data.h"
#include "settings/secret_store.h"
#include "settings/settings.h"

namespace {

std::string gRoot;
std::string gFile;

void SetUpSettings() {
  // Both benchmarks call this, and the library may enter a benchmark function more than once, so a
  // filled gRoot marks the setup as done. Without the check, each entry would build another list
  // in another directory.
  if (!gRoot.empty()) return;
  gRoot = BenchMakeTempDir("settings-bench");
  if (gRoot.empty()) abort();
  gTestDataDir = base::Str(gRoot.c_str());
  gSecretBackend = SecretBackend::File;
  gFile = gRoot + "/MorvaneFileManager/settings.txt";
  FavoritesInit();
  gSettings->Favorites = new base::Vec<Favorite*>();
  for (int i = 0; i < 10000; i++) {
    // calloc leaves every field but Name zero.
    auto* f = (Favorite*)calloc(1, sizeof(Favorite));
    std::string stored = "win32:/home/someone/projects/folder-" + std::to_string(i);
    f->Name = str::Dup(base::Str(stored.data(), (int)stored.size()));
    gSettings->Favorites->Append(f);
  }
  // This untimed save creates the file, so the first timed save already replaces one of full size
  // and cp has a source.
  if (!SaveSettings()) abort();
}

void BM_SaveSettings10kFavourites(benchmark::State& state) {
  SetUpSettings();
  for (auto _ : state) {
    if (!SaveSettings()) state.SkipWithError("save failed");
  }
  // The size is taken once after the loop, as the list stays the same between saves.
  state.SetBytesProcessed(state.iterations() * file::GetSize(base::Str(gFile.c_str())));
}
BENCHMARK(BM_SaveSettings10kFavourites)->Unit(benchmark::kMillisecond);

void BM_CpOfTheSameFile(benchmark::State& state) {
  SetUpSettings();
  // The time includes the shell that system() starts, as well as cp itself.
  std::string cmd = "cp '" + gFile + "' '" + gFile + ".copy'";
  for (auto _ : state) {
    if (system(cmd.c_str()) != 0) state.SkipWithError("cp failed");
  }
  state.SetBytesProcessed(state.iterations() * file::GetSize(base::Str(gFile.c_str())));
}
BENCHMARK(BM_CpOfTheSameFile)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  CheckedReporter reporter;
  int verdict = BenchRunChecked(&reporter);
  benchmark::Shutdown();
  FavoritesFree();
  std::string cmd = "rm -rf '" + gRoot + "'";
  // gRoot is still empty when a filter ran neither benchmark, and then there is no directory to
  // remove.
  if (!gRoot.empty()) (void)!system(cmd.c_str());
  return verdict;
}
