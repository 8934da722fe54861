// The main-thread side of a window's transfers: every 100 ms the tick decides which waiting
// transfer's question is on screen, finishes the transfers whose worker has returned (join,
// rename undo record, folder reloads, one summary, free) and hands the combined progress to the
// platform. Invariants: only one question is on screen at a time and never behind another dialog
// of the window; a finished transfer is always removed, joined and freed, whatever its outcome.

#include <stdlib.h>

#include "base/temp_arena_scope.h"
#include "file_list/file_filter.h"
#include "file_list/path_names.h"
#include "fs/remote_path.h"
#include "transfer/file_transfer.h"
#include "transfer/power_posix.h"
#include "vorn/base/fmt.h"
#include "vorn/runtime/app.h"
#include "window/app_view.h"
#include "window/file_list_pane.h"
#include "window/notifications.h"
#include "window/tabs.h"

namespace {

constexpr int kTickSummaryMs = 4000;
constexpr int kTickDeleteSummaryMs = 5000;

const char* TickPlural(int n) { return n == 1 ? "" : "s"; }

// The question of a waiting transfer goes up only while nothing else asks the user anything:
// no other question, no dialog, tool panel or prompt of the window.
void TickPickQuestion(AppView* view, FileTransfer* t, bool waiting) {
  if (view->conflictTransfer == t) {
    if (!waiting) view->conflictTransfer = nullptr;
    return;
  }
  if (view->conflictTransfer || !waiting || AppOverlayOpen(view, false)) return;
  view->conflictTransfer = t;
  view->conflictApplyAll = false;
}

// The progress of one transfer in per mille: bytes when it counts bytes, else items.
i64 TickPermille(const FileTransfer* t) {
  if (t->totalBytes != 0) return i64(t->doneBytes * 1000 / t->totalBytes);
  if (t->totalCount >= 1) return i64(t->doneCount) * 1000 / t->totalCount;
  return 0;
}

// Hands the combined state of the remaining transfers to the platform when it changed.
void TickTaskbar(AppView* view, vorn::Ctx* ctx) {
  int state = TaskbarNone;
  i64 sum = 0;
  if (view->transfers.len > 0) {
    bool allScanning = true, anyFailed = false, anyWaiting = false;
    for (FileTransfer* t : view->transfers) {
      t->mu.Lock();
      sum += TickPermille(t);
      allScanning = allScanning && t->scanning;
      anyFailed = anyFailed || t->errorCount > 0;
      anyWaiting = anyWaiting || t->conflictWaiting;
      t->mu.Unlock();
    }
    state = anyWaiting ? TaskbarPaused : anyFailed ? TaskbarError : allScanning ? TaskbarIndeterminate : TaskbarNormal;
  }
  i64 permille = view->transfers.len > 0 ? sum / view->transfers.len : 0;
  if (permille > 1000) permille = 1000;
  if (state == view->taskbarState && permille == view->taskbarPermille) return;
  view->taskbarState = u8(state);
  view->taskbarPermille = int(permille);
  vorn::Window* window = ctx && ctx->window ? ctx->window : AppWindowForView(view);
  TaskbarSetProgress(window, TaskbarState(state), int(permille));
}

// What the completion reads of a finished transfer before it is freed (texts in the temp arena).
struct TickFinished {
  TransferKind kind = TransferKindCopy;
  int errors = 0;
  base::Str firstError;
  bool cancelled = false;
  int itemCount = 0;
  int totalCount = 0;
  int doneCount = 0;
  const TransferKindInfo* info = nullptr;
  base::Str outName;
  bool outputWritten = false;
  int renamed = 0;
  base::Str deleteSummary;  // empty: none
};

// The name a delete summary gives one item.
base::Str TickDeletedName(const FileTransfer* t, const TransferItem& item) {
  if (t->kind == TransferKindRecycleDelete && item.dst.len > 0) return PathBaseName(item.dst);
  return PathBaseName(item.src);
}

base::Str TickDeleteSummaryTemp(const FileTransfer* t) {
  int files = 0, dirs = 0;
  for (const TransferItem& item : t->items) (item.isDir ? dirs : files)++;
  if (files + dirs == 0) return base::Str();
  // A move to the trash says so: the files can still be restored. Stores have no trash, so what
  // a trash of their paths removed is gone (one transfer's items share their folder).
  if (t->kind == TransferKindTrash && !RemoteIsPath(t->items[0].src)) {
    if (files + dirs == 1) return base::fmt("Moved %s to Trash", TickDeletedName(t, t->items[0]));
    const char* dirEnd = dirs == 1 ? "y" : "ies";
    if (dirs == 0) return base::fmt("Moved %s file%s to Trash", FormatCountTemp(files), TickPlural(files));
    if (files == 0) return base::fmt("Moved %s director%s to Trash", FormatCountTemp(dirs), dirEnd);
    return base::fmt("Moved %s file%s and %s director%s to Trash", FormatCountTemp(files), TickPlural(files),
                     FormatCountTemp(dirs), dirEnd);
  }
  if (files + dirs == 1) return base::fmt("Deleted %s", TickDeletedName(t, t->items[0]));
  const char* dirEnd = dirs == 1 ? "y" : "ies";
  if (dirs == 0) return base::fmt("Deleted %s file%s", FormatCountTemp(files), TickPlural(files));
  if (files == 0) return base::fmt("Deleted %s director%s", FormatCountTemp(dirs), dirEnd);
  return base::fmt("Deleted %s file%s %s director%s", FormatCountTemp(files), TickPlural(files), FormatCountTemp(dirs),
                   dirEnd);
}

// The rename undo record: the new paths and the old names of every item that was renamed.
int TickRecordRenameUndo(AppView* view, const FileTransfer* t) {
  AppRenameUndoClear(view);
  if (t->dest.len > 0) view->renameUndoFolder = base::StrDup(t->dest);
  int renamed = 0;
  for (const TransferItem& item : t->items) {
    if (!item.exists) continue;
    base::Str path = base::StrDup(item.dst);
    base::Str name = base::StrDup(PathBaseName(item.src));
    // Both lists stay the same length, so an undo never pairs a path with another's name.
    bool kept = path.s && name.s && view->renameUndoPaths.Append(path);
    if (kept && !view->renameUndoNames.Append(name)) {
      view->renameUndoPaths.RemoveAt(view->renameUndoPaths.len - 1);
      kept = false;
    }
    if (!kept) {
      base::StrFree(path);
      base::StrFree(name);
    }
    renamed++;
  }
  return renamed;
}

TickFinished TickReadFinished(AppView* view, FileTransfer* t) {
  TickFinished f;
  t->mu.Lock();
  f.errors = t->errorCount;
  f.firstError = base::StrDupTemp(t->firstError);
  f.cancelled = t->cancel;
  f.totalCount = t->totalCount;
  f.doneCount = t->doneCount;
  t->mu.Unlock();
  f.kind = t->kind;
  f.itemCount = t->items.len;
  f.info = TransferKindInfoOf(t->kind);
  f.outputWritten = t->outPath.len > 0;
  f.outName = base::StrDupTemp(f.outputWritten ? PathBaseName(t->outPath) : t->outName);
  if (t->kind == TransferKindRename) f.renamed = TickRecordRenameUndo(view, t);
  bool deleteKind =
      t->kind == TransferKindTrash || t->kind == TransferKindDelete || t->kind == TransferKindRecycleDelete;
  if (deleteKind && !f.cancelled && f.errors == 0) f.deleteSummary = TickDeleteSummaryTemp(t);
  return f;
}

// The folder of a path: up to its last component, trailing separators removed, at least one
// character; empty when the path has no folder part.
base::Str TickFolderOf(base::Str path) {
  while (path.len > 1 && PathIsSep(path.s[path.len - 1])) path.len--;
  base::Str dir = PathDir(path);
  while (dir.len > 1 && PathIsSep(dir.s[dir.len - 1])) dir.len--;
  return dir;
}

int TickStrCmp(const void* a, const void* b) { return base::StrCmp(*(const base::Str*)a, *(const base::Str*)b); }

void TickAddFolder(base::Vec<base::Str>* out, base::Str folder) {
  if (folder.len > 0) out->Append(base::StrDupTemp(folder));
}

}  // namespace

