// Names inside the download cache: the per-version key folder and the cache path of a file
// (its safe local name by the kit's rules, vorn/base/safe_name.h). Text functions apart from
// reading the data root (fs/data_root.h) and, for an archive member, the archive file's status:
// the key changes whenever the path, size or time changes, and for a member also whenever the
// archive file is another file or was rewritten.
#include <sys/stat.h>

#include "base/file.h"
#include "base/str_util.h"
#include "fs/archive/archive_path.h"
#include "fs/data_root.h"
#include "fs/remote/remote_fetch.h"
#include "vorn/base/hash.h"

namespace {

u64 CacheKey(base::Str path, u64 size, u64 time) {
  u64 h = base::Fnv1a64(base::kFnv64Offset, path.s, size_t(path.len > 0 ? path.len : 0));
  return (((h ^ size) * base::kFnv64Prime) ^ time) * base::kFnv64Prime;
}

// What tells one version of an archive file from another: a member keeps its path, size and
// time when the archive is replaced by another file or rewritten in place, but the archive's
// device and inode, its size and its modification and change times (to the nanosecond) do not
// all stay. 0 for a path that is not an archive member or an archive that cannot be read.
u64 ArchiveVersionKey(base::Str path) {
  base::Str file, inner;
  if (!SplitArchive(path, &file, &inner)) return 0;
  struct stat st;
  if (stat(base::StrDupTemp(file).s, &st) != 0) return 0;
  const u64 parts[] = {(u64)st.st_dev,          (u64)st.st_ino,         (u64)st.st_size,        (u64)st.st_mtim.tv_sec,
                       (u64)st.st_mtim.tv_nsec, (u64)st.st_ctim.tv_sec, (u64)st.st_ctim.tv_nsec};
  return base::Fnv1a64(base::kFnv64Offset, parts, sizeof parts);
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
  if (u64 archive = ArchiveVersionKey(path)) k = (k ^ archive) * base::kFnv64Prime;
  char key[17];
  for (int i = 0; i < 16; i++) key[i] = kDigits[(k >> (4 * i)) & 15];  // least significant nibble first
  key[16] = 0;
  base::Str p = path::JoinTemp(RemoteCacheDirTemp(), base::Str(key, 16), LocalSafeNameTemp(RemoteLastComponent(path)));
  return str::Dup(p);
}
