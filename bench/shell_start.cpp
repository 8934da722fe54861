// Start-up of the vorn-shell command beside node's: `vorn-shell --help` beside `node -e 0`, and
// `vorn-shell check` of a sample application (the controls fixture) beside `node --check` of its
// entry module. Each pair runs in turn, ours then node, for every round after one unmeasured
// round each, so that a drift of the machine's speed moves both alike. The figures are whole
// processes timed from outside, from the fork to the reaped exit: the wall time, and the processor
// time (user and system) that the kernel accounts to the child, which a machine busy with other
// work inflates less. Printed: the median (min, max) of each, the ratio of the medians and the
// median of the pairs' ratios, and the shared libraries each program loads at start.
// Usage: bench_shell_start [program] [rounds]; the program (empty: default) is the vorn-shell of the
// build folder this benchmark was built in. Pin it (taskset -c 0,1) to measure on fewer cores.
#include <fcntl.h>
#include <sched.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "bench_temp.h"
#include "bench_timing.h"

namespace {

using Clock = std::chrono::steady_clock;

struct RunTime {
  double wall_ms = 0;
  double cpu_ms = 0;
  bool ok = false;
};

// Runs the command with its output thrown away, with HOME and the data folders in the scratch
// folder (check makes the application's data folder).
RunTime RunOnce(const std::vector<std::string>& args, const std::string& home) {
  RunTime run;
  Clock::time_point start = Clock::now();
  pid_t pid = fork();
  if (pid == 0) {
    setenv("HOME", home.c_str(), 1);
    setenv("XDG_DATA_HOME", (home + "/data").c_str(), 1);
    setenv("VORN_SHELL_HOME", (home + "/shell").c_str(), 1);
    std::vector<char*> argv;
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    int devnull = open("/dev/null", O_RDWR);
    if (devnull >= 0) {
      dup2(devnull, 0);
      dup2(devnull, 1);
      dup2(devnull, 2);
    }
    execvp(argv[0], argv.data());
    _exit(127);
  }
  if (pid < 0) return run;
  int status = 0;
  rusage usage{};
  if (wait4(pid, &status, 0, &usage) != pid) return run;
  run.wall_ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
  run.cpu_ms = (double)(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1e3 +
               (double)(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) * 1e-3;
  run.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
  return run;
}

// The shared libraries the program's loader maps at start (what ldd lists, the loader itself and
// the kernel's virtual library included); -1 when it could not be read.
int LibrariesAtStart(const std::string& program, const std::string& home) {
  BenchTempDir out("shell-start-libs");
  if (!out.ok()) return -1;
  std::string list = out.path + "/list";
  pid_t pid = fork();
  if (pid == 0) {
    setenv("HOME", home.c_str(), 1);
    setenv("LD_TRACE_LOADED_OBJECTS", "1", 1);
    int fd = open(list.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (fd >= 0) dup2(fd, 1);
    execlp(program.c_str(), program.c_str(), (char*)nullptr);
    _exit(127);
  }
  int status = 0;
  if (pid < 0 || waitpid(pid, &status, 0) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0) return -1;
  FILE* f = fopen(list.c_str(), "r");
  if (!f) return -1;
  int lines = 0;
  for (int c; (c = fgetc(f)) != EOF;)
    if (c == '\n') lines++;
  fclose(f);
  return lines;
}

struct Figures {
  std::vector<double> wall, cpu;
  bool failed = false;
};

void Summary(const char* what, const Figures& f) {
  if (f.failed || f.wall.empty()) {
    printf("  %-36s failed (a run did not exit with 0)\n", what);
    return;
  }
  std::vector<double> wall = f.wall, cpu = f.cpu;
  std::sort(wall.begin(), wall.end());
  std::sort(cpu.begin(), cpu.end());
  printf("  %-36s wall %6.1f ms (%6.1f, %6.1f)   cpu %6.1f ms (%6.1f, %6.1f)\n", what, BenchMedian(wall), wall.front(),
         wall.back(), BenchMedian(cpu), cpu.front(), cpu.back());
}

// Ratios ours/node: of the medians, and the median of each round's pair.
void Ratios(const Figures& ours, const Figures& peer) {
  if (ours.failed || peer.failed || ours.wall.empty() || ours.wall.size() != peer.wall.size()) return;
  std::vector<double> wall_pairs, cpu_pairs;
  for (size_t i = 0; i < ours.wall.size(); i++) {
    wall_pairs.push_back(ours.wall[i] / peer.wall[i]);
    if (peer.cpu[i] > 0) cpu_pairs.push_back(ours.cpu[i] / peer.cpu[i]);
  }
  printf("  %-36s wall %.2fx (pairs %.2fx)   cpu %.2fx (pairs %.2fx)\n", "ratio vorn-shell / node",
         BenchMedian(ours.wall) / BenchMedian(peer.wall), BenchMedian(wall_pairs),
         BenchMedian(ours.cpu) / BenchMedian(peer.cpu), BenchMedian(cpu_pairs));
}

void Compare(const char* title, const std::vector<std::string>& ours, const std::vector<std::string>& peer,
             const std::string& home, int rounds) {
  Figures a, b;
  // One unmeasured run each: the first start reads the programs and their libraries from disk.
  RunOnce(ours, home);
  RunOnce(peer, home);
  for (int i = 0; i < rounds; i++) {
    RunTime x = RunOnce(ours, home);
    RunTime y = RunOnce(peer, home);
    a.failed |= !x.ok;
    b.failed |= !y.ok;
    a.wall.push_back(x.wall_ms), a.cpu.push_back(x.cpu_ms);
    b.wall.push_back(y.wall_ms), b.cpu.push_back(y.cpu_ms);
  }
  printf("%s (median (min, max) of %d rounds)\n", title, rounds);
  std::string ours_line, peer_line;
  for (const std::string& w : ours) ours_line += (ours_line.empty() ? "" : " ") + w.substr(w.rfind('/') + 1);
  for (const std::string& w : peer) peer_line += (peer_line.empty() ? "" : " ") + w.substr(w.rfind('/') + 1);
  Summary(ours_line.c_str(), a);
  Summary(peer_line.c_str(), b);
  Ratios(a, b);
}

}  // namespace

int main(int argc, char** argv) {
  std::string program = argc > 1 && argv[1][0] ? argv[1] : std::string(MVX_BINARY_DIR) + "/vorn-shell";
  int rounds = argc > 2 ? std::max(1, atoi(argv[2])) : 21;
  std::string app = std::string(MVX_SOURCE_DIR) + "/tests/data/shell_apps/controls";
  BenchTempDir home("shell-start");
  if (!home.ok()) {
    fprintf(stderr, "cannot make a scratch folder\n");
    return 1;
  }
  if (access(program.c_str(), X_OK) != 0) {
    fprintf(stderr, "no program at %s (build the vorn-shell target)\n", program.c_str());
    return 1;
  }
  RunTime probe = RunOnce({"node", "-e", "0"}, home.path);
  if (!probe.ok) {
    fprintf(stderr, "node does not run (apt-get install nodejs)\n");
    return 1;
  }
  cpu_set_t cpus;
  int cores = sched_getaffinity(0, sizeof cpus, &cpus) == 0 ? CPU_COUNT(&cpus) : 0;
  printf("vorn-shell start beside node, on %d cores\n", cores);
  printf("  libraries at start: vorn-shell %d, node %d\n", LibrariesAtStart(program, home.path),
         LibrariesAtStart("node", home.path));
  Compare("--help beside node -e 0", {program, "--help"}, {"node", "-e", "0"}, home.path, rounds);
  Compare("check of the controls application beside node --check of its main.js", {program, "check", "-d", app},
          {"node", "--check", app + "/main.js"}, home.path, rounds);
  return 0;
}