void TransferChangedFoldersTemp(const FileTransfer* t, base::Vec<base::Str>* out) {
  TickAddFolder(out, t->dest);
  TickAddFolder(out, t->dest2);
  switch (t->kind) {
    case TransferKindMove:
    case TransferKindTrash:
    case TransferKindDelete:
      for (base::Str s : t->sources) TickAddFolder(out, TickFolderOf(s));
      break;
    case TransferKindRename:
    case TransferKindRecycleRestore:
      for (const TransferItem& item : t->items) TickAddFolder(out, TickFolderOf(item.dst));
      break;
    case TransferKindSync:
    case TransferKindDeleteDuplicates:
      for (int i = 0; i < t->syncOpCount && t->syncOps; i++) TickAddFolder(out, TickFolderOf(t->syncOps[i].dst));
      break;
    default:
      break;
  }
  if (out->len < 2) return;
  qsort(out->els, size_t(out->len), sizeof(base::Str), TickStrCmp);
  int kept = 1;
  for (int i = 1; i < out->len; i++) {
    if (base::StrCmp(out->els[i], out->els[kept - 1]) != 0) out->els[kept++] = out->els[i];
  }
  out->len = kept;
}

namespace {

struct TickNote {
  base::Str text;
  vorn::component::NotificationType type = vorn::component::NotificationInfo;
  int timeoutMs = kTickSummaryMs;
};

TickNote TickArchiveNote(const TickFinished& f) {
  TickNote n;
  if (f.outputWritten && f.errors == 0) {
    n.text = base::fmt("Created %s", f.outName);
  } else if (f.outputWritten) {
    n.text = base::fmt("%s is missing %s item%s: %s", f.outName, FormatCountTemp(f.errors), TickPlural(f.errors),
                       f.firstError);
    n.type = vorn::component::NotificationError;
  } else if (f.errors > 0) {
    n.text = base::fmt("Could not create %s: %s", f.outName, f.firstError);
    n.type = vorn::component::NotificationError;
  }
  return n;  // no output and no failure: the user skipped the output
}

// The one summary of a finished transfer; an empty text shows nothing.
TickNote TickSummary(const TickFinished& f) {
  TickNote n;
  const char* verb = f.info && f.info->verb ? f.info->verb : "";
  if (f.cancelled) {
    n.text = base::Str(f.info && f.info->cancelMessage ? f.info->cancelMessage : "");
    // A permanent delete (and one from the recycle bin) counts every file it removed, also inside
    // a folder: the rest is there.
    int left = f.totalCount - f.doneCount;
    bool forGood = f.kind == TransferKindDelete || f.kind == TransferKindRecycleDelete;
    if (forGood && f.totalCount > 0 && left > 0) {
      n.text = base::fmt("%s: %s of %s item%s left", n.text, FormatCountTemp(left), FormatCountTemp(f.totalCount),
                         TickPlural(f.totalCount));
    }
    return n;
  }
  if (f.kind == TransferKindSync || f.kind == TransferKindDeleteDuplicates) {
    if (f.errors > 0) {
      n.text = base::fmt("%s of %s items could not be %s: %s", FormatCountTemp(f.errors), FormatCountTemp(f.totalCount),
                         verb, f.firstError);
      n.type = vorn::component::NotificationError;
    } else {
      n.text = base::fmt("%s %s item%s", f.kind == TransferKindSync ? "Synced" : "Deleted",
                         FormatCountTemp(f.totalCount), TickPlural(f.totalCount));
    }
    return n;
  }
  if (f.kind == TransferKindArchive || f.kind == TransferKindChecksums) return TickArchiveNote(f);
  if (f.errors > 0) {
    n.text = base::fmt("%s item%s could not be %s", FormatCountTemp(f.errors), TickPlural(f.errors), verb);
    if (f.firstError.len > 0) n.text = base::fmt("%s: %s", n.text, f.firstError);
    n.type = vorn::component::NotificationError;
    return n;
  }
  if (f.kind == TransferKindRename) {
    n.text = base::fmt("Renamed %s item%s", FormatCountTemp(f.renamed), TickPlural(f.renamed));
  } else if (f.kind == TransferKindRecycleRestore) {
    n.text = base::fmt("Restored %s item%s", FormatCountTemp(f.itemCount), TickPlural(f.itemCount));
  } else if (f.deleteSummary.len > 0) {
    n.text = f.deleteSummary;
    n.timeoutMs = kTickDeleteSummaryMs;
  }
  return n;  // a copy or a move without failures: the reloaded folders show the result
}

}  // namespace

