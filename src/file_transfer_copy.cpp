// The copy and move worker: decides where every source goes, walks folders into work items,
// gives a second item with the same destination a free name, asks about existing files, then
// copies or moves the items one by one through the file-system interface. Invariants: no file
// appears half-written under its final name (new files and replacements reach it only by a
// rename); a moved source is deleted only after its copy is complete, and a failed delete is
// reported, never retried; mu is never held across a file operation.

#include <stdlib.h>

#include "base/str_util.h"
#include "base/temp_arena_scope.h"
#include "file_list.h"
#include "file_transfer.h"
#include "fs/fs_factory.h"
#include "fs/remote_path.h"
#include "local_files.h"
#include "str_util.h"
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
};

void CopyRunFree(CopyRun* run) {
  DestListingFree(&run->listing);
  PlannedFree(&run->planned);
  SourceStatCacheFree(&run->statCache);
  PlannedFree(&run->later);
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
  bool isSelf = FsNameEq(dst, plain, run->caseSensitive);
  if (run->move && isSelf) return;  // moving onto itself changes nothing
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
  if (isDir && run->move && !RemoteIsPath(source) && FsPathIsLink(source)) {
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

// Copies or natively moves one file to target; *movedNatively tells which happened.
bool CopyWrite(CopyRun* run, const TransferItem& item, base::Str target, bool* movedNatively, char* err) {
  *movedNatively = false;
  if (run->move && item.sameDrive) {
    int r = FsxMoveNative(item.src, target, false, err, kCopyErrLen);
    if (r == 0) *movedNatively = true;
    if (r != 2) return r == 0;
  }
  return FsxCopyFile(item.src, target, item.size, item.srcTime, TransferOnCopyProgress, run->t, err, kCopyErrLen);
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
  // The source goes only once its copy is complete under the final name; a failed delete is
  // reported and not tried again.
  if (ok && run->move && !native) ok = FsxDelete(item.src, false, err, kCopyErrLen);
  return ok;
}

void CopyCreateDir(FileTransfer* t, TransferItem& item) {
  if (item.exists) return;  // merges into the folder already there
  char err[kCopyErrLen] = "";
  if (FsxCreateDir(item.dst, err, kCopyErrLen)) {
    item.created = true;
    return;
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
  for (base::Str source : t->sources) {
    if (TransferCancelled(t)) break;
    TempArenaScope scope;
    CopyPlanOneSource(&run, source);
  }
  CopySeparateSameDestinations(&run);
  int files = 0;
  for (const TransferItem& item : t->items) files += item.isDir ? 0 : 1;
  t->mu.Lock();
  t->totalCount = files;
  t->scanning = false;
  t->mu.Unlock();
  for (int i = 0; i < t->items.len; i++) {
    if (TransferCancelled(t)) break;
    TempArenaScope scope;
    if (t->items[i].isDir) {
      CopyCreateDir(t, t->items[i]);
    } else if (!CopyFileItem(&run, i)) {
      break;
    }
  }
  CopyRemoveEmptyFolders(&run);
  CopyRunFree(&run);
}
