// Loading a folder of any file system into a list: the factory lists it once for display,
// rows are built on the heap and sorted, and the new list replaces the old one whole only when
// it is complete. A failed local load keeps the old rows and leaves its message in the calling
// thread's gLoadErr; a failed remote or archive listing becomes an empty list that carries the
// message. Every successful load advances gFileListGen.
//
// A large local folder loads in two steps: its names (and the kinds the folder records) make
// the rows at once, marked statUnknown, while a thread looks at the entries; the window's tick
// then fills the rows in (FileListApplyLookups) and sorts them again. Until then no row shows a
// size or time it does not have.
#include <dirent.h>
#include <errno.h>
#include <stdlib.h>
#include <string.h>

#include <new>

#include "base/str_util.h"
#include "base/temp_arena_scope.h"
#include "base/threads.h"
#include "dir_size_rows.h"
#include "file_list.h"
#include "fs/fs_factory.h"
#include "fs/fs_posix.h"
#include "fs/remote_path.h"

// The look-ups of a names-first list: the folder's names and records, and the thread filling the
// records (none once joined). done is set by the thread when its records may be read.
struct FileListLookups {
  FolderNames* folder = nullptr;
  ThreadHandlePosix* thread = nullptr;
  volatile int cancel = 0;
  volatile int done = 0;
};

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
  r.statUnknown = fs->StatKnown(id) ? 0 : 1;
  bool sized = (!r.isDir || fs->dirSizesListed) && !r.statUnknown;
  if (sized && !str::Eq(r.name, "..")) r.sizeText = FormatFileSizeTemp(r.size);
  return r;
}

// The row of a looked-at entry of a local folder, as RowOfChild makes it from the same record.
void FillRowFromRecord(FileRow* r, const ScanEntry& e) {
  r->isDir = ScanIsDir(e.kind) ? 1 : 0;
  r->statUnknown = (e.flags & kScanFlagNoStat) ? 1 : 0;
  r->size = r->statUnknown ? 0 : e.size;
  r->modTime = r->statUnknown ? 0 : ScanExpandTime(e.time);
  r->sizeText = !r->isDir && !r->statUnknown ? FormatFileSizeTemp(r->size) : base::Str();
}

// A folder's rows from its names: looked-at rows when the look-ups are done (entries removed
// meanwhile left out), else rows waiting for them. False when memory ran out.
bool BuildFolderRows(const FolderNames* f, FileList* fresh) {
  fresh->rows = FileRowsAlloc(f->count + 1);
  if (!fresh->rows) return false;
  FileRow up{};
  up.name = up.label = base::Str("..");
  up.isFsItem = up.isDir = 1;
  if (!(fresh->rows[fresh->count++] = FileRowAlloc(up))) return false;
  for (int i = 0; i < f->count; i++) {
    if (f->lookedUp && f->gone.els[i]) continue;
    TempArenaScope step;
    FileRow r{};
    r.name = r.label = base::Str(f->Name(i));
    r.isFsItem = 1;
    if (f->lookedUp) {
      FillRowFromRecord(&r, f->records.els[i + 1]);
    } else {
      // Until its look-up a link counts as a file, whatever it points at.
      r.isDir = f->types.els[i] == DT_DIR ? 1 : 0;
      r.statUnknown = 1;
    }
    FileRow* row = FileRowAlloc(r);
    if (!row) return false;
    fresh->rows[fresh->count++] = row;
  }
  FileRowsSortDefault(fresh->rows, fresh->count);
  return true;
}

void LookUpOnThread(FileListLookups* l) {
  FolderLookUp(l->folder, &l->cancel);
  AtomicBoolSet(&l->done, true);
}

