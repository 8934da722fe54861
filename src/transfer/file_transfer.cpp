// File transfers: the kinds' table, the record's creation and release, the starters, the thread
// body, and how a closing or destroyed window hands its transfers on or lets go of them.
// Invariant: a record is freed by exactly one party, the main thread after the join or the
// worker itself once its window has abandoned it; done and abandoned change only under mu, so
// the two can never both free it.

#include "transfer/file_transfer.h"

#include <stdio.h>
#include <stdlib.h>
#include <atomic>
#include <new>

#include "base/temp_arena_scope.h"
#include "base/time_util.h"
#include "commands/commands.h"
#include "file_list/file_filter.h"
#include "file_list/path_names.h"
#include "fs/archive/archive_path.h"
#include "fs/archive/archive_writer.h"
#include "transfer/local_files.h"
#include "transfer/power_posix.h"
#include "vorn/base/fmt.h"
#include "window/app_view.h"
#include "window/notifications.h"
#include "window/selection.h"

namespace {

// How long a destroyed view waits for its cancelled transfers, and how often it looks.
constexpr u64 kFreeViewWaitMs = 3000;
constexpr int kFreeViewPollMs = 30;
// Error notifications stay as long as the transfer summaries do.
constexpr int kLeftOutNoteMs = 4000;

std::atomic<int> gTransferRecordsLive{0};

const TransferKindInfo kTransferKinds[kTransferKindCount] = {
    {TransferCopyOrMove, "Copy cancelled", "copied", "files to copy", true},
    {TransferCopyOrMove, "Move cancelled", "moved", "files to move", true},
    {TransferDelete, "Delete cancelled", "moved to Trash", "files to delete", false},
    {TransferDelete, "Delete cancelled", "deleted", "files to delete", false},
    {TransferRename, "Rename cancelled", "renamed", "files to rename", false},
    {TransferRecycle, "Restore cancelled", "restored", "files to restore", false},
    {TransferRecycle, "Delete cancelled", "deleted", "files to delete", false},
    {TransferSync, "Sync cancelled", "synced", "files to sync", true},
    {TransferSync, "Delete cancelled", "deleted", "files to delete", true},
    {TransferMakeArchive, "Archive cancelled", nullptr, "files to archive", true},
    {TransferMakeChecksums, "Checksums cancelled", nullptr, "files to check", true},
};

// A heap copy; false when the text is not empty and the copy failed.
bool TransferDupInto(base::Str* dst, base::Str text) {
  if (text.len <= 0) return true;
  *dst = base::StrDup(text);
  return dst->s != nullptr;
}

// Copies every path of a source list; a path that cannot be copied is left out.
void TransferCopySources(FileTransfer* t, const char* sources) {
  for (const char* p = sources; p && *p;) {
    base::Str path(p);
    base::Str copy = base::StrDup(path);
    if (copy.s && !t->sources.Append(copy)) base::StrFree(copy);
    p += path.len + 1;
  }
}

bool TransferListEmpty(const char* sources) { return !sources || !*sources; }

// The path without trailing separators, keeping at least one character.
base::Str TransferTrimSeps(base::Str path) {
  while (path.len > 1 && PathIsSep(path.s[path.len - 1])) path.len--;
  return path;
}

bool TransferAllSeps(base::Str path) {
  if (path.len <= 0) return false;
  for (int i = 0; i < path.len; i++) {
    if (!PathIsSep(path.s[i])) return false;
  }
  return true;
}

// A folder can be neither copied nor moved into itself or below itself.
bool TransferDestInside(base::Str source, base::Str dest, bool caseSensitive) {
  if (TransferAllSeps(source)) return dest.len > 0 && PathIsSep(dest.s[0]);
  base::Str src = TransferTrimSeps(source);
  if (dest.len < src.len || !FsNameEq(base::Str(dest.s, src.len), src, caseSensitive)) return false;
  return dest.len == src.len || PathIsSep(dest.s[src.len]);
}

// A move of a source that already sits in the destination folder changes nothing.
bool TransferSourceAlreadyIn(base::Str source, base::Str dest, bool caseSensitive) {
  base::Str folder = TransferTrimSeps(PathDir(TransferTrimSeps(source)));
  return folder.len > 0 && FsNameEq(folder, TransferTrimSeps(dest), caseSensitive);
}

// The sources a copy or a move leaves out because the destination lies inside them: nothing is
// copied for them, and without a word the confirmed copy would seem to have done nothing.
struct LeftInside {
  int count = 0;
  base::Str first;  // points into the caller's source list
};

void TransferNoteLeftInside(AppView* view, const LeftInside& left, bool move) {
  if (left.count == 0) return;
  TempArenaScope scope;
  base::Str name = TransferSourceNameTemp(left.first);
  base::Str why = name.len <= 0 ? base::Str("The root of a file system can't be copied or moved.")
                                : TransferIntoItselfTextTemp(name, move);
  base::Str text = left.count == 1 ? why
                                   : base::fmt("%s items could not be %s: %s", FormatCountTemp(left.count),
                                               move ? "moved" : "copied", why);
  NotificationInsert(view, text, vorn::component::NotificationError, kLeftOutNoteMs, 0, vorn::Listener{}, base::Str());
}

// Registers a started transfer in the view: its id, its place in the list and the power hook.
bool TransferRegister(AppView* view, FileTransfer* t) {
  t->id = view->lastTransferId + 1;
  if (!view->transfers.Append(t)) return false;
  view->lastTransferId = t->id;
  t->counted = true;
  PowerTransfersChanged(1);
  return true;
}

// Creates the thread and registers the transfer; frees the record and answers false when
// either fails.
bool TransferStartThread(AppView* view, FileTransfer* t) {
  t->thread = StartThread(base::MakeFunc0<void>(TransferThread, (void*)t), "Transfer");
  if (!t->thread) {
    TransferFree(t);
    return false;
  }
  t->threadJoinable = true;
  if (TransferRegister(view, t)) return true;
  // No room in the view's list: nothing could poll or free the transfer, so stop it here.
  TransferCancel(t);
  JoinThread(&t->thread);
  t->threadJoinable = false;
  TransferFree(t);
  return false;
}

// The starters of the listed kinds: nothing to do frees the record.
bool TransferStartSources(AppView* view, FileTransfer* t) {
  if (t->sources.IsEmpty()) {
    TransferFree(t);
    return false;
  }
  return TransferStartThread(view, t);
}

bool TransferStartItems(AppView* view, FileTransfer* t) {
  if (t->items.IsEmpty()) {
    TransferFree(t);
    return false;
  }
  return TransferStartThread(view, t);
}

void TransferItemFree(TransferItem* item) {
  base::StrFree(item->src);
  base::StrFree(item->dst);
  base::StrFree(item->aux);
}

// Whether the transfer's worker has returned (read under mu).
bool TransferDone(FileTransfer* t) {
  t->mu.Lock();
  bool done = t->done;
  t->mu.Unlock();
  return done;
}

// Waits until the transfer is done or the deadline (monotonic milliseconds) has passed.
TransferFreeViewClock gFreeViewClock = nullptr;
void* gFreeViewClockCtx = nullptr;

u64 FreeViewNowMs() { return gFreeViewClock ? gFreeViewClock(gFreeViewClockCtx) : GetTickCount64(); }

void WaitDoneUntil(FileTransfer* t, u64 deadline) {
  while (!TransferDone(t) && FreeViewNowMs() < deadline) SleepInMs(kFreeViewPollMs);
}

}  // namespace

