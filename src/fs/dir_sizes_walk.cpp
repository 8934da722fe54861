// Walking a store's folders into an accumulator: a stack of folders still to list, each listed
// through the store's own function, its children recorded and its files' bytes added to it and
// every folder above it. The walk stops after 10,000 listed folders so that a huge store cannot
// keep the size worker busy forever.
#include "base/str_util.h"
#include "fs/dir_sizes.h"

namespace {

bool PushStartFolders(DirWalk* walk, base::Str startList) {
  int from = 0;
  for (int i = 0; i <= startList.len; i++) {
    if (i < startList.len && startList.s[i] != '\n') continue;
    if (i > from) {
      base::Str folder = str::Dup(base::Str(startList.s + from, i - from));
      if (!folder.s || !walk->stack.Append(folder)) {
        str::Free(folder);
        return false;
      }
    }
    from = i + 1;
  }
  return true;
}

// The folder's files counted toward it and its ancestors ("folder/" credits folder itself).
void CreditFolder(DirWalk* walk) {
  walk->path.len = 0;
  walk->path.Append(walk->folder);
  walk->path.AppendChar('/');
  DirSizeAdd(walk->acc, walk->path.AsStr(), walk->total, 0);
}

int WalkStack(DirWalk* walk, DirWalkList list, void* ctx) {
  int listed = 0;
  while (!walk->stack.IsEmpty()) {
    if (listed >= kDirWalkMaxFolders) return 2;
    base::Str folder = walk->stack.Last();
    walk->stack.Resize(walk->stack.Size() - 1);
    walk->folder = folder;
    walk->total = 0;
    int answer = list(ctx, folder, walk);
    listed++;
    if (answer >= 0) CreditFolder(walk);
    walk->folder = base::Str();
    str::Free(folder);
    if (answer < 0) return 1;
  }
  return walk->lostFolder ? 1 : 0;
}

}  // namespace

void DirWalkAdd(DirWalk* walk, base::Str name, u64 size, u64 modTime, bool isDir) {
  if (name.len <= 0 || str::Eq(name, ".") || str::Eq(name, "..")) return;
  walk->path.len = 0;
  walk->path.Append(walk->folder);
  walk->path.AppendChar('/');
  walk->path.Append(name);
  base::Str path = walk->path.AsStr();
  if (!isDir) {
    walk->total += size;
    DirSizeRecordFile(walk->acc, path, size, modTime);
    return;
  }
  DirSizeAddDir(walk->acc, path, modTime);
  base::Str pushed = str::Dup(path);
  if (!pushed.s || !walk->stack.Append(pushed)) {
    str::Free(pushed);
    walk->lostFolder = true;
  }
}

int DirSizesWalk(base::Str startList, DirSizeAcc* acc, DirWalkList list, void* ctx) {
  DirWalk walk{};
  walk.acc = acc;
  int result = PushStartFolders(&walk, startList) ? WalkStack(&walk, list, ctx) : 1;
  base::StrVecFree(&walk.stack);
  return result;
}
