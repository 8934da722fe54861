// The workers that change files where they are: trash and permanent delete (kinds 2 and 3, with
// the depth-first delete of a store's folder), rename with swaps and cycles solved through names
// moved aside (kind 4), and the recycle bin's restore and delete (kinds 5 and 6). Each counts in
// weighted units: totalCount is set once, after the scan, and doneCount climbs to it unless the
// transfer is cancelled. Invariant: no rename ever replaces an existing entry, and no file
// operation runs while mu is held.

#include <errno.h>
#include <stdio.h>
#include <string.h>

#include "base/str_util.h"
#include "base/temp_arena_scope.h"
#include "file_list/file_list.h"
#include "file_list/path_names.h"
#include "fs/archive/archive_path.h"
#include "fs/fs_factory.h"
#include "fs/remote_path.h"
#include "transfer/file_transfer.h"
#include "transfer/local_files.h"
#include "vorn/base/fmt.h"

namespace {

// Folders deeper than this are not walked further: a counted one stands for one entry, a
// store's one fails as unlistable. Deeper trees come only from loops or hostile input.
constexpr int kDeleteMaxDepth = 256;
constexpr int kErrLen = 256;

const TransferStoreCalls kRealCalls{&RemoteForEachDir, &FsxDelete, &RemoteRename};
TransferStoreCalls gCalls = kRealCalls;
TransferTrashHook gTrashHook = nullptr;

// The units a local folder stands for: its files and links, at least one. Counted from the
// kinds the folders record, as the progress needs counts and no sizes.
int32 LocalFolderWeight(FileTransfer* t, base::Str folder) {
  i64 count = 0;
  FsCountTreeUnits(folder, 1, kDeleteMaxDepth, &count, &t->cancelFlag);
  if (count > INT32_MAX) count = INT32_MAX;
  return count > 0 ? (int32)count : 1;
}

// Progress of one item in the panel: doneCount at the running total, its name in work.
void DeleteShowProgress(FileTransfer* t, int32 done, base::Str name) {
  t->mu.Lock();
  t->doneCount = done;
  StrSetOwned(&t->currentName, name);
  t->mu.Unlock();
}

void DeleteSetTotal(FileTransfer* t, int32 total) {
  t->mu.Lock();
  t->totalCount = total;
  t->scanning = false;
  t->mu.Unlock();
}

// --- Remote folders ---

struct RemoteChild {
  base::Str path;  // heap
  bool isDir;
};

struct RemoteCollectCtx {
  base::Str folder;
  base::Vec<RemoteChild>* out;
};

void RemoteChildrenFree(base::Vec<RemoteChild>* children) {
  for (RemoteChild& c : *children) base::StrFree(c.path);
  children->Free();
}

// The store path without trailing "/", keeping at least one character.
base::Str RemoteTrimSlashes(base::Str path) {
  while (path.len > 1 && path.s[path.len - 1] == '/') path.len--;
  return path;
}

// --- Deleting one item ---

// A store's or archive's entry: archives are read-only, the rest goes through the file system.
bool DeleteRemoteItem(FileTransfer* t, const TransferItem& item, char* err) {
  if (ArchiveIsPath(item.src)) {
    snprintf(err, kErrLen, "Archives are read-only.");
    return false;
  }
  return RemoteDeleteTree(t, item.src, item.isDir, 0, err);
}

// A local item to the trash; true only when it left its place.
bool TrashLocalItem(FileTransfer* t, const TransferItem& item, int32 runningTotal) {
  TrashProgressCtx progress{t, runningTotal, item.weight};
  bool ok = FsMoveToTrash(item.src, &TransferOnTrashProgress, &progress) && !FsExists(item.src);
  if (gTrashHook) gTrashHook(t, item.src);
  return ok;
}

// Why a permanent delete left something, naming the entry that stayed.
base::Str DeleteFailureTemp(const DeleteTreeReport& report, base::Str item) {
  base::Str name = report.name[0] ? base::Str(report.name) : item;
  switch (report.stop) {
    case DeleteTreeStop::Failed:
      return base::fmt("Could not delete %s: %s", name, base::Str(strerror(report.error)));
    case DeleteTreeStop::Mount:
      return base::fmt("%s was left in place: another file system is mounted there", name);
    case DeleteTreeStop::TooDeep:
      return base::fmt("%s was left in place: it lies more than 256 folders deep", name);
    default:
      return base::fmt("Could not delete %s", name);
  }
}

// Deletes the item's local tree for good, its files counted as they go; a cancel stops the walk
// between entries, and what went is then counted, so the summary can tell what is left.
bool DeleteForGood(FileTransfer* t, const TransferItem& item, int32 running, base::Str name, DeleteTreeReport* report) {
  TrashProgressCtx progress{t, running, item.weight};
  report->cancel = &t->cancelFlag;
  report->progress = &TransferOnTrashProgress;
  report->context = &progress;
  bool ok = FsDeleteTreeReporting(item.src, report);
  if (report->cancelled) {
    i64 gone = report->files < item.weight ? report->files : item.weight;
    DeleteShowProgress(t, running + (int32)gone, name);
  }
  return ok;
}

// Scans the sources into items with their weights; false when cancelled.
bool DeleteScan(FileTransfer* t) {
  SourceStatCache cache{};
  int32 total = 0;
  for (base::Str source : t->sources) {
    if (TransferCancelled(t)) break;
    TempArenaScope scope;
    TransferItem item{};
    bool remote = RemoteIsPath(source);
    base::Str path = remote ? RemoteTrimSlashes(source) : source;
    if (remote) {
      u64 size = 0, mtime = 0;
      if (!SourceStat(&cache, path, &item.isDir, &size, &mtime)) item.isDir = false;
      item.weight = 1;
    } else {
      item.isDir = FsIsDir(path);
      item.weight = item.isDir ? LocalFolderWeight(t, path) : 1;
    }
    item.src = base::StrDup(path);
    if (!item.src.s || !t->items.Append(item)) {
      base::StrFree(item.src);
      continue;
    }
    total += item.weight;
  }
  SourceStatCacheFree(&cache);
  DeleteSetTotal(t, total);
  return !TransferCancelled(t);
}

// --- Renaming ---

// The index of another item whose source has this item's destination as its name; -1 for none.
int RenameNameInUseBy(FileTransfer* t, int index) {
  const TransferItem& item = t->items[index];
  for (int j = 0; j < t->items.len; j++) {
    // Local names compare exactly here, as stores' always did.
    if (j != index && FsNameEq(item.dst, t->items[j].src, true)) return j;
  }
  return -1;
}

// Renames path in its folder; the error text goes to the transfer unless told not to record.
bool RenameIn(FileTransfer* t, base::Str path, base::Str newName, bool record) {
  char err[kErrLen] = "";
  if (gCalls.rename(path, newName, err, kErrLen)) return true;
  if (record) TransferFail(t, base::Str(err));
  return false;
}

void RenameMoveAside(FileTransfer* t, int index) {
  TransferItem& item = t->items[index];
  if (RenameNameInUseBy(t, index) < 0) return;
  TempArenaScope scope;
  base::Str name = PathBaseName(item.src);
  base::Str aside = base::fmt("%s.mvx-rename-%d", name, index);
  if (!RenameIn(t, item.src, aside, true)) {
    item.created = true;  // skipped below
    return;
  }
  item.aux = base::StrDup(TransferJoinTemp(PathDir(item.src), aside));
}

void RenameOne(FileTransfer* t, int index) {
  TransferItem& item = t->items[index];
  TempArenaScope scope;
  DeleteShowProgress(t, index + 1, PathBaseName(item.dst));
  if (item.created) return;
  base::Str from = item.aux.len > 0 ? item.aux : item.src;
  if (RenameIn(t, from, PathBaseName(item.dst), true)) {
    item.exists = true;
    return;
  }
  if (item.aux.len > 0 && RenameIn(t, item.aux, PathBaseName(item.src), false)) {
    base::StrFree(item.aux);
    item.aux = base::Str();
  }
}

// --- Recycle bin ---

// Creates every missing folder above path, from the top down; true when its parent exists.
bool RecycleMakeParents(base::Str path) {
  TempArenaScope scope;
  for (int i = 1; i < path.len; i++) {
    if (!PathIsSep(path.s[i])) continue;
    char before = path.s[i - 1];
    if (before == ':' || PathIsSep(before)) continue;
    FsCreateDir(base::Str(path.s, i));
  }
  base::Str parent = PathDir(path);
  if (parent.len > 0) FsCreateDir(parent);
  return parent.len > 0 && FsIsDir(parent);
}

// Moves an item back to its original path, never over anything there; the reason for the user
// when it stays in the bin (the place may have been taken since the restore was asked for).
bool RecycleRestore(const TransferItem& item, base::Str* reason) {
  if (FsExists(item.dst)) {
    *reason = base::fmt("%s already exists", item.dst);
    return false;
  }
  if (!RecycleMakeParents(item.dst)) {
    *reason = base::fmt("the folder %s could not be made", PathDir(item.dst));
    return false;
  }
  if (!FsMove(item.src, item.dst)) {
    *reason = base::fmt("%s could not be moved back: %s", item.dst, base::Str(strerror(errno)));
    return false;
  }
  return true;
}

bool RecycleOne(FileTransfer* t, const TransferItem& item, int32 running, DeleteTreeReport* report, base::Str* reason) {
  if (t->kind == TransferKindRecycleDelete) {
    if (!DeleteForGood(t, item, running, PathBaseName(item.dst), report)) return false;
  } else if (!RecycleRestore(item, reason)) {
    return false;
  }
  if (item.aux.len > 0) FsDeleteFile(item.aux);
  return true;
}

}  // namespace