FileTransfer* TransferNew(TransferKind kind) {
  // Value-initialised: every field zero before the mutex and the condition variable are made.
  auto* t = new (std::nothrow) FileTransfer();
  if (!t) return nullptr;
  gTransferRecordsLive.fetch_add(1);
  t->kind = kind;
  t->scanning = true;
  return t;
}

const TransferKindInfo* TransferKindInfoOf(TransferKind kind) {
  return kind >= 0 && kind < kTransferKindCount ? &kTransferKinds[kind] : nullptr;
}

int TransferRecordsLive() { return gTransferRecordsLive.load(); }

// --- Starters ---

bool AppStartFileTransfer(AppView* view, const char* sources, base::Str destFolder, bool move) {
  if (!view || TransferListEmpty(sources) || destFolder.len <= 0) return false;
  SelectionSave(view);
  for (const char* p = sources; *p; p += base::Str(p).len + 1) {
    if (ArchiveIsPath(base::Str(p))) move = false;  // archives are read-only
  }
  FileTransfer* t = TransferNew(move ? TransferKindMove : TransferKindCopy);
  if (!t) return false;
  if (!TransferDupInto(&t->dest, destFolder)) {
    TransferFree(t);
    return false;
  }
  bool caseSensitive = FsNamesCaseSensitive(destFolder);
  LeftInside left;
  for (const char* p = sources; *p;) {
    base::Str source(p);
    p += source.len + 1;
    if (move && TransferSourceAlreadyIn(source, destFolder, caseSensitive)) continue;  // already there
    if (TransferDestInside(source, destFolder, caseSensitive)) {
      if (left.count++ == 0) left.first = source;
      continue;
    }
    base::Str copy = base::StrDup(source);
    if (copy.s && !t->sources.Append(copy)) base::StrFree(copy);
  }
  TransferNoteLeftInside(view, left, move);
  return TransferStartSources(view, t);
}

