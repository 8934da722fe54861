// Whole-file reads and atomic whole-file writes. A write never truncates a regular file: the
// bytes go to "<name>.tmp-<12 random hex digits>" in the same folder (same file system, so the
// rename is atomic), are flushed, and the temporary file is renamed over the target. Devices and
// pipes are written in place. Every descriptor is opened close-on-exec.
#include "vorn/base/whole_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>

#include "vorn/base/error_out.h"
#include "vorn/base/platform.h"
#include "vorn/base/random.h"

namespace vorn::shell {

namespace {

constexpr int kMaxPath = 1023;

// Copies a path of 1 to 1023 bytes into buf with a NUL; false for any other length.
bool PathToBuf(base::Str path, char (&buf)[kMaxPath + 1]) {
  if (!path.s || path.len < 1 || path.len > kMaxPath) return false;
  memcpy(buf, path.s, size_t(path.len));
  buf[path.len] = 0;
  return true;
}

// Opens a fresh temporary sibling of target, O_EXCL so that an existing file is never reused.
int OpenTempSibling(const char* target, char* tmp, size_t tmpSize) {
  for (int attempt = 0; attempt < 16; attempt++) {
    uint8_t rnd[6];
    if (!SecureRandom(rnd, int(sizeof rnd))) return -1;
    char hex[13];
    for (int i = 0; i < 6; i++) snprintf(hex + 2 * i, 3, "%02x", rnd[i]);
    if (snprintf(tmp, tmpSize, "%s.tmp-%s", target, hex) >= int(tmpSize)) {
      errno = ENAMETOOLONG;
      return -1;
    }
    int fd = open(tmp, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd >= 0 || errno != EEXIST) return fd;
  }
  return -1;
}

// A device, pipe or socket cannot be replaced by a rename (that would put a regular file in
// its place, /dev/null included); it is opened and written as it is.
bool WriteInPlace(const char* cpath, const void* data, int64_t n, bool* opened) {
  int fd = open(cpath, O_WRONLY | O_TRUNC | O_CLOEXEC);
  if (fd < 0) return false;
  if (opened) *opened = true;
  bool ok = base::PlatWriteAll(fd, data, n);
  int saved = errno;
  if (close(fd) != 0 && ok) return false;
  errno = saved;
  return ok;
}

}  // namespace

bool ReadWholeFile(base::Str path, int maxBytes, base::Str* out, base::Str* err) {
  if (out) *out = base::Str{};
  char cpath[kMaxPath + 1];
  if (!PathToBuf(path, cpath)) {
    ErrorOutSetf(err, "cannot read: the path is empty or too long");
    return false;
  }
  int fd = open(cpath, O_RDONLY | O_CLOEXEC);
  off_t size = fd >= 0 ? lseek(fd, 0, SEEK_END) : -1;
  if (size < 0 || size > maxBytes || lseek(fd, 0, SEEK_SET) != 0) {
    if (fd >= 0) close(fd);
    ErrorOutSetf(err, "cannot read %s", cpath);
    return false;
  }
  char* buf = (char*)malloc(size_t(size) + 1);
  if (!buf) {
    close(fd);
    ErrorOutSetf(err, "allocating a file failed");
    return false;
  }
  bool ok = base::PlatReadAt(fd, 0, buf, size);
  close(fd);
  if (!ok) {
    free(buf);
    ErrorOutSetf(err, "cannot read %s", cpath);
    return false;
  }
  buf[size] = 0;
  if (out) *out = base::Str{buf, int(size)};
  else free(buf);
  return true;
}

bool WriteFileAtomic(const char* cpath, const void* data, int64_t n, bool* opened) {
  if (opened) *opened = false;
  char resolved[PATH_MAX];
  struct stat st;
  bool exists = lstat(cpath, &st) == 0;
  if (exists && S_ISLNK(st.st_mode) && realpath(cpath, resolved)) {
    cpath = resolved;
    exists = stat(cpath, &st) == 0;
  }
  if (exists && S_ISDIR(st.st_mode)) {
    errno = EISDIR;
    return false;
  }
  if (exists && !S_ISREG(st.st_mode)) return WriteInPlace(cpath, data, n, opened);
  char tmp[PATH_MAX + 32];
  int fd = OpenTempSibling(cpath, tmp, sizeof tmp);
  if (fd < 0) return false;
  if (opened) *opened = true;
  bool ok = (!exists || !S_ISREG(st.st_mode) || fchmod(fd, st.st_mode & 07777) == 0) &&
            base::PlatWriteAll(fd, data, n) && fsync(fd) == 0;
  int saved = errno;
  if (close(fd) != 0 && ok) ok = false, saved = errno;
  if (ok && rename(tmp, cpath) != 0) ok = false, saved = errno;
  if (!ok) {
    unlink(tmp);
    errno = saved;
  }
  return ok;
}

bool WriteWholeFile(base::Str path, base::Str data, base::Str* err) {
  char cpath[kMaxPath + 1];
  if (!PathToBuf(path, cpath)) {
    ErrorOutSetf(err, "cannot write: the path is empty or too long");
    return false;
  }
  int64_t n = data.s && data.len > 0 ? data.len : 0;
  if (!WriteFileAtomic(cpath, data.s, n)) {
    ErrorOutSetf(err, "cannot write %s", cpath);
    return false;
  }
  return true;
}

}  // namespace vorn::shell
