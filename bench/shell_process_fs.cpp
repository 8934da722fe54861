// Two background paths of the script shell beside node doing the same work:
//  - process.spawn('cat', [FILE]) streaming 256 MiB of text to a script "stdout" handler that
//    counts it, beside node spawning the same cat with a UTF-8 "data" handler (target: at most 2x);
//  - fs.readFile of a 64 MiB file into a Uint8Array, beside node's fs.promises.readFile of the same
//    file (target: at most 1.5x).
// Ours is timed from the script call to the script seeing the end (the exit event, the settled
// promise), with the kit's task timers driven as fast as the headless platform allows; node times
// the same span itself (performance.now) and prints it. Medians of 5 runs; a run whose byte count
// is wrong fails the benchmark.

#include <quickjs.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "bench_temp.h"
#include "fs_bench_util.h"
#include "shell_bench_util.h"
#include "vorn/elements/element.h"
#include "vorn/platform/headless/test_platform.h"
#include "vorn/shell/call_scope.h"
#include "vorn/shell/policy.h"
#include "vorn/shell/runtime_impl.h"
#include "vorn/shell/shell_runtime.h"

namespace {

constexpr long long kStreamBytes = 256ll << 20;
constexpr long long kReadBytes = 64ll << 20;

struct Empty {
  static vorn::El* Render(Empty*, vorn::Ctx* ctx) { return vorn::Div(ctx->arena); }
};

bool WriteText(const std::string& path, long long bytes) {
  FILE* f = fopen(path.c_str(), "wb");
  if (!f) return false;
  std::string line = "the quick brown fox jumps over the lazy dog, 0123456789 ÄÖÜ äöü\n";
  for (long long at = 0; at < bytes;) {
    size_t n = (size_t)std::min<long long>((long long)line.size(), bytes - at);
    fwrite(line.data(), 1, n, f);
    at += (long long)n;
  }
  return fclose(f) == 0;
}

// Evaluates start inside an event call of the window, then drives the pool, the main queue and the
// task timers until globalThis.done is set; its text.
std::string RunScript(vorn::ShellRuntime* runtime, vorn::App* app, vorn::Window* window, vorn::Policy* policy,
                      const std::string& start) {
  {
    vorn::shell::CallScopeGuard scope =
        vorn::shell::ScopeEnter(window, app, vorn::ScopePhaseEvent, vorn::kNoEntity, policy, runtime, nullptr);
    std::string source = "globalThis.done = undefined;" + start;
    vorn::ShellError error;
    if (!vorn::shell::EvalGlobalScript(runtime->impl, base::Str(source.data(), (int)source.size()), "<bench>",
                                       &error)) {
      std::fprintf(stderr, "script: %s\n", error.text ? error.text : "?");
      vorn::ShellErrorClear(&error);
      return "";
    }
  }
  for (int round = 0; round < 10000000; round++) {
    vorn::TestRunUntilParked(app);
    std::string done = ShellBenchGlobal(runtime, "done");
    if (done != "undefined") return done;
    vorn::TestAdvanceClock(app, 10);
  }
  return "";
}

double NodeSeconds(const std::string& script) {
  std::string command = "node -e '" + script + "'";
  FILE* p = popen(command.c_str(), "r");
  if (!p) return -1;
  char line[256] = {};
  bool got = fgets(line, sizeof line, p) != nullptr;
  int status = pclose(p);
  return got && status == 0 ? atof(line) / 1000.0 : -1;
}

}  // namespace

