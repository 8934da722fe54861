// The run-command engine on a chatty command: `seq` writing 100 MiB of 64-byte lines, from
// RunCommandStart until the engine has read its last byte and reaped the child, beside the same
// command piped into `cat > /dev/null` (a shell started and waited for here). The window's 100 ms
// tick runs on the main thread meanwhile, as in the program, moving the output into the panel.
// Printed beside the figure: the wait from the child's end to the tick that shows it in the panel,
// and the main thread's CPU time per tick. Best of three runs; every run must end with exit 0 and
// the panel's last line must be the command's last.
#include <signal.h>
#include <spawn.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <thread>

#include "app/windows.h"
#include "bench_temp.h"
#include "commands/run_command.h"
#include "settings/app_data.h"
#include "settings/settings.h"
#include "vorn/platform/headless/test_platform.h"
#include "window/app_view.h"
#include "window/file_list_pane.h"

extern char** environ;

namespace {

constexpr int kRuns = 3;
constexpr int kLines = 1638400;  // 100 MiB of 64-byte lines
constexpr int kTickMs = 100;
constexpr double kMaxRatio = 1.2;

using Clock = std::chrono::steady_clock;

double Ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

// The main thread's own CPU time: what a tick costs it, whatever else the machine runs.
double ThreadCpuMs() {
  timespec ts{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
  return ts.tv_sec * 1e3 + ts.tv_nsec / 1e6;
}

std::string Command() { return "seq -f '%063.0f' 1 " + std::to_string(kLines); }

// The peer: the shell runs the same command into cat; its wall time to the shell's exit.
double PeerOnce(bool* ok) {
  std::string line = Command() + " | cat > /dev/null";
  const char* argv[] = {"sh", "-c", line.c_str(), nullptr};
  auto start = Clock::now();
  pid_t pid = 0;
  if (posix_spawn(&pid, "/bin/sh", nullptr, nullptr, const_cast<char* const*>(argv), environ) != 0) {
    *ok = false;
    return 0;
  }
  int status = 0;
  while (waitpid(pid, &status, 0) < 0) {}
  *ok = *ok && WIFEXITED(status) && WEXITSTATUS(status) == 0;
  return Ms(Clock::now() - start);
}

struct EngineRun {
  double toReaped = 0;  // start to the child's end read and reaped
  double toPanel = 0;   // from there to the tick that marked the panel done
  double tickMs = 0;    // the main thread's time per tick, on average
  bool ok = false;
};

EngineRun EngineOnce(vorn::App* app, AppView* view, vorn::Window* w) {
  EngineRun r;
  vorn::Ctx ctx{app, w, nullptr, view->entity, 0};
  std::string command = Command();
  auto start = Clock::now();
  u64 id = RunCommandStart(view, &ctx, base::Str(command.c_str()), base::Str(), false);
  if (id == 0) return r;
  auto nextTick = start + std::chrono::milliseconds(kTickMs);
  Clock::time_point reaped{};
  double tickTotal = 0;
  int ticks = 0;
  RunCommandPanel* panel = RunPanelFind(view, id);
  while (!panel->done) {
    // Between ticks the main thread only watches for the child's end (a 1 ms poll, the
    // resolution of the figure).
    while (Clock::now() < nextTick) {
      if (reaped == Clock::time_point{} && !RunCommandRunning(id)) reaped = Clock::now();
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    double t0 = ThreadCpuMs();
    RunCommandsOnTick(view, &ctx, nullptr);
    tickTotal += ThreadCpuMs() - t0;
    ticks++;
    nextTick += std::chrono::milliseconds(kTickMs);
  }
  auto shown = Clock::now();
  if (reaped == Clock::time_point{}) reaped = shown;
  r.toReaped = Ms(reaped - start);
  r.toPanel = Ms(shown - reaped);
  r.tickMs = ticks ? tickTotal / ticks : 0;
  char last[80];
  snprintf(last, sizeof last, "%063d", kLines);
  r.ok = panel->exitCode == 0 && panel->error == 0 && panel->tail.size() >= 63 &&
         panel->tail.compare(panel->tail.size() - 63, 63, last) == 0;
  if (!r.ok)
    fprintf(stderr, "run: exit %d, error %d, tail \"%s\"\n", panel->exitCode, panel->error, panel->tail.c_str());
  RunPanelClose(view, id);
  return r;
}

}  // namespace

int main() {
  std::string root = BenchMakeTempDir("run-command-bench");
  if (root.empty()) return 1;
  setenv("HOME", root.c_str(), 1);
  mkdir((root + "/data").c_str(), 0700);
  mkdir((root + "/data/MorvaneFileManager").c_str(), 0700);
  gTestDataDir = base::StrDup(base::Str((root + "/data").c_str()));
  FavoritesInit();
  vorn::App* app = vorn::TestAppNew();
  vorn::Entity<AppView> e = vorn::EntityNew<AppView>(app);
  AppView* view = vorn::EntityGet(app, e);
  InitView(view);
  vorn::Window* w = OpenViewWindow(app, e.id, 1000, 640);
  if (!w || !AppGoPath(view, base::Str(root.c_str()))) {
    fprintf(stderr, "benchmark FAILED: cannot open the window\n");
    return 1;
  }

  EngineRun best;
  best.toReaped = 1e18;
  bool ok = true, peerOk = true;
  double peer = 1e18;
  for (int i = 0; i < kRuns; i++) {
    EngineRun r = EngineOnce(app, view, w);
    ok = ok && r.ok;
    if (r.toReaped < best.toReaped) best = r;
    peer = std::min(peer, PeerOnce(&peerOk));
  }
  double ratio = best.toReaped / peer;
  printf("run-command engine, 100 MiB of lines (best of %d)\n", kRuns);
  printf("  engine: start to last byte read and child reaped  %8.1f ms\n", best.toReaped);
  printf("  peer:   the same command | cat > /dev/null         %8.1f ms\n", peer);
  printf("  ratio                                              %8.2fx (at most %.1fx)\n", ratio, kMaxRatio);
  printf("  then to the panel's next tick                      %8.1f ms\n", best.toPanel);
  printf("  main thread's CPU per %d ms tick                  %8.2f ms\n", kTickMs, best.tickMs);
  int verdict = 0;
  if (!ok || !peerOk) {
    fprintf(stderr, "benchmark FAILED: a run did not end with exit 0 and the command's last line\n");
    verdict = 1;
  } else if (ratio > kMaxRatio) {
    fprintf(stderr, "benchmark FAILED: %.2fx is over %.1fx\n", ratio, kMaxRatio);
    verdict = 1;
  }
  RunCommandsShutdown();
  vorn::TestAppFree(app);
  std::string cmd = "rm -rf '" + root + "'";
  (void)!system(cmd.c_str());
  return verdict;
}
