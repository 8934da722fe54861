// A window manager on a test's private X server, for the real-window tests that need one (bare
// Xvfb ignores a request to maximize). Start returns only once the manager answers requests
// through its event loop (a switch to the second desktop and back, each seen on the root
// window): a window mapped while it still starts could wait on it for good. The deadline is
// made for a loaded machine; the process ends with the record.
#pragma once

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>

struct OpenboxWm {
  std::string display;  // ":N"
  pid_t pid = -1;

  static bool Installed() { return access("/usr/bin/openbox", X_OK) == 0; }
  bool Start(const std::string& onDisplay) {
    display = onDisplay;
    pid = fork();
    if (pid == 0) {
      setenv("DISPLAY", display.c_str(), 1);
      FILE* devnull = fopen("/dev/null", "w");
      if (devnull) {
        dup2(fileno(devnull), 1);
        dup2(fileno(devnull), 2);
      }
      execl("/usr/bin/openbox", "openbox", "--sm-disable", (char*)nullptr);
      _exit(127);
    }
    if (pid < 0) return false;
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    return Until("xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'", "", deadline) &&
           Until("xprop -root _NET_CURRENT_DESKTOP 2>/dev/null | grep -q '= 1$'", "set_desktop 1", deadline) &&
           Until("xprop -root _NET_CURRENT_DESKTOP 2>/dev/null | grep -q '= 0$'", "set_desktop 0", deadline);
  }
  // Polls the check until it passes, sending the xdotool request (when given) first and again
  // every second; false at the deadline.
  bool Until(const std::string& check, const std::string& request, std::chrono::steady_clock::time_point deadline) {
    std::string env = "DISPLAY=" + display + " ";
    auto sent = std::chrono::steady_clock::time_point{};
    while (std::chrono::steady_clock::now() < deadline) {
      if (!request.empty() && std::chrono::steady_clock::now() - sent >= std::chrono::seconds(1)) {
        std::system((env + "timeout 30 xdotool " + request + " >/dev/null 2>&1").c_str());
        sent = std::chrono::steady_clock::now();
      }
      if (std::system((env + check).c_str()) == 0) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return false;
  }
  ~OpenboxWm() {
    if (pid <= 0) return;
    kill(pid, SIGTERM);
    waitpid(pid, nullptr, 0);
  }
};
