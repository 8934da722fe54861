// Loading a folder of any file system into a list: the factory lists it once for display,
// rows are built on the heap and sorted, and the new list replaces the old one whole only when
// it is complete. A failed local load keeps the old rows and leaves its message in the calling
// thread's gLoadErr; a failed remote or archive listing becomes an empty list that carries the
// message. Every successful load advances gFileListGen.
#include <stdlib.h>
#include <string.h>

#include "base/str_util.h"
#include "base/temp_arena_scope.h"
#include "dir_size_rows.h"
#include "file_list.h"
#include "fs/fs_factory.h"
#include "fs/remote_path.h"

namespace {

thread_local char gLoadErr[256];

const char kCouldNotList[] = "Could not list it";

void SetLoadErr(base::Str text) { str::BufSet(base::Str(gLoadErr, sizeof gLoadErr), text); }

FileRow RowOfChild(FileSystem* fs, u32 id) {
  FileRow r{};
  r.name = r.label = fs->Name(id);
  r.isFsItem = 1;
  r.size = fs->Size(id);
  r.modTime = fs->ModTime(id);
  r.isDir = fs->IsDir(id) ? 1 : 0;
  bool sized = !r.isDir || fs->dirSizesListed;
  if (sized && !str::Eq(r.name, "..")) r.sizeText = FormatFileSizeTemp(r.size);
  return r;
}

// Builds every row of a successful listing into fresh; false when memory ran out.
bool BuildRows(FileSystem* fs, u32 listing, FileList* fresh) {
  int n = fs->ChildCount(listing);
  if (n <= 0) return true;
  fresh->rows = FileRowsAlloc(n);
  if (!fresh->rows) return false;
  for (int i = 0; i < n; i++) {
    TempArenaScope step;
    FileRow* row = FileRowAlloc(RowOfChild(fs, fs->ChildAt(listing, i)));
    if (!row) return false;
    fresh->rows[fresh->count++] = row;
  }
  FileRowsSortDefault(fresh->rows, fresh->count);
  return true;
}

// Lists path into fresh; false (message in gLoadErr) when the load must fail.
bool ListInto(base::Str path, FileList* fresh) {
  bool remote = RemoteIsPath(path);
  FileSystem* fs = CreateFSForPath(base::GetTempArena(), path);
  if (!fs) {
    SetLoadErr(kCouldNotList);
    return false;
  }
  fresh->dirsNotRenamable = fs->dirsRenamable ? 0 : 1;
  u32 listing = fs->ListDir(path, FSListForDisplay);
  // Listing id 0 is no listing at all (the file system ran out of memory).
  base::Str error = listing ? fs->Error(listing) : base::Str(kCouldNotList);
  if (error.len > 0) {
    str::BufSet(base::Str(fresh->error, sizeof fresh->error), error);
    fs->Quit();
    if (remote) return true;
    SetLoadErr(error);
    return false;
  }
  bool built = BuildRows(fs, listing, fresh);
  bool sizesListed = fs->dirSizesListed;
  fs->Quit();
  if (!built) {
    SetLoadErr(kCouldNotList);
    return false;
  }
  if (!sizesListed) DirSizesRequest(fresh);
  return true;
}

// Frees a list that was never shown; no view drew it, so the change counter stays.
void DiscardUnshown(FileList* fresh) {
  for (int i = 0; i < fresh->count; i++) FileRowFree(fresh->rows[i]);
  free(fresh->rows);
  str::Free(fresh->dir);
}

}  // namespace

bool FileListLoad(FileList* list, base::Str path) {
  gLoadErr[0] = 0;
  if (!list || path.len <= 0) return false;
  TempArenaScope scope;
  // The path may point into the list itself (its dir or a row): copy it before anything moves.
  FileList fresh{};
  fresh.dir = str::Dup(path);
  if (!ListInto(fresh.dir, &fresh)) {
    DiscardUnshown(&fresh);
    return false;
  }
  FileListFree(list);
  *list = fresh;
  return true;
}

base::Str FileListLoadError() { return base::Str(gLoadErr); }

bool NetPathKnownUnavailable(base::Str) { return false; }