// --- Public parts ---

bool TransferOnTrashProgress(u64, void* context) {
  auto* p = (TrashProgressCtx*)context;
  FileTransfer* t = p->t;
  t->mu.Lock();
  if (t->doneCount + 1 < p->runningTotal + p->weight) t->doneCount++;
  TransferRunProgressHook(t);
  bool go = !t->cancel;
  t->mu.Unlock();
  return go;
}

bool RemoteDeleteCollect(base::Str name, bool isDir, u64, u64, void* context) {
  auto* c = (RemoteCollectCtx*)context;
  while (name.len > 0 && name.s[name.len - 1] == '/') name.len--;
  if (name.len <= 0) return true;
  TempArenaScope scope;
  RemoteChild child{base::StrDup(FsChildPathTemp(c->folder, name)), isDir};
  if (child.path.s && !c->out->Append(child)) base::StrFree(child.path);
  return true;
}

bool RemoteDeleteTree(FileTransfer* t, base::Str path, bool isDir, int depth, char* err) {
  if (isDir) {
    base::Vec<RemoteChild> children;
    RemoteCollectCtx c{path, &children};
    if (depth > kDeleteMaxDepth || !gCalls.list(path, &RemoteDeleteCollect, &c)) {
      RemoteChildrenFree(&children);
      snprintf(err, kErrLen, "Could not list a directory.");
      return false;
    }
    bool ok = true;
    for (const RemoteChild& child : children) {
      // After the first failure the later siblings stay, and so does the folder.
      if (!ok || TransferCancelled(t)) {
        ok = false;
        break;
      }
      ok = RemoteDeleteTree(t, child.path, child.isDir, depth + 1, err);
    }
    RemoteChildrenFree(&children);
    if (!ok) return false;
  }
  return gCalls.del(path, isDir, err, kErrLen);
}