bool StartListedTransfer(AppView* view, const char* sources, TransferKind kind) {
  if (!view || TransferListEmpty(sources)) return false;
  SelectionSave(view);
  FileTransfer* t = TransferNew(kind);
  if (!t) return false;
  TransferCopySources(t, sources);
  return TransferStartSources(view, t);
}

bool AppStartTrash(AppView* view, const char* sources) { return StartListedTransfer(view, sources, TransferKindTrash); }

bool AppStartPermanentDelete(AppView* view, const char* sources) {
  return StartListedTransfer(view, sources, TransferKindDelete);
}

bool AppStartMakeArchive(AppView* view, const char* sources, base::Str folder, base::Str archiveName) {
  if (!view || TransferListEmpty(sources) || folder.len <= 0) return false;
  int format = ArchiveFormatForName(archiveName);
  if (format == ArchiveFormatNone) return false;
  SelectionSave(view);
  FileTransfer* t = TransferNew(TransferKindArchive);
  if (!t) return false;
  t->archiveFormat = (u8)format;
  if (!TransferDupInto(&t->outName, archiveName) || !TransferDupInto(&t->dest, folder)) {
    TransferFree(t);
    return false;
  }
  TransferCopySources(t, sources);
  return TransferStartSources(view, t);
}

bool AppStartChecksums(AppView* view, const char* sources, base::Str folder, base::Str checksumName) {
  if (!view || TransferListEmpty(sources) || folder.len <= 0) return false;
  ChecksumAlgo algo = HashAlgoForName(checksumName);
  if (algo == 0) return false;
  SelectionSave(view);
  FileTransfer* t = TransferNew(TransferKindChecksums);
  if (!t) return false;
  t->checksumAlgo = algo;
  if (!TransferDupInto(&t->outName, checksumName) || !TransferDupInto(&t->dest, folder)) {
    TransferFree(t);
    return false;
  }
  TransferCopySources(t, sources);
  return TransferStartSources(view, t);
}

bool AppStartSync(AppView* view, base::Vec<SyncOp>& ops, base::Str firstFolder, base::Str secondFolder,
                  bool deleteOnly) {
  if (!view) return false;
  FileTransfer* t = TransferNew(deleteOnly ? TransferKindDeleteDuplicates : TransferKindSync);
  if (!t) return false;
  t->syncOpCount = ops.len;
  t->syncOps = ops.Take();
  if (!TransferDupInto(&t->dest, firstFolder) || !TransferDupInto(&t->dest2, secondFolder)) {
    TransferFree(t);
    return false;
  }
  // An empty step list is not refused: the sync still ends through the usual completion.
  return TransferStartThread(view, t);
}

