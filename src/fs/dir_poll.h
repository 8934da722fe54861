// Directory polling: change detection for folders watched by polling instead of by file-system
// events. The main window's folder watcher asks on each tick whether a folder changed; each
// folder's fingerprint is computed on a short-lived thread at most once every 3 seconds, and a
// fingerprint that differs from the previous one is reported once.
//
//   DirPollChanged (main thread, per tick) --PlatThreadRun--> DirPollWork --> DirFingerprint
//     --> under gDirPollMu: changed, next poll in 3 s (or frees a forgotten entry)
#pragma once

#include "vorn/base/func.h"
#include "vorn/base/str.h"
#include "vorn/base/types.h"

struct DirPollEntry {
  base::Str path;  // heap, NUL-terminated
  u64 fingerprint;
  bool hasFingerprint;
  bool running;       // a poll thread owns the entry now
  bool changed;       // a change not yet reported
  bool freeWhenDone;  // forgotten while its poll ran: the poll thread frees it
  double nextPoll;    // seconds of the kit clock
};

// The poll step for one folder (now: seconds of the kit clock); true exactly once after a
// change was detected. The first step only starts the poll that sets the baseline.
bool DirPollChanged(base::Str path, double now);
void DirPollForget(base::Str path);
void DirPollShutdown();
// FNV-1a 64 of the name's bytes, then a's and b's eight bytes each, least significant first.
u64 DirEntryHash(base::Str name, u64 a, u64 b);
// The body of a poll thread.
void DirPollWork(DirPollEntry* entry);

// How poll threads are started: base::PlatThreadRun unless replaced (null restores it).
// Returns the previous starter. Lets a test hold a poll back or count the polls started.
using DirPollThreadStarter = bool (*)(base::Func0 fn);
DirPollThreadStarter DirPollSetThreadStarter(DirPollThreadStarter start);
