// Picks the file system for a path: an online store by its scheme, an archive by the
// "archive://" grammar, and the local file system for everything else. A local file system
// made for the heap gets an arena of its own (the scan tree names entries by arena positions),
// freed when the object ends.
#include "fs/fs_factory.h"

#include "base/str_util.h"
#include "fs/archive_path.h"
#include "fs/fs_archive.h"
#include "fs/fs_posix.h"
#include "fs/fs_stores.h"
#include "fs/remote_path.h"

namespace {

struct FSPosixOwnArena : FSPosix {
  base::Arena* own = nullptr;
  ~FSPosixOwnArena() override { base::ArenaDelete(own); }
};

FileSystem* CreatePosixForArena(base::Arena* arena) {
  if (arena) return CreateFSPosix(arena, arena, nullptr, nullptr);
  base::Arena* own = base::ArenaNew();
  if (!own) return nullptr;
  auto* fs = new FSPosixOwnArena();
  fs->own = own;
  LocalScanInit(fs, own, own, nullptr, nullptr);
  fs->sep = '/';
  return fs;
}

}  // namespace

FileSystem* CreateFSForPath(base::Arena* arena, base::Str path) {
  switch (RemoteStoreKindOf(path)) {
    case RemoteStoreS3:
      return CreateFSS3(arena);
    case RemoteStorePutio:
      return CreateFSPutio(arena);
    case RemoteStorePixeldrain:
      return CreateFSPixeldrain(arena);
    case RemoteStoreSftp:
      return CreateFSSftp(arena);
    case RemoteStoreNone:
      break;
  }
  if (ArchiveIsPath(path)) return CreateFSArchive();
  return CreatePosixForArena(arena);
}

FileSystem* FsxCreateForPath(base::Str path) { return CreateFSForPath(nullptr, path); }

bool SameDrive(FileSystem* fa, base::Str a, FileSystem* fb, base::Str b) {
  if (!fa || !fb || !str::Eq(fa->kind, fb->kind)) return false;
  base::Str ka = fa->DriveKey(a);
  base::Str kb = fb->DriveKey(b);
  bool same = ka.len > 0 && str::Eq(ka, kb);
  str::Free(ka);
  str::Free(kb);
  return same;
}
