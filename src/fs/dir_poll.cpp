// Directory polling: one entry per polled folder, fingerprinted on a detached thread. Invariants
// under gDirPollMu: at most one poll thread owns an entry (running); an entry is either in
// gDirPolls or, forgotten while its poll ran, owned by that thread alone, which frees it.
#include "fs/dir_poll.h"

#include <stdlib.h>

#include "base/str_util.h"
#include "fs/dir_fingerprint.h"
#include "vorn/base/exec.h"
#include "vorn/base/hash.h"
#include "vorn/base/kit_clock.h"
#include "vorn/base/platform.h"
#include "vorn/base/vec.h"

namespace {

constexpr double kDirPollInterval = 3.0;  // seconds between the end of a poll and the next start

// Never destroyed: a detached poll thread may still take the lock while the process exits.
base::Mutex& gDirPollMu = *new base::Mutex();
base::Vec<DirPollEntry*>& gDirPolls = *new base::Vec<DirPollEntry*>();
DirPollThreadStarter gDirPollStart = &base::PlatThreadRun;

struct DirPollLock {
  DirPollLock() { gDirPollMu.Lock(); }
  ~DirPollLock() { gDirPollMu.Unlock(); }
};

void DirPollEntryFree(DirPollEntry* e) {
  base::StrFree(e->path);
  free(e);
}

int DirPollFindLocked(base::Str path) {
  for (int i = 0; i < gDirPolls.len; i++) {
    if (str::Eq(gDirPolls[i]->path, path)) return i;
  }
  return -1;
}

DirPollEntry* DirPollFindOrAddLocked(base::Str path) {
  int i = DirPollFindLocked(path);
  if (i >= 0) return gDirPolls[i];
  DirPollEntry* e = (DirPollEntry*)calloc(1, sizeof(DirPollEntry));
  if (!e) return nullptr;
  e->path = base::StrDup(path);
  if (!e->path.s || !gDirPolls.Append(e)) {
    DirPollEntryFree(e);
    return nullptr;
  }
  return e;
}

// Leaves a running entry to its poll thread; frees any other.
void DirPollReleaseLocked(DirPollEntry* e) {
  if (e->running) {
    e->freeWhenDone = true;
  } else {
    DirPollEntryFree(e);
  }
}

}  // namespace

u64 DirEntryHash(base::Str name, u64 a, u64 b) {
  uint8 bytes[16];
  for (int i = 0; i < 8; i++) {
    bytes[i] = (uint8)(a >> (8 * i));
    bytes[8 + i] = (uint8)(b >> (8 * i));
  }
  u64 h = base::Fnv1a64(base::kFnv64Offset, name.s, name.len > 0 ? (size_t)name.len : 0);
  return base::Fnv1a64(h, bytes, sizeof bytes);
}

bool DirPollChanged(base::Str path, double now) {
  DirPollEntry* start = nullptr;
  DirPollThreadStarter starter = nullptr;
  bool answer = false;
  {
    DirPollLock lock;
    DirPollEntry* e = DirPollFindOrAddLocked(path);
    if (!e) return false;
    starter = gDirPollStart;
    answer = e->changed;
    e->changed = false;
    if (!e->running && now >= e->nextPoll) {
      e->running = true;
      start = e;
    }
  }
  if (start && !starter(base::MakeFunc0(&DirPollWork, start))) {
    DirPollLock lock;
    start->running = false;
    start->nextPoll = now + kDirPollInterval;
    // Forgotten between the unlock and here: nobody else will free it.
    if (start->freeWhenDone) DirPollEntryFree(start);
  }
  return answer;
}

void DirPollWork(DirPollEntry* entry) {
  bool ok = false;
  u64 fingerprint = DirFingerprint(entry->path, &ok);
  bool freeIt;
  {
    DirPollLock lock;
    if (ok) {
      if (entry->hasFingerprint && entry->fingerprint != fingerprint) entry->changed = true;
      entry->fingerprint = fingerprint;
      entry->hasFingerprint = true;
    }
    entry->running = false;
    entry->nextPoll = vorn::TimeNow() + kDirPollInterval;
    freeIt = entry->freeWhenDone;
  }
  if (freeIt) DirPollEntryFree(entry);
}

void DirPollForget(base::Str path) {
  DirPollLock lock;
  int i = DirPollFindLocked(path);
  if (i < 0) return;
  DirPollEntry* e = gDirPolls[i];
  gDirPolls.RemoveAt(i);
  DirPollReleaseLocked(e);
}

void DirPollShutdown() {
  DirPollLock lock;
  for (DirPollEntry* e : gDirPolls) DirPollReleaseLocked(e);
  gDirPolls.Free();
}

DirPollThreadStarter DirPollSetThreadStarter(DirPollThreadStarter start) {
  DirPollLock lock;
  DirPollThreadStarter old = gDirPollStart;
  gDirPollStart = start ? start : &base::PlatThreadRun;
  return old;
}
