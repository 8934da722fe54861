// Preloaded into the program by the real-window transfer test, so a copy of a few hundred MiB
// lasts long enough to be seen: the kernel's whole-file clone is refused (the worker then copies
// piece by piece), and every copied or written piece of 64 KiB or more is followed by a pause
// that holds the pace near MVX_SLOW_COPY_MBPS (default 50) MB per second. Small writes (the X
// connection, the log) are left alone. And while the file MVX_SLOW_COPY_HOLD names exists, a copy
// that has moved MVX_SLOW_COPY_HOLD_FROM bytes or more waits before its next piece: a test sees
// the copy part-way for as long as it needs, however fast or loaded the machine. Likewise, while
// the file MVX_SLOW_SCAN_HOLD names exists, a folder whose path holds MVX_SLOW_SCAN_HOLD_AT,
// opened by any thread but the main one (the background scanner's workers), waits before it is
// read: a test sees a scan of a tree still running.
#define _GNU_SOURCE
#include <dirent.h>
#include <dlfcn.h>
#include <errno.h>
#include <linux/fs.h>
#include <stdarg.h>
#include <stdlib.h>
#include <string.h>
#include <sys/ioctl.h>
#include <sys/syscall.h>
#include <sys/types.h>
#include <time.h>
#include <unistd.h>

static const size_t kSlowFrom = 64 * 1024;
static long long gCopied = 0;  // bytes moved by copy_file_range in this process

static void HoldWhileAsked(void) {
  const char* hold = getenv("MVX_SLOW_COPY_HOLD");
  const char* from = getenv("MVX_SLOW_COPY_HOLD_FROM");
  if (!hold || !*hold || __atomic_load_n(&gCopied, __ATOMIC_RELAXED) < (from ? atoll(from) : 0)) return;
  struct timespec tick = {0, 20 * 1000 * 1000};
  while (access(hold, F_OK) == 0) nanosleep(&tick, NULL);
}

static void SlowPause(ssize_t bytes) {
  if (bytes < (ssize_t)kSlowFrom) return;
  const char* rate = getenv("MVX_SLOW_COPY_MBPS");
  long mbps = rate && atol(rate) > 0 ? atol(rate) : 50;
  long long ns = (long long)bytes * 1000LL / mbps;  // bytes / (mbps * 1e6) seconds
  struct timespec pause = {(time_t)(ns / 1000000000LL), (long)(ns % 1000000000LL)};
  while (nanosleep(&pause, &pause) != 0 && errno == EINTR) {}
}

int ioctl(int fd, unsigned long request, ...) {
  va_list ap;
  va_start(ap, request);
  void* arg = va_arg(ap, void*);
  va_end(ap);
  if (request == FICLONE) {
    errno = EOPNOTSUPP;
    return -1;
  }
  int (*real)(int, unsigned long, ...) = (int (*)(int, unsigned long, ...))dlsym(RTLD_NEXT, "ioctl");
  return real(fd, request, arg);
}

ssize_t copy_file_range(int in, off64_t* inOff, int out, off64_t* outOff, size_t len, unsigned int flags) {
  ssize_t (*real)(int, off64_t*, int, off64_t*, size_t, unsigned int) =
      (ssize_t(*)(int, off64_t*, int, off64_t*, size_t, unsigned int))dlsym(RTLD_NEXT, "copy_file_range");
  HoldWhileAsked();
  ssize_t n = real(in, inOff, out, outOff, len, flags);
  if (n > 0) __atomic_add_fetch(&gCopied, (long long)n, __ATOMIC_RELAXED);
  SlowPause(n);
  return n;
}

ssize_t write(int fd, const void* buf, size_t len) {
  ssize_t (*real)(int, const void*, size_t) = (ssize_t(*)(int, const void*, size_t))dlsym(RTLD_NEXT, "write");
  ssize_t n = real(fd, buf, len);
  SlowPause(n);
  return n;
}

ssize_t pwrite(int fd, const void* buf, size_t len, off_t offset) {
  ssize_t (*real)(int, const void*, size_t, off_t) =
      (ssize_t(*)(int, const void*, size_t, off_t))dlsym(RTLD_NEXT, "pwrite");
  ssize_t n = real(fd, buf, len, offset);
  SlowPause(n);
  return n;
}

DIR* opendir(const char* name) {
  DIR* (*real)(const char*) = (DIR * (*)(const char*)) dlsym(RTLD_NEXT, "opendir");
  const char* hold = getenv("MVX_SLOW_SCAN_HOLD");
  const char* at = getenv("MVX_SLOW_SCAN_HOLD_AT");
  if (hold && *hold && at && *at && name && strstr(name, at) && syscall(SYS_gettid) != getpid()) {
    struct timespec tick = {0, 20 * 1000 * 1000};
    while (access(hold, F_OK) == 0) nanosleep(&tick, NULL);
  }
  return real(name);
}
