// Writing a local file from a reader: the bytes go to a new temporary file beside the target
// and reach the final name only through RenameNoReplace, so a cancel, a full disk, a failing
// source or an existing target leaves either the complete new file or nothing new, and an
// existing file at the target is never touched. The temporary file is removed on every
// failure after it was created, and it is created with the source's permission bits, so
// private bytes are never readable by others, not even while they are being written.
#include <errno.h>
#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include "base/file.h"
#include "base/str_util.h"
#include "base/temp_arena_scope.h"
#include "fs/fs_posix.h"
#include "vorn/base/platform.h"
#include "vorn/base/random.h"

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
};

// The read loop for a local regular file, on its descriptor from offset (where the kernel
// stopped): no stream buffer is set up and no call asks where the stream stands, and a known
// size ends it without a read that finds the end. Results as CopyBuffered.
int CopyLocalBuffered(int fd, const LocalSource& src, int64 offset, const FSProgress* progress, char* err, int errLen) {
  int in = fileno(src.reader->stream);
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
  switch (
      file::KernelCopySized(fileno(reader->stream), &offset, fd, src.size, &ForwardProgress, (void*)progress, &route)) {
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

int OpenNew(base::Str name, u32 mode) {
  return open(CStrTemp(name), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, (mode_t)(mode & 0777));
}

// The numbered names: ".mvx-part", then ".mvx-part-2" ... "-99". -1 with errno EEXIST when
// all are taken.
int OpenNumberedPart(base::Str path, u32 mode, base::Str* tempPath) {
  for (int i = 1; i <= kMaxPartNumber; i++) {
    char suffix[24];
    if (i == 1) {
      snprintf(suffix, sizeof suffix, ".mvx-part");
    } else {
      snprintf(suffix, sizeof suffix, ".mvx-part-%d", i);
    }
    base::Str name = str::JoinTemp(path, base::Str(suffix), base::Str());
    int fd = OpenNew(name, mode);
    if (fd >= 0) *tempPath = name;
    if (fd >= 0 || errno != EEXIST) return fd;
  }
  errno = EEXIST;
  return -1;
}

// A random name: the target's name with ".mvx-part-" and 16 hex digits, or, when the target's
// name leaves no room for a suffix, "mvx-part-" and the digits alone in the same folder.
int OpenRandomPart(base::Str path, u32 mode, bool shortName, base::Str* tempPath) {
  for (int attempt = 0; attempt < kRandomPartTries; attempt++) {
    u8 rnd[8];
    if (!vorn::shell::SecureRandom(rnd, (int)sizeof rnd)) return -1;
    char suffix[40];
    int at = snprintf(suffix, sizeof suffix, "%s", shortName ? "mvx-part-" : ".mvx-part-");
    for (u8 b : rnd) at += snprintf(suffix + at, sizeof suffix - (size_t)at, "%02x", b);
    base::Str name = shortName ? path::JoinTemp(path::GetDirTemp(path), base::Str(suffix))
                               : str::JoinTemp(path, base::Str(suffix), base::Str());
    int fd = OpenNew(name, mode);
    if (fd >= 0) *tempPath = name;
    if (fd >= 0 || errno != EEXIST) return fd;
  }
  errno = EEXIST;
  return -1;
}

// The mode a new copy is created with, as cp gives it: the source's read, write and execute
// bits (set-id and sticky bits are not copied), else 0666; the umask applies either way. For a
// local regular file the same look fills *local: its size spares the copy the call that finds
// the end, its device tells where the kernel refused to copy before.
u32 CreationMode(FSReader* source, LocalSource* local) {
  auto* reader = dynamic_cast<PosixReader*>(source);
  if (reader && reader->stream) {
    struct stat st;
    if (fstat(fileno(reader->stream), &st) != 0 || !S_ISREG(st.st_mode)) return 0666;
    *local = LocalSource{reader, (u64)st.st_size, (u64)(i64)st.st_dev};
    return (u32)st.st_mode & 0777;
  }
  u32 mode = 0;
  if (source && source->PermissionBits(&mode)) return mode & 0777;
  return 0666;
}

}  // namespace

int OpenPartFileTemp(base::Str path, base::Str* tempPath, u32 mode) {
  *tempPath = base::Str();
  if (path.len <= 0) return -1;
  int fd = OpenNumberedPart(path, mode, tempPath);
  if (fd >= 0) return fd;
  if (errno == EEXIST) return OpenRandomPart(path, mode, false, tempPath);
  if (errno == ENAMETOOLONG) return OpenRandomPart(path, mode, true, tempPath);
  return -1;
}

namespace {

// Steps after the bytes are in: time, optional sync, close; false with the message written.
bool FinishTemp(int fd, int copied, u64 fileTime, bool sync, base::Str temp, char* err, int errLen) {
  bool ok = copied == 1;
  if (ok) SetModTime(fd, fileTime);
  if (ok && sync && fsync(fd) != 0) {
    FSSetErrno(err, errLen, "Could not write the file.", errno);
    ok = false;
  }
  if (close(fd) != 0 && ok) {
    FSSetErr(err, errLen, strerror(errno));
    ok = false;
  }
  if (!ok) unlink(CStrTemp(temp));
  return ok;
}

}  // namespace

bool FSPosix::Write(base::Str path, u64, u64 fileTime, FSReader* source, const FSProgress* progress, char* err,
                    int errLen) {
  TempArenaScope scope;
  base::Str temp;
  LocalSource local;
  u32 mode = CreationMode(source, &local);
  int fd = OpenPartFileTemp(path, &temp, mode);
  if (fd < 0) {
    FSSetErrno(err, errLen, "Could not create the file.", errno);
    return false;
  }
  int copied = local.reader ? CopyLocal(fd, path, local, progress, err, errLen)
                            : CopyBuffered(fd, source, progress, err, errLen);
  if (!FinishTemp(fd, copied, fileTime, syncWrites, temp, err, errLen)) return false;
  if (RenameNoReplace(temp, path)) {
    if (!syncWrites || file::FlushDirOf(path)) return true;
    FSSetErrno(err, errLen, "Could not write the file.", errno);
    return false;  // the file is complete under its name; only its durability is in doubt
  }
  FSSetErr(err, errLen, strerror(errno));
  unlink(CStrTemp(temp));
  return false;
}
