// One sample of the processes and connections places' back ends, beside the system's tools that
// read the same tables:
//
//   bench_places_sampling processes [COUNT]   at least COUNT processes (default 1,000; children
//                                             are started to make up the difference): one sample
//                                             of the proc tree beside ps -eo pid,ppid,rss,time,comm
//   bench_places_sampling sockets [COUNT]     COUNT sockets of this process on 127.0.0.1 (default
//                                             10,000: connected pairs): one sample of the socket
//                                             tables and their owners beside ss -tanp
//
// Each prints the medians of seven runs of both, taken in turns, and their ratios: of the wall-clock
// time, and of the processor time (this thread's for ours, the child's for the tool), which a busy
// machine disturbs less. The tools run without a shell between. Only 127.0.0.1 is used.
#include <arpa/inet.h>
#include <dirent.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "bench_timing.h"
#include "places/connections.h"
#include "places/processes/processes.h"

extern char** environ;

namespace {

constexpr int kRuns = 7;

// Wall-clock and processor time of one run, in milliseconds.
struct Timing {
  double wallMs = 0, cpuMs = 0;
};

double ThreadCpuMs() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return (double)t.tv_sec * 1e3 + (double)t.tv_nsec / 1e6;
}

// A run of ours on this thread.
Timing TimeOurs(const std::function<void()>& run) {
  double cpu = ThreadCpuMs();
  auto start = std::chrono::steady_clock::now();
  run();
  Timing t;
  t.wallMs = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
  t.cpuMs = ThreadCpuMs() - cpu;
  return t;
}

// A run of the peer tool itself (no shell between) with its output thrown away; its processor
// time is what the kernel counted for the child. Negative times when it failed.
Timing TimeTool(const std::vector<const char*>& args) {
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  std::vector<char*> argv;
  for (const char* a : args) argv.push_back(const_cast<char*>(a));
  argv.push_back(nullptr);
  auto start = std::chrono::steady_clock::now();
  pid_t pid = 0;
  int status = 0;
  rusage usage{};
  bool ok = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ) == 0 &&
            wait4(pid, &status, 0, &usage) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0;
  posix_spawn_file_actions_destroy(&actions);
  Timing t;
  t.wallMs = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
  t.cpuMs = (double)(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1e3 +
            (double)(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e3;
  if (!ok) {
    t.wallMs = t.cpuMs = -1;
  }
  return t;
}

// The medians of kRuns runs of ours and of the peer's, taken in turns so that a busy moment of the
// machine falls on both alike.
struct Comparison {
  double oursWall = 0, oursCpu = 0, peerWall = 0, peerCpu = 0;
  bool peerFailed = false;
};

Comparison Compare(const std::function<void()>& ours, const std::vector<const char*>& peer) {
  std::vector<double> oursWall, oursCpu, peerWall, peerCpu;
  Comparison c;
  for (int i = 0; i < kRuns; i++) {
    Timing a = TimeOurs(ours);
    Timing b = TimeTool(peer);
    c.peerFailed = c.peerFailed || b.wallMs < 0;
    oursWall.push_back(a.wallMs), oursCpu.push_back(a.cpuMs);
    peerWall.push_back(b.wallMs), peerCpu.push_back(b.cpuMs);
  }
  c.oursWall = BenchMedian(oursWall), c.oursCpu = BenchMedian(oursCpu);
  c.peerWall = BenchMedian(peerWall), c.peerCpu = BenchMedian(peerCpu);
  return c;
}

void Report(const char* what, int count, const Comparison& c, const char* peer) {
  std::printf(
      "%-10s %6d  sampler %8.2f ms (processor %7.2f)   %s %8.2f ms (processor %7.2f)   ratio %.2fx (processor %.2fx)\n",
      what, count, c.oursWall, c.oursCpu, peer, c.peerWall, c.peerCpu, c.peerWall > 0 ? c.oursWall / c.peerWall : 0.0,
      c.peerCpu > 0 ? c.oursCpu / c.peerCpu : 0.0);
}

int CountProcesses() {
  int n = 0;
  DIR* d = opendir("/proc");
  if (!d) return 0;
  while (dirent* e = readdir(d)) n += e->d_name[0] >= '1' && e->d_name[0] <= '9';
  closedir(d);
  return n;
}

int Processes(int want) {
  std::vector<pid_t> children;
  const char* argv[] = {"/bin/sleep", "600", nullptr};
  // Processes of other programs come and go while it runs: a few more are started than asked for,
  // so that the sample still reads the count asked for when some ended meanwhile.
  const int margin = want / 32 + 8;
  while (CountProcesses() < want + margin) {
    pid_t pid = 0;
    if (posix_spawn(&pid, "/bin/sleep", nullptr, nullptr, const_cast<char**>(argv), environ) != 0) break;
    children.push_back(pid);
  }
  int read = 0;
  Comparison c = Compare([&] { read = ProcessesSampleOnce(); }, {"ps", "-eo", "pid,ppid,rss,time,comm"});
  for (pid_t pid : children) kill(pid, SIGKILL);
  for (pid_t pid : children) waitpid(pid, nullptr, 0);
  if (read < want) {
    std::fprintf(stderr, "FAILED: the sample read %d processes, fewer than %d\n", read, want);
    return 1;
  }
  if (c.peerFailed) {
    std::fprintf(stderr, "FAILED: ps failed\n");
    return 1;
  }
  Report("processes", read, c, "ps");
  return 0;
}

int Sockets(int want) {
  rlimit limit{(rlim_t)want + 1024, (rlim_t)want + 1024};
  setrlimit(RLIMIT_NOFILE, &limit);
  int listener = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in at{};
  at.sin_family = AF_INET;
  at.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (listener < 0 || bind(listener, (sockaddr*)&at, sizeof at) != 0 || listen(listener, 4096) != 0) {
    std::fprintf(stderr, "FAILED: no listener on 127.0.0.1\n");
    return 1;
  }
  socklen_t len = sizeof at;
  getsockname(listener, (sockaddr*)&at, &len);
  std::vector<int> fds{listener};
  while ((int)fds.size() + 2 <= want) {
    int client = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (client < 0 || connect(client, (sockaddr*)&at, sizeof at) != 0) break;
    int server = accept4(listener, nullptr, nullptr, SOCK_CLOEXEC);
    if (server < 0) break;
    fds.push_back(client);
    fds.push_back(server);
  }
  int read = 0;
  Comparison c = Compare([&] { read = ConnectionsSampleOnce(); }, {"ss", "-tanp"});
  for (int fd : fds) close(fd);
  if (read < (int)fds.size()) {
    std::fprintf(stderr, "FAILED: the sample read %d sockets, fewer than the %d opened\n", read, (int)fds.size());
    return 1;
  }
  if (c.peerFailed) {
    std::fprintf(stderr, "FAILED: ss failed\n");
    return 1;
  }
  Report("sockets", read, c, "ss");
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  std::string mode = argc > 1 ? argv[1] : "";
  int count = argc > 2 ? std::atoi(argv[2]) : 0;
  if (mode == "processes") return Processes(count > 0 ? count : 1000);
  if (mode == "sockets") return Sockets(count > 0 ? count : 10000);
  std::fprintf(stderr, "usage: bench_places_sampling processes|sockets [COUNT]\n");
  return 2;
}
