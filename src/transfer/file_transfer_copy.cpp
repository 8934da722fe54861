// The copy and move worker: decides where every source goes, walks folders into work items,
// gives a second item with the same destination a free name, asks about existing files, then
// copies or moves the items one by one through the file-system interface. Invariants: no file
// appears half-written under its final name (new files and replacements reach it only by a
// rename); a moved source is deleted only after its copy is complete and on the device, never
// when it changed meanwhile or is itself the copy's place (the same file through another
// mount), and a failed delete is reported, never retried; mu is never held across a file
// operation.

#include <errno.h>
#include <fcntl.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <new>

#include "base/file.h"
#include "base/str_util.h"
#include "base/temp_arena_scope.h"
#include "base/threads.h"
#include "file_list/file_list.h"
#include "file_list/path_names.h"
#include "fs/file_system.h"
#include "fs/fs_factory.h"
#include "fs/remote_path.h"
#include "transfer/file_transfer.h"
#include "transfer/local_files.h"
#include "vorn/base/fmt.h"
#include "vorn/base/log.h"

namespace {

constexpr int kCopyErrLen = 256;

// The state of one run of the worker.
struct CopyRun {
  FileTransfer* t = nullptr;
  bool move = false;
  bool caseSensitive = true;
  base::Vec<DestEntry> listing;  // of dest, sorted
  PlannedDsts planned{};         // taken: dest joined with every source's name
  SourceStatCache statCache{};
  PlannedDsts later{};  // Keep Both: the destinations of the items still to come
  bool laterBuilt = false;
  int filesBegun = 0;
  int files = 0;                      // file items of the run
  struct CopyPool* pool = nullptr;    // small local files copied side by side; null until needed
  bool poolRefused = false;           // one core, or the threads could not be started
  struct CopyAhead* ahead = nullptr;  // files copied while the walk goes on; null when none are
};

void CopyRunFree(CopyRun* run) {
  DestListingFree(&run->listing);
  PlannedFree(&run->planned);
  SourceStatCacheFree(&run->statCache);
  PlannedFree(&run->later);
}

// Read by the worker and the copier threads, set by a test between runs.
std::atomic<TransferCopyHook> gCopyHook{nullptr};

// Every file copy of the run goes through here, so the test seam sees each one.
bool CopyFileBytes(FileTransfer* t, base::Str src, base::Str dst, u64 size, u64 srcTime, FSProgressFn progress,
                   char* err, u32 flags) {
  if (TransferCopyHook hook = gCopyHook.load(std::memory_order_acquire)) hook(t, dst);
  return FsxCopyFile(src, dst, size, srcTime, progress, t, err, kCopyErrLen, flags);
}

void CopyLog(const char* format, base::Str a, base::Str b) {
  TempArenaScope scope;
  base::logf(format, a, b);
}

// Where a sorted path list holds path first, or where it would go; *count gets how many equal.
int CopyLowerBound(const base::Vec<base::Str>& list, base::Str path, bool caseSensitive, int* count) {
  int lo = 0, hi = list.len;
  while (lo < hi) {
    int mid = (lo + hi) / 2;
    if (FsNameCmp(list[mid], path, caseSensitive) < 0) lo = mid + 1;
    else hi = mid;
  }
  int n = 0;
  while (lo + n < list.len && FsNameEq(list[lo + n], path, caseSensitive)) n++;
  if (count) *count = n;
  return lo;
}

bool CopyAddedHas(const PlannedDsts* planned, base::Str path) {
  int n = 0;
  CopyLowerBound(planned->added, path, planned->caseSensitive, &n);
  return n > 0;
}

void CopyProgressSkip(FileTransfer* t, u64 base, u64 size) {
  t->mu.Lock();
  t->doneBytes = base + size;
  t->fileDoneBytes = size;
  t->mu.Unlock();
}

// --- Scanning ---

// Bounds the look up a folder's parents (far deeper than any real path).
constexpr int kMaxFolderLevels = 4096;

// Whether the local folder is one of the folders given (device and inode, in pairs) or lies
// inside one: 1 it does, 0 it does not (the root was reached), -1 it cannot be told. Its folders
// are looked at by identity up to the root through "..", so a way in through a link or a second
// mount of the same folder is seen too.
int CopyFolderInside(base::Str folder, const base::Vec<u64>& ids) {
  TempArenaScope scope;
  int fd = open(CStrTemp(folder), O_PATH | O_DIRECTORY | O_CLOEXEC);
  int result = -1;
  u64 lastDev = 0, lastIno = 0;
  for (int level = 0; fd >= 0 && result < 0 && level < kMaxFolderLevels; level++) {
    struct stat st;
    if (fstat(fd, &st) != 0) break;
    for (int i = 0; i + 1 < ids.len; i += 2) {
      if (ids[i] == (u64)st.st_dev && ids[i + 1] == (u64)st.st_ino) result = 1;
    }
    // The root is its own parent.
    if (result < 0 && level > 0 && (u64)st.st_dev == lastDev && (u64)st.st_ino == lastIno) result = 0;
    lastDev = (u64)st.st_dev;
    lastIno = (u64)st.st_ino;
    int up = result < 0 ? openat(fd, "..", O_PATH | O_DIRECTORY | O_CLOEXEC) : -1;
    close(fd);
    fd = up;
  }
  if (fd >= 0) close(fd);
  return result;
}

// A folder copied or moved into itself or one of its own folders would take its own copy in
// (the walk meets the new folders): refused.
bool CopyIntoItself(base::Str source, base::Str dest) {
  if (RemoteIsPath(source) || RemoteIsPath(dest)) {
    FileSystem* fs = RemoteIsPath(source) && RemoteIsPath(dest) ? FsxCreateForPath(source) : nullptr;
    bool inside = fs && FSPathIsAtOrBelow(fs, dest, source);
    if (fs) fs->Quit();
    return inside;
  }
  struct stat st;
  if (stat(CStrTemp(source), &st) != 0) return false;
  base::Vec<u64> ids;
  bool inside = ids.Append((u64)st.st_dev) && ids.Append((u64)st.st_ino) && CopyFolderInside(dest, ids) == 1;
  ids.Free();
  return inside;
}

// Step 1: the listing of dest; false (with the failure recorded) when it cannot be listed.
bool CopyListDest(CopyRun* run) {
  if (DestListingRead(run->t->dest, &run->listing, run->caseSensitive)) return true;
  TransferFail(run->t, "Could not list the destination.");
  return false;
}

// Step 2: every source's place at the destination, so that two sources of one name are seen.
void CopyPlanSources(CopyRun* run) {
  run->planned.caseSensitive = run->caseSensitive;
  run->later.caseSensitive = run->caseSensitive;
  for (base::Str source : run->t->sources) {
    TempArenaScope scope;
    base::Str name = TransferSourceNameTemp(source);
    if (name.len <= 0) continue;
    base::Str path = base::StrDup(TransferJoinTemp(run->t->dest, name));
    if (path.s && !run->planned.taken.Append(path)) base::StrFree(path);
  }
  PlannedSortTaken(&run->planned);
}

base::Str CopyTrimRemoteSlashes(base::Str source) {
  while (source.len > 1 && source.s[source.len - 1] == '/' && RemoteIsPath(base::Str(source.s, source.len - 1))) {
    source.len--;
  }
  return source;
}

// Step 3 for one source: into a native move, a walked folder or one item.
void CopyPlanOneSource(CopyRun* run, base::Str source) {
  FileTransfer* t = run->t;
  char err[kCopyErrLen] = "";
  if (RemoteIsPath(source)) source = CopyTrimRemoteSlashes(source);
  bool isDir = false;
  u64 size = 0, mtime = 0;
  if (!SourceStat(&run->statCache, source, &isDir, &size, &mtime)) {
    TransferFail(t, "File not found.");
    return;
  }
  base::Str name = TransferSourceNameTemp(source);
  if (name.len <= 0) {
    TransferFail(t, "The root of a file system can't be copied or moved.");
    return;
  }
  if (!TransferLocalNameOk(t, source, t->dest, name)) return;
  const DestEntry* existing = DestListingFind(&run->listing, run->caseSensitive, name);
  base::Str dst = TransferJoinTemp(t->dest, name);
  base::Str plain = source;
  while (plain.len > 1 && PathIsSep(plain.s[plain.len - 1])) plain.len--;
  // The same entry may be reached through another mount (a bind mount, a disk mounted twice):
  // then the texts differ, and only the identity tells.
  bool isSelf = FsNameEq(dst, plain, run->caseSensitive) ||
                (existing && !RemoteIsPath(plain) && !RemoteIsPath(dst) && FsSameEntry(plain, dst));
  if (run->move && isSelf) return;  // moving onto itself changes nothing
  // (A link to a folder is moved as the link itself, which may well go into that folder.)
  bool movesALink = run->move && !RemoteIsPath(plain) && FsPathIsLink(plain);
  if (isDir && !movesALink && CopyIntoItself(plain, t->dest)) {
    TempArenaScope scope;
    TransferFail(t, TransferIntoItselfTextTemp(name, run->move));
    return;
  }
  bool otherKind = existing && existing->isDir != isDir;
  if (CopyAddedHas(&run->planned, dst) || otherKind || (existing && isSelf)) {
    bool listFailed = false;
    base::Str freePath = UniqueDest(t->dest, name, &run->planned, &listFailed);
    if (listFailed) TransferFail(t, "Could not list the destination to check which names are taken.");
    if (freePath.len <= 0) {
      base::StrFree(freePath);
      return;
    }
    PlannedAdd(&run->planned, freePath);
    dst = base::StrDupTemp(freePath);
    base::StrFree(freePath);
    existing = nullptr;
  } else {
    int sameName = 0;
    CopyLowerBound(run->planned.taken, dst, run->caseSensitive, &sameName);
    if (sameName > 1) PlannedAdd(&run->planned, dst);  // the next source of this name takes a free one
  }
  bool sameDrive = FsxSameDrive(source, dst);
  if (run->move && sameDrive && !existing) {
    int r = FsxMoveNative(source, dst, isDir, err, kCopyErrLen);
    if (r == 0) return;
    if (r == 1) {
      CopyLog("TransferCopyOrMove: move of '%s' failed: %s\n", source, base::Str(err));
      TransferFail(t, base::Str(err));
      return;
    }
  }
  if (isDir && movesALink) {
    // Moving by copy and delete would empty the folder the link points to, which was not moved.
    TransferFail(t, "A link to a folder can't be moved here: moving its contents would empty the folder it points to.");
    return;
  }
  if (isDir) {
    EnumerateDir(t, source, dst, 0, sameDrive, existing);
  } else {
    TransferAddItem(t, base::StrDup(source), base::StrDup(dst), false, size, mtime, sameDrive, existing);
  }
}

void CopyAheadForget(CopyRun* run, int index);

// Step 4: no two items write to one path. In each group of equal destinations the first folder
// (else the first item) keeps it; other folders merge into it, other files take free names.
void CopySeparateSameDestinations(CopyRun* run) {
  base::Vec<TransferItem>& items = run->t->items;
  base::Vec<DstRef> refs;
  if (!refs.Resize(items.len)) return;
  for (int i = 0; i < items.len; i++) refs[i] = DstRef{items[i].dst, i};
  if (refs.len > 1) qsort(refs.els, (size_t)refs.len, sizeof(DstRef), run->caseSensitive ? DstRefCmp : DstRefCmpI);
  base::Vec<int> queued;
  for (int g = 0; g < refs.len;) {
    int end = g + 1;
    while (end < refs.len && FsNameEq(refs[end].dst, refs[g].dst, run->caseSensitive)) end++;
    int keeper = refs[g].index;
    for (int i = g; i < end; i++) {
      if (items[refs[i].index].isDir) {
        keeper = refs[i].index;
        break;
      }
    }
    for (int i = g; i < end; i++) {
      int index = refs[i].index;
      if (index == keeper) continue;
      if (items[index].isDir) items[index].exists = true;
      else queued.Append(index);
    }
    g = end;
  }
  if (queued.IsEmpty()) return;
  PlannedDsts all{};
  all.caseSensitive = run->caseSensitive;
  for (const TransferItem& item : items) {
    base::Str copy = base::StrDup(item.dst);
    if (copy.s && !all.taken.Append(copy)) base::StrFree(copy);
  }
  PlannedSortTaken(&all);
  for (int index : queued) {
    TempArenaScope scope;
    TransferItem& item = items[index];
    base::Str freePath = UniqueDest(PathDir(item.dst), PathBaseName(item.dst), &all, nullptr);
    if (freePath.len <= 0) {
      base::StrFree(freePath);
      continue;  // keeps its destination: it meets the existing file there
    }
    PlannedAdd(&all, freePath);
    CopyAheadForget(run, index);
    base::StrFree(item.dst);
    item.dst = freePath;
    item.exists = false;
  }
  PlannedFree(&all);
}

// --- Working ---

// Keep Both: the destinations of the items after index, listed once on the first such answer.
void CopyBuildLater(CopyRun* run, int index) {
  if (run->laterBuilt) return;
  run->laterBuilt = true;
  base::Vec<TransferItem>& items = run->t->items;
  for (int i = index + 1; i < items.len; i++) {
    base::Str copy = base::StrDup(items[i].dst);
    if (copy.s && !run->later.taken.Append(copy)) base::StrFree(copy);
  }
  PlannedSortTaken(&run->later);
}

// Where the file goes after the conflict answer: 1 write to *target (a heap temporary when
// *useTemp), 0 skip (progress and failure already settled), -1 stop the run.
int CopyAnswer(CopyRun* run, int index, base::Str* target, bool* useTemp) {
  FileTransfer* t = run->t;
  TransferItem& item = t->items[index];
  *useTemp = false;
  *target = item.dst;
  if (!item.exists) return 1;
  // The existing file is the source itself, reached through another mount: nothing to ask, and
  // nothing to do (a move onto itself changes nothing, a copy would only rewrite it).
  if (!RemoteIsPath(item.src) && !RemoteIsPath(item.dst) && FsSameEntry(item.src, item.dst)) return 0;
  int answer = TransferResolveConflict(t, &item);
  if (answer == 0) {
    TransferCancel(t);  // a Cancel answer ends the run as a cancel does, empty new folders included
    return -1;
  }
  if (answer == 3) return 0;
  bool listFailed = false;
  if (answer == 4) {
    CopyBuildLater(run, index);
    base::Str freePath = UniqueDest(PathDir(item.dst), PathBaseName(item.dst), &run->later, &listFailed);
    if (freePath.len <= 0) {
      base::StrFree(freePath);
      TransferFail(
          t, listFailed ? "Could not list the destination to check which names are taken." : "No free name was found.");
      return 0;
    }
    base::StrFree(item.dst);
    item.dst = freePath;
    *target = item.dst;
    return 1;
  }
  // Replace: the new content goes beside the old file first and takes its place only when
  // complete. Without a temporary name the item fails: writing straight over the old file
  // would leave neither file whole if the copy broke off.
  base::Str tempName = str::JoinTemp(PathBaseName(item.dst), ".mvx-new", base::Str());
  base::Str temp = UniqueDest(PathDir(item.dst), tempName, nullptr, &listFailed);
  if (temp.len <= 0) {
    base::StrFree(temp);
    TransferFail(
        t, listFailed ? "Could not list the destination to check which names are taken." : "No free name was found.");
    return 0;
  }
  *target = temp;
  *useTemp = true;
  return 1;
}

// Every copy reads no more of a local source than the walk saw it hold (a file that claims 0
// bytes and has more, as those of /proc do, fails instead of filling the disk). The copy half of
// a move also reaches the device, file and folder, before its source is deleted, and fails when
// the source changed while it was copied, so that no new bytes go with the deleted source.
constexpr u32 kCopyFlags = FsxCopyExactSize;
constexpr u32 kMoveCopyFlags = FsxCopyExactSize | FsxCopySyncWrites | FsxCopySteadySource;

// Copies or natively moves one file to target; *movedNatively tells which happened.
bool CopyWrite(CopyRun* run, const TransferItem& item, base::Str target, bool* movedNatively, char* err) {
  *movedNatively = false;
  if (run->move && item.sameDrive) {
    int r = FsxMoveNative(item.src, target, false, err, kCopyErrLen);
    if (r == 0) *movedNatively = true;
    if (r != 2) return r == 0;
  }
  return CopyFileBytes(run->t, item.src, target, item.size, item.srcTime, TransferOnCopyProgress, err,
                       run->move ? kMoveCopyFlags : kCopyFlags);
}

// A moved source is deleted once its copy is complete under the final name and on the device,
// and never when the source is the final file itself (the same file through another mount). A
// failed delete is reported and not tried again.
bool CopyDeleteMovedSource(const TransferItem& item, bool committedRename, char* err) {
  if (!RemoteIsPath(item.src) && !RemoteIsPath(item.dst)) {
    if (committedRename && !file::FlushDirOf(item.dst)) {
      FSSetErrno(err, kCopyErrLen, "Could not write the file.", errno);
      return false;
    }
    if (FsSameEntry(item.src, item.dst)) return true;
  }
  return FsxDelete(item.src, false, err, kCopyErrLen);
}

// Steps 6.3 to 6.5 for one file: write, commit a replacement, delete a moved source.
bool CopyOneFile(CopyRun* run, const TransferItem& item, base::Str target, bool useTemp, char* err) {
  bool native = false;
  bool ok = CopyWrite(run, item, target, &native, err);
  char ignored[kCopyErrLen];
  if (useTemp && !ok) FsxDelete(target, false, ignored, kCopyErrLen);
  if (useTemp && ok) {
    bool finalDeleted = false;
    ok = TransferCommitReplace(target, item.dst, &finalDeleted, err, kCopyErrLen);
    if (!ok && !finalDeleted) {
      if (native) FsxMoveNative(target, item.src, false, ignored, kCopyErrLen);
      else FsxDelete(target, false, ignored, kCopyErrLen);
    }
  }
  if (ok && run->move && !native) ok = CopyDeleteMovedSource(item, useTemp, err);
  return ok;
}

// --- Small files side by side ---
//
// A folder of many small local files spends its time in the calls per file, not in moving
// bytes, so such files are copied by several threads at once. The worker still goes through the
// items in order and does everything else itself: it hands a file to the copiers only when it
// needs no question, takes each file's result back in item order (progress, failures and the
// log then come exactly as one by one), and takes back every file in flight before anything
// else (a large file, a question, the end of the run, a cancel). A folder it creates at once,
// before the files that go into it are handed out, and records its failure in item order.
// While it waits for the oldest file it copies one that no copier has begun, so on two cores
// one copier and the worker share the work instead of three threads taking turns. A cancel
// reaches the files in flight through their progress check, as it reaches a single copy, and
// no file is begun once it is set: the files handed out and not begun are passed over, and
// count as neither done nor failed.
//
// Many files are in flight at once, far more than there are copiers: a copier that waits (its
// core taken by another program, a name insertion queued behind the others in one folder)
// holds up only the files it took, while the rest of the window keeps the others busy. The
// worker takes back every finished file at the head of the window whenever it hands one out,
// so the progress stays within a few files of the disk.

constexpr u64 kSideBySideMaxBytes = 1u << 20;  // one kernel copy call
constexpr int kMaxCopyThreads = 8;             // the worker included
constexpr int kCopyWindow = 1024;              // files and folders in flight at most

struct CopySlot {
  int index = -1;
  bool done = false;
  bool begun = false;  // a file's copy began (it was not passed over after a cancel)
  bool ok = false;
  base::Str err;  // heap: what failed, until the slot is taken back
};

// Keeps a failure's text in the slot; the slot frees it when it is taken back.
void CopySlotFailed(CopySlot* slot, const char* err) {
  slot->ok = false;
  slot->err = base::StrDup(base::Str(err));
}

struct CopyPool {
  FileTransfer* t = nullptr;
  base::Mutex mu;
  base::CondVar work;  // a file to copy, or quit
  base::CondVar done;  // a file finished while the worker waits for one
  CopySlot slots[kCopyWindow];
  int committed = 0;  // slots handed back to the worker, counted from the start
  int taken = 0;      // slots whose copy was begun
  int filled = 0;     // slots the worker filled
  int idle = 0;       // copiers waiting for a file
  bool workerWaiting = false;
  bool quit = false;
  ThreadHandlePosix* threads[kMaxCopyThreads] = {};
  int threadCount = 0;
};

// The copy check of a file in flight: only whether the transfer was cancelled; its bytes are
// counted when the worker takes its result back.
bool CopyPoolStillWanted(u64, void* transfer) { return !TransferCancelled((FileTransfer*)transfer); }

// Copies the file of a slot just taken; called without the pool's lock.
void CopyPoolCopy(CopyPool* pool, CopySlot* slot) {
  const TransferItem& item = pool->t->items[slot->index];
  slot->ok = false;
  slot->begun = false;
  if (TransferCancelled(pool->t)) return;
  slot->begun = true;
  TempArenaScope scope;
  char err[kCopyErrLen] = "";
  slot->ok = CopyFileBytes(pool->t, item.src, item.dst, item.size, item.srcTime, CopyPoolStillWanted, err, kCopyFlags);
  if (!slot->ok) CopySlotFailed(slot, err);
}

// With the pool's lock held: the next slot nobody began, or null. A folder's slot is done when
// it is filled (the worker created the folder) and is passed over.
CopySlot* CopyPoolTakeLocked(CopyPool* pool) {
  while (pool->taken < pool->filled) {
    CopySlot* slot = &pool->slots[pool->taken++ % kCopyWindow];
    if (!slot->done) return slot;
  }
  return nullptr;
}

void CopyPoolCopier(void* context) {
  auto* pool = (CopyPool*)context;
  pool->mu.Lock();
  for (;;) {
    CopySlot* slot = CopyPoolTakeLocked(pool);
    if (!slot) {
      if (pool->quit) break;
      pool->idle++;
      pool->work.Wait(&pool->mu, -1);
      pool->idle--;
      continue;
    }
    pool->mu.Unlock();
    CopyPoolCopy(pool, slot);
    pool->mu.Lock();
    slot->done = true;
    if (pool->workerWaiting) pool->done.Signal();
  }
  pool->mu.Unlock();
}

// A test's copier count; -1 follows the cores.
std::atomic<int> gCopiersForTest{-1};

// The copier threads beside the worker: one fewer than the cores the process may use, up to
// seven; none on one core, where taking turns would only add switching.
int CopyPoolCopiers() {
  int forTest = gCopiersForTest.load(std::memory_order_relaxed);
  if (forTest >= 0) return forTest < kMaxCopyThreads ? forTest : kMaxCopyThreads - 1;
  int cores = UsableCoreCount();
  if (cores > kMaxCopyThreads) cores = kMaxCopyThreads;
  return cores - 1;
}

CopyPool* CopyPoolStart(FileTransfer* t) {
  int copiers = CopyPoolCopiers();
  if (copiers <= 0) return nullptr;
  auto* pool = new CopyPool();
  pool->t = t;
  for (int i = 0; i < copiers; i++) {
    ThreadHandlePosix* h = StartThread(base::MakeFunc0<void>(CopyPoolCopier, (void*)pool), "TransferCopier");
    if (h) pool->threads[pool->threadCount++] = h;
  }
  if (pool->threadCount == 0) {
    delete pool;
    return nullptr;
  }
  return pool;
}

void CopyPoolCommitFile(CopyRun* run, const TransferItem& item, bool ok, base::Str err);

// Takes the oldest file in flight back: waits for it (copying files nobody began meanwhile),
// then its progress and failure, in order.
void CopyPoolCommitOldest(CopyRun* run) {
  CopyPool* pool = run->pool;
  FileTransfer* t = run->t;
  pool->mu.Lock();
  CopySlot* oldest = &pool->slots[pool->committed % kCopyWindow];
  while (!oldest->done) {
    if (CopySlot* slot = CopyPoolTakeLocked(pool)) {
      pool->mu.Unlock();
      CopyPoolCopy(pool, slot);
      pool->mu.Lock();
      slot->done = true;
      continue;
    }
    pool->workerWaiting = true;
    pool->done.Wait(&pool->mu, -1);
    pool->workerWaiting = false;
  }
  pool->mu.Unlock();
  const TransferItem& item = t->items[oldest->index];
  if (item.isDir) {
    if (!oldest->ok) {
      CopyLog("TransferCopyOrMove: creating '%s' failed: %s\n", item.dst, oldest->err);
      TransferFail(t, oldest->err);
    }
  } else if (oldest->begun) {
    CopyPoolCommitFile(run, item, oldest->ok, oldest->err);
  }
  base::StrFree(oldest->err);
  oldest->err = base::Str();
  pool->mu.Lock();
  oldest->done = false;
  pool->committed++;
  // A folder's slot may be taken back before any copier passed over it: none may take it now.
  if (pool->taken < pool->committed) pool->taken = pool->committed;
  pool->mu.Unlock();
}

// A file's part of taking a slot back: its progress and failure.
void CopyPoolCommitFile(CopyRun* run, const TransferItem& item, bool ok, base::Str err) {
  FileTransfer* t = run->t;
  t->mu.Lock();
  t->doneCount = ++run->filesBegun;
  StrSetOwned(&t->currentName, PathBaseName(item.dst));
  t->fileBytes = item.size;
  t->doneBytes += item.size;
  t->fileDoneBytes = item.size;
  t->mu.Unlock();
  if (!ok && !TransferCancelled(t)) {
    CopyLog("TransferCopyOrMove: '%s' failed: %s\n", item.src, err);
    TransferFail(t, err);
  }
}

// Every file in flight taken back.
void CopyPoolDrain(CopyRun* run) {
  if (!run->pool) return;
  for (;;) {
    run->pool->mu.Lock();
    bool empty = run->pool->committed == run->pool->filled;
    run->pool->mu.Unlock();
    if (empty) return;
    CopyPoolCommitOldest(run);
  }
}

// After a cancel: every file no copier began is passed over at once, under one hold of the
// lock, instead of each thread taking them one by one only to find the cancel.
void CopyPoolPassOver(CopyPool* pool) {
  pool->mu.Lock();
  while (pool->taken < pool->filled) {
    CopySlot* slot = &pool->slots[pool->taken++ % kCopyWindow];
    if (slot->done) continue;  // a folder's
    slot->begun = false;
    slot->ok = false;
    slot->done = true;
  }
  if (pool->workerWaiting) pool->done.Signal();
  pool->mu.Unlock();
}

void CopyPoolStop(CopyRun* run) {
  CopyPool* pool = run->pool;
  if (!pool) return;
  if (TransferCancelled(run->t)) CopyPoolPassOver(pool);
  CopyPoolDrain(run);
  pool->mu.Lock();
  pool->quit = true;
  pool->work.Broadcast();
  pool->mu.Unlock();
  for (int i = 0; i < pool->threadCount; i++) JoinThread(&pool->threads[i]);
  delete pool;
  run->pool = nullptr;
}

// A file the copiers may take: a plain copy of a small local file that asks nothing.
bool CopySideBySide(const CopyRun* run, const TransferItem& item) {
  return !run->move && !item.isDir && !item.exists && item.size <= kSideBySideMaxBytes && !RemoteIsPath(item.src) &&
         !RemoteIsPath(item.dst);
}

// Makes room in the window: takes back the finished files at its head, then the oldest ones,
// waiting for them, while it is full.
void CopyPoolRoom(CopyRun* run) {
  CopyPool* pool = run->pool;
  for (;;) {
    pool->mu.Lock();
    bool pending = pool->committed < pool->filled;
    bool ready = pending && pool->slots[pool->committed % kCopyWindow].done;
    bool full = pool->filled - pool->committed >= kCopyWindow;
    pool->mu.Unlock();
    if (!ready && !full) return;
    CopyPoolCommitOldest(run);
  }
}

// A folder item while files are in flight: created now, before the files that go into it are
// handed out, its failure recorded in item order when its slot is taken back. False when no
// copiers run (the folder is then created as usual).
bool CopyPoolDir(CopyRun* run, int index) {
  CopyPool* pool = run->pool;
  if (!pool) return false;
  CopyPoolRoom(run);
  CopySlot* slot = &pool->slots[pool->filled % kCopyWindow];
  TransferItem& item = run->t->items[index];
  slot->index = index;
  slot->ok = true;
  if (!item.exists && !item.created) {  // a folder made while the walk went on is there
    TempArenaScope scope;
    char err[kCopyErrLen] = "";
    if (FsxCreateDir(item.dst, err, kCopyErrLen)) item.created = true;
    else CopySlotFailed(slot, err);
  }
  pool->mu.Lock();
  slot->done = true;
  pool->filled++;
  pool->mu.Unlock();
  return true;
}

// Hands the file item to the copiers; false when there are none (it is then copied here).
bool CopyPoolSubmit(CopyRun* run, int index) {
  if (!run->pool && !run->poolRefused) {
    // One file alone gains nothing from copiers that would have to be started for it.
    run->pool = run->files > 1 ? CopyPoolStart(run->t) : nullptr;
    run->poolRefused = !run->pool;
  }
  CopyPool* pool = run->pool;
  if (!pool) return false;
  CopyPoolRoom(run);
  pool->mu.Lock();
  CopySlot* slot = &pool->slots[pool->filled % kCopyWindow];
  slot->index = index;
  slot->done = false;
  pool->filled++;
  if (pool->idle > 0) pool->work.Signal();
  pool->mu.Unlock();
  return true;
}

// --- Copying ahead of the plan ---
//
// A copy of a folder of many small files first walks it, one look at every entry, and on
// several cores the copiers would sit idle meanwhile. So while the worker walks a folder this
// run makes anew, copier threads already copy the small files the walk has found into it.
// Nothing of that is reported then: in step 6 the worker takes each such file back in item
// order as if it had just copied it, so progress, failures and the log are as before. Only what
// can need no question and no other name goes ahead: plain copies of small local files into
// folders the walk made (a new tree holds no existing entries, and its items have one
// destination each). A copy that fails ahead is made again in step 6, the usual way. Files
// copied ahead that a cancel leaves untaken are removed again, so a cancel leaves what it left
// before. Nothing goes ahead when the destination lies inside a source: the walk would meet
// the new folders. The copiers start only once the walk has found many such files: a short
// walk leaves nothing to gain, and most copies are small.

enum AheadState : u8 { kAheadWaiting = 0, kAheadCopying, kAheadCopied, kAheadFailed, kAheadTaken };

struct AheadJob {
  int index = -1;      // the item
  base::Str src, dst;  // the item's heap strings, which stay until step 6 is over
  u64 size = 0;
  u64 srcTime = 0;
  u8 state = kAheadWaiting;
};

// A folder of the walk that is still being walked, and whether it was made ahead.
struct AheadFolder {
  base::Str path;  // the item's heap string
  bool made;
};

// Files found for going ahead before the copiers start: a walk this long takes a few
// milliseconds, which the threads' start no longer outweighs.
constexpr int kAheadMinFiles = 1024;

struct CopyAhead {
  FileTransfer* t = nullptr;
  base::Mutex mu;
  base::CondVar work;        // a job, or stop
  base::Vec<AheadJob> jobs;  // in item order; under mu while copiers run
  int next = 0;              // the first job no copier began
  bool stop = false;
  ThreadHandlePosix* threads[kMaxCopyThreads] = {};
  int threadCount = 0;
  bool started = false;         // the copiers were started (the worker's)
  base::Vec<AheadFolder> open;  // the worker's, while it walks: the folders from a root down
  int takeBack = 0;             // the worker's, in step 6: the first job not passed yet
};

void CopyAheadCopier(void* context);

// Once the walk has found enough files: copiers, one fewer than the cores, up to three.
void CopyAheadStartCopiers(CopyAhead* ahead) {
  ahead->started = true;
  int copiers = CopyPoolCopiers();
  for (int i = 0; i < copiers; i++) {
    ThreadHandlePosix* h = StartThread(base::MakeFunc0<void>(CopyAheadCopier, (void*)ahead), "TransferAhead");
    if (h) ahead->threads[ahead->threadCount++] = h;
  }
}

void CopyAheadCopier(void* context) {
  auto* ahead = (CopyAhead*)context;
  ahead->mu.Lock();
  while (!ahead->stop) {
    if (ahead->next >= ahead->jobs.len) {
      ahead->work.Wait(&ahead->mu, -1);
      continue;
    }
    int i = ahead->next++;
    AheadJob job = ahead->jobs[i];
    ahead->jobs[i].state = kAheadCopying;
    ahead->mu.Unlock();
    bool ok = false;
    if (!TransferCancelled(ahead->t)) {
      TempArenaScope scope;
      char err[kCopyErrLen] = "";
      ok = CopyFileBytes(ahead->t, job.src, job.dst, job.size, job.srcTime, CopyPoolStillWanted, err, kCopyFlags);
    }
    ahead->mu.Lock();
    ahead->jobs[i].state = ok ? kAheadCopied : kAheadFailed;
  }
  ahead->mu.Unlock();
}

// True when the destination is neither a source folder nor inside one.
bool CopyAheadDestOutsideSources(const FileTransfer* t) {
  TempArenaScope scope;
  base::Vec<u64> ids;  // device and inode of every source, in pairs
  bool ok = true;
  for (base::Str source : t->sources) {
    struct stat st;
    ok = ok && stat(CStrTemp(source), &st) == 0 && ids.Append((u64)st.st_dev) && ids.Append((u64)st.st_ino);
  }
  ok = ok && CopyFolderInside(t->dest, ids) == 0;
  ids.Free();
  return ok;
}

bool CopyAheadInside(base::Str path, base::Str folder) {
  return path.len > folder.len && path.s[folder.len] == '/' && memcmp(path.s, folder.s, (size_t)folder.len) == 0;
}

// Told of every item the walk adds (on the worker's thread): makes a new folder at once and
// hands a small file bound for such a folder to the copiers.
void CopyAheadItemAdded(FileTransfer* t, int index, void* context) {
  auto* ahead = (CopyAhead*)context;
  TransferItem& item = t->items[index];
  // Folders the walk has left are no parents of what comes.
  while (ahead->open.len > 0 && !CopyAheadInside(item.dst, ahead->open[ahead->open.len - 1].path)) {
    ahead->open.RemoveAt(ahead->open.len - 1);
  }
  const AheadFolder* parent = ahead->open.len > 0 ? &ahead->open[ahead->open.len - 1] : nullptr;
  bool intoMade = parent && parent->made && str::Eq(PathDir(item.dst), parent->path);
  if (item.isDir) {
    // A root of the walk (a source folder) goes into the destination, which exists.
    bool made = !item.exists && (!parent || intoMade);
    if (made) {
      TempArenaScope scope;
      char err[kCopyErrLen] = "";
      made = FsxCreateDir(item.dst, err, kCopyErrLen);  // a failure is met again, and recorded, in step 6
      if (made) item.created = true;
    }
    ahead->open.Append(AheadFolder{item.dst, made});
    return;
  }
  if (!intoMade || item.exists || item.size > kSideBySideMaxBytes) return;
  ahead->mu.Lock();
  if (ahead->jobs.Append(AheadJob{index, item.src, item.dst, item.size, item.srcTime, kAheadWaiting})) {
    ahead->work.Signal();
  }
  bool startNow = !ahead->started && ahead->jobs.len >= kAheadMinFiles;
  ahead->mu.Unlock();
  if (startNow) CopyAheadStartCopiers(ahead);
}

// Before the walk: going ahead for a plain copy between local folders on more than one core,
// with the destination outside every source.
void CopyAheadStart(CopyRun* run) {
  FileTransfer* t = run->t;
  if (run->move || RemoteIsPath(t->dest)) return;
  for (base::Str source : t->sources) {
    if (RemoteIsPath(source)) return;
  }
  if (CopyPoolCopiers() <= 0 || !CopyAheadDestOutsideSources(t)) return;
  auto* ahead = new (std::nothrow) CopyAhead();
  if (!ahead) return;
  ahead->t = t;
  t->itemAdded = CopyAheadItemAdded;
  t->itemAddedContext = ahead;
  run->ahead = ahead;
}

// After the walk: the copiers finish the files they began and end; the files they did not
// begin are copied in step 6.
void CopyAheadStop(CopyRun* run) {
  CopyAhead* ahead = run->ahead;
  if (!ahead) return;
  run->t->itemAdded = nullptr;
  run->t->itemAddedContext = nullptr;
  ahead->mu.Lock();
  ahead->stop = true;
  ahead->work.Broadcast();
  ahead->mu.Unlock();
  for (int i = 0; i < ahead->threadCount; i++) JoinThread(&ahead->threads[i]);
  ahead->threadCount = 0;
  ahead->open.Free();
}

// The job of an item, or null (jobs are in item order).
AheadJob* CopyAheadJobOf(CopyAhead* ahead, int index) {
  int lo = 0, hi = ahead->jobs.len;
  while (lo < hi) {
    int mid = (lo + hi) / 2;
    if (ahead->jobs[mid].index < index) lo = mid + 1;
    else hi = mid;
  }
  return lo < ahead->jobs.len && ahead->jobs[lo].index == index ? &ahead->jobs[lo] : nullptr;
}

// An item about to get another destination: a copy made ahead under the old one goes.
void CopyAheadForget(CopyRun* run, int index) {
  AheadJob* job = run->ahead ? CopyAheadJobOf(run->ahead, index) : nullptr;
  if (!job || job->state != kAheadCopied) return;
  char ignored[kCopyErrLen];
  FsxDelete(job->dst, false, ignored, kCopyErrLen);
  job->state = kAheadFailed;
}

// Step 6 for a file copied ahead: its result taken back now, in item order. False for any other
// item (also one whose copy ahead failed or never began: it is copied as usual).
bool CopyAheadTakeBack(CopyRun* run, int index) {
  CopyAhead* ahead = run->ahead;
  if (!ahead) return false;
  while (ahead->takeBack < ahead->jobs.len && ahead->jobs[ahead->takeBack].index < index) ahead->takeBack++;
  if (ahead->takeBack >= ahead->jobs.len) return false;
  AheadJob& job = ahead->jobs[ahead->takeBack];
  if (job.index != index || job.state != kAheadCopied) return false;
  job.state = kAheadTaken;
  CopyPoolDrain(run);  // the files handed out before it are taken back first
  CopyPoolCommitFile(run, run->t->items[index], true, base::Str());
  return true;
}

// After step 6: files copied ahead that it never took back (a cancel came first) are removed,
// as without going ahead they would not have been copied.
void CopyAheadFree(CopyRun* run) {
  CopyAhead* ahead = run->ahead;
  if (!ahead) return;
  CopyAheadStop(run);
  for (AheadJob& job : ahead->jobs) {
    if (job.state != kAheadCopied) continue;
    TempArenaScope scope;
    char ignored[kCopyErrLen];
    FsxDelete(job.dst, false, ignored, kCopyErrLen);
  }
  ahead->jobs.Free();
  delete ahead;
  run->ahead = nullptr;
}

void CopyCreateDir(FileTransfer* t, TransferItem& item, bool move) {
  // Merges into the folder already there, or one made while the walk went on.
  if (item.exists || item.created) return;
  char err[kCopyErrLen] = "";
  if (FsxCreateDir(item.dst, err, kCopyErrLen)) {
    item.created = true;
    // The files moved into a new folder reach the device with their folder; the folder's own
    // name must too, before their sources go.
    if (!move || RemoteIsPath(item.dst) || file::FlushDirOf(item.dst)) return;
    FSSetErrno(err, kCopyErrLen, "Could not write the file.", errno);
  }
  CopyLog("TransferCopyOrMove: creating '%s' failed: %s\n", item.dst, base::Str(err));
  TransferFail(t, base::Str(err));
}

// Step 6 for one file item; false when the run stops (a Cancel answer).
bool CopyFileItem(CopyRun* run, int index) {
  FileTransfer* t = run->t;
  TransferItem& item = t->items[index];
  t->mu.Lock();
  t->doneCount = ++run->filesBegun;
  StrSetOwned(&t->currentName, PathBaseName(item.dst));
  u64 base = t->doneBytes;
  t->fileBytes = item.size;
  t->fileDoneBytes = 0;
  t->mu.Unlock();
  base::Str target;
  bool useTemp = false;
  int go = CopyAnswer(run, index, &target, &useTemp);
  if (go <= 0) {
    if (go == 0) CopyProgressSkip(t, base, item.size);
    return go == 0;
  }
  char err[kCopyErrLen] = "";
  bool ok = CopyOneFile(run, item, target, useTemp, err);
  if (useTemp) base::StrFree(target);
  CopyProgressSkip(t, base, item.size);
  if (!ok && !TransferCancelled(t)) {
    CopyLog("TransferCopyOrMove: '%s' failed: %s\n", item.src, base::Str(err));
    TransferFail(t, base::Str(err));
  }
  return true;
}

// Steps 7 and 8: after a cancel the folders this run created and left empty go; after a move
// the source folders go, deepest first, wherever nothing is left in them.
void CopyRemoveEmptyFolders(CopyRun* run) {
  base::Vec<TransferItem>& items = run->t->items;
  char ignored[kCopyErrLen];
  if (TransferCancelled(run->t)) {
    for (int i = items.len - 1; i >= 0; i--) {
      if (items[i].isDir && items[i].created) FsxDelete(items[i].dst, true, ignored, kCopyErrLen);
    }
  }
  if (!run->move) return;
  for (int i = items.len - 1; i >= 0; i--) {
    if (items[i].isDir) FsxDelete(items[i].src, true, ignored, kCopyErrLen);
  }
}

}  // namespace

