// The shared archive indexes: the memory cache of the 8 most recently used (least recently
// used first), reference counts, loading from and saving to the index file, and lookups in a
// finished table. gIndexMutex guards the cache, gIndexReads and every reference count; the
// archive and the index file are read outside it, so two threads may build the same index and
// the later one adopts the earlier one's.
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <mutex>

#include "base/file.h"
#include "base/private_file.h"
#include "base/str_util.h"
#include "base/temp_arena_scope.h"
#include "fs/archive/archive_index.h"
#include "fs/file_system.h"
#include "fs/remote/remote_fetch.h"
#include "vorn/base/arena.h"
#include "vorn/base/log.h"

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

// The index file's folders are owner-only from the data folder down, whichever file of the data
// folder is written first: the names of the user's archives and of their members are private.
bool CreateCacheFolders(base::Str indexPath) {
  base::Str dataDir = path::GetDirTemp(RemoteCacheDirTemp());
  base::Vec<base::Str> chain;  // the index file's folder up to the data folder
  for (base::Str d = path::GetDirTemp(indexPath); d.len > dataDir.len && chain.len < 8; d = path::GetDirTemp(d)) {
    chain.Append(d);
  }
  bool ok = PrivateDirCreate(dataDir);
  for (int i = chain.len - 1; ok && i >= 0; i--) ok = PrivateDirCreate(chain[i]);
  return ok;
}

// Writes the index file (mode 0600) through a temporary sibling of its own, so two threads
// saving the same index never write into one file.
void SaveIndexFile(const ArchiveIndex* index) {
  static std::atomic<u64> gSaves{0};
  TempArenaScope scope;
  base::Str p = ArchiveIndexFilePathDup(index->filePath, index->fileSize, index->fileTimeNs);
  base::Str text = ArchiveIndexTextDup(index);
  base::StrBuilder tmp;
  tmp.Append(p);
  tmp.Append(".tmp-");
  FSAppendU64(tmp, (u64)getpid());
  tmp.AppendChar('-');
  FSAppendU64(tmp, gSaves.fetch_add(1));
  // A failure only costs a read of the archive on the next visit.
  if (p.s && text.s && CreateCacheFolders(p)) PrivateFileReplace(p, tmp.AsStr(), text);
  tmp.Free();
  str::Free(text);
  str::Free(p);
}

ArchiveIndex* NewIndex(base::Str filePath, const struct stat& st) {
  ArchiveIndex* index = new ArchiveIndex();
  index->filePath = str::Dup(filePath);
  index->fileSize = (u64)st.st_size;
  index->fileTimeNs = (u64)st.st_mtim.tv_sec * 1000000000ull + (u64)st.st_mtim.tv_nsec;
  return index;
}

// From the index file, else from the archive. An index that lists only part of the archive
// (damage, members left out) is not saved: its file could not carry the warning that says so.
ArchiveIndex* BuildIndex(base::Str filePath, const struct stat& st, char* err, int errLen) {
  ArchiveIndex* index = NewIndex(filePath, st);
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
  if (index->error.s) {
    base::log(base::fmt("The archive %s is damaged; only the entries before the damage are listed: %s", filePath,
                        index->error));
  }
  if (complete && index->warning.len == 0) SaveIndexFile(index);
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
  if (!S_ISREG(st.st_mode)) {  // a FIFO would block every read; a device never ends
    FSSetErr(err, errLen, "The archive is not a regular file.");
    return nullptr;
  }
  u64 timeNs = (u64)st.st_mtim.tv_sec * 1000000000ull + (u64)st.st_mtim.tv_nsec;
  {
    std::lock_guard<std::mutex> lock(gIndexMutex);
    if (ArchiveIndex* hit = FindCachedLocked(filePath, (u64)st.st_size, timeNs)) return hit;
  }
  ArchiveIndex* index = BuildIndex(filePath, st, err, errLen);
  if (!index) return nullptr;
  // A damaged archive's partial index is kept in memory like a good one (its error stays), so
  // it is not read again on every listing; a new file time gives it a new key.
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
  index->items.Free();
  base::ArenaDelete(index->names);
  str::Free(index->filePath);
  str::Free(index->error);
  str::Free(index->warning);
  str::Free(index->streamError);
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

void ArchiveIndexDiscard(ArchiveIndex* index) {
  base::Vec<ArchiveIndex*> dead;
  {
    std::lock_guard<std::mutex> lock(gIndexMutex);
    for (int i = gIndexes.len - 1; i >= 0; i--) {
      if (gIndexes[i] != index) continue;
      if (UnrefLocked(gIndexes[i])) dead.Append(gIndexes[i]);
      gIndexes.RemoveAt(i);
    }
  }
  base::Str p = ArchiveIndexFilePathDup(index->filePath, index->fileSize, index->fileTimeNs);
  file::Delete(p);
  str::Free(p);
  for (ArchiveIndex* d : dead) FreeIndex(d);
}

bool ArchiveStreamIntact(ArchiveIndex* index, char* err, int errLen) {
  {
    std::lock_guard<std::mutex> lock(gIndexMutex);
    if (index->streamState > 0) return true;
    if (index->streamState < 0) {
      FSSetErr(err, errLen, index->streamError);
      return false;
    }
  }
  char why[512] = {};
  bool ok = ArchiveCheckStream(index->filePath, why, sizeof why);
  {
    std::lock_guard<std::mutex> lock(gIndexMutex);
    if (index->streamState == 0) {
      index->streamState = ok ? 1 : -1;
      if (!ok) index->streamError = str::Dup(base::Str(why));
    }
  }
  if (!ok) FSSetErr(err, errLen, base::Str(why));
  return ok;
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
