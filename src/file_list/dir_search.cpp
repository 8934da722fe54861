// Recursive searches of store and archive folders answered from the finished folder-size tree
// instead of listing the store again: every recorded entry below the folder whose last path
// component passes the filter becomes a row named by its full path, in path order, at most
// 100,000 of them. Runs on the directory scanner's thread with gSizeMutex held throughout, so
// the tree cannot change meanwhile.
#include <stdlib.h>
#include <string.h>

#include "base/str_util.h"
#include "file_list/dir_size_rows.h"
#include "fs/dir_sizes.h"

namespace {

const char kSearchNoTree[] = "Could not search here. Refresh to try again.";
const char kSearchTooMany[] = "Too many files to search here.";

base::Str SearchRowName(base::Str path) {
  for (int i = path.len - 1; i >= 0; i--) {
    if (path.s[i] == '/') return base::Str(path.s + i + 1, path.len - i - 1);
  }
  return path;
}

// The job that answers a search of folder (with one trailing '/'), starting a waiting one.
SizeJob* SearchJob(base::Str folder) {
  if (SizeJob* covering = SizeJobCovering(folder)) return covering;
  SizeJob* job = SizeJobOf(folder);
  if (job && job->state == SizeJobWaiting) SizeJobQueue(job);
  return job;
}

struct SearchCtx {
  base::Vec<FileRow*>* rows;
  const FileFilter* filter;
  base::Str root;
  base::Str rel;
};

void OfferEntry(const SearchCtx& c, const DirSizeAcc* acc, const SizeEntry& e) {
  base::Str path = SizeEntryPath(acc, e);
  u64 size = e.size;
  if (e.isDir) {
    const FolderTotal* total = DirSizeFolderFind(acc, path);
    if (total) size = total->size;
  }
  AddSearchRow(c.rows, c.filter, c.root, c.rel, path, size, e.modTime, e.isDir);
}

// Entries in path order; without folder entries the folder records are merged in, so that
// folders are found too and the limit keeps the first rows in path order.
void OfferTree(const SearchCtx& c, const DirSizeAcc* acc) {
  int f = acc->hasDirEntries ? acc->folders.Size() : 0;
  int e = 0;
  while (e < acc->entries.Size() || f < acc->folders.Size()) {
    bool takeFolder =
        e >= acc->entries.Size() ||
        (f < acc->folders.Size() && CmpDirSize(acc->folders[f].path, SizeEntryPath(acc, acc->entries[e])) < 0);
    if (takeFolder) {
      const FolderTotal& folder = acc->folders[f++];
      AddSearchRow(c.rows, c.filter, c.root, c.rel, folder.path, folder.size, 0, true);
    } else {
      OfferEntry(c, acc, acc->entries[e++]);
    }
    if (c.rows->Size() >= kDirSearchMaxRows) return;
  }
}

void HandOverRows(FileList* list, base::Vec<FileRow*>* rows) {
  FileRow** array = FileRowsAlloc(rows->Size());
  if (!array) {
    for (FileRow* row : *rows) FileRowFree(row);
    return;
  }
  memcpy(array, rows->els, sizeof(FileRow*) * (size_t)rows->Size());
  list->rows = array;
  list->count = rows->Size();
}

}  // namespace

void AddSearchRow(base::Vec<FileRow*>* rows, const FileFilter* filter, base::Str root, base::Str rel, base::Str path,
                  u64 size, u64 modTime, bool isDir) {
  if (rows->Size() >= kDirSearchMaxRows) return;
  if (path.len <= rel.len || !str::StartsWith(path, rel)) return;
  base::Str name = SearchRowName(path);
  if (!FileFilterMatches(filter, name, !isDir, (i64)size, (i64)modTime)) return;
  FileRow tmpl{};
  tmpl.name = str::JoinTemp(root, path, "");
  tmpl.label = name;
  tmpl.isFsItem = 1;
  tmpl.isDir = isDir ? 1 : 0;
  tmpl.size = size;
  tmpl.modTime = modTime;
  tmpl.sizeText = FormatFileSizeTemp(size);
  FileRow* row = FileRowAlloc(tmpl);
  if (row && !rows->Append(row)) FileRowFree(row);
}

bool DirSearch(base::Str folder, const FileFilter* filter, FileList* list) {
  DirSizesLock lock;
  base::Str dir = SizeJobRootTemp(folder);
  SizeJob* job = SearchJob(dir);
  if (job && SizeJobBusy(job)) return false;
  memset((void*)list, 0, sizeof *list);
  FileListSetDir(list, dir);
  list->isSearch = 1;
  // A tree cut at its entry limit holds too many files to answer a search from.
  bool tooMany = job && (job->state == SizeJobTooBig || (job->state == SizeJobDone && job->acc && job->acc->truncated));
  if (!job || job->state != SizeJobDone || !job->acc || tooMany) {
    const char* message = tooMany ? kSearchTooMany : kSearchNoTree;
    str::BufSet(base::Str(list->error, sizeof list->error), base::Str(message));
    return true;
  }
  base::Vec<FileRow*> rows;
  SearchCtx ctx{&rows, filter, job->root, base::Str(dir.s + job->root.len, dir.len - job->root.len)};
  OfferTree(ctx, job->acc);
  HandOverRows(list, &rows);
  return true;
}
