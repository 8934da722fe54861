// The inotify source of directory watches: one inotify instance read by the "vorn.dirwatch"
// thread, one non-recursive inotify watch per watched folder. Invariants under gPlatLock: every
// open record is in gPlats; records of one folder share the kernel's watch descriptor, which is
// removed when the last of them closes; the event walk touches records only with the lock held,
// and closed records are freed on the watch thread after it let go of them.
#include <errno.h>
#include <limits.h>
#include <poll.h>
#include <stdlib.h>
#include <sys/eventfd.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

#include "vorn/base/dir_watch.h"
#include "vorn/base/dir_watch_internal.h"
#include "vorn/base/exec.h"
#include "vorn/base/platform.h"
#include "vorn/base/vec.h"

namespace vorn {

// The kernel reports by watch descriptor, so the record needs no path once the watch is added.
struct DirWatchPlat {
  int id;
  int wd;  // -1 once the kernel dropped the watch (the folder was deleted or unmounted)
};

namespace {

// What counts as a change of the folder or of one of its direct entries.
constexpr uint32_t kDirWatchEvents = IN_CREATE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO | IN_MODIFY | IN_ATTRIB |
                                     IN_CLOSE_WRITE | IN_DELETE_SELF | IN_MOVE_SELF;

base::Mutex& gPlatLock = *new base::Mutex();
base::Vec<DirWatchPlat*>& gPlats = *new base::Vec<DirWatchPlat*>();
base::Vec<DirWatchPlat*>& gFreeOnQueue = *new base::Vec<DirWatchPlat*>();
int gInotifyFd = -1;
int gWakeFd = -1;  // an eventfd that tells the watch thread to free closed records
DirWatchAddWatchFn gAddWatch = &inotify_add_watch;

struct PlatLockScope {
  PlatLockScope() { gPlatLock.Lock(); }
  ~PlatLockScope() { gPlatLock.Unlock(); }
};

bool WdSharedLocked(int wd) {
  for (DirWatchPlat* p : gPlats) {
    if (p->wd == wd) return true;
  }
  return false;
}

void RunFreeQueue() {
  uint64_t count;
  while (read(gWakeFd, &count, sizeof count) > 0) {}
  base::Vec<DirWatchPlat*> closed;
  {
    PlatLockScope lock;
    closed = static_cast<base::Vec<DirWatchPlat*>&&>(gFreeOnQueue);
  }
  for (DirWatchPlat* p : closed) DirWatchFreeOnQueue(p);
}

void ReadEvents() {
  // Aligned for inotify_event; room for many events with names of the longest length.
  alignas(struct inotify_event) char buf[64 * (sizeof(struct inotify_event) + NAME_MAX + 1)];
  for (;;) {
    ssize_t n = read(gInotifyFd, buf, sizeof buf);
    if (n > 0) {
      DirWatchCallback(buf, (int)n);
    } else if (n < 0 && errno == EINTR) {
      continue;
    } else {
      return;  // EAGAIN: drained
    }
  }
}

void DirWatchThreadMain() {
  base::PlatSetThreadName(base::Str("vorn.dirwatch"));
  struct pollfd fds[2] = {{gInotifyFd, POLLIN, 0}, {gWakeFd, POLLIN, 0}};
  for (;;) {
    if (poll(fds, 2, -1) < 0) continue;  // EINTR
    if (fds[0].revents) ReadEvents();
    if (fds[1].revents) RunFreeQueue();
  }
}

void AddUnique(base::Vec<int>& ids, int id) {
  for (int x : ids) {
    if (x == id) return;
  }
  ids.Append(id);
}

// The ids a record concerns, and the ids whose watch the kernel dropped.
void EventIdsLocked(const struct inotify_event* ev, base::Vec<int>& changed, base::Vec<int>& ended) {
  if (ev->mask & IN_Q_OVERFLOW) {
    for (DirWatchPlat* p : gPlats) AddUnique(changed, p->id);
    return;
  }
  for (DirWatchPlat* p : gPlats) {
    if (p->wd != ev->wd) continue;
    if (ev->mask & (IN_IGNORED | IN_UNMOUNT)) {
      if (ev->mask & IN_IGNORED) p->wd = -1;
      AddUnique(ended, p->id);
      AddUnique(changed, p->id);
    } else if (ev->mask & kDirWatchEvents) {
      AddUnique(changed, p->id);
    }
  }
}

int CodeForErrno(int e) { return e == ENOSPC || e == EMFILE ? 3 : 2; }

DirWatchPlat* PlatFail(DirWatchPlat* plat, DirWatchError code, DirWatchError* err) {
  free(plat);
  if (err) *err = code;
  return nullptr;
}

// Adds the kernel watch of the resolved path and the record to the walk; 0, or the error code.
DirWatchError PlatRegister(DirWatchPlat* plat, const char* resolved) {
  PlatLockScope lock;
  plat->wd = gAddWatch(gInotifyFd, resolved, kDirWatchEvents | IN_ONLYDIR);
  if (plat->wd < 0) return CodeForErrno(errno);
  if (gPlats.Append(plat)) return 0;
  if (!WdSharedLocked(plat->wd)) inotify_rm_watch(gInotifyFd, plat->wd);
  return 2;
}

}  // namespace

bool DirWatchQueue(DirWatchError* err) {
  PlatLockScope lock;
  if (gInotifyFd >= 0) return true;
  int fd = inotify_init1(IN_CLOEXEC | IN_NONBLOCK);
  if (fd < 0) {
    *err = CodeForErrno(errno);
    return false;
  }
  int wake = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
  gInotifyFd = fd;
  gWakeFd = wake;
  if (wake >= 0 && base::PlatThreadRun(base::MakeFunc0(&DirWatchThreadMain))) return true;
  if (wake >= 0) close(wake);
  close(fd);
  gInotifyFd = gWakeFd = -1;
  *err = 2;
  return false;
}

void DirWatchCallback(const char* events, int len) {
  base::Vec<int> changed, ended;
  {
    PlatLockScope lock;
    for (int at = 0; at + (int)sizeof(struct inotify_event) <= len;) {
      const struct inotify_event* ev = (const struct inotify_event*)(events + at);
      EventIdsLocked(ev, changed, ended);
      at += (int)sizeof(struct inotify_event) + (int)ev->len;
    }
  }
  for (int id : ended) DirWatchEnded(id);
  for (int id : changed) DirWatchSignal(id);
}

void DirWatchFreeOnQueue(DirWatchPlat* plat) { free(plat); }

DirWatchAddWatchFn DirWatchSetAddWatch(DirWatchAddWatchFn fn) {
  PlatLockScope lock;
  DirWatchAddWatchFn old = gAddWatch;
  gAddWatch = fn ? fn : &inotify_add_watch;
  return old;
}

DirWatchPlat* DirWatchPlatAllocPosix(const char* path, bool create, size_t size, DirWatchError* err) {
  if (create && mkdir(path, 0777) != 0 && errno != EEXIST) return PlatFail(nullptr, 2, err);
  void* plat = calloc(1, size);
  if (!plat) return PlatFail(nullptr, 2, err);
  return (DirWatchPlat*)plat;
}

DirWatchPlat* DirWatchPlatOpen(int id, const char* path, bool create, DirWatchError* err) {
  DirWatchPlat* plat = DirWatchPlatAllocPosix(path, create, sizeof(DirWatchPlat), err);
  if (!plat) return nullptr;
  char resolved[PATH_MAX];
  struct stat st;
  if (!base::PlatCanonicalPath(path, resolved, (int)sizeof resolved) || stat(resolved, &st) != 0 ||
      !S_ISDIR(st.st_mode)) {
    return PlatFail(plat, 2, err);
  }
  plat->id = id;
  DirWatchError code = 0;
  if (!DirWatchQueue(&code)) return PlatFail(plat, code, err);
  code = PlatRegister(plat, resolved);
  if (code) return PlatFail(plat, code, err);
  return plat;
}

void DirWatchPlatClose(DirWatchPlat* plat) {
  if (!plat) return;
  bool queued;
  {
    PlatLockScope lock;
    for (int i = 0; i < gPlats.len; i++) {
      if (gPlats[i] == plat) {
        gPlats.RemoveAt(i);
        break;
      }
    }
    if (plat->wd >= 0 && !WdSharedLocked(plat->wd)) inotify_rm_watch(gInotifyFd, plat->wd);
    queued = gFreeOnQueue.Append(plat);
  }
  if (!queued) {
    // Out of the walk already, so no event can reach it any more.
    DirWatchFreeOnQueue(plat);
    return;
  }
  uint64_t one = 1;
  if (write(gWakeFd, &one, sizeof one) < 0) {}  // a full counter wakes the thread as well
}

}  // namespace vorn
