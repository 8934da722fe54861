#pragma once
// What the start-up benchmarks share: starting a program with a home folder of its own (its
// output thrown away), stopping it, and asking the X server whether its top-level window is
// mapped and, for the file manager, shows its first frame (the light theme's background in the
// middle of the window; GTK's own window background, shown before the program paints, is a
// different grey).

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <fcntl.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

namespace startup_bench {

constexpr unsigned long kThemeBackground = 0xFFFFFF;

inline bool MiddleIsThemeBackground(Display* dpy, Window w, const XWindowAttributes& attrs) {
  XImage* img = XGetImage(dpy, w, attrs.width / 2, attrs.height / 2, 1, 1, AllPlanes, ZPixmap);
  if (!img) return false;
  unsigned long pixel = XGetPixel(img, 0, 0) & 0xFFFFFF;
  XDestroyImage(img);
  return pixel == kThemeBackground;
}

// True when a top-level window with that title is mapped and, when frame is set, shows the theme
// background in its middle. Without a window manager the program's windows are children of the
// root; a program may also have unmapped windows of the same title (GDK's leader window).
inline bool WindowReady(Display* dpy, const char* title, bool frame) {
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

// Starts the program with HOME (and the data folder under it) at home; its output is dropped.
inline pid_t Launch(const std::vector<std::string>& args, const std::string& home) {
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

// Asks the program to end, then ends it when it has not within two seconds, and reaps it.
inline void Stop(pid_t pid) {
  if (pid <= 0) return;
  kill(pid, SIGTERM);
  for (int i = 0; i < 200; i++) {
    if (waitpid(pid, nullptr, WNOHANG) == pid) return;
    usleep(10000);
  }
  kill(pid, SIGKILL);
  waitpid(pid, nullptr, 0);
}

// The environment every started program gets: no accessibility bus to look for, and the file
// manager's network features pointed at a closed local port.
// The display DISPLAY names, with X errors ignored: a window that goes away between two requests
// only means "not ready". Null (and a message) when it cannot be opened.
inline Display* OpenDisplay() {
  Display* dpy = XOpenDisplay(nullptr);
  if (!dpy) {
    fprintf(stderr, "cannot open the X display\n");
    return nullptr;
  }
  XSetErrorHandler([](Display*, XErrorEvent*) { return 0; });
  return dpy;
}

inline void QuietEnvironment() {
  setenv("NO_AT_BRIDGE", "1", 1);
  setenv("MVX_UPDATE_SITE", "https://127.0.0.1:9/", 1);
  setenv("MVX_STOCKS_CHART_SITE", "https://127.0.0.1:9", 1);
  setenv("MVX_STOCKS_SYMBOLS_SITE", "https://127.0.0.1:9", 1);
}

}  // namespace startup_bench
