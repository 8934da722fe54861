// Writing a local file from a reader: the bytes go to a new file that has no name yet (an
// unnamed file of the target's folder, else a temporary name beside the target) and reach the
// final name only through a link or rename that refuses a taken name, so a cancel, a full disk,
// a failing source or an existing target leaves either the complete new file or nothing new, and
// an existing file at the target is never touched. A temporary file is removed on every failure
// after it was created; one that a killed process left is marked and unlocked, and the next
// write into its folder removes it. The new file is created with the source's permission bits,
// so private bytes are never readable by others, not even while they are being written.
#include <dirent.h>
#include <errno.h>
#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <mutex>

#include "base/file.h"
#include "base/str_util.h"
#include "base/temp_arena_scope.h"
#include "fs/local/fs_posix.h"
#include "vorn/base/platform.h"
#include "vorn/base/random.h"
#include "vorn/base/vec.h"

namespace {

constexpr int kWriteChunk = 1048576;  // one heap buffer of 1 MiB per write
constexpr int kSmallChunk = 65536;    // a small local file's bytes go through the stack
constexpr int kMaxPartNumber = 99;
// Random names after the numbered ones: 64 bits each, so a clash is a left-over of our own;
// this many tries only guard against a generator that keeps failing.
constexpr int kRandomPartTries = 16;

void SetModTime(int fd, u64 fileTime) {
  if (fileTime <= kFileTimeUnixEpoch) return;  // no time, or one before 1970: keep the system's
  u64 ticks = fileTime - kFileTimeUnixEpoch;
  struct timespec times[2];
  times[0].tv_sec = 0;
  times[0].tv_nsec = UTIME_OMIT;
  times[1].tv_sec = (time_t)(ticks / kFileTimeTicksPerSecond);
  times[1].tv_nsec = (long)(ticks % kFileTimeTicksPerSecond) * 100;
  futimens(fd, times);
}

void SetModTimeSpec(int fd, struct timespec modified) {
  struct timespec times[2];
  times[0].tv_sec = 0;
  times[0].tv_nsec = UTIME_OMIT;
  times[1] = modified;
  futimens(fd, times);
}

// 1 when the source ended, 0 when cancelled or a write failed (message written when due),
// -1 when the source failed (its message stands).
int CopyBuffered(int fd, FSReader* source, const FSProgress* progress, char* err, int errLen) {
  char* buf = source ? (char*)malloc(kWriteChunk) : nullptr;
  if (source && !buf) {
    FSSetErr(err, errLen, "Out of memory.");
    return 0;
  }
  int result = 1;
  for (;;) {
    int n = source ? source->Read(buf, kWriteChunk, err, errLen) : 0;
    if (n <= 0) {
      result = n == 0 ? 1 : -1;
      break;
    }
    if (!base::PlatWriteAll(fd, buf, n)) {
      FSSetErrno(err, errLen, "Could not write the file.", errno);
      result = 0;
      break;
    }
    if (progress && progress->fn && !progress->fn((u64)n, progress->context)) {
      result = 0;
      break;
    }
  }
  free(buf);
  return result;
}

bool ForwardProgress(u64 bytes, void* context) {
  auto* progress = (const FSProgress*)context;
  return !progress || !progress->fn || progress->fn(bytes, progress->context);
}

// What one look at a local source gave.
struct LocalSource {
  PosixReader* reader = nullptr;  // null: the source is no local regular file
  u64 size = 0;                   // 0: not known (files of /proc claim 0 and have bytes)
  u64 device = 0;
  struct stat before {};  // the look taken before the copy
  bool node = false;      // a local source that is no regular file (before holds its look)
};

const base::Str kSourceChanged("The source changed while it was copied.");

// The read loop for a local regular file, on its descriptor from offset (where the kernel
// stopped): no stream buffer is set up and no call asks where the stream stands, and a known
// size ends it without a read that finds the end. Results as CopyBuffered.
int CopyLocalBuffered(int fd, const LocalSource& src, int64 offset, const FSProgress* progress, char* err, int errLen) {
  int in = src.reader->fd;
  char small[kSmallChunk];
  char* buf = small;
  size_t cap = sizeof small;
  if (src.size == 0 || src.size - (u64)offset > sizeof small) {
    buf = (char*)malloc(kWriteChunk);
    cap = kWriteChunk;
    if (!buf) {
      FSSetErr(err, errLen, "Out of memory.");
      return 0;
    }
  }
  int result = 1;
  for (;;) {
    if (src.size > 0 && (u64)offset >= src.size) break;
    size_t want = cap;
    if (src.size > 0 && src.size - (u64)offset < want) want = (size_t)(src.size - (u64)offset);
    ssize_t n = pread(in, buf, want, (off_t)offset);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      FSSetErrno(err, errLen, "Could not read the file.", errno);
      result = -1;
      break;
    }
    if (n == 0) break;
    if (!base::PlatWriteAll(fd, buf, n)) {
      FSSetErrno(err, errLen, "Could not write the file.", errno);
      result = 0;
      break;
    }
    offset += n;
    if (progress && progress->fn && !progress->fn((u64)n, progress->context)) {
      result = 0;
      break;
    }
  }
  if (buf != small) free(buf);
  return result;
}

