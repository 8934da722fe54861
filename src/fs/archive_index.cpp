// The shared archive indexes: the memory cache of the 8 most recently used (least recently
// used first), reference counts, loading from and saving to the index file, and lookups in a
// finished table. gIndexMutex guards the cache, gIndexReads and every reference count; the
// archive and the index file are read outside it, so two threads may build the same index and
// the later one adopts the earlier one's.
#include <sys/stat.h>

#include <mutex>

#include "base/file.h"
#include "base/str_util.h"
#include "base/temp_arena_scope.h"
#include "fs/archive_index.h"
#include "fs/file_system.h"
#include "fs/remote_fetch.h"
#include "log.h"

namespace {

std::mutex gIndexMutex;
base::Vec<ArchiveIndex*> gIndexes;
int gIndexReads = 0;

// Drops one reference; the caller holds gIndexMutex. True when the index must be freed.
bool UnrefLocked(ArchiveIndex* index) { return --index->refCount == 0; }

ArchiveIndex* FindCachedLocked(base::Str path, u64 size, u64 timeNs) {
  for (int i = 0; i < gIndexes.len; i++) {
    ArchiveIndex* x = gIndexes[i];
    if (x->fileSize == size && x->fileTimeNs == timeNs && str::Eq(x->filePath, path)) {
      gIndexes.RemoveAt(i);
      gIndexes.Append(x);  // most recently used at the end
      x->refCount++;
      return x;
    }
  }
  return nullptr;
}

// Stores a new index (one reference for the cache, one for the caller) unless another thread
// stored the same version meanwhile; answers the index the caller must use.
ArchiveIndex* AdoptLocked(ArchiveIndex* fresh, bool* adopted) {
  ArchiveIndex* other = FindCachedLocked(fresh->filePath, fresh->fileSize, fresh->fileTimeNs);
  *adopted = other == nullptr;
  if (other) return other;
  base::Vec<ArchiveIndex*> dead;
  for (int i = gIndexes.len - 1; i >= 0; i--) {
    if (str::Eq(gIndexes[i]->filePath, fresh->filePath)) {
      if (UnrefLocked(gIndexes[i])) dead.Append(gIndexes[i]);
      gIndexes.RemoveAt(i);
    }
  }
  while (gIndexes.len >= kArchiveCacheSize) {
    if (UnrefLocked(gIndexes[0])) dead.Append(gIndexes[0]);
    gIndexes.RemoveAt(0);
  }
  fresh->refCount = 2;
  gIndexes.Append(fresh);
  // Freeing under the lock costs little beside the archive read that made the new index.
  for (ArchiveIndex* d : dead) FreeIndex(d);
  return fresh;
}

bool LoadIndexFile(ArchiveIndex* index) {
  TempArenaScope scope;
  base::Str p = ArchiveIndexFilePathDup(index->filePath, index->fileSize, index->fileTimeNs);
  base::Str text = file::ReadFile(p);
  str::Free(p);
  if (!text.s) return false;
  bool ok = ArchiveIndexLoadText(index, text);
  str::Free(text);
  return ok;
}

void SaveIndexFile(const ArchiveIndex* index) {
  TempArenaScope scope;
  base::Str p = ArchiveIndexFilePathDup(index->filePath, index->fileSize, index->fileTimeNs);
  base::Str text = ArchiveIndexTextDup(index);
  int e = 0;
  if (p.s && text.s && dir::CreateForFile(p, &e)) file::WriteFile(p, text);  // a failure only costs a re-read
  str::Free(text);
  str::Free(p);
}

ArchiveIndex* BuildIndex(base::Str filePath, const struct stat& st, char* err, int errLen) {
  ArchiveIndex* index = new ArchiveIndex();
  index->filePath = str::Dup(filePath);
  index->fileSize = (u64)st.st_size;
  index->fileTimeNs = (u64)st.st_mtim.tv_sec * 1000000000ull + (u64)st.st_mtim.tv_nsec;
  if (LoadIndexFile(index)) return index;
  {
    std::lock_guard<std::mutex> lock(gIndexMutex);
    gIndexReads++;
  }
  bool complete = false;
  if (!ArchiveIndexReadArchive(index, &complete, err, errLen)) {
    FreeIndex(index);
    return nullptr;
  }
  ArchiveIndexFinish(index);
  if (complete) SaveIndexFile(index);
  return index;
}

}  // namespace

