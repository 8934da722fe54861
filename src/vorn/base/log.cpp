// The log's front: standard error, then the application's sink. Each line, with its added LF, is
// handed to the system in one write, so nothing waits in a user-space buffer (a crash loses no
// logged line). The sink is one atomic pointer, so a line logged on any thread sees either the
// old sink or the new one.
#include "vorn/base/log.h"

#include <sys/uio.h>
#include <unistd.h>
#include <atomic>
#include <cerrno>

namespace base {

namespace {

std::atomic<LogSink> gLogSink{nullptr};

}  // namespace

void LogWriteLine(int fd, Str line) {
  int n = line.s && line.len > 0 ? line.len : 0;
  bool addLf = n == 0 || line.s[n - 1] != '\n';
  char lf = '\n';
  iovec parts[2] = {{line.s, (size_t)n}, {&lf, addLf ? 1u : 0u}};
  int first = 0;
  while (first < 2) {
    ssize_t put = writev(fd, parts + first, 2 - first);
    if (put < 0 && errno == EINTR) continue;
    if (put <= 0) return;
    while (first < 2 && (size_t)put >= parts[first].iov_len) put -= (ssize_t)parts[first++].iov_len;
    if (first < 2) {
      parts[first].iov_base = (char*)parts[first].iov_base + put;
      parts[first].iov_len -= (size_t)put;
    }
  }
}

void log(Str line) {
  if (line.len < 0) line = Str();
  LogWriteLine(STDERR_FILENO, line);
  if (LogSink sink = gLogSink.load()) sink(line);
}

LogSink LogSetSink(LogSink sink) { return gLogSink.exchange(sink); }

}  // namespace base
