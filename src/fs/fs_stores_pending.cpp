// The store file systems (put.io, pixeldrain) until their back ends exist: each has its kind and flags, and every
// listing and operation answers "Could not connect.", so a store path shows a clear message
// inside its list and never an empty success.
#include "fs/fs_stores.h"

#include "fs/remote_listing.h"

namespace {

const char kNoConnection[] = "Could not connect.";

struct FSStorePending : RemoteListingFS {
  explicit FSStorePending(base::Arena* a) : RemoteListingFS(a) {}

  u32 ListDir(base::Str, FSListPurpose) override {
    u32 listing = NewListing();
    SetListingError(listing, kNoConnection);
    return listing;
  }
  bool Rename(base::Str, base::Str, char* err, int errLen) override { return Fail(err, errLen); }
  bool CreateDir(base::Str, char* err, int errLen) override { return Fail(err, errLen); }
  FSReader* OpenRead(base::Str, char* err, int errLen) override {
    Fail(err, errLen);
    return nullptr;
  }
  bool Write(base::Str, u64, u64, FSReader*, const FSProgress*, char* err, int errLen) override {
    return Fail(err, errLen);
  }
  bool Delete(base::Str, bool, char* err, int errLen) override { return Fail(err, errLen); }
  int MoveNative(base::Str, base::Str, bool, char* err, int errLen) override {
    Fail(err, errLen);
    return 1;
  }

  static bool Fail(char* err, int errLen) {
    FSSetErr(err, errLen, kNoConnection);
    return false;
  }
};

FileSystem* MakeStore(base::Arena* arena, const char* kind) {
  auto* fs = new FSStorePending(arena);
  fs->kind = kind;
  return fs;
}

}  // namespace

FileSystem* CreateFSPutio(base::Arena* arena) {
  FileSystem* fs = MakeStore(arena, "putio");
  fs->dirSizesListed = true;
  return fs;
}

FileSystem* CreateFSPixeldrain(base::Arena* arena) { return MakeStore(arena, "pixeldrain"); }