// A local file as the source: the kernel copies, from where the reader stands, and the read
// loop goes on from where the kernel stopped when it cannot copy between these two. Results as
// CopyBuffered.
int CopyLocal(int fd, base::Str target, const LocalSource& src, const FSProgress* progress, char* err, int errLen) {
  PosixReader* reader = src.reader;
  // A reader not read from stands at the start: no call needed to ask where (a copy of many
  // small files feels each call).
  int64 start = reader->readFrom ? (int64)ftello(reader->stream) : 0;
  if (start < 0) return CopyBuffered(fd, reader, progress, err, errLen);
  int64 offset = start;
  file::KernelCopyRoute route = file::KernelCopyRouteOf(src.device, target);
  switch (file::KernelCopySized(reader->fd, &offset, fd, src.size, &ForwardProgress, (void*)progress, &route)) {
    case file::KernelCopyEnd::Done:
      return 1;
    case file::KernelCopyEnd::Cancelled:
      return 0;
    case file::KernelCopyEnd::Unsupported:
      return CopyLocalBuffered(fd, src, offset, progress, err, errLen);
    case file::KernelCopyEnd::Failed:
      break;
  }
  int e = errno;
  bool writeSide = e == ENOSPC || e == EDQUOT || e == EFBIG;
  FSSetErrno(err, errLen, writeSide ? "Could not write the file." : "Could not read the file.", e);
  return writeSide ? 0 : -1;
}

// A pipe or a device node as the source is made anew at path, as cp -r makes it, and never read:
// a pipe would wait for a writer, and a device may never end. (A socket cannot be opened, so its
// copy has already failed.) mknod creates the name whole or not at all, and never replaces.
bool MakeNode(base::Str path, const struct stat& st, bool sync, char* err, int errLen) {
  mode_t type = st.st_mode & S_IFMT;
  if (type != S_IFIFO && type != S_IFCHR && type != S_IFBLK) {
    FSSetErr(err, errLen, "Only files, pipes and devices can be copied.");
    return false;
  }
  if (mknod(CStrTemp(path), type | (st.st_mode & 0777), type == S_IFIFO ? 0 : st.st_rdev) != 0) {
    FSSetErrno(err, errLen, "Could not create the file.", errno);
    return false;
  }
  if (!sync || file::FlushDirOf(path)) return true;
  FSSetErrno(err, errLen, "Could not write the file.", errno);
  return false;
}

