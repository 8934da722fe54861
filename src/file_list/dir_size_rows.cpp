// Folder sizes in the rows of store and archive lists: each folder row gets the total of the
// covering job's tree (its result when done, else the known sizes of a saved index), or
// "scanning" while the job has none; the list waits (sizesPending) until the job is done. A
// folder the program changed since the job's scan has its store scanned again.
#include "file_list/dir_size_rows.h"
#include "base/str_util.h"
#include "base/temp_arena_scope.h"
#include "fs/dir_sizes.h"
#include "fs/remote_index.h"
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

// A folder row below which the program changed the store since its scan (an upload, a copy, a
// delete marks every folder above the changed path) would show a size that is out of date.
bool AnyFolderRowStale(const FileList* list) {
  for (int i = 0; i < list->count; i++) {
    const FileRow* row = list->rows[i];
    if (!row || !row->isDir || str::Eq(row->name, "..")) continue;
    TempArenaScope scope;
    if (RemoteIndexStale(FsChildPathTemp(list->dir, row->name))) return true;
  }
  return false;
}

}  // namespace

void DirSizesRequest(FileList* list) {
  if (!list || !RemoteIsPath(list->dir)) return;
  bool stale = AnyFolderRowStale(list);  // before gSizeMutex: the marks' lock is never held with it
  DirSizesLock lock;
  SizeJob* job = SizeJobCovering(list->dir);
  // Sizes that a change made stale are fetched again; the old ones show, marked stale, meanwhile.
  if (stale && job) SizeJobRescan(job);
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