bool AppStartRenames(AppView* view, const base::Str* paths, const base::Str* newNames, int count, base::Str folder) {
  if (!view || count <= 0 || !paths || !newNames) return false;
  FileTransfer* t = TransferNew(TransferKindRename);
  if (!t) return false;
  if (!TransferDupInto(&t->dest, folder)) {
    TransferFree(t);
    return false;
  }
  for (int i = 0; i < count; i++) {
    TempArenaScope scope;
    TransferItem item{};
    item.src = base::StrDup(paths[i]);
    item.dst = base::StrDup(TransferJoinTemp(PathDir(paths[i]), newNames[i]));
    if (!item.src.s || !item.dst.s || !t->items.Append(item)) TransferItemFree(&item);
  }
  return TransferStartItems(view, t);
}

bool AppStartRecycleOp(AppView* view, const base::Str* binPaths, const base::Str* infoFiles,
                       const base::Str* originalPaths, int count, bool restore) {
  if (!view || count <= 0 || !binPaths || !infoFiles || !originalPaths) return false;
  FileTransfer* t = TransferNew(restore ? TransferKindRecycleRestore : TransferKindRecycleDelete);
  if (!t) return false;
  for (int i = 0; i < count; i++) {
    TransferItem item{};
    bool ok = TransferDupInto(&item.src, binPaths[i]) && TransferDupInto(&item.dst, originalPaths[i]) &&
              TransferDupInto(&item.aux, infoFiles[i]) && item.src.s;
    item.isDir = ok && FsIsDir(item.src);
    if (!ok || !t->items.Append(item)) TransferItemFree(&item);
  }
  return TransferStartItems(view, t);
}

void AppRenameUndoClear(AppView* view) {
  if (!view) return;
  base::StrVecFree(&view->renameUndoPaths);
  base::StrVecFree(&view->renameUndoNames);
  base::StrFree(view->renameUndoFolder);
  view->renameUndoFolder = base::Str();
}

bool AppUndoRename(AppView* view) {
  if (!view || view->renameUndoPaths.IsEmpty()) return false;
  int count =
      view->renameUndoPaths.len < view->renameUndoNames.len ? view->renameUndoPaths.len : view->renameUndoNames.len;
  // The undo record is replaced only when this rename finishes, so undoing twice redoes.
  return AppStartRenames(view, view->renameUndoPaths.els, view->renameUndoNames.els, count, view->renameUndoFolder);
}

namespace {

void UndoRenameRunCommand(AppView* view, vorn::Ctx*, CmdId) { AppUndoRename(view); }
const bool kUndoRenameCommandRegistered = CmdRegisterOperation(kCmdUndoMultiRename, 0, &UndoRenameRunCommand);

}  // namespace

// --- Worker side ---

void TransferThread(void* transfer) {
  auto* t = (FileTransfer*)transfer;
  const TransferKindInfo* info = TransferKindInfoOf(t->kind);
  if (info) info->worker(t);
  t->mu.Lock();
  t->done = true;
  bool abandoned = t->abandoned;
  t->mu.Unlock();
  // No window owns the record any more: nobody else will free it. The thread's temp arena goes
  // with the thread (StartThread releases it when this function returns).
  if (abandoned) TransferFree(t);
}

void TransferFail(FileTransfer* t, base::Str message) {
  t->mu.Lock();
  t->errorCount++;
  if (t->firstError.len <= 0 && message.len > 0) t->firstError = base::StrDup(message);
  t->mu.Unlock();
}

bool TransferCancelled(FileTransfer* t) {
  t->mu.Lock();
  bool cancel = t->cancel;
  t->mu.Unlock();
  return cancel;
}

// --- Lifetime ---