// After the copy of a local source: the source still ends where it ended before (exactSize)
// and has the size and times it had before (steady, asked for by a move), so the copy is what
// it held. False with a message.
bool LocalSourceSteady(const LocalSource& src, bool exactSize, bool steady, char* err, int errLen) {
  int in = src.reader->fd;
  bool changed = false;
  if (steady) {
    struct stat now;
    if (fstat(in, &now) != 0) {
      FSSetErrno(err, errLen, "Could not read the file.", errno);
      return false;
    }
    const struct stat& was = src.before;
    changed = now.st_size != was.st_size || now.st_mtim.tv_sec != was.st_mtim.tv_sec ||
              now.st_mtim.tv_nsec != was.st_mtim.tv_nsec || now.st_ctim.tv_sec != was.st_ctim.tv_sec ||
              now.st_ctim.tv_nsec != was.st_ctim.tv_nsec;
  }
  if (exactSize && !changed) {
    // One read across the end: the last byte there and nothing after it. No byte there means
    // the file shrank; one after it that it grew, or claims fewer bytes than it has (those of
    // /proc claim 0). A copy of many small files feels a second call per file.
    char probe[2];
    size_t want = src.size > 0 ? 2 : 1;
    off_t at = src.size > 0 ? (off_t)(src.size - 1) : 0;
    ssize_t n;
    do {
      n = pread(in, probe, want, at);
    } while (n < 0 && errno == EINTR);
    if (n < 0) {
      FSSetErrno(err, errLen, "Could not read the file.", errno);
      return false;
    }
    changed = (size_t)n != want - 1;
  }
  if (changed) FSSetErr(err, errLen, kSourceChanged);
  return !changed;
}

// Makes the file under one candidate name: >= 0 (a descriptor, or 0) when done, -1 with errno set
// (EEXIST: the name is taken, try the next).
using PartNameFn = int (*)(base::Str name, void* context);

int OpenNew(base::Str name, void* mode) {
  return open(CStrTemp(name), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, (mode_t)(*(u32*)mode & 0777));
}

// --- Part files that a killed process left ---
//
// A named part file is ours while it is written: locked (flock, which ends with the process)
// and marked with the sticky bit, which means nothing on a regular file and which the file loses
// before it takes its final name. The mark comes after the lock, so a marked file without a lock
// is one whose writer is gone. Only such a file, owned by this user and named as this file
// system names its parts, is removed; a file of that name that someone else made carries no
// mark. A file system that keeps no permission bits keeps no mark: its left-overs stay.

constexpr mode_t kPartMark = S_ISVTX;
// Folders already swept by this process, as (device, inode) pairs; a folder is swept at the
// first write into it. Bounded: past this many the memory starts again.
constexpr int kMaxSweptFolders = 4096;

std::mutex gSweptMutex;
base::Vec<u64> gSweptFolders;

bool AllHex(const char* s, size_t n) {
  for (size_t i = 0; i < n; i++) {
    char c = s[i];
    if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
  }
  return true;
}

// Names the part files take: "<name>.mvx-part", "<name>.mvx-part-N" (2 to 99),
// "<name>.mvx-part-" and 16 hex digits, or "mvx-part-" and 16 hex digits alone.
bool IsPartName(const char* name) {
  size_t n = strlen(name);
  if (n == 25 && strncmp(name, "mvx-part-", 9) == 0 && AllHex(name + 9, 16)) return true;
  const char* at = strstr(name, ".mvx-part");
  if (!at || at == name) return false;
  const char* rest = at + 9;
  for (const char* next = strstr(rest, ".mvx-part"); next; next = strstr(next + 1, ".mvx-part")) {
    rest = next + 9;  // the last occurrence names the suffix
  }
  if (*rest == 0) return true;
  if (*rest != '-') return false;
  rest++;
  size_t m = strlen(rest);
  if (m == 16 && AllHex(rest, 16)) return true;
  if (m < 1 || m > 2) return false;
  for (size_t i = 0; i < m; i++) {
    if (rest[i] < '0' || rest[i] > '9') return false;
  }
  int number = atoi(rest);
  return number >= 2 && number <= kMaxPartNumber && rest[0] != '0';
}

// The names a text tab's save writes beside its file: "<name>.mvx-new", "<name>.mvx-new-N" (2 to 99).
bool IsNewName(const char* name) {
  const char* at = strstr(name, ".mvx-new");
  if (!at || at == name) return false;
  const char* rest = at + 8;
  for (const char* next = strstr(rest, ".mvx-new"); next; next = strstr(next + 1, ".mvx-new")) rest = next + 8;
  if (*rest == 0) return true;
  if (*rest != '-' || rest[1] < '1' || rest[1] > '9') return false;
  rest++;
  size_t m = strlen(rest);
  if (m > 2 || (m == 2 && (rest[1] < '0' || rest[1] > '9'))) return false;
  return atoi(rest) >= 2;
}

