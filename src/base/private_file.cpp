// Owner-only files for the user's settings and secrets. Each write has a temporary of its own,
// unnamed until complete where it can be (a killed write leaves nothing), else created new with
// O_EXCL and O_NOFOLLOW so that nothing planted at its name is written through; it gets mode 0600
// by fchmod as well as by creation. What killed writes left is removed by the next write.
// A link at the final name itself is the user's own choice and is kept: the file it names is
// the one replaced.
#include "base/private_file.h"

#include <dirent.h>
#include <errno.h>
#include <fcntl.h>
#include <signal.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>

#include "base/file.h"
#include "base/str_util.h"
#include "base/temp_arena_scope.h"
#include "vorn/base/fmt.h"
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

namespace {

// Unique per write in this process; the process id sets processes apart.
std::atomic<unsigned> gWriteCount{0};

// The write's own temporary name: tmpPath, the process id and a count. Two writers (two
// instances saving their settings at once) never share one, so neither cuts the other's file.
base::Str UniqueTempTemp(base::Str tmpPath) {
  return base::fmt("%s-%d-%u", tmpPath, (int)getpid(), gWriteCount.fetch_add(1) + 1);
}

// A file with no name yet in the folder (O_TMPFILE); -1 where the file system makes none. A
// write killed before its file has a name leaves nothing behind.
int OpenUnnamed(base::Str target) {
  base::Str dir = path::GetDirTemp(target);
  return open(CStrTemp(dir.len > 0 ? dir : base::Str(".")), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600);
}

// Gives the unnamed file its temporary name; false when the system cannot (no /proc).
bool NameUnnamed(int fd, const char* tmp) {
  char self[64];
  snprintf(self, sizeof self, "/proc/self/fd/%d", fd);
  return linkat(AT_FDCWD, self, AT_FDCWD, tmp, AT_SYMLINK_FOLLOW) == 0;
}

// What a temporary is filled with: one string, or a writer's pieces.
struct FileBytes {
  base::Str data;
  bool (*write)(void* context, int fd) = nullptr;
  void* context = nullptr;