void FileTransferOnTick(AppView* view, vorn::Ctx* ctx, const vorn::TickEvent*) {
  if (!view || view->transfers.len == 0) return;
  for (int i = 0; i < view->transfers.len;) {
    FileTransfer* t = view->transfers[i];
    t->mu.Lock();
    bool done = t->done;
    bool waiting = t->conflictWaiting;
    t->mu.Unlock();
    TickPickQuestion(view, t, waiting);
    if (!done) {
      i++;
      continue;
    }
    view->transfers.RemoveAt(i);
    if (view->conflictTransfer == t) view->conflictTransfer = nullptr;
    TransferFinish(view, ctx, t);
  }
  TickTaskbar(view, ctx);
  if (ctx) vorn::Notify(ctx);
}

void TransferFinish(AppView* view, vorn::Ctx* ctx, FileTransfer* t) {
  if (!view || !t) return;
  TempArenaScope scope;
  // The worker has set done: items, outPath and the sources are the main thread's now.
  TickFinished finished = TickReadFinished(view, t);
  if (t->threadJoinable) {
    JoinThread(&t->thread);
    t->threadJoinable = false;
  }
  base::Vec<base::Str> folders;  // temp strings
  TransferChangedFoldersTemp(t, &folders);
  TransferFree(t);
  AppRefreshDirsInAllViews(folders.els, folders.len);
  bool recycle = finished.kind == TransferKindRecycleRestore || finished.kind == TransferKindRecycleDelete;
  // The recycle bin's list shows what a restore or a delete from it changed.
  if (recycle && view->list.placeKind == kPlaceKindRecycleBin) AppRefresh(view);
  TickNote note = TickSummary(finished);
  if (note.text.len > 0) AppNotify(ctx, note.text, note.type, note.timeoutMs, 0);
}
