// The local file system's operations other than writing and listing: creation, renames that
// never replace, deletion, native moves, drive keys from the device of the nearest existing
// ancestor, and the reader over a C stream. Every failure writes one sentence for the user.
#include "fs/local/fs_posix.h"

#include <dirent.h>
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
  // Local copies go through OpenRead and Write, where the kernel copies.
  nativeCopy = false;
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

int SystemRenameAt2(int oldDirFd, const char* oldPath, int newDirFd, const char* newPath, unsigned flags) {
  return renameat2(oldDirFd, oldPath, newDirFd, newPath, flags);
}

int SystemLink(const char* existing, const char* newPath) { return link(existing, newPath); }

NoReplaceCalls gCalls = {SystemRenameAt2, SystemLink};

bool SameFile(const struct stat& a, const struct stat& b) { return a.st_dev == b.st_dev && a.st_ino == b.st_ino; }

// Errors of a file system that does not know the never-replace flag.
bool RefusesNoReplaceFlag(int e) { return e == EINVAL || e == ENOSYS || e == ENOTSUP || e == EOPNOTSUPP; }

// Errors of a file system that does not make hard links (FUSE mounts, some network shares).
bool RefusesHardLinks(int e) { return e == EPERM || e == ENOSYS || e == ENOTSUP || e == EOPNOTSUPP || e == EMLINK; }

// Whether the folder holds an entry of exactly this name (not merely one equal ignoring case).
bool HasExactEntry(const char* path) {
  TempArenaScope scope;
  base::Str p(path);
  base::Str name = path::GetBaseNameTemp(p);
  DIR* d = opendir(CStrTemp(path::GetDirTemp(p)));
  if (!d) return true;  // cannot tell: assume a separate entry, which refuses the rename
  bool found = false;
  while (struct dirent* de = readdir(d)) {
    if (str::Eq(base::Str(de->d_name), name)) {
      found = true;
      break;
    }
  }
  closedir(d);
  return found;
}

// The target exists. Only a change of case onto the very same directory entry (a
// case-insensitive volume) may go on; two hard links of one file that differ in case are two
// entries, and renaming one onto the other would succeed while changing nothing.
bool RenameCaseOnly(base::Str source, base::Str destination, const char* src, const char* dst) {
  struct stat s, d;
  bool caseOnly = !str::Eq(source, destination) && str::EqI(source, destination) && lstat(src, &s) == 0 &&
                  lstat(dst, &d) == 0 && SameFile(s, d) && !(HasExactEntry(src) && HasExactEntry(dst));
  if (caseOnly) return rename(src, dst) == 0;
  errno = EEXIST;
  return false;
}

// The file system refuses RENAME_NOREPLACE: link + unlink never replaces a file. Where it
// refuses hard links as well, and for folders, the target is tested and then renamed: another
// program creating the same name between the two steps would be replaced. Such file systems
// offer nothing atomic, and refusing every copy and rename there would leave them unusable.
bool RenameNoReplaceFallback(base::Str source, base::Str destination, const char* src, const char* dst) {
  struct stat st;
  if (lstat(src, &st) != 0) return false;
  if (!S_ISDIR(st.st_mode)) {
    if (gCalls.link(src, dst) == 0) {
      if (unlink(src) == 0) return true;
      int e = errno;
      unlink(dst);
      errno = e;
      return false;
    }
    if (errno == EEXIST) return RenameCaseOnly(source, destination, src, dst);
    if (!RefusesHardLinks(errno)) return false;
  }
  struct stat dt;
  if (lstat(dst, &dt) == 0) return RenameCaseOnly(source, destination, src, dst);
  return rename(src, dst) == 0;
}

}  // namespace

NoReplaceCalls RenameNoReplaceSetCalls(const NoReplaceCalls* calls) {
  NoReplaceCalls before = gCalls;
  gCalls = calls ? *calls : NoReplaceCalls{SystemRenameAt2, SystemLink};
  return before;
}

bool RenameNoReplace(base::Str source, base::Str destination) {
  if (source.len <= 0 || destination.len <= 0) {
    errno = ENOENT;
    return false;
  }
  TempArenaScope scope;
  const char* src = CStrTemp(source);
  const char* dst = CStrTemp(destination);
  if (gCalls.renameat2(AT_FDCWD, src, AT_FDCWD, dst, RENAME_NOREPLACE) == 0) return true;
  int e = errno;
  if (e == EEXIST) return RenameCaseOnly(source, destination, src, dst);
  if (RefusesNoReplaceFlag(e)) return RenameNoReplaceFallback(source, destination, src, dst);
  errno = e;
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
  FSSetErrno(err, errLen, "Could not create the directory.", e);
  return false;
}

bool FSPosix::Delete(base::Str path, bool isDir, char* err, int errLen) {
  TempArenaScope scope;
  int e = ENOENT;
  if (path.len > 0) {
    const char* p = CStrTemp(path);
    if ((isDir ? rmdir(p) : remove(p)) == 0) return true;
    e = errno;
  }
  FSSetErrno(err, errLen, "Could not delete.", e);
  return false;
}

int FSPosix::MoveNative(base::Str source, base::Str destination, bool, char* err, int errLen) {
  TempArenaScope scope;
  if (RenameNoReplace(source, destination)) return 0;
  if (errno == EXDEV) return 2;
  FSSetErrno(err, errLen, "Could not move.", errno);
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
  errno = ENOENT;
  // Never waits in the open: a pipe without a writer (or a device) would hold the caller, and a
  // cancel could not reach it. A regular file reads as usual; anything else is read without
  // waiting too, so a read that would wait fails instead.
  int fd = path.len > 0 ? open(CStrTemp(path), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC) : -1;
  // The one look at the source that a copy takes before it reads (kind, size, bits, times).
  struct stat st;
  bool looked = fd >= 0 && fstat(fd, &st) == 0;
  // O_NONBLOCK is the only status flag the open set that F_SETFL can change: 0 takes it off.
  if (looked && S_ISREG(st.st_mode)) fcntl(fd, F_SETFL, 0);
  if (fd < 0) {
    FSSetErrno(err, errLen, "Could not open the file.", errno);
    return nullptr;
  }
  auto* reader = new PosixReader(fd);
  reader->looked = looked;
  if (looked) reader->opened = st;
  return reader;
}

PosixReader::~PosixReader() {
  if (stream) fclose(stream);
  else if (fd >= 0) close(fd);
}

int PosixReader::Read(void* dst, int len, char* err, int errLen) {
  if (fd < 0 || !dst || len <= 0) return 0;
  if (!stream) {
    stream = fdopen(fd, "rb");
    if (!stream) {
      FSSetErrno(err, errLen, "Could not read the file.", errno);
      return -1;
    }
  }
  readFrom = true;
  errno = 0;
  size_t n = fread(dst, 1, (size_t)len, stream);
  if (n > 0 || !ferror(stream)) return (int)n;
  FSSetErrno(err, errLen, "Could not read the file.", errno);
  return -1;
}

bool LocalNodeSource(FSReader* source) {
  auto* reader = dynamic_cast<PosixReader*>(source);
  return reader && reader->fd >= 0 && reader->looked && !S_ISREG(reader->opened.st_mode);
}

bool PosixReader::PermissionBits(u32* mode) {
  if (fd < 0 || !mode || !looked || !S_ISREG(opened.st_mode)) return false;
  *mode = (u32)(opened.st_mode & 07777);
  return true;
}