void TransferFree(FileTransfer* t) {
  if (!t) return;
  if (t->counted) PowerTransfersChanged(-1);
  for (TransferItem& item : t->items) TransferItemFree(&item);
  t->items.Free();
  base::StrVecFree(&t->sources);
  base::Str owned[] = {t->dest, t->outName, t->outPath, t->dest2, t->currentName, t->firstError};
  for (base::Str s : owned) base::StrFree(s);
  for (int i = 0; i < t->syncOpCount && t->syncOps; i++) {
    base::StrFree(t->syncOps[i].src);
    base::StrFree(t->syncOps[i].dst);
  }
  free(t->syncOps);
  if (t->threadJoinable) SafeCloseThreadHandle(&t->thread);
  delete t;
  gTransferRecordsLive.fetch_sub(1);
}

void TransferCancel(FileTransfer* t) {
  t->mu.Lock();
  t->cancel = true;
  AtomicBoolSet(&t->cancelFlag, true);
  t->conflictWaiting = false;
  t->cv.Broadcast();
  t->mu.Unlock();
}

void FileTransferHandOff(AppView* closing, AppView* heir) {
  if (!closing) return;
  closing->conflictTransfer = nullptr;
  if (!heir || heir == closing) {
    for (FileTransfer* t : closing->transfers) TransferCancel(t);
    return;
  }
  // A transfer waiting for an answer keeps waiting: the heir's timer puts its question up.
  for (FileTransfer* t : closing->transfers) {
    t->id = heir->lastTransferId + 1;
    if (!heir->transfers.Append(t)) {
      TransferCancel(t);  // no room in the heir: it ends, and the heir cannot free it
      t->mu.Lock();
      t->abandoned = !t->done;
      bool done = t->done;
      t->mu.Unlock();
      if (done) {
        JoinThread(&t->thread);
        t->threadJoinable = false;
        TransferFree(t);
      }
      continue;
    }
    heir->lastTransferId = t->id;
  }
  closing->transfers.Free();
}

void FileTransferFreeView(AppView* view) {
  if (!view) return;
  view->conflictTransfer = nullptr;
  for (FileTransfer* t : view->transfers) TransferCancel(t);
  u64 deadline = FreeViewNowMs() + kFreeViewWaitMs;
  for (FileTransfer* t : view->transfers) WaitDoneUntil(t, deadline);
  for (FileTransfer* t : view->transfers) {
    t->mu.Lock();
    t->abandoned = !t->done;
    bool abandoned = t->abandoned;
    t->mu.Unlock();
    if (abandoned) continue;  // its thread frees it when the worker returns
    if (t->threadJoinable) {
      JoinThread(&t->thread);
      t->threadJoinable = false;
    }
    TransferFree(t);
  }
  view->transfers.Free();
  AppRenameUndoClear(view);
}

void FileTransferSetFreeViewClock(TransferFreeViewClock clock, void* ctx) {
  gFreeViewClock = clock;
  gFreeViewClockCtx = ctx;
}

// --- Shared helper ---

base::Str TransferSizeTemp(u64 bytes) {
  static const char* const kUnits[] = {"kB", "MB", "GB", "TB"};
  double value = (double)bytes / 1024.0;
  int unit = 0;
  while (value >= 1024.0 && unit < 3) {
    value /= 1024.0;
    unit++;
  }
  char buf[64];
  int n = snprintf(buf, sizeof buf, "%.1f %s", value, kUnits[unit]);
  return base::StrDupTemp(buf, n);
}

void DestListingFree(base::Vec<DestEntry>* listing) {
  if (!listing) return;
  for (DestEntry& e : *listing) base::StrFree(e.name);
  listing->Free();
}

void SourceStatCacheFree(SourceStatCache* cache) {
  if (!cache) return;
  DestListingFree(&cache->entries);
  base::StrFree(cache->parent);
  cache->parent = base::Str();
}

// --- Registration ---

namespace {

// The feature's row of the window views' feature table.
const bool kFileTransferRegistered =
    AppFeatureRegister(AppFeature{kFeatTransfers, 100, &ScopedTick<FileTransferOnTick>,
                                  [](AppView* view) { return view->transfers.len > 0; }, &FileTransferFreeView});

}  // namespace
