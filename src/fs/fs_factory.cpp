// Picks the file system for a path: an online store by its scheme, an archive by the
// "archive://" grammar, and the local file system for everything else. A local file system
// made for the heap gets an arena of its own (the scan tree names entries by arena positions),
// freed when the object ends.
#include "fs/fs_factory.h"

#include "base/str_util.h"
#include "fs/archive/archive_path.h"
#include "fs/archive/fs_archive.h"
#include "fs/fs_stores.h"
#include "fs/local/fs_posix.h"
#include "fs/remote_path.h"

namespace {

// The wrappers make and drop a local file system for every call (a copy makes two), so copying
// 40,000 small files makes 80,000 of them; mapping a fresh arena for each, and unmapping it
// after, cost more than copying a small file. So each thread keeps the arenas of the last few it
// dropped, rewound, for its next ones, and frees them when the thread ends. An arena that grew
// past kFsSpareArenaMaxUsed is not kept, so a large listing does not stay mapped.
constexpr int kFsSpareArenas = 4;
constexpr u64 kFsSpareArenaMaxUsed = 1ull << 20;

struct FsSpareArenas {
  base::Arena* arenas[kFsSpareArenas] = {};
  int count = 0;
  ~FsSpareArenas() {
    for (int i = 0; i < count; i++) base::ArenaDelete(arenas[i]);
  }
};
thread_local FsSpareArenas tFsSpareArenas;

base::Arena* FsTakeArena() {
  FsSpareArenas& spare = tFsSpareArenas;
  return spare.count > 0 ? spare.arenas[--spare.count] : base::ArenaNew();
}

void FsDropArena(base::Arena* a) {
  FsSpareArenas& spare = tFsSpareArenas;
  if (!a || spare.count == kFsSpareArenas || base::ArenaUsed(a) > kFsSpareArenaMaxUsed) {
    base::ArenaDelete(a);
    return;
  }
  a->Reset();
  spare.arenas[spare.count++] = a;
}

struct FSPosixOwnArena : FSPosix {
  base::Arena* own = nullptr;
  ~FSPosixOwnArena() override { FsDropArena(own); }
};

FileSystem* CreatePosixForArena(base::Arena* arena) {
  if (arena) return CreateFSPosix(arena, arena, nullptr, nullptr);
  base::Arena* own = FsTakeArena();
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
