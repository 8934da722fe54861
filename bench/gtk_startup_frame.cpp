// Start-up time of the file manager under a virtual X server: from starting the program with an
// empty data folder to its first presented frame (the window's middle shows the light theme's
// background), beside the time GTK's own widget gallery, gtk3-widget-factory, takes to map its
// window. Each program runs several times; the figures are the minimum, median and maximum in
// milliseconds. Usage: bench_gtk_startup_frame [program] [runs]; the program (empty: default) is the
// MorvaneFileManager of the build folder this benchmark was built in.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "../tests/xvfb_server.h"
#include "bench_temp.h"

namespace {

using Clock = std::chrono::steady_clock;

// A frame was presented when the middle of the window shows this colour: the light theme's
// background. GTK's own window background, shown before the program paints, is a different grey.
constexpr unsigned long kThemeBackground = 0xFFFFFF;
constexpr int kTimeoutMs = 30000;

bool MiddleIsThemeBackground(Display* dpy, Window w, const XWindowAttributes& attrs) {
  XImage* img = XGetImage(dpy, w, attrs.width / 2, attrs.height / 2, 1, 1, AllPlanes, ZPixmap);
  if (!img) return false;
  unsigned long pixel = XGetPixel(img, 0, 0) & 0xFFFFFF;
  XDestroyImage(img);
  return pixel == kThemeBackground;
}

// True when a top-level window with that title is mapped and, when frame is set, shows the theme
// background in its middle. Without a window manager the program's windows are children of the
// root; a program may also have unmapped windows of the same title (GDK's leader window).
bool WindowReady(Display* dpy, const char* title, bool frame) {
  Window root = DefaultRootWindow(dpy), parent = 0, *children = nullptr;
  unsigned count = 0;
  if (!XQueryTree(dpy, root, &root, &parent, &children, &count)) return false;
  bool ready = false;
  for (unsigned i = 0; i < count && !ready; i++) {
    char* name = nullptr;
    bool match = XFetchName(dpy, children[i], &name) && name && std::string(name) == title;
    if (name) XFree(name);
    XWindowAttributes attrs;
    if (!match || !XGetWindowAttributes(dpy, children[i], &attrs) || attrs.map_state != IsViewable) continue;
    ready = !frame || MiddleIsThemeBackground(dpy, children[i], attrs);
  }
  if (children) XFree(children);
  return ready;
}

pid_t Launch(const std::vector<std::string>& args, const std::string& home) {
  pid_t pid = fork();
  if (pid == 0) {
    setenv("HOME", home.c_str(), 1);
    setenv("XDG_DATA_HOME", (home + "/data").c_str(), 1);
    std::vector<char*> argv;
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    int devnull = open("/dev/null", O_WRONLY);
    if (devnull >= 0) {
      dup2(devnull, 1);
      dup2(devnull, 2);
    }
    execv(argv[0], argv.data());
    _exit(127);
  }
  return pid;
}

void Stop(pid_t pid) {
  if (pid <= 0) return;
  kill(pid, SIGTERM);
  for (int i = 0; i < 200; i++) {
    if (waitpid(pid, nullptr, WNOHANG) == pid) return;
    usleep(10000);
  }
  kill(pid, SIGKILL);
  waitpid(pid, nullptr, 0);
}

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
  setenv("NO_AT_BRIDGE", "1", 1);                             // no accessibility bus to look for
  setenv("MVX_UPDATE_SITE", "https://127.0.0.1:9/", 1);       // the update check never reaches the product's site
  setenv("MVX_STOCKS_CHART_SITE", "https://127.0.0.1:9", 1);  // nor do the stock quotes
  setenv("MVX_STOCKS_SYMBOLS_SITE", "https://127.0.0.1:9", 1);
  Display* dpy = XOpenDisplay(nullptr);
  if (!dpy) {
    fprintf(stderr, "cannot open the X display\n");
    return 1;
  }
  // A window that goes away between two requests is an X error; it only means "not ready".
  XSetErrorHandler([](Display*, XErrorEvent*) { return 0; });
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
