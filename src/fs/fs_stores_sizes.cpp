// The stores' folder-size scans and the SHA-256 text that names their index files. The scans
// list through the store's own file system, so they answer 1 (failed) for as long as the store
// cannot be reached. An S3 store's index is named by its connection (fs_s3.cpp), a pixeldrain
// store's by its API key (fs_pixeldrain.cpp).
#include "base/str_util.h"
#include "fs/fs_factory.h"
#include "fs/fs_stores.h"
#include "fs/pixeldrain/fs_pixeldrain.h"
#include "fs/putio/fs_putio.h"
#include "fs/remote/remote_index.h"
#include "fs/remote_path.h"
#include "vorn/base/sha256.h"

namespace {

struct FSWalk {
  FileSystem* fs;
  base::Str root;  // with its trailing '/'
};

int ListIntoWalk(void* ctx, base::Str folder, DirWalk* walk) {
  auto* w = (FSWalk*)ctx;
  u32 listing = w->fs->ListDir(str::JoinTemp(w->root, folder, ""), FSListForOperation);
  if (!listing || w->fs->Error(listing).len > 0) return -1;
  int n = w->fs->ChildCount(listing);
  for (int i = 0; i < n; i++) {
    u32 e = w->fs->ChildAt(listing, i);
    DirWalkAdd(walk, w->fs->Name(e), w->fs->Size(e), w->fs->ModTime(e), w->fs->IsDir(e));
  }
  return 0;
}

// The root's own children: files go straight into acc, folders into the start list.
bool ListRoot(FSWalk* w, DirSizeAcc* acc, base::StrBuilder* start) {
  u32 listing = w->fs->ListDir(w->root, FSListForOperation);
  if (!listing || w->fs->Error(listing).len > 0) return false;
  int n = w->fs->ChildCount(listing);
  for (int i = 0; i < n; i++) {
    u32 e = w->fs->ChildAt(listing, i);
    base::Str name = w->fs->Name(e);
    if (name.len <= 0 || str::Eq(name, ".") || str::Eq(name, "..")) continue;
    if (!w->fs->IsDir(e)) {
      DirSizeAdd(acc, name, w->fs->Size(e), w->fs->ModTime(e));
      continue;
    }
    DirSizeAddDir(acc, name, w->fs->ModTime(e));
    if (!start->Append(name) || !start->AppendChar('\n')) return false;
  }
  return true;
}

}  // namespace

base::Str Sha256HexTemp(base::Str text) {
  uint8_t digest[32];
  vorn::shell::Sha256(text, digest);
  base::Str hex = base::AllocStrTemp(64);
  if (hex.s) base::HexEncode(digest, 32, hex.s);
  return hex;
}

int DirSizesWalkFS(FileSystem* fs, base::Str root, base::Str startList, DirSizeAcc* acc) {
  FSWalk walk{fs, SizeJobRootTemp(root)};
  if (startList.len > 0) return DirSizesWalk(startList, acc, ListIntoWalk, &walk);
  base::StrBuilder start;
  if (!ListRoot(&walk, acc, &start)) return 1;
  return DirSizesWalk(start.AsStr(), acc, ListIntoWalk, &walk);
}

base::Str StoreIndexPathTemp(base::Str root) {
  RemoteStoreKind kind = RemoteStoreKindOf(root);
  if (kind == RemoteStoreS3) return S3StoreIndexPathTemp(root);
  if (kind == RemoteStorePixeldrain) return PixeldrainIndexPathTemp(root);
  return base::Str();
}

int PutioDirSizeScan(base::Str root, DirSizeAcc* acc, base::Str pending) { return PutioScanFiles(root, acc, pending); }

int PixeldrainDirSizeScan(base::Str root, DirSizeAcc* acc, base::Str pending) {
  return PixeldrainScanStore(root, acc, pending);
}