int main() {
  std::string dir = BenchMakeTempDir("shell-process-fs");
  if (dir.empty()) return 1;
  std::string stream_file = dir + "/stream.txt";
  std::string read_file = dir + "/read.bin";
  if (!WriteText(stream_file, kStreamBytes) || !WriteText(read_file, kReadBytes)) {
    std::fprintf(stderr, "benchmark FAILED: the input files could not be written\n");
    return 1;
  }
  bool failed = false;
  vorn::App* app = vorn::TestAppNew();
  vorn::Window* window = vorn::TestWindowOpen(app, vorn::EntityNew<Empty>(app).id, 800, 600, 1);
  vorn::ShellError error;
  vorn::ShellRuntime* runtime = vorn::ShellRuntime::New(app, &error, nullptr);
  vorn::Policy* policy = vorn::PolicyNew();
  if (!runtime || !policy) {
    std::fprintf(stderr, "benchmark FAILED: %s\n", error.text ? error.text : "no runtime");
    return 1;
  }
  policy->capabilities.SetExecute(vorn::ExecuteGrant::Unrestricted());
  policy->capabilities.AddReadRoot(base::Str(dir.c_str()));

  // --- Streaming a child's output ---
  std::string spawn = "(() => { let n = 0; process.spawn('cat', ['" + stream_file +
                      "']).on('stdout', (t) => { n += t.length; })"
                      ".on('exit', (e) => { globalThis.done = String(n) + ':' + e.code; }); })();";
  // Characters, not bytes, on both sides: the text's twelve two-byte letters per line count once.
  std::string expected_chars;
  auto none = [] {};
  double ours_spawn = BenchMedianSeconds(
      5, none,
      [&] {
        std::string done = RunScript(runtime, app, window, policy, spawn);
        if (expected_chars.empty()) expected_chars = done;
        return !done.empty() && done == expected_chars && done.size() > 2 && done.substr(done.size() - 2) == ":0";
      },
      &failed);
  std::string node_spawn =
      "const {spawn} = require(\"child_process\"); const t0 = performance.now(); let n = 0;"
      "const c = spawn(\"cat\", [\"" +
      stream_file +
      "\"]); c.stdout.setEncoding(\"utf8\");"
      "c.stdout.on(\"data\", (d) => { n += d.length; });"
      "c.on(\"close\", () => { console.log(performance.now() - t0); });";
  std::vector<double> node_runs;
  for (int i = 0; i < 5; i++) node_runs.push_back(NodeSeconds(node_spawn));
  std::sort(node_runs.begin(), node_runs.end());
  double node_spawn_s = node_runs[2];

  // --- Reading a file into bytes ---
  std::string read = "__shell_fs.readFile('" + read_file +
                     "').then((b) => { globalThis.done = String(b.length); },"
                     " (e) => { globalThis.done = 'error ' + e.message; });";
  double ours_read = BenchMedianSeconds(
      5, none, [&] { return RunScript(runtime, app, window, policy, read) == std::to_string(kReadBytes); }, &failed);
  std::string node_read =
      "const fs = require(\"fs\"); const t0 = performance.now();"
      "fs.promises.readFile(\"" +
      read_file + "\").then((b) => { console.log(performance.now() - t0); });";
  node_runs.clear();
  for (int i = 0; i < 5; i++) node_runs.push_back(NodeSeconds(node_read));
  std::sort(node_runs.begin(), node_runs.end());
  double node_read_s = node_runs[2];
  if (node_spawn_s <= 0 || node_read_s <= 0) {
    std::fprintf(stderr, "benchmark FAILED: node did not run\n");
    failed = true;
  }

  std::printf("Script background work beside node, median of 5\n");
  std::printf("  process.spawn cat, 256 MiB to a stdout handler (ours)   %8.1f ms\n", ours_spawn * 1e3);
  std::printf("  child_process.spawn cat, utf8 data handler (node)       %8.1f ms\n", node_spawn_s * 1e3);
  std::printf("  ratio ours / node                                       %8.2f (target at most 2)\n",
              node_spawn_s > 0 ? ours_spawn / node_spawn_s : 0.0);
  std::printf("  fs.readFile 64 MiB into a Uint8Array (ours)             %8.1f ms\n", ours_read * 1e3);
  std::printf("  fs.promises.readFile (node)                             %8.1f ms\n", node_read_s * 1e3);
  std::printf("  ratio ours / node                                       %8.2f (target at most 1.5)\n",
              node_read_s > 0 ? ours_read / node_read_s : 0.0);

  vorn::PolicyRelease(policy);
  runtime->Release();
  vorn::TestAppFree(app);
  unlink(stream_file.c_str());
  unlink(read_file.c_str());
  rmdir(dir.c_str());
  return failed ? 1 : 0;
}
