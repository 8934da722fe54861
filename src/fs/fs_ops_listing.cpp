// Operation wrappers that list or change one folder through a file system in the calling
// thread's temp arena: renames, new folders and files, visits of a folder's children, and the
// stat of a path through its parent's listing. Each rewinds the temp arena before returning,
// so names handed to a visitor are valid only during the call.
#include "base/file.h"
#include "base/str_util.h"
#include "base/temp_arena_scope.h"
#include "fs/fs_factory.h"
#include "fs/remote_path.h"

namespace {

// A file system in the temp arena, ended when the scope closes.
struct TempFS {
  FileSystem* fs;
  explicit TempFS(base::Str path) : fs(CreateFSForPath(base::GetTempArena(), path)) {}
  ~TempFS() {
    if (fs) fs->Quit();
  }
};

bool NoFileSystem(char* err, int errLen) {
  FSSetErr(err, errLen, "Out of memory.");
  return false;
}

base::Str WithoutTrailingSlashes(base::Str s) {
  while (s.len > 0 && s.s[s.len - 1] == '/') s.len--;
  return s;
}

// The last component and everything before its "/". A local path whose only "/" leads names a
// child of the root, whose parent is "/". False when there is no parent.
bool SplitParent(base::Str path, base::Str* parent, base::Str* name) {
  base::Str p = WithoutTrailingSlashes(path);
  int cut = p.len - 1;
  while (cut >= 0 && p.s[cut] != '/') cut--;
  if (cut < 0) return false;
  *name = base::Str(p.s + cut + 1, p.len - cut - 1);
  if (name->len == 0) return false;
  if (cut == 0) {
    if (RemoteIsPath(path)) return false;
    *parent = base::Str("/");
    return true;
  }
  *parent = base::Str(p.s, cut);
  return true;
}

struct StatSearch {
  base::Str name;
  bool found;
  bool isDir;
  u64 size;
  u64 time;
};

bool StatVisit(base::Str name, bool isDir, u64 size, u64 modTime, void* ctx) {
  auto* s = (StatSearch*)ctx;
  if (!str::Eq(WithoutTrailingSlashes(name), s->name)) return true;
  *s = StatSearch{s->name, true, isDir, size, modTime};
  return false;
}

}  // namespace

bool RemoteRename(base::Str path, base::Str newName, char* err, int errLen) {
  TempArenaScope scope;
  TempFS t(path);
  return t.fs ? t.fs->Rename(path, newName, err, errLen) : NoFileSystem(err, errLen);
}

bool RemoteCreateDir(base::Str path, char* err, int errLen) {
  TempArenaScope scope;
  TempFS t(path);
  return t.fs ? t.fs->CreateDir(path, err, errLen) : NoFileSystem(err, errLen);
}

bool FsxCreateDir(base::Str path, char* err, int errLen) { return RemoteCreateDir(path, err, errLen); }

bool RemoteCreateFile(base::Str path, char* err, int errLen) {
  TempArenaScope scope;
  if (RemoteIsRoot(path) || RemoteStat(path, nullptr, nullptr, nullptr, nullptr)) {
    FSSetErr(err, errLen, "A file or directory with that name already exists.");
    return false;
  }
  TempFS t(path);
  if (!t.fs) return NoFileSystem(err, errLen);
  EmptyReader empty;
  return t.fs->Write(path, 0, 0, &empty, nullptr, err, errLen);
}

bool RemoteStat(base::Str path, bool* isDirOut, u64* sizeOut, u64* timeOut, bool* listFailedOut) {
  if (isDirOut) *isDirOut = false;
  if (sizeOut) *sizeOut = 0;
  if (timeOut) *timeOut = 0;
  if (listFailedOut) *listFailedOut = false;
  if (RemoteIsRoot(path)) {
    if (isDirOut) *isDirOut = true;
    return true;
  }
  StatSearch s{};
  base::Str parent;
  if (!SplitParent(path, &parent, &s.name)) return false;
  if (!RemoteForEachDir(parent, StatVisit, &s)) {
    if (listFailedOut) *listFailedOut = true;
    return false;
  }
  if (!s.found) return false;
  if (isDirOut) *isDirOut = s.isDir;
  if (sizeOut) *sizeOut = s.size;
  if (timeOut) *timeOut = s.time;
  return true;
}

bool RemoteForEachDir(base::Str path, RemoteDirVisitFn visit, void* ctx) {
  TempArenaScope scope;
  TempFS t(path);
  if (!t.fs) return false;
  u32 listing = t.fs->ListDir(path, FSListForOperation);
  if (!listing || t.fs->Error(listing).len > 0) return false;
  int n = t.fs->ChildCount(listing);
  for (int i = 0; i < n; i++) {
    u32 id = t.fs->ChildAt(listing, i);
    base::Str name = t.fs->Name(id);
    if (str::Eq(name, "..")) continue;
    if (visit && !visit(name, t.fs->IsDir(id), t.fs->Size(id), t.fs->ModTime(id), ctx)) break;
  }
  return true;
}

bool FsForEachChild(base::Str path, FsChildVisitFn visit, void* ctx, char* err, int errLen) {
  TempArenaScope scope;
  TempFS t(path);
  if (!t.fs) return NoFileSystem(err, errLen);
  u32 listing = t.fs->ListDir(path, FSListForOperation);
  base::Str error = t.fs->Error(listing);
  if (!listing || error.len > 0) {
    FSSetErr(err, errLen, listing ? error : base::Str("Out of memory."));
    return false;
  }
  int n = t.fs->ChildCount(listing);
  for (int i = 0; i < n; i++) {
    u32 id = t.fs->ChildAt(listing, i);
    FsChild c{t.fs->Name(id), t.fs->IsDir(id), t.fs->IsLink(id), 0, t.fs->ModTime(id)};
    if (c.name.len <= 0 || str::Eq(c.name, ".") || str::Eq(c.name, "..")) continue;
    if (!c.isDir) c.size = t.fs->Size(id);
    if (visit) visit(&c, ctx);
  }
  return true;
}

void FsForgetCachedAttributes(base::Str path) { path::ForgetCachedAttributes(path); }
