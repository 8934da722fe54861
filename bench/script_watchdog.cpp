// The watchdog's cost: a loop of 10^8 iterations evaluated in a script runtime (the engine with
// the shell's interrupt handler, which reads the kit clock on every poll) beside the same engine
// created bare, without a handler. Each side runs the same script five times after an untimed
// warm-up; medians and the ratio ours / peer are printed. The loop's sum is checked, so a run
// that stopped early cannot print a figure.

#include <quickjs.h>

#include <cstdio>
#include <functional>

#include "fs_bench_util.h"
#include "vorn/shell/runtime_impl.h"
#include "vorn/shell/shell_runtime.h"

namespace {

const char kLoop[] = "(() => { let s = 0; for (let i = 0; i < 100000000; i++) s = (s + i) | 0; return s; })()";
// The sum of 0 .. 10^8 - 1 wrapped to 32 bits, as the loop computes it.
constexpr int kExpected = (int)(unsigned)(4999999950000000ull & 0xFFFFFFFFull);

bool RunLoop(JSContext* cx) {
  JSValue v = JS_Eval(cx, kLoop, sizeof kLoop - 1, "<bench>", JS_EVAL_TYPE_GLOBAL);
  int32_t sum = 0;
  bool ok = !JS_IsException(v) && JS_ToInt32(cx, &sum, v) == 0 && sum == kExpected;
  JS_FreeValue(cx, v);
  return ok;
}

}  // namespace

int main() {
  bool failed = false;
  vorn::ShellError error;
  vorn::ShellRuntime* shell = vorn::ShellRuntime::New(nullptr, &error, nullptr);
  if (!shell) {
    std::fprintf(stderr, "benchmark FAILED: %s\n", error.text ? error.text : "no runtime");
    return 1;
  }
  JSContext* ours = shell->impl->context;
  JSRuntime* bare_rt = JS_NewRuntime();
  JSContext* peer = JS_NewContext(bare_rt);
  auto none = [] {};
  // Outside any call scope, as module code runs: the 10 s limit is far off.
  auto ours_run = [&] {
    vorn::shell::HostEntry entry(shell->impl);
    return RunLoop(ours);
  };
  ours_run();
  RunLoop(peer);
  double peer_s = BenchMedianSeconds(
      5, none, [&] { return RunLoop(peer); }, &failed);
  double ours_s = BenchMedianSeconds(5, none, ours_run, &failed);
  std::printf("10^8-iteration loop, median of 5\n");
  std::printf("  with the watchdog (ours)   %.3f s\n", ours_s);
  std::printf("  bare engine (peer)         %.3f s\n", peer_s);
  std::printf("  ratio ours / peer          %.3f\n", peer_s > 0 ? ours_s / peer_s : 0.0);
  JS_FreeContext(peer);
  JS_FreeRuntime(bare_rt);
  shell->Release();
  return failed ? 1 : 0;
}
