// The folder-size accumulator: every entry below a root with its size and time, and one total
// per folder. Adding reuses the folder chain of the previous path, so a walk that stays in one
// folder adds to existing records; a folder met again later gets a second record, merged when
// the accumulator is finished. Finished trees are sorted by path for binary searches.
#include <algorithm>

#include "base/str_util.h"
#include "fs/dir_sizes.h"

namespace {

// The position of the next '/' at or after from: where the next folder of path ends; -1 when
// path names no further folder.
int NextFolderEnd(base::Str path, int from) {
  for (int i = from; i < path.len; i++) {
    if (path.s[i] == '/') return i;
  }
  return -1;
}

bool ChainMatches(const DirSizeAcc* acc, int level, base::Str prefix) {
  if (level >= acc->chain.Size()) return false;
  base::Str have = acc->folders[acc->chain[level]].path;
  return have.len == prefix.len && memcmp(have.s, prefix.s, (size_t)prefix.len) == 0;
}

// Credits size to every folder of path, making records for folders not on the chain.
void AddToFolders(DirSizeAcc* acc, base::Str path, u64 size) {
  int level = 0;
  bool onChain = true;
  for (int end = NextFolderEnd(path, 0); end >= 0; end = NextFolderEnd(path, end + 1), level++) {
    base::Str prefix(path.s, end);
    if (onChain && ChainMatches(acc, level, prefix)) continue;
    if (onChain) {
      acc->chain.Resize(level);
      onChain = false;
    }
    FolderTotal total{str::Dup(prefix), 0};
    if (!total.path.s || !acc->folders.Append(total)) {
      str::Free(total.path);
      break;
    }
    acc->chain.Append(acc->folders.Size() - 1);
  }
  if (onChain) acc->chain.Resize(level);
  for (int i : acc->chain) acc->folders[i].size += size;
}

// Drops a partly appended name (the builder keeps the bytes past its length zero).
void NamesCut(DirSizeAcc* acc, int at) {
  memset(acc->names.els + at, 0, (size_t)(acc->names.len - at));
  acc->names.len = at;
}

void RecordEntry(DirSizeAcc* acc, base::Str path, u64 size, u64 modTime, bool isDir) {
  if (acc->entries.Size() >= kDirSizeMaxEntries) {
    acc->truncated = true;
    return;
  }
  int at = acc->names.len;
  if (!acc->names.Append(path) || !acc->names.AppendChar('\0') ||
      !acc->entries.Append(SizeEntry{at, size, modTime, isDir})) {
    if (acc->names.els) NamesCut(acc, at);
    acc->truncated = true;
  }
}

bool EntriesInOrder(const DirSizeAcc* acc) {
  for (int i = 1; i < acc->entries.Size(); i++) {
    if (CmpDirSize(SizeEntryPath(acc, acc->entries[i - 1]), SizeEntryPath(acc, acc->entries[i])) > 0) return false;
  }
  return true;
}

void SortEntries(DirSizeAcc* acc) {
  if (EntriesInOrder(acc)) return;
  const char* names = acc->names.els;
  std::sort(acc->entries.begin(), acc->entries.end(),
            [names](const SizeEntry& a, const SizeEntry& b) { return strcmp(names + a.nameAt, names + b.nameAt) < 0; });
}

void SortAndMergeFolders(DirSizeAcc* acc) {
  std::sort(acc->folders.begin(), acc->folders.end(),
            [](const FolderTotal& a, const FolderTotal& b) { return CmpDirSize(a.path, b.path) < 0; });
  int out = 0;
  for (int i = 0; i < acc->folders.Size(); i++) {
    FolderTotal& f = acc->folders[i];
    if (out > 0 && str::Eq(acc->folders[out - 1].path, f.path)) {
      acc->folders[out - 1].size += f.size;
      str::Free(f.path);
      continue;
    }
    acc->folders[out++] = f;
  }
  acc->folders.Resize(out);
}

}  // namespace

DirSizeAcc* DirSizeAccNew() { return new (std::nothrow) DirSizeAcc(); }

void DirSizeAccFree(DirSizeAcc* acc) {
  if (!acc) return;
  for (FolderTotal& f : acc->folders) str::Free(f.path);
  delete acc;
}

void DirSizeAdd(DirSizeAcc* acc, base::Str path, u64 size, u64 modTime) {
  if (!acc || path.len <= 0) return;
  bool folderPath = path.s[path.len - 1] == '/';
  AddToFolders(acc, path, size);
  if (!folderPath) RecordEntry(acc, path, size, modTime, false);
}

void DirSizeRecordFile(DirSizeAcc* acc, base::Str path, u64 size, u64 modTime) {
  if (acc && path.len > 0) RecordEntry(acc, path, size, modTime, false);
}

void DirSizeAddDir(DirSizeAcc* acc, base::Str path, u64 modTime) {
  if (!acc || path.len <= 0) return;
  RecordEntry(acc, path, 0, modTime, true);
  acc->hasDirEntries = true;
}

void DirSizeAccFinish(DirSizeAcc* acc) {
  if (!acc) return;
  SortEntries(acc);
  acc->chain.Free();
  SortAndMergeFolders(acc);
}

int CmpDirSize(base::Str a, base::Str b) {
  int n = a.len < b.len ? a.len : b.len;
  int c = n > 0 ? memcmp(a.s, b.s, (size_t)n) : 0;
  if (c != 0) return c;
  return a.len < b.len ? -1 : (a.len > b.len ? 1 : 0);
}

base::Str SizeEntryPath(const DirSizeAcc* acc, const SizeEntry& e) { return base::Str(acc->names.els + e.nameAt); }

const FolderTotal* DirSizeFolderFind(const DirSizeAcc* acc, base::Str path) {
  const FolderTotal* end = acc->folders.end();
  const FolderTotal* it = std::lower_bound(
      acc->folders.begin(), end, path, [](const FolderTotal& f, base::Str key) { return CmpDirSize(f.path, key) < 0; });
  return it != end && str::Eq(it->path, path) ? it : nullptr;
}

const SizeEntry* DirSizeEntryFind(const DirSizeAcc* acc, base::Str path) {
  const SizeEntry* end = acc->entries.end();
  const SizeEntry* it = std::lower_bound(acc->entries.begin(), end, path, [acc](const SizeEntry& e, base::Str key) {
    return CmpDirSize(SizeEntryPath(acc, e), key) < 0;
  });
  return it != end && str::Eq(SizeEntryPath(acc, *it), path) ? it : nullptr;
}
