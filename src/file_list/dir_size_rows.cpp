// Folder sizes in the rows of store and archive lists: each folder row gets the total of the
// covering job's tree (its result when done, else the known sizes of a saved index), or
// "scanning" while the job has none; the list waits (sizesPending) until the job is done. A
// folder the program changed since the job's scan has its store scanned again.
#include "file_list/dir_size_rows.h"

#include <algorithm>

#include "base/str_util.h"
#include "base/temp_arena_scope.h"
#include "fs/dir_sizes.h"
#include "fs/remote/remote_index.h"
#include "fs/remote_path.h"

namespace {

u64 FolderTotalOf(const DirSizeAcc* acc, base::Str rel, base::Str name) {
  base::Str path = rel.len > 0 ? str::JoinTemp(rel, "/", name) : name;
  const FolderTotal* f = DirSizeFolderFind(acc, path);
  return f ? f->size : 0;
}

// job may be null (no job covers the list: its rows lose their size texts).
void ApplyDirSizes(FileList* list, const SizeJob* job) {
  const DirSizeAcc* source = job ? SizeJobSource(job) : nullptr;
  base::Str rel = job ? SizeJobRelTemp(job, list->dir) : base::Str();
  for (int i = 0; i < list->count; i++) {
    FileRow* row = list->rows[i];
    if (!row || !row->isDir || str::Eq(row->name, "..")) continue;
    if (source) {
      u64 total = FolderTotalOf(source, rel, row->name);
      list->rows[i] = FileRowWithSize(row, total, FormatFileSizeTemp(total));
    } else {
      list->rows[i] = FileRowWithSize(row, row->size, job ? base::Str("scanning") : base::Str());
    }
  }
  FileListChanged();
}

// The newest change the program made below a folder row since its store's scan (an upload, a
// copy, a delete marks every folder above the changed path), 0 when none: a row below a change
// would show a size that is out of date.
i64 NewestFolderRowChange(const FileList* list) {
  i64 newest = 0;
  for (int i = 0; i < list->count; i++) {
    const FileRow* row = list->rows[i];
    if (!row || !row->isDir || str::Eq(row->name, "..")) continue;
    TempArenaScope scope;
    newest = std::max(newest, RemoteIndexChangeSeq(FsChildPathTemp(list->dir, row->name)));
  }
  return newest;
}

}  // namespace

void DirSizesRequest(FileList* list) {
  if (!list || !RemoteIsPath(list->dir)) return;
  i64 change = NewestFolderRowChange(list);  // before gSizeMutex: the marks' lock is never held with it
  DirSizesLock lock;
  SizeJob* job = SizeJobCovering(list->dir);
  // Sizes that a change made stale are fetched again, once for each change (a store too big for
  // one scan keeps its marks); the old ones show, marked stale, meanwhile.
  if (job && change > job->changesSeen && SizeJobRescan(job)) job->changesSeen = change;
  ApplyDirSizes(list, job);
  if (!job || job->state == SizeJobDone) return;
  list->sizesPending = 1;
  list->staleSizes = job->known ? 1 : 0;
  DirSizesWakeWorker();
}

bool DirSizesApply(FileList* list) {
  if (!list || !list->sizesPending) return false;
  DirSizesLock lock;
  SizeJob* job = SizeJobCovering(list->dir);
  if (job && job->state != SizeJobDone) return false;
  ApplyDirSizes(list, job);
  // Sizes of a finished scan are fresh: the list no longer shows saved ones.
  list->sizesPending = list->staleSizes = 0;
  return true;
}
