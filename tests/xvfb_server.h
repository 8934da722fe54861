// A private virtual X server for tests that open real windows: `Xvfb -displayfd` picks a free
// display number and writes it to a pipe once the server listens; Start returns once the server
// has answered a client's greeting. The server is killed and reaped when the object goes away.
// Tests skip (never fail) when Xvfb is missing.
#pragma once

#include <dlfcn.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>

#include "test_files.h"

class XvfbServer {
 public:
  static bool Available() { return access("/usr/bin/Xvfb", X_OK) == 0; }

  // Starts a server with one screen of the given size; false when it did not come up in time.
  // A server that ends by itself while starting is started once more (one ending right after it
  // gave its display number failed a test on a loaded machine); what a failed server printed goes
  // to stderr.
  bool Start(int width = 1280, int height = 800) {
    KeepGlOutOfLeakReports();
    for (int attempt = 0; attempt < 2; attempt++) {
      if (StartOnce(width, height)) return true;
      bool endedByItself = Reap();
      PrintLog();
      if (!endedByItself) return false;  // alive but silent past the deadline: no second wait
    }
    return false;
  }

 private:
  bool StartOnce(int width, int height) {
    display_.clear();
    if (log_ >= 0) close(log_);
    std::string logPath = TestTempRoot() + "/xvfb-log-XXXXXX";
    log_ = mkostemp(logPath.data(), O_CLOEXEC);
    if (log_ >= 0) unlink(logPath.c_str());  // read through the descriptor kept here
    int fds[2];
    if (pipe2(fds, O_CLOEXEC) != 0) return false;
    std::string screen = std::to_string(width) + "x" + std::to_string(height) + "x24";
    pid_ = fork();
    if (pid_ == 0) {
      // Output first: the log's descriptor may be 3, which the answer's descriptor then replaces.
      int devnull = open("/dev/null", O_WRONLY);
      if (devnull >= 0) dup2(devnull, 1);
      if (log_ >= 0) {
        dup2(log_, 2);
      } else if (devnull >= 0) {
        dup2(devnull, 2);
      }
      dup2(fds[1], 3);  // the only descriptor the server keeps open for its answer
      // -noreset: by default the server starts over (tearing down and rebuilding its screen and
      // keymap) whenever its last client leaves, as the readiness probe below and every short
      // helper program (xdotool, import) do; the test's programs must meet the server that was
      // found ready, not one in the middle of starting over on a loaded machine.
      // -r: no auto-repeat. A typing tool that a loaded machine holds up for more than the
      // repeat delay (660 ms) between a key's press and its release would otherwise type that
      // key again and again, and a typed name or command would no longer match.
      execl("/usr/bin/Xvfb", "Xvfb", "-displayfd", "3", "-screen", "0", screen.c_str(), "-nolisten", "tcp", "-noreset",
            "-r", (char*)nullptr);
      _exit(127);
    }
    close(fds[1]);
    if (pid_ < 0) {
      close(fds[0]);
      return false;
    }
    // One deadline for the whole answer, made for a loaded two-core machine: the server reads
    // its fonts and keymap before it writes its display number, which took over ten seconds
    // beside a full build.
    std::string number;
    pollfd p{fds[0], POLLIN, 0};
    char c = 0;
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    for (;;) {
      auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
      if (left.count() <= 0 || poll(&p, 1, int(left.count())) != 1 || read(fds[0], &c, 1) != 1 || c == '\n') break;
      number += c;
    }
    close(fds[0]);
    if (number.empty()) return false;
    display_ = ":" + number;
    return Answers("/tmp/.X11-unix/X" + number);
  }

  // Ends the server (when it still runs) and reaps it; true when it had already ended by itself.
  bool Reap() {
    if (pid_ <= 0) return false;
    int status = 0;
    bool ended = waitpid(pid_, &status, WNOHANG) == pid_;
    if (!ended) {
      kill(pid_, SIGTERM);
      waitpid(pid_, &status, 0);
    }
    pid_ = -1;
    return ended;
  }

