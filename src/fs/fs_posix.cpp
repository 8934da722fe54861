// The local file system's operations other than writing and listing: creation, renames that
// never replace, deletion, native moves, drive keys from the device of the nearest existing
// ancestor, and the reader over a C stream. Every failure writes one sentence for the user.
#include "fs/fs_posix.h"

#include <errno.h>
#include <fcntl.h>
#include <stdio.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include "base/file.h"
#include "base/str_util.h"
#include "base/temp_arena_scope.h"
#include "vorn/base/fmt.h"
#include "vorn/base/platform.h"

FSPosix::FSPosix() {
  kind = "posix";
  // Linux file systems tell names apart by case: comparing ignoring case would treat two
  // different files as one.
  caseSensitive = true;
}

FSPosix* CreateFSPosix(base::Arena* entries, base::Arena* names, ScanListingDoneFn done, void* context) {
  auto* fs = new FSPosix();
  LocalScanInit(fs, entries, names, done, context);
  fs->sep = '/';
  return fs;
}

base::Str FSPosix::Separator() { return "/"; }

// --- Renames ---

namespace {

bool SameFile(const struct stat& a, const struct stat& b) { return a.st_dev == b.st_dev && a.st_ino == b.st_ino; }

// The file system refuses RENAME_NOREPLACE: link + unlink never replaces for files; a folder is
// tested first, where at worst an empty folder that appeared meanwhile is replaced.
bool RenameNoReplaceFallback(const char* src, const char* dst) {
  struct stat st;
  if (lstat(src, &st) != 0) return false;
  if (!S_ISDIR(st.st_mode)) {
    if (link(src, dst) != 0) return false;
    if (unlink(src) != 0) {
      int e = errno;
      unlink(dst);
      errno = e;
      return false;
    }
    return true;
  }
  struct stat dt;
  if (lstat(dst, &dt) == 0) {
    errno = EEXIST;
    return false;
  }
  return rename(src, dst) == 0;
}

}  // namespace

bool RenameNoReplace(base::Str source, base::Str destination) {
  if (source.len <= 0 || destination.len <= 0) {
    errno = ENOENT;
    return false;
  }
  const char* src = CStrTemp(source);
  const char* dst = CStrTemp(destination);
  if (renameat2(AT_FDCWD, src, AT_FDCWD, dst, RENAME_NOREPLACE) == 0) return true;
  int e = errno;
  if (e == EINVAL || e == ENOSYS || e == ENOTSUP) return RenameNoReplaceFallback(src, dst);
  if (e != EEXIST) return false;
  // Only a change of case onto the very same file (a case-insensitive volume) may go on.
  struct stat s, d;
  if (lstat(src, &s) == 0 && lstat(dst, &d) == 0 && SameFile(s, d) && str::EqI(source, destination)) {
    return rename(src, dst) == 0;
  }
  errno = EEXIST;
  return false;
}

bool FSPosix::Rename(base::Str path, base::Str newName, char* err, int errLen) {
  TempArenaScope scope;
  // A bare name only: one holding '/' would move the item into another folder.
  bool bare = newName.len > 0 && !str::ContainsChar(newName, '/') && !str::ContainsChar(newName, '\0') &&
              !str::Eq(newName, ".") && !str::Eq(newName, "..");
  if (!bare) {
    FSSetErr(err, errLen, strerror(EINVAL));
    return false;
  }
  base::Str target = path::JoinTemp(path::GetDirTemp(path), newName);
  if (RenameNoReplace(path, target)) return true;
  FSSetErr(err, errLen, strerror(errno));
  return false;
}

bool FSPosix::CreateDir(base::Str path, char* err, int errLen) {
  TempArenaScope scope;
  int e = 0;
  if (dir::CreateAll(path, &e)) return true;
  FSSetErr(err, errLen, "Could not create the directory.");
  return false;
}

bool FSPosix::Delete(base::Str path, bool isDir, char* err, int errLen) {
  TempArenaScope scope;
  if (path.len > 0) {
    const char* p = CStrTemp(path);
    if ((isDir ? rmdir(p) : remove(p)) == 0) return true;
  }
  FSSetErr(err, errLen, "Could not delete.");
  return false;
}

int FSPosix::MoveNative(base::Str source, base::Str destination, bool, char* err, int errLen) {
  TempArenaScope scope;
  if (RenameNoReplace(source, destination)) return 0;
  if (errno == EXDEV) return 2;
  FSSetErr(err, errLen, "Could not move.");
  return 1;
}

int FSPosix::CopyNative(base::Str, base::Str, const FSProgress*, char*, int) { return 2; }

// --- Drive keys ---

namespace {

// The device of the nearest existing ancestor; false when none stats. stopAtDot also ends the
// walk at "." (relative names that do not exist).
bool NearestDevice(base::Str path, bool stopAtDot, u64* dev) {
  base::Str p = path;
  for (;;) {
    struct stat st;
    if (stat(CStrTemp(p), &st) == 0) {
      *dev = (u64)(i64)st.st_dev;
      return true;
    }
    base::Str parent = path::GetDirTemp(p);
    if (parent.len <= 0 || parent.len >= p.len) return false;
    if (stopAtDot && (str::Eq(parent, p) || str::Eq(parent, "."))) return false;
    p = parent;
  }
}

base::Str DriveKeyText(u64 dev) {
  char buf[32];
  snprintf(buf, sizeof buf, "posix:%llu", (unsigned long long)dev);
  return base::StrDupTemp(buf);
}

}  // namespace

base::Str FSPosix::DriveKey(base::Str path) {
  if (path.len <= 0) return base::Str();
  base::Arena* temp = base::GetTempArena();
  u64 mark = base::ArenaUsed(temp);
  u64 dev = 0;
  base::Str key = NearestDevice(path, false, &dev) ? str::Dup(DriveKeyText(dev)) : base::Str();
  temp->PopTo(mark);
  return key;
}

base::Str FSPosix::DriveOfPath(base::Arena* arena, base::Str path) {
  base::Arena* temp = base::GetTempArena();
  u64 mark = base::ArenaUsed(temp);
  u64 dev = 0;
  bool found = path.len > 0 && NearestDevice(path, true, &dev);
  char buf[32];
  if (found) {
    snprintf(buf, sizeof buf, "posix:%llu", (unsigned long long)dev);
  } else {
    snprintf(buf, sizeof buf, "posix");
  }
  if (arena != temp) temp->PopTo(mark);
  return str::Dup(arena, base::Str(buf));
}

// --- Reading ---

FSReader* FSPosix::OpenRead(base::Str path, char* err, int errLen) {
  TempArenaScope scope;
  FILE* f = path.len > 0 ? base::PlatFileOpen(path, "rb") : nullptr;
  if (!f) {
    FSSetErr(err, errLen, "Could not open the file.");
    return nullptr;
  }
  return new PosixReader(f);
}

PosixReader::~PosixReader() {
  if (stream) fclose(stream);
}

int PosixReader::Read(void* dst, int len, char* err, int errLen) {
  if (!stream || !dst || len <= 0) return 0;
  size_t n = fread(dst, 1, (size_t)len, stream);
  if (n > 0 || !ferror(stream)) return (int)n;
  FSSetErr(err, errLen, "Could not read the file.");
  return -1;
}
