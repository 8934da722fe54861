// The table of directory watches: registration, coalesced signalling and main-thread delivery.
// Invariants under gDirWatchLock: ids are unique and never 0; an entry's signaled mark is set
// exactly while one delivery for it is queued. The lock is never held while calling onChange,
// while opening or closing a platform source, or while posting.
#include "vorn/base/dir_watch.h"

#include "vorn/base/exec.h"
#include "vorn/base/platform.h"
#include "vorn/base/vec.h"

namespace vorn {
namespace {

struct DirWatchEntry {
  int id;
  base::Func0 onChange;
  DirWatchPlat* plat;
  uint8 signaled;
  uint8 ended;
};

// Never destroyed: the watch thread may signal while the process exits.
base::Mutex& gDirWatchLock = *new base::Mutex();
base::Vec<DirWatchEntry>& gDirWatches = *new base::Vec<DirWatchEntry>();
int gDirWatchNext = 1;

constexpr int kDirWatchMaxPath = 1024;  // paths of this many bytes or more are refused

struct DirWatchLockScope {
  DirWatchLockScope() { gDirWatchLock.Lock(); }
  ~DirWatchLockScope() { gDirWatchLock.Unlock(); }
};

int DirWatchFindLocked(int id) {
  for (int i = 0; i < gDirWatches.len; i++) {
    if (gDirWatches[i].id == id) return i;
  }
  return -1;
}

// Returns the new id, or 0 when the table cannot grow.
int DirWatchRegister(base::Func0 onChange) {
  DirWatchLockScope lock;
  int id = gDirWatchNext;
  gDirWatchNext = gDirWatchNext == 0x7fffffff ? 1 : gDirWatchNext + 1;
  if (!gDirWatches.Append(DirWatchEntry{id, onChange, nullptr, 0, 0})) return 0;
  return id;
}

// A delivery the queue could not keep must not leave the mark set, or the watch would never
// deliver again.
void DirWatchDeliveryDropped(void* idWord) {
  DirWatchLockScope lock;
  int i = DirWatchFindLocked((int)(intptr_t)idWord);
  if (i >= 0) gDirWatches[i].signaled = 0;
}

int DirWatchFail(DirWatchError code, DirWatchError* err) {
  if (err) *err = code;
  return 0;
}

}  // namespace

int DirWatchStart(base::Str path, base::Func0 onChange, bool create, DirWatchError* err) {
  if (err) *err = 0;
  if (path.len < 1 || path.len >= kDirWatchMaxPath) return DirWatchFail(2, err);
  int id = DirWatchRegister(onChange);
  DirWatchError code = 0;
  char zpath[kDirWatchMaxPath];
  base::StrCopyCapped(zpath, sizeof zpath, path);
  DirWatchPlat* plat = id ? DirWatchPlatOpen(id, zpath, create, &code) : nullptr;
  {
    DirWatchLockScope lock;
    int i = id ? DirWatchFindLocked(id) : -1;
    if (i >= 0 && plat) {
      gDirWatches[i].plat = plat;
      return id;
    }
    if (i >= 0) gDirWatches.RemoveAt(i);
  }
  if (plat) DirWatchPlatClose(plat);
  return DirWatchFail(code ? code : 2, err);
}

void DirWatchStop(int id) {
  if (id == 0) return;
  DirWatchPlat* plat = nullptr;
  {
    DirWatchLockScope lock;
    int i = DirWatchFindLocked(id);
    if (i < 0) return;
    plat = gDirWatches[i].plat;
    gDirWatches.RemoveAt(i);
  }
  if (plat) DirWatchPlatClose(plat);
}

const char* DirWatchErrorName(DirWatchError err) {
  switch (err) {
    case 0:
      return "no error";
    case 1:
      return "not supported on this platform";
    case 2:
      return "the folder could not be watched";
    case 3:
      return "the file watch limit was reached";
    default:
      return "unknown error";
  }
}

int DirWatchAdd(base::Func0 onChange) { return DirWatchRegister(onChange); }

void DirWatchSignal(int id) {
  {
    DirWatchLockScope lock;
    int i = DirWatchFindLocked(id);
    if (i < 0 || gDirWatches[i].signaled) return;
    gDirWatches[i].signaled = 1;
  }
  PostMainTask(MainTask{base::MakeFunc0Word(&DirWatchDeliver, id), base::MakeFunc0Word(&DirWatchDeliveryDropped, id)});
}

void DirWatchEnded(int id) {
  DirWatchLockScope lock;
  int i = DirWatchFindLocked(id);
  if (i >= 0) gDirWatches[i].ended = 1;
}

int DirWatchCount() {
  DirWatchLockScope lock;
  int n = 0;
  for (const DirWatchEntry& e : gDirWatches) n += e.ended ? 0 : 1;
  return n;
}

void DirWatchDeliver(void* idWord) {
  base::Func0 onChange;
  {
    DirWatchLockScope lock;
    int i = DirWatchFindLocked((int)(intptr_t)idWord);
    if (i < 0) return;
    gDirWatches[i].signaled = 0;
    onChange = gDirWatches[i].onChange;
  }
  onChange.Call();
}

}  // namespace vorn
