// Start-up time of the file manager under a virtual X server: from starting the program with an
// empty data folder to its first presented frame (the window's middle shows the light theme's
// background), beside the time GTK's own widget gallery, gtk3-widget-factory, takes to map its
// window. Each program runs several times; the figures are the minimum, median and maximum in
// milliseconds. Usage: bench_gtk_startup_frame [program] [runs]; the program (empty: default) is the
// MorvaneFileManager of the build folder this benchmark was built in.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "../tests/xvfb_server.h"
#include "bench_temp.h"
#include "startup_window.h"

namespace {

using Clock = std::chrono::steady_clock;

using startup_bench::Launch;
using startup_bench::Stop;
using startup_bench::WindowReady;

constexpr int kTimeoutMs = 30000;

// Milliseconds from the start of the program until its window is mapped (and, when frame is
// set, shows the theme background in its middle); -1 on timeout.
double TimeOne(Display* dpy, const std::vector<std::string>& args, const char* title, bool frame) {
  std::string home = BenchMakeTempDir("bench-start");
  if (home.empty()) return -1;
  std::vector<std::string> argv = args;
  if (frame) argv.push_back("-data-dir=" + home);
  Clock::time_point start = Clock::now();
  pid_t pid = Launch(argv, home);
  double ms = -1;
  while (true) {
    double elapsed = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    if (elapsed > kTimeoutMs) break;
    if (WindowReady(dpy, title, frame)) {
      ms = elapsed;
      break;
    }
    usleep(500);
  }
  Stop(pid);
  BenchRemoveTree(home);
  return ms;
}

void Report(const char* what, std::vector<double> ms) {
  std::sort(ms.begin(), ms.end());
  if (ms.empty() || ms.front() < 0) {
    printf("%-44s failed (no window within %d ms)\n", what, kTimeoutMs);
    return;
  }
  printf("%-44s median %7.1f ms  (min %7.1f, max %7.1f, %zu runs)\n", what, ms[ms.size() / 2], ms.front(), ms.back(),
         ms.size());
}

}  // namespace

int main(int argc, char** argv) {
  std::string program = argc > 1 && argv[1][0] ? argv[1] : std::string(MVX_BINARY_DIR) + "/MorvaneFileManager";
  int runs = argc > 2 ? std::max(1, atoi(argv[2])) : 5;
  XvfbServer server;
  if (!server.ShareOrStart(1600, 1000)) return 1;
  startup_bench::QuietEnvironment();
  Display* dpy = startup_bench::OpenDisplay();
  if (!dpy) return 1;
  std::vector<double> app, factory;
  for (int i = 0; i < runs; i++) {
    app.push_back(TimeOne(dpy, {program}, "Morvane File Manager", true));
    factory.push_back(TimeOne(dpy, {"/usr/bin/gtk3-widget-factory"}, "gtk3-widget-factory", false));
  }
  Report("file manager, start to first frame:", app);
  Report("gtk3-widget-factory, start to mapped window:", factory);
  XCloseDisplay(dpy);
  return 0;
}
