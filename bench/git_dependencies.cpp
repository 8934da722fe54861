// A warm application start's Git dependencies: MaterializeAll of a manifest with 10 dependencies
// whose mirrors and checkouts are already in the store (each one: its lock, the origin check, a
// shallow fetch of HEAD, the commit resolved, the checkout reused, the entry found), beside a shell
// loop of `git fetch` over the same 10 mirrors, the least a store that fetches at all does. The
// repositories are local bare ones reached through file:// URLs, with no system or global git
// configuration. Best of 5 runs of each; every run must give the 10 entries; at most 1.5x the peer.
#include <stdio.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <string>

#include "bench_temp.h"
#include "vorn/shell/app_manifest.h"
#include "vorn/shell/git_dependencies.h"
#include "vorn/shell/shell_error.h"

namespace {

constexpr int kDependencies = 10;
constexpr int kRuns = 5;
constexpr double kMaxRatio = 1.5;

using Clock = std::chrono::steady_clock;

double Ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

bool Sh(const std::string& command) { return system(command.c_str()) == 0; }

}  // namespace

int main() {
  std::string dir = BenchMakeTempDir("git-dependencies");
  if (dir.empty()) return 1;
  setenv("HOME", (dir + "/home").c_str(), 1);
  setenv("GIT_CONFIG_NOSYSTEM", "1", 1);
  setenv("GIT_CONFIG_GLOBAL", "/dev/null", 1);
  std::string git = "git -c user.name=b -c user.email=b@example.invalid -c init.defaultBranch=main ";
  std::string manifest = R"({"id": "bench", "name": "Bench", "entry": "main.js", "dependencies": {)";
  bool made = Sh("mkdir -p '" + dir + "/home'");
  for (int i = 0; i < kDependencies && made; i++) {
    std::string name = "dep" + std::to_string(i), work = dir + "/" + name + "-work", bare = dir + "/" + name + ".git";
    made = Sh(git + "init -q '" + work + "' && printf 'export default " + std::to_string(i) + ";\\n' > '" + work +
              "/index.js' && " + git + "-C '" + work + "' add -A && " + git + "-C '" + work + "' commit -q -m one && " +
              git + "clone -q --bare '" + work + "' '" + bare + "'");
    manifest += (i ? ", \"" : "\"") + name + "\": \"file://" + bare + "\"";
  }
  manifest += "}}";
  vorn::shell::PluginManifest parsed;
  vorn::ShellError parseError;
  if (!made || !vorn::shell::PluginManifestParse(base::Str(manifest.c_str()), &parsed, &parseError)) {
    fprintf(stderr, "benchmark FAILED: cannot make the repositories or the manifest\n");
    return 1;
  }
  vorn::shell::GitDependencyStore store(base::Str((dir + "/store").c_str()));
  auto materialize = [&](bool* ok) {
    vorn::shell::MaterializedDependencies list;
    base::Str error;
    auto start = Clock::now();
    *ok = store.MaterializeAll(parsed, &list, &error) && list.list.len == kDependencies;
    double ms = Ms(Clock::now() - start);
    for (int i = 0; *ok && i < list.list.len; i++) *ok = access(list.list[i].entry.s, R_OK) == 0;
    if (error.len > 0) fprintf(stderr, "materialize: %.*s\n", error.len, error.s);
    base::StrFree(error);
    return ms;
  };
  bool ok = false;
  double cold = materialize(&ok);  // mirrors and checkouts made once: the start after this is warm
  std::string loop = "for m in";
  for (int i = 0; i < kDependencies; i++) {
    base::Str heap = vorn::shell::GitDependencyRemoteKey(parsed.dependencies[i].git.git);
    std::string key(heap.s, size_t(heap.len));
    base::StrFree(heap);
    loop += " '" + dir + "/store/mirrors/" + key + ".git'";
  }
  loop += "; do git -C \"$m\" fetch -q --force --depth 1 -- origin HEAD || exit 1; done";
  double best = 1e30, peer = 1e30;
  for (int run = 0; run < kRuns && ok; run++) {
    best = std::min(best, materialize(&ok));
    auto start = Clock::now();
    bool fetched = Sh(loop);
    peer = std::min(peer, Ms(Clock::now() - start));
    ok = ok && fetched;
  }
  double ratio = best / peer;
  printf("Git dependencies, %d cached local remotes (best of %d)\n", kDependencies, kRuns);
  printf("  first materialization (mirrors and checkouts)  %8.1f ms\n", cold);
  printf("  store: MaterializeAll, warm                    %8.1f ms\n", best);
  printf("  peer:  sh loop of git fetch over the mirrors   %8.1f ms\n", peer);
  printf("  ratio                                          %8.2fx (at most %.1fx)\n", ratio, kMaxRatio);
  Sh("rm -rf '" + dir + "'");
  if (!ok) {
    fprintf(stderr, "benchmark FAILED: a run did not materialize the %d entries\n", kDependencies);
    return 1;
  }
  if (ratio > kMaxRatio) {
    fprintf(stderr, "benchmark FAILED: %.2fx is over %.1fx\n", ratio, kMaxRatio);
    return 1;
  }
  return 0;
}
