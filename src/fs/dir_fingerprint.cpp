// DirFingerprint: an order-free hash of a folder's entries (name, size, modification time),
// read on a poll thread. The folder is opened close-on-exec, so a program started meanwhile
// does not inherit it, and entries are examined relative to it, never by joined paths.
#include "fs/dir_fingerprint.h"

#include <dirent.h>
#include <fcntl.h>
#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

#include "fs/dir_poll.h"
#include "vorn/base/platform.h"

namespace {

bool IsDotOrDotDot(const char* name) { return name[0] == '.' && (!name[1] || (name[1] == '.' && !name[2])); }

u64 EntryHash(int dirFd, const char* name) {
  struct stat st;
  u64 size = 0, mtimeNs = 0;
  if (fstatat(dirFd, name, &st, AT_SYMLINK_NOFOLLOW) == 0) {
    size = (u64)st.st_size;
    mtimeNs = (u64)base::PlatStatModifiedNs(&st);
  }
  return DirEntryHash(base::Str(name), size, mtimeNs);
}

}  // namespace

u64 DirFingerprint(base::Str path, bool* ok) {
  *ok = false;
  char zpath[PATH_MAX];
  if (path.len <= 0 || path.len >= (int)sizeof zpath) return 0;
  base::StrCopyCapped(zpath, sizeof zpath, path);
  int fd = open(zpath, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return 0;
  DIR* dir = fdopendir(fd);
  if (!dir) {
    close(fd);
    return 0;
  }
  *ok = true;
  u64 sum = 0;
  while (struct dirent* e = readdir(dir)) {
    // The parent's own changes are not this folder's, and "." changes exactly when an entry does.
    if (!IsDotOrDotDot(e->d_name)) sum += EntryHash(dirfd(dir), e->d_name);
  }
  closedir(dir);
  return sum;
}