  // The last lines the server wrote, for a start that failed.
  void PrintLog() const {
    if (log_ < 0) return;
    char text[4096];
    off_t size = lseek(log_, 0, SEEK_END);
    off_t from = size > (off_t)sizeof text - 1 ? size - (off_t)(sizeof text - 1) : 0;
    ssize_t n = pread(log_, text, sizeof text - 1, from);
    if (n <= 0) return;
    text[n] = 0;
    fprintf(stderr, "Xvfb did not come up; it wrote:\n%s\n", text);
  }

 public:
  const std::string& Display() const { return display_; }

  // GDK loads the GL driver at display open only to rank visuals for GL contexts, which the kit
  // never asks for (it draws with Cairo), so GDK is kept off GL. WebKit still loads it. Mesa's
  // software driver leaves an allocation behind, and it unloads the driver at display close, after
  // which the leak checker can only blame an unknown module that no suppression can name: the
  // driver is kept loaded for the life of the process so the report names it (and the suppression
  // list of the kit's text layer passes over it). Called by every test process that opens a display.
  static void KeepGlOutOfLeakReports() {
    setenv("GDK_GL", "disable", 1);
    static void* pinned = dlopen("/usr/lib/x86_64-linux-gnu/dri/swrast_dri.so", RTLD_NOW | RTLD_NODELETE);
    (void)pinned;
  }

  // A server for the GTK programs of a test run: started, DISPLAY pointing at it and no
  // accessibility bus looked for; null when it did not come up.
  static XvfbServer* StartForGtk(int width, int height) {
    XvfbServer* server = new XvfbServer();
    if (!server->Start(width, height)) {
      delete server;
      return nullptr;
    }
    setenv("DISPLAY", server->Display().c_str(), 1);
    setenv("NO_AT_BRIDGE", "1", 1);
    return server;
  }

  // The display DISPLAY names when it is set, else this server, started with DISPLAY pointing at
  // it; false, with a line on stderr, when there is neither.
  bool ShareOrStart(int width, int height) {
    KeepGlOutOfLeakReports();
    if (getenv("DISPLAY")) return true;
    if (!Start(width, height)) {
      fprintf(stderr, "no DISPLAY and Xvfb did not start\n");
      return false;
    }
    setenv("DISPLAY", Display().c_str(), 1);
    return true;
  }

  ~XvfbServer() {
    if (log_ >= 0) close(log_);
    if (pid_ <= 0) return;
    kill(pid_, SIGTERM);
    int status = 0;
    waitpid(pid_, &status, 0);
  }

 private:
  // The display number comes once the server listens; on a loaded machine a client may still
  // find its socket not yet accepting, or accepted but not yet answered, so the first client
  // must not be the test's: the server must greet a client (the X connection setup, without
  // authorisation, answered "success") before Start returns.
  static bool Answers(const std::string& socketPath) {
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    if (socketPath.size() >= sizeof(addr.sun_path)) return false;
    memcpy(addr.sun_path, socketPath.c_str(), socketPath.size() + 1);
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (std::chrono::steady_clock::now() < deadline) {
      int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
      if (fd < 0) return false;
      bool ok = connect(fd, (sockaddr*)&addr, sizeof addr) == 0 && Greets(fd, deadline);
      close(fd);
      if (ok) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return false;
  }

  // Sends the connection setup of X protocol 11.0 (little-endian, no authorisation) and reads the
  // first byte of the server's answer: 1 is success.
  static bool Greets(int fd, std::chrono::steady_clock::time_point deadline) {
    const unsigned char setup[12] = {'l', 0, 11, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    if (send(fd, setup, sizeof setup, MSG_NOSIGNAL) != (ssize_t)sizeof setup) return false;
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    pollfd p{fd, POLLIN, 0};
    unsigned char status = 0;
    return poll(&p, 1, std::max<int>(1, (int)left.count())) == 1 && read(fd, &status, 1) == 1 && status == 1;
  }

  pid_t pid_ = -1;
  int log_ = -1;  // the server's stderr, an unlinked temporary file
  std::string display_;
};
