// Operation wrappers over whole files: reading in chunks, hashing a file's head, comparing two
// files, copying (natively when both sides allow it, else read and write), moving natively or
// by a copy that is on the device before its source is deleted, deleting, the drive test and
// downloads to a local path. Each builds its file systems on the heap and ends them with Quit
// on every path out; readers are destroyed before that.
#include <errno.h>
#include <stdlib.h>
#include <string.h>

#include "base/file.h"
#include "base/str_util.h"
#include "base/temp_arena_scope.h"
#include "fs/fs_factory.h"
#include "fs/local/fs_posix.h"
#include "fs/remote_path.h"
#include "vorn/base/hash.h"
#include "vorn/base/str.h"

namespace {

constexpr int kReadChunk = 262144;         // whole-file reads hand over 256 KiB at a time
constexpr int kHashPiece = 65536;          // head hashing reads at most 64 KiB at a time
constexpr u64 kDownloadLimit = 268435456;  // 256 MiB: the largest file fetched for viewing

// A file system for path together with an open reader of it.
struct OpenedFile {
  FileSystem* fs = nullptr;
  FSReader* reader = nullptr;
  OpenedFile(base::Str path, char* err, int errLen) {
    fs = FsxCreateForPath(path);
    if (fs) reader = fs->OpenRead(path, err, errLen);
    else FSSetErr(err, errLen, "Out of memory.");
  }
  ~OpenedFile() {
    delete reader;
    if (fs) fs->Quit();
  }
};

}  // namespace

bool FsxReadChunks(base::Str path, FsxChunkFn chunk, void* ctx, char* err, int errLen) {
  OpenedFile f(path, err, errLen);
  if (!f.reader) return false;
  char* buf = (char*)malloc(kReadChunk);
  if (!buf) {
    FSSetErr(err, errLen, "Out of memory.");
    return false;
  }
  bool ok = false;
  for (;;) {
    int n = f.reader->Read(buf, kReadChunk, err, errLen);
    if (n < 0) break;
    if (n == 0) {
      ok = true;
      break;
    }
    if (chunk && !chunk(buf, n, ctx)) break;
  }
  free(buf);
  return ok;
}

bool FsxWriteLocalFile(base::Str path, base::Str data) { return file::WriteFile(path, data); }

bool FsxHashHead(base::Str path, i64 n, u64* hashOut, char* err, int errLen) {
  u64 hash = base::kFnv64Offset;
  if (hashOut) *hashOut = hash;
  OpenedFile f(path, err, errLen);
  if (!f.reader) return false;
  if (n <= 0) return true;
  u8* buf = (u8*)malloc(kHashPiece);
  if (!buf) {
    FSSetErr(err, errLen, "Out of memory.");
    return false;
  }
  bool ok = true;
  for (i64 left = n; left > 0;) {
    int want = left < kHashPiece ? (int)left : kHashPiece;
    int got = f.reader->Read(buf, want, err, errLen);
    if (got <= 0) {
      ok = got == 0;
      break;
    }
    hash = base::Fnv1a64(hash, buf, size_t(got));
    if (hashOut) *hashOut = hash;
    left -= got;
  }
  free(buf);
  return ok;
}

int FsxCompareFiles(base::Str a, base::Str b, u64* diffOut, char* err, int errLen, FSProgressFn progress, void* ctx) {
  if (diffOut) *diffOut = 0;
  OpenedFile fa(a, err, errLen);
  if (!fa.reader) return -1;
  OpenedFile fb(b, err, errLen);
  if (!fb.reader) return -1;
  return FsxCompareReaders(fa.reader, fb.reader, diffOut, err, errLen, progress, ctx);
}

bool FsxSameDrive(base::Str a, base::Str b) {
  FileSystem* fa = FsxCreateForPath(a);
  FileSystem* fb = FsxCreateForPath(b);
  bool same = SameDrive(fa, a, fb, b);
  if (fa) fa->Quit();
  if (fb) fb->Quit();
  return same;
}

int FsxMoveNative(base::Str src, base::Str dst, bool isDir, char* err, int errLen) {
  FileSystem* fs = FsxCreateForPath(src);
  if (!fs) {
    FSSetErr(err, errLen, "Out of memory.");
    return 1;
  }
  int r = fs->MoveNative(src, dst, isDir, err, errLen);
  fs->Quit();
  return r == 0 || r == 1 ? r : 2;
}

bool FsxDelete(base::Str path, bool isDir, char* err, int errLen) {
  FileSystem* fs = FsxCreateForPath(path);
  if (!fs) {
    FSSetErr(err, errLen, "Out of memory.");
    return false;
  }
  bool ok = fs->Delete(path, isDir, err, errLen);
  fs->Quit();
  return ok;
}

