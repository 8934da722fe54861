// The other programs the gtk tests talk to: a command run beside the kit's loop, and the small
// GTK peer program (peer/gtk_test_peer.cpp) with its output read line by line.
#pragma once

#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#include <glib.h>

#include "vorn/base/kit_clock.h"

namespace vorn {

inline const std::string kPeer = std::string(MVX_BINARY_DIR) + "/gtk_test_peer";

// A command run beside the loop (which must keep running while the command talks to the kit's
// windows), its output and exit status kept.
class Command {
 public:
  explicit Command(const std::string& cmd) {
    thread_ = std::thread([this, cmd] {
      std::string out;
      if (FILE* f = popen((cmd + " 2>/dev/null").c_str(), "r")) {
        char buf[4096];
        size_t n;
        while ((n = fread(buf, 1, sizeof buf, f)) > 0) out.append(buf, n);
        status_ = pclose(f);
      }
      out_ = out;
      done_ = true;
    });
  }
  ~Command() { thread_.join(); }
  bool Done() const { return done_; }
  // Pumps the main loop until the command ends (10 s at most); its output.
  std::string Wait() {
    double until = TimeNow() + 10;
    while (!done_ && TimeNow() < until) {
      while (g_main_context_iteration(nullptr, FALSE)) {}
      g_usleep(5000);
    }
    thread_.join();
    thread_ = std::thread([] {});
    return out_;
  }
  bool Ok() const { return done_ && status_ == 0; }

 private:
  std::thread thread_;
  std::atomic<bool> done_{false};
  int status_ = -1;
  std::string out_;
};

// The peer program, started with its arguments; its output read line by line.
class Peer {
 public:
  explicit Peer(std::vector<std::string> args) {
    args.insert(args.begin(), kPeer);
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    int fds[2];
    if (pipe(fds) != 0) return;
    pid_ = fork();
    if (pid_ == 0) {
      dup2(fds[1], 1);
      close(fds[0]);
      close(fds[1]);
      execv(kPeer.c_str(), argv.data());
      _exit(127);
    }
    close(fds[1]);
    fd_ = fds[0];
  }
  ~Peer() {
    if (pid_ > 0) {
      kill(pid_, SIGKILL);
      Wait();
    }
    if (fd_ >= 0) close(fd_);
  }
  // The next line with its line feed, waiting for it; empty at the end of the output.
  std::string Line() {
    std::string line;
    while (!TakeLine(&line) && Fill(-1)) {}
    if (line.empty() && !buf_.empty()) line.swap(buf_);  // a last line without its line feed
    return line;
  }
  // The next whole line when one has arrived; never waits, so the kit's loop can run between
  // looks while the peer is busy with the kit's windows.
  bool TryLine(std::string* line) {
    if (TakeLine(line)) return true;
    while (Fill(0)) {
      if (TakeLine(line)) return true;
    }
    return false;
  }
  std::string Rest() {
    std::string all;
    for (std::string l = Line(); !l.empty(); l = Line()) all += l;
    return all;
  }
  void Stop() { kill(pid_, SIGSTOP); }
  // The exit status (waiting for the end); -1 when it did not exit normally.
  int Wait() {
    int status = 0;
    if (pid_ <= 0 || waitpid(pid_, &status, 0) != pid_) return -1;
    pid_ = -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

 private:
  bool TakeLine(std::string* line) {
    size_t end = buf_.find('\n');
    if (end == std::string::npos) return false;
    *line = buf_.substr(0, end + 1);
    buf_.erase(0, end + 1);
    return true;
  }
  // Reads what the pipe holds, waiting up to timeoutMs (-1: until something comes); false at the
  // end of the output or when nothing came in time.
  bool Fill(int timeoutMs) {
    if (fd_ < 0) return false;
    pollfd p{fd_, POLLIN, 0};
    if (poll(&p, 1, timeoutMs) <= 0) return false;
    char chunk[8192];
    ssize_t n = read(fd_, chunk, sizeof chunk);
    if (n <= 0) return false;
    buf_.append(chunk, size_t(n));
    return true;
  }

  pid_t pid_ = -1;
  int fd_ = -1;
  std::string buf_;
};

}  // namespace vorn