base::Str ArchiveIndexFilePathDup(base::Str filePath, u64 size, u64 timeNs) {
  TempArenaScope scope;
  base::Str dir = RemoteCachePathDup(filePath, size, timeNs);
  base::Str p = str::Dup(str::JoinTemp(dir, "/archive-index.txt", base::Str()));
  str::Free(dir);
  return p;
}

ArchiveIndex* GetIndex(base::Str filePath, bool* fresh, char* err, int errLen) {
  *fresh = false;
  struct stat st;
  if (filePath.len <= 0 || stat(CStrTemp(filePath), &st) != 0 || S_ISDIR(st.st_mode)) {
    FSSetErr(err, errLen, "The archive file was not found.");
    return nullptr;
  }
  u64 timeNs = (u64)st.st_mtim.tv_sec * 1000000000ull + (u64)st.st_mtim.tv_nsec;
  {
    std::lock_guard<std::mutex> lock(gIndexMutex);
    if (ArchiveIndex* hit = FindCachedLocked(filePath, (u64)st.st_size, timeNs)) return hit;
  }
  ArchiveIndex* index = BuildIndex(filePath, st, err, errLen);
  if (!index) return nullptr;
  if (index->error.s) {  // incomplete: used by this caller only, never cached or saved
    base::log(base::fmt("The archive %s is damaged; only the entries before the damage are listed: %s", filePath,
                        index->error));
    index->refCount = 1;
    *fresh = true;
    return index;
  }
  bool adopted = false;
  ArchiveIndex* used;
  {
    std::lock_guard<std::mutex> lock(gIndexMutex);
    used = AdoptLocked(index, &adopted);
  }
  if (!adopted) FreeIndex(index);
  *fresh = adopted;
  return used;
}

void ReleaseIndex(ArchiveIndex* index) {
  if (!index) return;
  bool dead;
  {
    std::lock_guard<std::mutex> lock(gIndexMutex);
    dead = UnrefLocked(index);
  }
  if (dead) FreeIndex(index);
}

void FreeIndex(ArchiveIndex* index) {
  if (!index) return;
  for (ArchiveIndexItem& it : index->items) str::Free(it.path);
  index->items.Free();
  str::Free(index->filePath);
  str::Free(index->error);
  delete index;
}

int FirstChildIndex(const ArchiveIndex* index, base::Str dirPart) {
  int lo = 0, hi = index->items.len;
  while (lo < hi) {
    int mid = lo + (hi - lo) / 2;
    if (ArchiveCmpBytes(index->items[mid].dirPart, dirPart) < 0) {
      lo = mid + 1;
    } else {
      hi = mid;
    }
  }
  return lo;
}

const ArchiveIndexItem* FindItem(const ArchiveIndex* index, base::Str innerPath) {
  int slash = innerPath.len - 1;
  while (slash >= 0 && innerPath.s[slash] != '/') slash--;
  base::Str dirPart = slash >= 0 ? base::Str(innerPath.s, slash) : base::Str();
  base::Str name(innerPath.s + slash + 1, innerPath.len - slash - 1);
  int lo = FirstChildIndex(index, dirPart), hi = index->items.len;
  while (lo < hi) {  // within the run of dirPart, by name
    int mid = lo + (hi - lo) / 2;
    const ArchiveIndexItem& it = index->items[mid];
    int c = ArchiveCmpBytes(it.dirPart, dirPart);
    if (c == 0) c = ArchiveCmpBytes(it.name, name);
    if (c < 0) {
      lo = mid + 1;
    } else {
      hi = mid;
    }
  }
  if (lo < index->items.len) {
    const ArchiveIndexItem& it = index->items[lo];
    if (str::Eq(it.dirPart, dirPart) && str::Eq(it.name, name)) return &it;
  }
  return nullptr;
}

int ArchiveIndexReads() {
  std::lock_guard<std::mutex> lock(gIndexMutex);
  return gIndexReads;
}

void ArchiveForgetCached() {
  base::Vec<ArchiveIndex*> dead;
  {
    std::lock_guard<std::mutex> lock(gIndexMutex);
    for (ArchiveIndex* x : gIndexes) {
      if (UnrefLocked(x)) dead.Append(x);
    }
    gIndexes.Clear();
  }
  for (ArchiveIndex* d : dead) FreeIndex(d);
}