// True the first time this process writes a named part into the folder.
bool FirstWriteInto(int dirFd) {
  struct stat st;
  if (fstat(dirFd, &st) != 0) return false;
  std::lock_guard<std::mutex> hold(gSweptMutex);
  for (int i = 0; i + 1 < gSweptFolders.len; i += 2) {
    if (gSweptFolders[i] == (u64)st.st_dev && gSweptFolders[i + 1] == (u64)st.st_ino) return false;
  }
  if (gSweptFolders.len >= 2 * kMaxSweptFolders) gSweptFolders.len = 0;
  gSweptFolders.Append((u64)st.st_dev);
  gSweptFolders.Append((u64)st.st_ino);
  return true;
}

void RemoveIfLeftOver(int dirFd, const char* name) {
  int fd = openat(dirFd, name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return;
  struct stat st;
  bool ours = fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && (st.st_mode & kPartMark) != 0 && st.st_uid == geteuid();
  // Held while the name goes: no writer can take the file meanwhile.
  if (ours && flock(fd, LOCK_EX | LOCK_NB) == 0) unlinkat(dirFd, name, 0);
  close(fd);
}

// Removes the part files of ours in the folder of path whose writer is gone.
void SweepLeftOverParts(base::Str path) {
  base::Str folder = path::GetDirTemp(path);
  int dirFd = open(CStrTemp(folder.len > 0 ? folder : base::Str(".")), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dirFd < 0) return;
  if (!FirstWriteInto(dirFd)) {
    close(dirFd);
    return;
  }
  DIR* d = fdopendir(dirFd);
  if (!d) {
    close(dirFd);
    return;
  }
  while (struct dirent* de = readdir(d)) {
    if (IsPartName(de->d_name) || IsNewName(de->d_name)) RemoveIfLeftOver(dirfd(d), de->d_name);
  }
  closedir(d);
}

int SystemPartLock(int fd, int operation) { return flock(fd, operation); }
int SystemPartChmod(int fd, mode_t mode) { return fchmod(fd, mode); }
PartFileCalls gPartCalls = {SystemPartLock, SystemPartChmod};

// Locks a part file just made and then marks it. Both are left out where the file system
// refuses them (no locks, or no such bit, as on FAT): the copy goes on, and only the sweep cannot
// know the file. Never marked without the lock, which would let a sweep take a live file.
void LockAndMarkPart(int fd) {
  struct stat st;
  if (gPartCalls.lock(fd, LOCK_EX | LOCK_NB) == 0 && fstat(fd, &st) == 0)
    gPartCalls.chmod(fd, (st.st_mode & 0777) | kPartMark);
}

// Takes the mark off before the part takes its final name (the lock ends with the descriptor);
// a mark that cannot be taken off means nothing on a regular file and does not stop the copy.
void UnmarkPart(int fd) {
  struct stat st;
  if (fstat(fd, &st) == 0 && (st.st_mode & kPartMark) != 0) gPartCalls.chmod(fd, st.st_mode & 0777);
}

// A named part for path, locked and marked; -1 with errno set.
int OpenLockedPart(base::Str path, base::Str* tempPath, u32 mode) {
  SweepLeftOverParts(path);
  int fd = OpenPartFileTemp(path, tempPath, mode);
  if (fd >= 0) LockAndMarkPart(fd);
  return fd;
}

// The numbered names: ".mvx-part", then ".mvx-part-2" ... "-99". -1 with errno EEXIST when
// all are taken.
int TryNumberedPart(base::Str path, PartNameFn make, void* context, base::Str* tempPath) {
  for (int i = 1; i <= kMaxPartNumber; i++) {
    char suffix[24];
    if (i == 1) {
      snprintf(suffix, sizeof suffix, ".mvx-part");
    } else {
      snprintf(suffix, sizeof suffix, ".mvx-part-%d", i);
    }
    base::Str name = str::JoinTemp(path, base::Str(suffix), base::Str());
    int r = make(name, context);
    if (r >= 0) *tempPath = name;
    if (r >= 0 || errno != EEXIST) return r;
  }
  errno = EEXIST;
  return -1;
}

// A random name: the target's name with ".mvx-part-" and 16 hex digits, or, when the target's
// name leaves no room for a suffix, "mvx-part-" and the digits alone in the same folder.
int TryRandomPart(base::Str path, PartNameFn make, void* context, bool shortName, base::Str* tempPath) {
  for (int attempt = 0; attempt < kRandomPartTries; attempt++) {
    u8 rnd[8];
    if (!vorn::shell::SecureRandom(rnd, (int)sizeof rnd)) return -1;
    char suffix[40];
    int at = snprintf(suffix, sizeof suffix, "%s", shortName ? "mvx-part-" : ".mvx-part-");
    for (u8 b : rnd) at += snprintf(suffix + at, sizeof suffix - (size_t)at, "%02x", b);
    base::Str name = shortName ? path::JoinTemp(path::GetDirTemp(path), base::Str(suffix))
                               : str::JoinTemp(path, base::Str(suffix), base::Str());
    int r = make(name, context);
    if (r >= 0) *tempPath = name;
    if (r >= 0 || errno != EEXIST) return r;
  }
  errno = EEXIST;
  return -1;
}

// The temporary names in their order: numbered, then random, then short random ones.
int TryPartNames(base::Str path, PartNameFn make, void* context, base::Str* tempPath) {
  *tempPath = base::Str();
  if (path.len <= 0) {
    errno = ENOENT;
    return -1;
  }
  int r = TryNumberedPart(path, make, context, tempPath);
  if (r >= 0) return r;
  if (errno == EEXIST) return TryRandomPart(path, make, context, false, tempPath);
  if (errno == ENAMETOOLONG) return TryRandomPart(path, make, context, true, tempPath);
  return -1;
}

// The mode a new copy is created with, as cp gives it: the source's read, write and execute
// bits (set-id and sticky bits are not copied), else 0666; the umask applies either way. For a
// local regular file the look its open took fills *local: its size spares the copy the call
// that finds the end, its device tells where the kernel refused to copy before.
u32 CreationMode(FSReader* source, LocalSource* local) {
  auto* reader = dynamic_cast<PosixReader*>(source);
  if (reader && reader->fd >= 0) {
    if (!reader->looked) return 0666;
    const struct stat& st = reader->opened;
    if (!S_ISREG(st.st_mode)) {
      local->node = true;
      local->before = st;
      return 0666;
    }
    *local = LocalSource{reader, (u64)st.st_size, (u64)(i64)st.st_dev, st, false};
    return (u32)st.st_mode & 0777;
  }
  u32 mode = 0;
  if (source && source->PermissionBits(&mode)) return mode & 0777;
  return 0666;
}

}  // namespace

