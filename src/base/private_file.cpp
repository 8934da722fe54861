// Owner-only files for the user's settings and secrets. The temporary sibling is opened with
// O_NOFOLLOW so a planted link cannot redirect the write, and gets mode 0600 by fchmod as well
// as by creation, so a stale temporary file with wider bits cannot leak them to the new one.
// A link at the final name itself is the user's own choice and is kept: the file it names is
// the one replaced.
#include "base/private_file.h"

#include <errno.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "base/file.h"
#include "base/str_util.h"
#include "base/temp_arena_scope.h"
#include "vorn/base/str.h"

// A folder of ours that others may enter or list is made owner-only again. A link in its place
// is the user's choice and is left alone (chmod would change whatever it points to).
namespace {

void TightenDir(const char* dir) {
  struct stat st;
  if (lstat(dir, &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != geteuid()) return;
  if (st.st_mode & 077) chmod(dir, st.st_mode & 0700);
}

}  // namespace

bool PrivateDirCreate(base::Str dir) {
  if (dir.len <= 0) return false;
  TempArenaScope scope;
  const char* c = base::StrDupTemp(dir).s;
  if (!dir::Exists(dir)) {
    base::Str parent = path::GetDirTemp(dir);
    if (parent.len > 0 && !dir::CreateAll(parent, nullptr)) return false;
    if (mkdir(c, 0700) != 0 && errno != EEXIST) return false;
  }
  TightenDir(c);
  return dir::Exists(dir);
}

bool PrivateFileReplace(base::Str path, base::Str tmpPath, base::Str data) {
  if (path.len <= 0 || tmpPath.len <= 0) return false;
  TempArenaScope scope;
  // A file kept elsewhere through a link (dotfile managers) is replaced where it lives, with
  // the temporary name moved beside its target, so the link survives.
  base::Str target = file::WriteTargetTemp(path);
  if (!str::Eq(target, path) && str::StartsWith(tmpPath, path)) {
    tmpPath = str::JoinTemp(target, base::Str(tmpPath.s + path.len, tmpPath.len - path.len), base::Str());
  } else {
    tmpPath = base::StrDupTemp(tmpPath);
  }
  const char* tmp = tmpPath.s;
  int fd = open(tmp, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (fd < 0) {
    unlink(tmp);  // the temporary name is ours: whatever blocked it (a planted link) goes
    return false;
  }
  bool ok = fchmod(fd, 0600) == 0;
  if (ok && data.len > 0) ok = file::WriteAll(fd, data);
  if (ok) ok = file::Flush(fd);  // the bytes reach the device before the name points at them
  if (close(fd) != 0) ok = false;
  if (ok) ok = file::RenameReplace(target, tmpPath);
  if (!ok) unlink(tmp);
  if (ok) file::FlushDirOf(target);
  return ok;
}
