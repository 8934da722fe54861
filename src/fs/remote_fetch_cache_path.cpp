// Names inside the download cache: the per-version key folder and the cache path of a file
// (its safe local name by the kit's rules, vorn/base/safe_name.h). Pure text functions apart
// from reading the data root (fs/data_root.h); the key changes whenever the path, size or time
// changes.
#include "base/file.h"
#include "base/str_util.h"
#include "fs/data_root.h"
#include "fs/remote_fetch.h"
#include "vorn/base/hash.h"

namespace {

u64 CacheKey(base::Str path, u64 size, u64 time) {
  u64 h = base::Fnv1a64(base::kFnv64Offset, path.s, size_t(path.len > 0 ? path.len : 0));
  return (((h ^ size) * base::kFnv64Prime) ^ time) * base::kFnv64Prime;
}

}  // namespace

base::Str RemoteLastComponent(base::Str path) {
  for (int i = path.len - 1; i >= 0; i--) {
    if (path.s[i] == '/') return base::Str(path.s + i + 1, path.len - i - 1);
  }
  return path;
}

base::Str RemoteCacheDirTemp() {
  base::Str root = FsDataRootTemp();
  if (root.len <= 0) root = base::Str(".");
  return path::JoinTemp(root, "MorvaneFileManager", "cache");
}

base::Str RemoteCachePathDup(base::Str path, u64 size, u64 time) {
  static const char kDigits[] = "0123456789abcdef";
  u64 k = CacheKey(path, size, time);
  char key[17];
  for (int i = 0; i < 16; i++) key[i] = kDigits[(k >> (4 * i)) & 15];  // least significant nibble first
  key[16] = 0;
  base::Str p = path::JoinTemp(RemoteCacheDirTemp(), base::Str(key, 16), LocalSafeNameTemp(RemoteLastComponent(path)));
  return str::Dup(p);
}