void OwnTemporaryMark(int fd) { LockAndMarkPart(fd); }

void OwnTemporaryUnmark(int fd) { UnmarkPart(fd); }

void OwnTemporariesSweep(base::Str path) {
  TempArenaScope scope;
  SweepLeftOverParts(path);
}

int OpenPartFileTemp(base::Str path, base::Str* tempPath, u32 mode) {
  return TryPartNames(path, OpenNew, &mode, tempPath);
}

// --- New files: unnamed where the file system makes them ---

namespace {

int SystemOpenUnnamed(const char* folder, int flags, unsigned mode) { return open(folder, flags, (mode_t)mode); }

int SystemLinkAt(int oldDirFd, const char* oldPath, int newDirFd, const char* newPath, int flags) {
  return linkat(oldDirFd, oldPath, newDirFd, newPath, flags);
}

UnnamedFileCalls gUnnamedCalls = {SystemOpenUnnamed, SystemLinkAt};
// What linking unnamed files met in this process: older kernels ask a privilege of linkat with
// AT_EMPTY_PATH (the "/proc/self/fd" form asks none); where both forms are refused while a named
// file can be made in the same folder, unnamed files are not made again.
std::atomic<bool> gEmptyPathRefused{false};
std::atomic<bool> gUnnamedRefused{false};

// Gives the unnamed file fd the name path: 0, or -1 with errno set (EEXIST: the name is taken).
int LinkUnnamed(int fd, const char* path) {
  if (!gEmptyPathRefused.load(std::memory_order_relaxed)) {
    if (gUnnamedCalls.linkat(fd, "", AT_FDCWD, path, AT_EMPTY_PATH) == 0) return 0;
    if (errno == EEXIST || (errno != ENOENT && errno != EPERM && errno != EACCES)) return -1;
  }
  char self[40];
  snprintf(self, sizeof self, "/proc/self/fd/%d", fd);
  if (gUnnamedCalls.linkat(AT_FDCWD, self, AT_FDCWD, path, AT_SYMLINK_FOLLOW) != 0) return -1;
  // The descriptor form failed where the other worked: it lacked the privilege.
  gEmptyPathRefused.store(true, std::memory_order_relaxed);
  return 0;
}

int LinkUnnamedPart(base::Str name, void* fd) { return LinkUnnamed(*(int*)fd, CStrTemp(name)); }

// The unnamed file's bytes, permission bits and times copied into a named temporary beside
// path, for a file system that will not link it: the named file replaces it in f. False with
// errno set, f unchanged.
bool CopyToNamed(NewFile* f, base::Str path) {
  struct stat st;
  if (fstat(f->fd, &st) != 0) return false;
  u32 mode = (u32)st.st_mode & 0777;
  base::Str temp;
  int out = OpenLockedPart(path, &temp, mode);
  if (out < 0) return false;
  bool ok = file::CopyWhole(f->fd, out, (u64)st.st_size, nullptr, nullptr);
  if (ok) {
    struct timespec times[2] = {st.st_atim, st.st_mtim};
    ok = fchmod(out, st.st_mode & 07777) == 0 && futimens(out, times) == 0;
  }
  if (!ok) {
    int e = errno;
    close(out);
    unlink(CStrTemp(temp));
    errno = e;
    return false;
  }
  close(f->fd);
  f->fd = out;
  f->temp = temp;
  return true;
}

// Gives an unnamed file a temporary name beside path (a link where the file system allows it,
// else a copy). False with errno set, f unchanged.
bool NameUnnamed(NewFile* f, base::Str path) {
  base::Str temp;
  if (!gUnnamedRefused.load(std::memory_order_relaxed) && TryPartNames(path, LinkUnnamedPart, &f->fd, &temp) >= 0) {
    f->temp = temp;
    return true;
  }
  return CopyToNamed(f, path);
}

// Closes a named temporary and renames it to path without replacing; see NewFileCommit.
bool CommitNamed(NewFile* f, base::Str path) {
  int fd = f->fd;
  f->fd = -1;
  UnmarkPart(fd);
  if (close(fd) != 0 || !RenameNoReplace(f->temp, path)) {
    int e = errno;
    if (e != EEXIST) NewFileDrop(f);
    errno = e;
    return false;
  }
  f->temp = base::Str();
  return true;
}

}  // namespace