TransferStoreCalls TransferSetStoreCallsForTest(const TransferStoreCalls* calls) {
  TransferStoreCalls previous = gCalls;
  gCalls = calls ? *calls : kRealCalls;
  return previous;
}

TransferTrashHook TransferSetTrashHookForTest(TransferTrashHook hook) {
  TransferTrashHook previous = gTrashHook;
  gTrashHook = hook;
  return previous;
}

void TransferDelete(FileTransfer* t) {
  if (!DeleteScan(t)) return;
  int32 running = 0;
  for (const TransferItem& item : t->items) {
    if (TransferCancelled(t)) return;
    TempArenaScope scope;
    base::Str name = PathBaseName(item.src);
    DeleteShowProgress(t, running, name);
    if (RemoteIsPath(item.src)) {
      // Stores have no trash: kind 2 deletes them as kind 3 does.
      char err[kErrLen] = "";
      bool ok = DeleteRemoteItem(t, item, err);
      running += item.weight;
      DeleteShowProgress(t, running, name);
      if (!ok && !TransferCancelled(t)) TransferFail(t, base::Str(err));
      continue;
    }
    bool permanent = t->kind == TransferKindDelete || FsIsSpecialName(name) || !FsHasTrash(item.src);
    if (permanent) {
      DeleteTreeReport report;
      bool ok = DeleteForGood(t, item, running, name, &report);
      if (report.cancelled) return;
      running += item.weight;
      DeleteShowProgress(t, running, name);
      if (!ok) TransferFail(t, DeleteFailureTemp(report, name));
      continue;
    }
    bool ok = TrashLocalItem(t, item, running);
    if (TransferCancelled(t)) return;  // the item in work is not counted
    running += item.weight;
    DeleteShowProgress(t, running, name);
    // A file the trash refuses stays where it is: never deleted instead.
    if (!ok) TransferFail(t, base::fmt("Could not move %s to the trash", name));
  }
}

void TransferRename(FileTransfer* t) {
  DeleteSetTotal(t, t->items.len);
  for (int i = 0; i < t->items.len && !TransferCancelled(t); i++) RenameMoveAside(t, i);
  for (int i = 0; i < t->items.len && !TransferCancelled(t); i++) RenameOne(t, i);
  // Whatever is still aside and not renamed gets its own name back.
  for (TransferItem& item : t->items) {
    if (item.aux.len <= 0 || item.exists) continue;
    TempArenaScope scope;
    RenameIn(t, item.aux, PathBaseName(item.src), false);
  }
}

void TransferRecycle(FileTransfer* t) {
  int32 total = 0;
  for (TransferItem& item : t->items) {
    if (TransferCancelled(t)) break;
    item.weight = item.isDir && !RemoteIsPath(item.src) ? LocalFolderWeight(t, item.src) : 1;
    total += item.weight;
  }
  DeleteSetTotal(t, total);
  int32 running = 0;
  for (const TransferItem& item : t->items) {
    if (TransferCancelled(t)) return;
    TempArenaScope scope;
    base::Str name = PathBaseName(item.dst);
    DeleteShowProgress(t, running, name);
    DeleteTreeReport report;
    base::Str reason;
    bool ok = RecycleOne(t, item, running, &report, &reason);
    if (report.cancelled) return;
    running += item.weight;
    DeleteShowProgress(t, running, name);
    if (!ok) TransferFail(t, t->kind == TransferKindRecycleDelete ? DeleteFailureTemp(report, name) : reason);
  }
}