// --- Copies ---

namespace {

const char kStoreFileLarger[] =
    "The file on the server is larger than it was listed; refresh the folder and copy it again.";

// A listing may be minutes old (a folder shown from the SFTP cache or a bucket's index, a walk
// that ran while the file grew), so a file may have grown a little since: a quarter more than
// listed, and 1 MiB at least (also for a file listed without a size), still copies whole.
u64 StoreCopyAllowance(u64 listed) {
  constexpr u64 kLeastAllowance = 1048576;
  u64 more = listed / 4 > kLeastAllowance ? listed / 4 : kLeastAllowance;
  return listed > ~0ull - more ? ~0ull : listed + more;
}

bool CopyThrough(FileSystem* from, FileSystem* to, base::Str src, base::Str dst, u64 size, u64 modTime,
                 const FSProgress* progress, char* err, int errLen) {
  // The same-drive test looks at both paths (and the parents of a new target): not asked of a
  // file system that has no native copy to offer, as every local copy would pay for it.
  bool native =
      from->nativeCopy && str::Eq(from->kind, to->kind) && (from->copyAcrossDrives || SameDrive(from, src, to, dst));
  if (native) {
    int r = from->CopyNative(src, dst, progress, err, errLen);
    if (r == 0 || r == 1) return r == 0;
  }
  FSReader* reader = from->OpenRead(src, err, errLen);
  if (!reader) return false;
  if (!str::Eq(to->kind, "posix") && LocalNodeSource(reader)) {
    // A pipe or device has no bytes to send to a store or archive (/dev/zero would never end).
    delete reader;
    FSSetErr(err, errLen, "Only files can be copied here, not pipes or devices.");
    return false;
  }
  // A server decides where its file ends: one that never says end-of-file, or sends more than it
  // listed, is stopped past the listed size and its allowance instead of filling the disk.
  LimitReader bounded(reader, StoreCopyAllowance(size), kStoreFileLarger);
  bool fromStore = RemoteStoreKindOf(src) != RemoteStoreNone;
  bool ok = to->Write(dst, size, modTime, fromStore ? &bounded : reader, progress, err, errLen);
  delete reader;
  return ok;
}

}  // namespace

namespace {

bool CopyOrMove(base::Str src, base::Str dst, u64 size, u64 modTime, FSProgressFn progress, void* ctx, bool move,
                u32 flags, char* err, int errLen) {
  FileSystem* from = FsxCreateForPath(src);
  FileSystem* to = FsxCreateForPath(dst);
  bool ok = false;
  if (from && to) {
    FSProgress pair{progress, ctx};
    to->syncWrites = move || (flags & FsxCopySyncWrites) != 0;
    to->exactSize = (flags & FsxCopyExactSize) != 0;
    to->steadySource = move || (flags & FsxCopySteadySource) != 0;
    ok = CopyThrough(from, to, src, dst, size, modTime, progress ? &pair : nullptr, err, errLen);
    if (ok && move) ok = from->Delete(src, false, err, errLen);
  } else {
    FSSetErr(err, errLen, "Out of memory.");
  }
  if (from) from->Quit();
  if (to) to->Quit();
  return ok;
}

}  // namespace

bool FsxCopyFile(base::Str src, base::Str dst, u64 size, u64 modTime, FSProgressFn progress, void* ctx, char* err,
                 int errLen, u32 flags) {
  return CopyOrMove(src, dst, size, modTime, progress, ctx, false, flags, err, errLen);
}

bool FsxMoveByCopy(base::Str src, base::Str dst, u64 size, u64 modTime, FSProgressFn progress, void* ctx, char* err,
                   int errLen) {
  return CopyOrMove(src, dst, size, modTime, progress, ctx, true, 0, err, errLen);
}

bool RemoteDownload(base::Str src, base::Str dst, char* err, int errLen) {
  OpenedFile f(src, err, errLen);
  if (!f.reader) return false;
  int e = 0;
  if (!dir::CreateForFile(dst, &e)) {
    TempArenaScope scope;
    errno = e;
    FSSetErr(err, errLen, e ? file::LastErrorTemp() : base::Str("Could not create the folder."));
    return false;
  }
  FileSystem* to = FsxCreateForPath(dst);
  if (!to) {
    FSSetErr(err, errLen, "Out of memory.");
    return false;
  }
  LimitReader limited(f.reader, kDownloadLimit);
  bool ok = to->Write(dst, 0, 0, &limited, nullptr, err, errLen);
  to->Quit();
  return ok;
}