void TransferCopyOrMove(FileTransfer* t) {
  CopyRun run;
  run.t = t;
  run.move = t->kind == TransferKindMove;
  run.caseSensitive = FsNamesCaseSensitive(t->dest);
  if (!CopyListDest(&run)) {
    CopyRunFree(&run);
    return;
  }
  CopyPlanSources(&run);
  CopyAheadStart(&run);
  for (base::Str source : t->sources) {
    if (TransferCancelled(t)) break;
    TempArenaScope scope;
    CopyPlanOneSource(&run, source);
  }
  CopyAheadStop(&run);
  CopySeparateSameDestinations(&run);
  int files = 0;
  for (const TransferItem& item : t->items) files += item.isDir ? 0 : 1;
  run.files = files;
  t->mu.Lock();
  t->totalCount = files;
  t->scanning = false;
  t->mu.Unlock();
  for (int i = 0; i < t->items.len; i++) {
    if (TransferCancelled(t)) break;
    if (CopyAheadTakeBack(&run, i)) continue;
    if (CopySideBySide(&run, t->items[i]) && CopyPoolSubmit(&run, i)) continue;
    if (t->items[i].isDir && CopyPoolDir(&run, i)) continue;
    CopyPoolDrain(&run);
    TempArenaScope scope;
    if (t->items[i].isDir) {
      CopyCreateDir(t, t->items[i], run.move);
    } else if (!CopyFileItem(&run, i)) {
      break;
    }
  }
  CopyPoolStop(&run);
  CopyAheadFree(&run);
  CopyRemoveEmptyFolders(&run);
  CopyRunFree(&run);
}

TransferCopyHook TransferSetCopyHookForTest(TransferCopyHook hook) { return gCopyHook.exchange(hook); }

int TransferSetCopiersForTest(int copiers) { return gCopiersForTest.exchange(copiers < 0 ? -1 : copiers); }
