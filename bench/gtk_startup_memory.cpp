// Memory after start under a virtual X server: the file manager started with an empty data folder
// until its first presented frame, beside GTK's own widget gallery (gtk3-widget-factory) and demo
// (gtk3-demo) until their windows are mapped. A second later (threads started, first paints done)
// each program's resident set (RSS) and proportional set (PSS, shared pages split among the
// processes that map them) are read from /proc/PID/smaps_rollup, and whether the software GL
// driver and WebKit are mapped from /proc/PID/maps. Every program starts as a user starts the
// first GTK program on a display, on a private Xvfb: GDK's GL as GDK chooses (the test harness's
// GDK_GL=disable is taken out of their environment), and without the note of GL's visuals that
// the first GTK program leaves on the root window, with which later ones skip setting up GLX. One
// more row shows the gallery with that note left in place (a GTK program started later in a
// session), for scale. The programs take turns;
// the figures are medians in MB, and the ratio is ours over the widget gallery's (RSS; PSS
// depends on what else runs). Usage: bench_gtk_startup_memory [program] [runs]; the program (empty: default) is the
// MorvaneFileManager of the build folder this benchmark was built in.
#include <sys/types.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "../tests/xvfb_server.h"
#include "bench_temp.h"
#include "startup_window.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kTimeoutMs = 30000;
constexpr int kSettleMs = 1000;

struct Sample {
  bool ok = false;
  double rssMb = 0, pssMb = 0;
  bool gl = false, webkit = false;
};

double RollupMb(const std::string& rollup, const char* key) {
  size_t at = rollup.find(std::string("\n") + key + ":");
  return at == std::string::npos ? 0 : atof(rollup.c_str() + at + strlen(key) + 2) / 1024.0;
}

Sample Read(pid_t pid) {
  Sample s;
  std::ifstream rollup("/proc/" + std::to_string(pid) + "/smaps_rollup");
  std::string text((std::istreambuf_iterator<char>(rollup)), std::istreambuf_iterator<char>());
  std::ifstream maps("/proc/" + std::to_string(pid) + "/maps");
  for (std::string line; std::getline(maps, line);) {
    if (line.find("swrast_dri") != std::string::npos || line.find("libLLVM") != std::string::npos) s.gl = true;
    if (line.find("libwebkit2gtk") != std::string::npos) s.webkit = true;
  }
  s.rssMb = RollupMb(text, "Rss");
  s.pssMb = RollupMb(text, "Pss");
  s.ok = s.rssMb > 0;
  return s;
}

// One start: the program's memory a settling second after its window is ready.
Sample MeasureOne(Display* dpy, const std::vector<std::string>& args, const char* title, bool frame, bool noted) {
  Sample s;
  if (!noted) {
    XDeleteProperty(dpy, DefaultRootWindow(dpy), XInternAtom(dpy, "GDK_VISUALS", False));
    XSync(dpy, False);
  }
  std::string home = BenchMakeTempDir("bench-memory");
  if (home.empty()) return s;
  std::vector<std::string> argv = args;
  if (frame) argv.push_back("-data-dir=" + home);
  Clock::time_point start = Clock::now();
  pid_t pid = startup_bench::Launch(argv, home);
  while (std::chrono::duration<double, std::milli>(Clock::now() - start).count() < kTimeoutMs) {
    if (startup_bench::WindowReady(dpy, title, frame)) {
      std::this_thread::sleep_for(std::chrono::milliseconds(kSettleMs));
      s = Read(pid);
      break;
    }
    usleep(1000);
  }
  startup_bench::Stop(pid);
  BenchRemoveTree(home);
  return s;
}

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v.empty() ? 0 : v[v.size() / 2];
}

struct Row {
  const char* what;
  std::vector<std::string> args;
  const char* title;
  bool frame;
  bool noted;  // started after one whose note of GL's visuals is kept
  std::vector<Sample> samples;
  double rss = 0, pss = 0;
};

bool Summarise(Row* row) {
  std::vector<double> rss, pss;
  bool gl = false, webkit = false;
  for (const Sample& s : row->samples) {
    if (!s.ok) continue;
    rss.push_back(s.rssMb);
    pss.push_back(s.pssMb);
    gl = gl || s.gl;
    webkit = webkit || s.webkit;
  }
  if (rss.empty()) {
    printf("%-22s failed (no window within %d ms)\n", row->what, kTimeoutMs);
    return false;
  }
  row->rss = Median(rss);
  row->pss = Median(pss);
  printf("%-22s RSS %6.1f MB  PSS %6.1f MB  (%zu runs; software GL driver %s, WebKit %s)\n", row->what, row->rss,
         row->pss, rss.size(), gl ? "mapped" : "not mapped", webkit ? "mapped" : "not mapped");
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  std::string program = argc > 1 && argv[1][0] ? argv[1] : std::string(MVX_BINARY_DIR) + "/MorvaneFileManager";
  int runs = argc > 2 ? std::max(1, atoi(argv[2])) : 5;
  XvfbServer server;
  if (!XvfbServer::Available() || !server.Start(1600, 1000)) {
    fprintf(stderr, "Xvfb did not start\n");
    return 1;
  }
  setenv("DISPLAY", server.Display().c_str(), 1);
  startup_bench::QuietEnvironment();
  Display* dpy = startup_bench::OpenDisplay();
  if (!dpy) return 1;
  std::vector<Row> rows = {
      {"file manager", {program}, "Morvane File Manager", true, false, {}},
      {"gtk3-widget-factory", {"/usr/bin/gtk3-widget-factory"}, "gtk3-widget-factory", false, false, {}},
      {"gtk3-demo", {"/usr/bin/gtk3-demo"}, "Application Class", false, false, {}},
      {"factory, started later", {"/usr/bin/gtk3-widget-factory"}, "gtk3-widget-factory", false, true, {}},
  };
  unsetenv("GDK_GL");
  for (int i = 0; i < runs; i++) {
    for (Row& row : rows) row.samples.push_back(MeasureOne(dpy, row.args, row.title, row.frame, row.noted));
  }
  XCloseDisplay(dpy);
  printf("memory %.1f s after the first frame, medians:\n", kSettleMs / 1000.0);
  bool ours = Summarise(&rows[0]), factory = Summarise(&rows[1]);
  for (size_t i = 2; i < rows.size(); i++) Summarise(&rows[i]);
  if (ours && factory) {
    printf("%-22s RSS %6.2fx    PSS %6.2fx\n", "ratio (ours/factory)", rows[0].rss / rows[1].rss,
           rows[0].pss / rows[1].pss);
  }
  if (ours && rows[3].rss > 0) {
    printf("%-22s RSS %6.2fx    PSS %6.2fx\n", "ours/factory later", rows[0].rss / rows[3].rss,
           rows[0].pss / rows[3].pss);
  }
  return 0;
}
