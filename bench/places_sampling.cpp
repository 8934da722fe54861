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
// Each prints the median of seven runs of both, and their ratio. Only 127.0.0.1 is used.
#include <arpa/inet.h>
#include <dirent.h>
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

#include "places/connections.h"
#include "places/processes.h"

extern char** environ;

namespace {

constexpr int kRuns = 7;

double MedianMs(const std::function<void()>& run) {
  std::vector<double> ms;
  for (int i = 0; i < kRuns; i++) {
    auto start = std::chrono::steady_clock::now();
    run();
    ms.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
  }
  std::sort(ms.begin(), ms.end());
  return ms[kRuns / 2];
}

int CountProcesses() {
  int n = 0;
  DIR* d = opendir("/proc");
  if (!d) return 0;
  while (dirent* e = readdir(d)) n += e->d_name[0] >= '1' && e->d_name[0] <= '9';
  closedir(d);
  return n;
}

void Report(const char* what, int count, double ours, const char* peer, double theirs) {
  std::printf("%-10s %6d  sampler %8.2f ms   %s %8.2f ms   ratio %.2fx\n", what, count, ours, peer, theirs,
              theirs > 0 ? ours / theirs : 0.0);
}

int Processes(int want) {
  std::vector<pid_t> children;
  const char* argv[] = {"/bin/sleep", "600", nullptr};
  while (CountProcesses() < want) {
    pid_t pid = 0;
    if (posix_spawn(&pid, "/bin/sleep", nullptr, nullptr, const_cast<char**>(argv), environ) != 0) break;
    children.push_back(pid);
  }
  int read = 0;
  double ours = MedianMs([&] { read = ProcessesSampleOnce(); });
  double theirs = MedianMs([] {
    if (std::system("ps -eo pid,ppid,rss,time,comm >/dev/null") != 0) std::fprintf(stderr, "ps failed\n");
  });
  for (pid_t pid : children) kill(pid, SIGKILL);
  for (pid_t pid : children) waitpid(pid, nullptr, 0);
  if (read < want) {
    std::fprintf(stderr, "FAILED: the sample read %d processes, fewer than %d\n", read, want);
    return 1;
  }
  Report("processes", read, ours, "ps", theirs);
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
  double ours = MedianMs([&] { read = ConnectionsSampleOnce(); });
  double theirs = MedianMs([] {
    if (std::system("ss -tanp >/dev/null") != 0) std::fprintf(stderr, "ss failed\n");
  });
  for (int fd : fds) close(fd);
  if (read < (int)fds.size()) {
    std::fprintf(stderr, "FAILED: the sample read %d sockets, fewer than the %d opened\n", read, (int)fds.size());
    return 1;
  }
  Report("sockets", read, ours, "ss", theirs);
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