// Lists a local folder into fresh, names first when it is large; false (message in gLoadErr
// and fresh->error) when the load must fail.
bool ListLocalInto(base::Str path, FileList* fresh) {
  int err = 0;
  FolderNames* folder = FolderNamesRead(path, &err);
  if (!folder) {
    base::Str text = err == ENOMEM ? base::Str(kCouldNotList)
                     : err         ? base::Str(strerror(err))
                                   : base::Str("Could not read the directory.");
    str::BufSet(base::Str(fresh->error, sizeof fresh->error), text);
    SetLoadErr(text);
    return false;
  }
  bool namesFirst = folder->count >= kFileListNamesFirstEntries;
  if (!namesFirst) FolderLookUp(folder, nullptr);
  if (!BuildFolderRows(folder, fresh)) {
    FolderNamesFree(folder);
    SetLoadErr(kCouldNotList);
    return false;
  }
  if (!namesFirst) {
    FolderNamesFree(folder);
    return true;
  }
  FileListLookups* l = new (std::nothrow) FileListLookups;
  if (!l) {
    FolderNamesFree(folder);
    return true;  // the rows stay marked unknown: nothing false is shown
  }
  l->folder = folder;
  fresh->lookups = l;
  l->thread = StartThread(base::MakeFunc0(LookUpOnThread, l), "ListLookUp");
  if (!l->thread) {
    // No thread to spare: look now, so the list is whole when it is shown.
    LookUpOnThread(l);
    FileListApplyLookups(fresh, nullptr, nullptr);
    FileRowsSortDefault(fresh->rows, fresh->count);
  }
  return true;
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
  if (!remote && str::Eq(fs->kind, "posix")) {
    fs->Quit();
    return ListLocalInto(path, fresh);
  }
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

bool FileListLookingUp(const FileList* list) { return list && list->lookups; }

namespace {

// The index of a name among the folder's names by an open-addressing table of index + 1.
struct NameTable {
  int* slots = nullptr;
  u32 mask = 0;
};

NameTable NameTableTemp(const FolderNames* f) {
  NameTable t;
  u32 size = 16;
  while (size < (u32)f->count * 2u) size <<= 1;
  t.slots = (int*)base::GetTempArena()->Push((u64)size * sizeof(int), alignof(int), true);
  if (!t.slots) return NameTable{};
  t.mask = size - 1;
  for (int i = 0; i < f->count; i++) {
    u32 h = ScanNameHash(base::Str(f->Name(i))) & t.mask;
    while (t.slots[h]) h = (h + 1) & t.mask;
    t.slots[h] = i + 1;
  }
  return t;
}

int NameTableFind(const NameTable& t, const FolderNames* f, base::Str name) {
  if (!t.slots) return -1;
  for (u32 h = ScanNameHash(name) & t.mask; t.slots[h]; h = (h + 1) & t.mask) {
    if (str::Eq(base::Str(f->Name(t.slots[h] - 1)), name)) return t.slots[h] - 1;
  }
  return -1;
}

// A row index after the rows before it were dropped or kept: at records where index went.
void FollowIndex(int* index, int i, int kept) {
  if (index && *index == i) *index = kept;
}

}  // namespace

bool FileListApplyLookups(FileList* list, int* cursor, int* anchor) {
  FileListLookups* l = list ? list->lookups : nullptr;
  if (!l || !AtomicBoolGet(&l->done)) return false;
  if (l->thread) JoinThread(&l->thread);
  const FolderNames* f = l->folder;
  if (f->lookedUp) {
    TempArenaScope scope;
    NameTable table = NameTableTemp(f);
    int oldCount = list->count, kept = 0;
    for (int i = 0; i < oldCount; i++) {
      FileRow* row = list->rows[i];
      FollowIndex(cursor, i, kept);
      FollowIndex(anchor, i, kept);
      int at = row && row->isFsItem && row->statUnknown ? NameTableFind(table, f, row->name) : -1;
      if (at >= 0 && f->gone.els[at]) {
        FileRowFree(row);  // removed since the names were read
        continue;
      }
      if (at >= 0) {
        TempArenaScope step;
        FileRow filled = *row;
        FillRowFromRecord(&filled, f->records.els[at + 1]);
        // Out of memory the row stays as it was: unknown, never wrong.
        if (FileRow* copy = FileRowAlloc(filled)) {
          FileRowFree(row);
          row = copy;
        }
      }
      list->rows[kept++] = row;
    }
    list->count = kept;
    if (cursor && *cursor >= kept) *cursor = kept - 1;
    if (anchor && *anchor >= kept) *anchor = kept - 1;
  }
  FolderNamesFree(l->folder);
  delete l;
  list->lookups = nullptr;
  FileListChanged();
  return true;
}

bool FileListFinishLookups(FileList* list, int* cursor, int* anchor) {
  if (!list || !list->lookups) return false;
  if (list->lookups->thread) JoinThread(&list->lookups->thread);
  AtomicBoolSet(&list->lookups->done, true);
  return FileListApplyLookups(list, cursor, anchor);
}

void FileListStopLookups(FileList* list) {
  FileListLookups* l = list ? list->lookups : nullptr;
  if (!l) return;
  AtomicBoolSet(&l->cancel, true);
  if (l->thread) JoinThread(&l->thread);
  FolderNamesFree(l->folder);
  delete l;
  list->lookups = nullptr;
}

bool NetPathKnownUnavailable(base::Str) { return false; }
