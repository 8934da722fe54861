// Moving a list around without a window: typed paths (a file opens its folder and names itself
// for selection), opening a child, going up (to the home view above a drive or store root, to
// the folder holding an archive above its root), full paths of rows, and the home view built
// from the home-view rows. Paths are worked out in the temp arena, which is rewound before
// returning.
#include "base/file.h"
#include "base/str_util.h"
#include "base/temp_arena_scope.h"
#include "file_list/file_list.h"
#include "file_list/home_view_posix.h"
#include "file_list/home_volumes_posix.h"
#include "file_list/path_names.h"
#include "fs/archive/archive_path.h"
#include "fs/archive/fs_archive.h"
#include "fs/remote_path.h"

namespace {

bool IsDotOrEmpty(base::Str p) { return p.len <= 0 || str::Eq(p, "."); }

// The folder of an existing local file, for loading it with the file selected.
bool FolderOfFile(base::Str filePath, base::Str* folder, base::Str* name) {
  *folder = path::GetDirTemp(filePath);
  *name = path::GetBaseNameTemp(filePath);
  return !IsDotOrEmpty(*folder) && name->len > 0;
}

// A full local path named by a row or typed: a folder opens, a file opens its folder.
bool LoadFullPath(FileList* list, base::Str full) {
  path::ForgetCachedAttributes(full);
  int type = path::GetType(full);
  // A path that went away is listed all the same, so that its failure has the file system's reason.
  if (type == 2 || type == 0) return FileListLoad(list, full);
  base::Str parent = path::GetDirTemp(full);
  return !IsDotOrEmpty(parent) && FileListLoad(list, parent);
}

// The parent of an archive path: inside it the archive's own parent, above its root the local
// folder that holds the archive file.
base::Str ArchiveUpTemp(base::Str dir) {
  if (!ArchiveIsRoot(dir)) return ArchiveParentTemp(dir);
  base::Str file = ArchiveFilePathTemp(dir);
  return file.len > 0 ? path::GetDirTemp(file) : base::Str();
}

}  // namespace

bool FileListLoadPath(FileList* list, base::Str path, char* selectName, int selectLen) {
  if (!list || !selectName || selectLen <= 0 || path.len <= 0) return false;
  selectName[0] = 0;
  if (RemoteIsPath(path)) return FileListLoad(list, path);
  TempArenaScope scope;
  base::Str norm = path::NormalizeTemp(path);
  if (norm.len <= 0) return false;
  if (FileListLoad(list, norm)) return true;
  path::ForgetCachedAttributes(norm);
  base::Str folder, name;
  if (!file::Exists(norm) || !FolderOfFile(norm, &folder, &name)) return false;
  if (!FileListLoad(list, folder)) return false;
  str::BufSet(base::Str(selectName, selectLen), name);
  return true;
}

bool FileListNavigate(FileList* list, base::Str name) {
  FileListForgetLoadError();
  if (!list || name.len <= 0) return false;
  if (str::Eq(name, "..")) return FileListGoUp(list);
  if (RemoteIsPath(name)) return FileListLoad(list, name);
  TempArenaScope scope;
  if (RemoteIsPath(list->dir)) return FileListLoad(list, FsChildPathTemp(list->dir, name));
  if (list->isInfo || path::IsAbsolute(name)) return LoadFullPath(list, name);
  base::Str child = path::NormalizeTemp(path::JoinTemp(list->dir, name));
  return child.len > 0 && FileListLoad(list, child);
}

bool FileListGoUp(FileList* list) {
  FileListForgetLoadError();
  if (!list || list->isInfo) return false;
  TempArenaScope scope;
  base::Str dir = list->dir;
  base::Str parent;
  if (RemoteStoreKindOf(dir) != RemoteStoreNone) {
    parent = RemoteStoreParentTemp(dir);
  } else if (ArchiveIsPath(dir)) {
    parent = ArchiveUpTemp(dir);
  } else if (dir.len > 0 && !path::IsDriveRoot(dir)) {
    parent = path::GetDirTemp(dir);
  }
  if (IsDotOrEmpty(parent)) return FileListLoadHome(list);
  return FileListLoad(list, parent);
}

int FileListRowPath(const FileList* list, int index, char* buf, int bufLen) {
  if (!list || !buf || bufLen <= 0 || index < 0 || index >= list->count) return 0;
  const FileRow* row = list->rows[index];
  if (!row || !row->isFsItem || str::Eq(row->name, "..")) return 0;
  TempArenaScope scope;
  base::Str full;
  if (RemoteIsPath(row->name)) {
    full = row->name;
  } else if (RemoteIsPath(list->dir)) {
    full = FsChildPathTemp(list->dir, row->name);
  } else if (list->isInfo || path::IsAbsolute(row->name)) {
    full = row->name;
  } else {
    // Only the folder is resolved: resolving the row's own name would turn a symbolic link into
    // its target, and an operation on the row would then reach the target instead.
    base::Str folder = path::NormalizeTemp(list->dir);
    full = path::JoinTemp(folder.len > 0 ? folder : list->dir, row->name);
  }
  if (full.len <= 0) return 0;
  if (full.len < bufLen) str::BufSet(base::Str(buf, bufLen), full);
  return full.len;
}

// --- The home view ---

namespace {

// A local location's file system and free space as the last look found them (none before the
// first answer); a new look is asked for, whose answer reloads the home views. The size is the
// directory scanner's, the total of what it found below the location.
void HomeVolumeRowTexts(FileRow* r) {
  HomeVolume v;
  if (HomeVolumeCached(r->name, &v)) {
    r->kindText = base::StrDupTemp(base::Str(v.fsType.data(), int(v.fsType.size())));
    if (v.spaceKnown) r->freeText = FileSizeTemp(v.freeBytes);
  }
  HomeVolumesRequest(r->name);
}

}  // namespace

bool FileListLoadHome(FileList* list) {
  if (!list) return false;
  FileListFree(list);
  list->isInfo = 1;
  TempArenaScope scope;
  base::Vec<HomeRow> home;
  HomeViewRowsTemp(&home);
  FileRow** rows = FileRowsAlloc(home.len);
  if (home.len > 0 && !rows) return false;
  list->rows = rows;
  for (int i = 0; i < home.len; i++) {
    const HomeRow& h = home.els[i];
    FileRow r{};
    r.name = h.name;
    r.label = h.label;
    r.section = h.section;
    r.isHeader = h.isHeader ? 1 : 0;
    r.driveType = h.driveType;
    r.kindText = base::Str(h.kindText);
    r.isDir = h.isDir ? 1 : 0;
    r.isFsItem = h.isHeader ? 0 : 1;
    if (!h.isHeader && h.driveType == 1) HomeVolumeRowTexts(&r);
    FileRow* row = FileRowAlloc(r);
    if (!row) break;
    list->rows[list->count++] = row;
  }
  return true;
}
