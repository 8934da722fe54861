// Writing a local file from a reader: the bytes go to a new temporary file beside the target
// and reach the final name only through RenameNoReplace, so a cancel, a full disk, a failing
// source or an existing target leaves either the complete new file or nothing new, and an
// existing file at the target is never touched. The temporary file is removed on every
// failure after it was created.
#include <errno.h>
#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include "base/str_util.h"
#include "base/temp_arena_scope.h"
#include "fs/fs_posix.h"

namespace {

constexpr int kWriteChunk = 1048576;  // one heap buffer of 1 MiB per write
constexpr int kMaxPartNumber = 99;

bool WriteAllFd(int fd, const char* p, int n) {
  while (n > 0) {
    ssize_t w = write(fd, p, (size_t)n);
    if (w < 0 && errno == EINTR) continue;
    if (w <= 0) return false;
    p += w;
    n -= (int)w;
  }
  return true;
}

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
int CopyInto(int fd, FSReader* source, char* buf, const FSProgress* progress, char* err, int errLen) {
  for (;;) {
    int n = source ? source->Read(buf, kWriteChunk, err, errLen) : 0;
    if (n == 0) return 1;
    if (n < 0) return -1;
    if (!WriteAllFd(fd, buf, n)) {
      FSSetErr(err, errLen, "Could not write the file.");
      return 0;
    }
    if (progress && progress->fn && !progress->fn((u64)n, progress->context)) return 0;
  }
}

}  // namespace

int OpenPartFileTemp(base::Str path, base::Str* tempPath) {
  *tempPath = base::Str();
  if (path.len <= 0) return -1;
  for (int i = 1; i <= kMaxPartNumber; i++) {
    char suffix[24];
    if (i == 1) {
      snprintf(suffix, sizeof suffix, ".mvx-part");
    } else {
      snprintf(suffix, sizeof suffix, ".mvx-part-%d", i);
    }
    base::Str name = str::JoinTemp(path, base::Str(suffix), base::Str());
    int fd = open(CStrTemp(name), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd >= 0) {
      *tempPath = name;
      return fd;
    }
    if (errno != EEXIST) return -1;
  }
  return -1;
}

bool FSPosix::Write(base::Str path, u64, u64 fileTime, FSReader* source, const FSProgress* progress, char* err,
                    int errLen) {
  TempArenaScope scope;
  char* buf = (char*)malloc(kWriteChunk);
  if (!buf) return false;
  base::Str temp;
  int fd = OpenPartFileTemp(path, &temp);
  if (fd < 0) {
    free(buf);
    FSSetErr(err, errLen, "Could not create the file.");
    return false;
  }
  const char* tempZ = CStrTemp(temp);
  int copied = CopyInto(fd, source, buf, progress, err, errLen);
  free(buf);
  if (copied == 1) SetModTime(fd, fileTime);
  if (close(fd) != 0 && copied == 1) {
    FSSetErr(err, errLen, strerror(errno));
    copied = 0;
  }
  if (copied != 1) {
    unlink(tempZ);
    return false;
  }
  if (RenameNoReplace(temp, path)) return true;
  FSSetErr(err, errLen, strerror(errno));
  unlink(tempZ);
  return false;
}