bool NewFileOpen(base::Str path, u32 mode, bool unnamed, NewFile* out) {
  *out = NewFile();
  if (unnamed && path.len > 0 && !gUnnamedRefused.load(std::memory_order_relaxed)) {
    base::Str folder = path::GetDirTemp(path);
    int fd = gUnnamedCalls.open(CStrTemp(folder.len > 0 ? folder : base::Str(".")), O_TMPFILE | O_RDWR | O_CLOEXEC,
                                mode & 0777);
    // Any refusal (EOPNOTSUPP, EISDIR or EINVAL where the file system or the kernel has no
    // unnamed files; anything else) goes to the named temporary, whose error then stands.
    if (fd >= 0) {
      out->fd = fd;
      return true;
    }
  }
  out->fd = OpenLockedPart(path, &out->temp, mode);
  return out->fd >= 0;
}

bool NewFileCommit(NewFile* f, base::Str path) {
  if (f->temp.len > 0) return CommitNamed(f, path);
  if (LinkUnnamed(f->fd, CStrTemp(path)) == 0) {
    if (close(f->fd) == 0) {
      f->fd = -1;
      return true;
    }
    // Cannot happen on the local file systems that make unnamed files; the name goes again.
    int e = errno;
    f->fd = -1;
    unlink(CStrTemp(path));
    errno = e;
    return false;
  }
  if (errno == EEXIST) return false;
  // Linking refused: a named temporary takes over, renamed as any other.
  int e = errno;
  if (!CopyToNamed(f, path)) {
    e = errno;
    NewFileDrop(f);
    errno = e;
    return false;
  }
  gUnnamedRefused.store(true, std::memory_order_relaxed);
  return CommitNamed(f, path);
}