  bool WriteTo(int fd) const { return write ? write(context, fd) : data.len <= 0 || file::WriteAll(fd, data); }
};

// Writes the bytes to a new file at tmp (or to the unnamed file fd, named tmp once complete),
// flushed; false on any failure, with tmp removed. fd is closed.
bool WriteTemp(const char* tmp, const FileBytes& bytes, int unnamedFd) {
  bool unnamed = unnamedFd >= 0;
  int fd = unnamed ? unnamedFd : open(tmp, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (fd < 0) return false;
  bool ok = fchmod(fd, 0600) == 0;
  if (ok) ok = bytes.WriteTo(fd);
  if (ok) ok = file::Flush(fd);  // the bytes reach the device before the name points at them
  if (ok && unnamed) ok = NameUnnamed(fd, tmp);
  if (close(fd) != 0) ok = false;
  if (!ok) unlink(tmp);
  return ok;
}

bool WriteAndReplace(base::Str target, const char* tmp, const FileBytes& bytes, bool unnamed) {
  int fd = unnamed ? OpenUnnamed(target) : -1;
  if (unnamed && fd < 0) return false;
  if (!WriteTemp(tmp, bytes, fd)) return false;
  if (file::RenameReplace(target, base::Str(tmp))) return true;
  unlink(tmp);
  return false;
}

// The process id in a name UniqueTempTemp made from a temporary named base: "base-PID-N".
int WriterOf(const char* name, base::Str base) {
  if (strncmp(name, base.s, (size_t)base.len) != 0 || name[base.len] != '-') return 0;
  char* end = nullptr;
  long pid = strtol(name + base.len + 1, &end, 10);
  if (pid <= 0 || end == name + base.len + 1 || *end != '-' || !end[1]) return 0;
  for (const char* p = end + 1; *p; p++) {
    if (*p < '0' || *p > '9') return 0;
  }
  return (int)pid;
}

// Temporaries that writes left when they were killed: the plain tmpPath (where earlier releases
// wrote) and the names of this scheme whose process has ended. Those of running writers stay.
void RemoveStaleTemps(base::Str tmpPath) {
  unlink(CStrTemp(tmpPath));
  base::Str dir = path::GetDirTemp(tmpPath);
  base::Str base = path::GetBaseNameTemp(tmpPath);
  DIR* d = opendir(CStrTemp(dir.len > 0 ? dir : base::Str(".")));
  if (!d) return;
  while (struct dirent* de = readdir(d)) {
    int pid = WriterOf(de->d_name, base);
    if (pid <= 0 || pid == (int)getpid()) continue;
    if (kill(pid, 0) == 0 || errno != ESRCH) continue;  // running, or not ours to judge
    unlinkat(dirfd(d), de->d_name, 0);
  }
  closedir(d);
}

}  // namespace

namespace {

// The file a write replaces and its temporary's own name (temp arena), with what earlier killed
// writes left removed: a file kept elsewhere through a link (dotfile managers) is replaced where
// it lives, with the temporary name moved beside its target, so the link survives.
void TargetAndTempTemp(base::Str path, base::Str tmpPath, base::Str* target, const char** tmp) {
  *target = file::WriteTargetTemp(path);
  if (!str::Eq(*target, path) && str::StartsWith(tmpPath, path)) {
    tmpPath = str::JoinTemp(*target, base::Str(tmpPath.s + path.len, tmpPath.len - path.len), base::Str());
  }
  RemoveStaleTemps(tmpPath);
  *tmp = UniqueTempTemp(tmpPath).s;
}

}  // namespace

bool PrivateFileReplace(base::Str path, base::Str tmpPath, base::Str data) {
  if (path.len <= 0 || tmpPath.len <= 0) return false;
  TempArenaScope scope;
  base::Str target;
  const char* tmp = nullptr;
  TargetAndTempTemp(path, tmpPath, &target, &tmp);
  // An unnamed file first; where the folder's file system or the system refuses one, a named
  // temporary of this write's own.
  FileBytes bytes{data};
  bool ok = WriteAndReplace(target, tmp, bytes, true) || WriteAndReplace(target, tmp, bytes, false);
  if (ok) file::FlushDirOf(target);
  return ok;
}

bool PrivateFilePrepare(base::Str path, base::Str tmpPath, bool (*write)(void* context, int fd), void* context,
                        PrivateFilePending* out) {
  *out = PrivateFilePending{};
  if (path.len <= 0 || tmpPath.len <= 0 || !write) return false;
  TempArenaScope scope;
  base::Str target;
  const char* tmp = nullptr;
  TargetAndTempTemp(path, tmpPath, &target, &tmp);
  FileBytes bytes{base::Str(), write, context};
  int unnamed = OpenUnnamed(target);
  if (!WriteTemp(tmp, bytes, unnamed) && (unnamed < 0 || !WriteTemp(tmp, bytes, -1))) return false;
  out->target = base::StrDup(target);
  out->tmp = base::StrDup(base::Str(tmp));
  if (out->target.len > 0 && out->tmp.len > 0) return true;
  PrivateFileDiscard(out);
  return false;
}

bool PrivateFileCommit(PrivateFilePending* p) {
  if (p->tmp.len <= 0) return false;
  bool ok = file::RenameReplace(p->target, p->tmp);
  if (ok) {
    file::FlushDirOf(p->target);
    base::StrFree(p->tmp);  // renamed: nothing left at its name to remove
    p->tmp = base::Str();
  }
  PrivateFileDiscard(p);
  return ok;
}

void PrivateFileDiscard(PrivateFilePending* p) {
  if (p->tmp.len > 0) {
    TempArenaScope scope;
    unlink(CStrTemp(p->tmp));  // gone already once renamed
  }
  base::StrFree(p->target);
  base::StrFree(p->tmp);
  *p = PrivateFilePending{};
}
