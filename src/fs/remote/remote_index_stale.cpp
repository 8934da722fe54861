// Seeding store scans with their saved index, the scan body that saves the finished tree, and
// the stale marks: a folder the program changed is not listed from the index until a scan that
// started after the change has finished. gStaleMutex guards the marks and is never held
// together with gSizeMutex.
#include <algorithm>

#include "base/file.h"
#include "base/str_util.h"
#include "fs/remote/remote_index.h"
#include "fs/remote_path.h"

namespace {

struct StaleMark {
  base::Str path;  // heap, no trailing '/'
  i64 seq;
  bool recursive;  // the mark covers everything below path too
};

// Made once and never destroyed, like the size-job table whose worker uses them.
base::Mutex& gStaleMutex = *new base::Mutex();
base::Vec<StaleMark>& gStale = *new base::Vec<StaleMark>();
i64 gStaleSeq = 0;

struct StaleLock {
  StaleLock() { gStaleMutex.Lock(); }
  ~StaleLock() { gStaleMutex.Unlock(); }
};

base::Str WithoutTrailingSlash(base::Str p) {
  while (p.len > 0 && p.s[p.len - 1] == '/') p.len--;
  return p;
}

bool IsBelow(base::Str path, base::Str parent) {
  return path.len > parent.len && str::StartsWith(path, parent) && path.s[parent.len] == '/';
}

void MarkStale(base::Str path, bool recursive) {
  StaleLock lock;
  i64 seq = ++gStaleSeq;
  for (StaleMark& m : gStale) {
    if (!str::Eq(m.path, path)) continue;
    m.seq = seq;
    m.recursive = m.recursive || recursive;
    return;
  }
  StaleMark mark{str::Dup(path), seq, recursive};
  if (!mark.path.s || !gStale.Append(mark)) str::Free(mark.path);
}

i64 StaleSeqNow() {
  StaleLock lock;
  return gStaleSeq;
}

// Drops the marks at or below root that were made before the scan started (seq at most upTo).
void ClearStaleMarks(base::Str root, i64 upTo) {
  root = WithoutTrailingSlash(root);
  StaleLock lock;
  for (int i = gStale.Size() - 1; i >= 0; i--) {
    StaleMark& m = gStale[i];
    if (m.seq > upTo || !(str::Eq(m.path, root) || IsBelow(m.path, root))) continue;
    str::Free(m.path);
    gStale.RemoveAt(i);
  }
}

bool FolderStale(base::Str folder) {
  StaleLock lock;
  for (const StaleMark& m : gStale) {
    if (str::Eq(m.path, folder) || (m.recursive && IsBelow(folder, m.path))) return true;
  }
  return false;
}

// The length of the store root inside path ("s3://acct" of "s3://acct/a/b"); 0 without "://".
int StoreRootLen(base::Str path) {
  int scheme = str::IndexOf(path, "://");
  if (scheme < 0) return 0;
  int from = scheme + 3;
  int slash = str::IndexOfChar(base::Str(path.s + from, path.len - from), '/');
  return slash < 0 ? path.len : from + slash;
}

bool SeedLoadable(base::Str indexPath) {
  if (indexPath.len <= 0) return false;
  long long size = file::GetSize(indexPath);
  return size >= 0 && size <= kRemoteIndexSeedMaxBytes;
}

}  // namespace

void RemoteIndexEnsure(base::Str root, base::Str indexPath, DirSizeScan scan) {
  if (!DirSizesWanted(root)) return;
  DirSizeAcc* known = SeedLoadable(indexPath) ? DirSizeAccLoad(indexPath) : nullptr;
  DirSizesStart(root, known, scan);
}

int RemoteIndexScan(base::Str root, DirSizeAcc* acc, base::Str pending, base::Str indexPath, DirSizeScan scan) {
  if (indexPath.len > 0 && file::GetSize(indexPath) > kRemoteIndexSeedMaxBytes) {
    DirSizesSetKnown(root, DirSizeAccLoad(indexPath));
  }
  i64 seq = StaleSeqNow();
  int answer = scan ? scan(root, acc, pending) : 1;
  if (answer == 2 && indexPath.len > 0) file::Delete(indexPath);
  if (answer != 0) return answer;
  if (indexPath.len > 0 && !DirSizeAccSave(acc, indexPath)) file::Delete(indexPath);
  DirSizesSetKnown(root, nullptr);
  ClearStaleMarks(root, seq);
  return 0;
}

bool RemoteIndexList(base::Str folder, DirSizesVisit visit, void* ctx) {
  if (FolderStale(WithoutTrailingSlash(folder))) return false;
  return DirSizesList(folder, visit, ctx);
}

i64 RemoteIndexChangeSeq(base::Str folder) {
  folder = WithoutTrailingSlash(folder);
  StaleLock lock;
  i64 newest = 0;
  for (const StaleMark& m : gStale) {
    if (str::Eq(m.path, folder) || (m.recursive && IsBelow(folder, m.path))) newest = std::max(newest, m.seq);
  }
  return newest;
}

void RemoteIndexTouched(base::Str path, bool self) {
  path = WithoutTrailingSlash(path);
  int rootLen = StoreRootLen(path);
  if (rootLen <= 0) return;
  if (self) MarkStale(path, true);
  for (int end = path.len - 1; end >= rootLen; end--) {
    if (end == rootLen || path.s[end] == '/') MarkStale(base::Str(path.s, end), false);
  }
}

void RemoteIndexForget(base::Str path) {
  RemoteStoreKind kind = RemoteStoreKindOf(path);
  if (kind != RemoteStoreS3 && kind != RemoteStorePixeldrain) return DirSizesForget(path);
  path = WithoutTrailingSlash(path);
  MarkStale(path, false);
  base::Str store(path.s, StoreRootLen(path));
  DirSizesForget(DirSizesTooBig(store) ? path : store);
}