bool NewFileReplace(NewFile* f, base::Str path) {
  if (f->temp.len <= 0 && !NameUnnamed(f, path)) {
    int e = errno;
    NewFileDrop(f);
    errno = e;
    return false;
  }
  if (f->fd >= 0) {
    int fd = f->fd;
    f->fd = -1;
    if (close(fd) != 0) {
      int e = errno;
      NewFileDrop(f);
      errno = e;
      return false;
    }
  }
  if (rename(CStrTemp(f->temp), CStrTemp(path)) == 0) {
    f->temp = base::Str();
    return true;
  }
  int e = errno;
  NewFileDrop(f);
  errno = e;
  return false;
}

void NewFileDrop(NewFile* f) {
  if (f->fd >= 0) close(f->fd);
  if (f->temp.len > 0) unlink(CStrTemp(f->temp));
  *f = NewFile();
}

UnnamedFileCalls NewFileSetCalls(const UnnamedFileCalls* calls) {
  UnnamedFileCalls before = gUnnamedCalls;
  gUnnamedCalls = calls ? *calls : UnnamedFileCalls{SystemOpenUnnamed, SystemLinkAt};
  gEmptyPathRefused.store(false);
  gUnnamedRefused.store(false);
  std::lock_guard<std::mutex> hold(gSweptMutex);
  gSweptFolders.len = 0;
  return before;
}

PartFileCalls PartFileSetCalls(const PartFileCalls* calls) {
  PartFileCalls before = gPartCalls;
  gPartCalls = calls ? *calls : PartFileCalls{SystemPartLock, SystemPartChmod};
  return before;
}

bool FSPosix::Write(base::Str path, u64 size, u64 fileTime, FSReader* source, const FSProgress* progress, char* err,
                    int errLen) {
  TempArenaScope scope;
  LocalSource local;
  u32 mode = CreationMode(source, &local);
  if (local.node) return MakeNode(path, local.before, syncWrites, err, errLen);
  if (local.reader && exactSize && local.size != size) {
    FSSetErr(err, errLen, kSourceChanged);  // it is no longer what was looked at
    return false;
  }
  // Every copy goes into an unnamed file where the folder's file system makes one: a killed copy
  // leaves nothing behind, and a copy of many small files saves a directory operation each.
  NewFile out;
  if (!NewFileOpen(path, mode, true, &out)) {
    FSSetErrno(err, errLen, "Could not create the file.", errno);
    return false;
  }
  int copied = 1;
  if (!local.reader) {
    copied = CopyBuffered(out.fd, source, progress, err, errLen);
  } else if (!exactSize || size > 0) {
    copied = CopyLocal(out.fd, path, local, progress, err, errLen);
  }
  bool ok = copied == 1;
  if (ok && local.reader && (exactSize || steadySource))
    ok = LocalSourceSteady(local, exactSize, steadySource, err, errLen);
  // A local source keeps its own time, as a copy that looks newer than its source would be
  // copied again by every sync and sorts wrongly by date; other sources bring their listed time.
  if (ok && local.reader && fileTime == 0) SetModTimeSpec(out.fd, local.before.st_mtim);
  else if (ok) SetModTime(out.fd, fileTime);
  if (ok && syncWrites && !file::Flush(out.fd)) {
    FSSetErrno(err, errLen, "Could not write the file.", errno);
    ok = false;
  }
  if (!ok) {
    NewFileDrop(&out);
    return false;
  }
  if (!NewFileCommit(&out, path)) {
    // A taken name says itself what happened; anything else (the folder gone meanwhile) needs
    // the sentence, or the system's bare text would seem to speak of the source.
    int e = errno;
    if (e == EEXIST) FSSetErr(err, errLen, strerror(e));
    else FSSetErrno(err, errLen, "Could not give the copy its name.", e);
    NewFileDrop(&out);
    return false;
  }
  if (!syncWrites || file::FlushDirOf(path)) return true;
  FSSetErrno(err, errLen, "Could not write the file.", errno);
  return false;  // the file is complete under its name; only its durability is in doubt
}
