// Local file primitives over POSIX calls. The tree delete walks by descriptors (openat with
// O_NOFOLLOW, unlinkat), so a link swapped in for a folder during the walk is removed, never
// followed, and it stops at other devices and other mounts. A single-file copy writes a file
// with no name yet (NewFile) and names it, or replaces its destination, only when the new bytes
// are complete.
#include "transfer/local_files.h"

#include <dirent.h>
#include <errno.h>
#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "base/file.h"
#include "base/str_util.h"
#include "base/temp_arena_scope.h"
#include "base/threads.h"
#include "fs/file_system.h"
#include "fs/local/fs_posix.h"
#include "fs/remote_path.h"
#include "vorn/base/platform.h"

namespace {

// A NUL-terminated copy for a system call; null for an empty path.
const char* Z(base::Str path) { return path.s && path.len > 0 ? CStrTemp(path) : nullptr; }

// Below this many levels a tree delete refuses to go (and leaves the folders in place).
constexpr int kMaxDeleteDepth = 256;

bool IsDotName(const char* n) { return n[0] == '.' && (!n[1] || (n[1] == '.' && !n[2])); }

// The mount id of a path relative to a folder descriptor; 0 when the system does not tell.
u64 MountIdAt(int dirFd, const char* name) {
#ifdef STATX_MNT_ID
  struct statx sx;
  if (statx(dirFd, name, AT_SYMLINK_NOFOLLOW, STATX_MNT_ID, &sx) == 0 && (sx.stx_mask & STATX_MNT_ID)) {
    return sx.stx_mnt_id;
  }
#endif
  return 0;
}

struct DeleteRoot {
  dev_t device;
  u64 mountId;  // 0 when unknown: the device test alone then guards the walk
  DeleteTreeReport* report;
};

// The first entry that stays, and why; false for the caller to return.
bool DeleteRefused(const DeleteRoot& root, const char* name, DeleteTreeStop why, int error) {
  DeleteTreeReport* r = root.report;
  if (r && r->stop == DeleteTreeStop::None) {
    r->stop = why;
    r->error = error;
    snprintf(r->name, sizeof r->name, "%s", name);
  }
  return false;
}

bool DeleteCancelled(const DeleteRoot& root) {
  DeleteTreeReport* r = root.report;
  if (r && !r->cancelled && r->cancel && AtomicBoolGet(r->cancel)) r->cancelled = true;
  return r && r->cancelled;
}

void DeleteCountFile(const DeleteRoot& root) {
  DeleteTreeReport* r = root.report;
  if (!r) return;
  r->files++;
  if (r->progress && !r->progress(1, r->context)) r->cancelled = true;
}

// type is the kind the folder records for the entry (DT_UNKNOWN when it records none).
bool DeleteAt(int parentFd, const char* name, unsigned char type, const DeleteRoot& root, int depth);

bool DeleteChildren(int fd, const char* name, const DeleteRoot& root, int depth) {
  DIR* d = fdopendir(fd);
  if (!d) {
    int e = errno;
    close(fd);
    return DeleteRefused(root, name, DeleteTreeStop::Failed, e);
  }
  bool ok = true;
  // A cancel is looked at between entries: a folder of many thousands stops within one.
  while (struct dirent* de = readdir(d)) {
    if (IsDotName(de->d_name)) continue;
    if (DeleteCancelled(root)) {
      ok = false;
      break;
    }
    if (!DeleteAt(dirfd(d), de->d_name, de->d_type, root, depth + 1)) ok = false;
  }
  closedir(d);
  return ok;
}

bool DeleteAt(int parentFd, const char* name, unsigned char type, const DeleteRoot& root, int depth) {
  // What the folder records as no folder is unlinked without a look first, as most of a tree is
  // files; one that became a folder since the folder was read is refused as one (EISDIR) and
  // taken the long way below.
  if (type != DT_UNKNOWN && type != DT_DIR) {
    if (unlinkat(parentFd, name, 0) == 0) {
      DeleteCountFile(root);
      return true;
    }
    if (errno != EISDIR && errno != EPERM) return DeleteRefused(root, name, DeleteTreeStop::Failed, errno);
  }
  struct stat st;
  if (fstatat(parentFd, name, &st, AT_SYMLINK_NOFOLLOW) != 0) {
    return DeleteRefused(root, name, DeleteTreeStop::Failed, errno);
  }
  if (!S_ISDIR(st.st_mode)) {
    if (unlinkat(parentFd, name, 0) != 0) return DeleteRefused(root, name, DeleteTreeStop::Failed, errno);
    DeleteCountFile(root);
    return true;
  }
  if (depth > kMaxDeleteDepth) return DeleteRefused(root, name, DeleteTreeStop::TooDeep, 0);
  if (st.st_dev != root.device || (root.mountId && MountIdAt(parentFd, name) != root.mountId)) {
    return DeleteRefused(root, name, DeleteTreeStop::Mount, 0);
  }
  int fd = openat(parentFd, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) return DeleteRefused(root, name, DeleteTreeStop::Failed, errno);
  struct stat opened;
  if (fstat(fd, &opened) != 0 || opened.st_dev != st.st_dev || opened.st_ino != st.st_ino) {
    close(fd);  // swapped between the test and the open
    return DeleteRefused(root, name, DeleteTreeStop::Failed, ESTALE);
  }
  if (!DeleteChildren(fd, name, root, depth)) return false;
  if (unlinkat(parentFd, name, AT_REMOVEDIR) != 0) return DeleteRefused(root, name, DeleteTreeStop::Failed, errno);
  return true;
}

// Counts below the folder fd (closed here); false once cancelled.
bool CountUnitsIn(int fd, int depth, int maxDepth, i64* count, volatile int* cancel) {
  DIR* d = fdopendir(fd);
  if (!d) {
    close(fd);
    return true;
  }
  bool going = true;
  while (struct dirent* de = readdir(d)) {
    if (IsDotName(de->d_name)) continue;
    if (cancel && AtomicBoolGet(cancel)) {
      going = false;
      break;
    }
    unsigned char type = de->d_type;
    if (type == DT_UNKNOWN) {
      struct stat st;
      type = fstatat(dirfd(d), de->d_name, &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISDIR(st.st_mode) ? DT_DIR : DT_REG;
    }
    if (type != DT_DIR || depth >= maxDepth) {
      (*count)++;
      continue;
    }
    int sub = openat(dirfd(d), de->d_name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (sub >= 0 && !CountUnitsIn(sub, depth + 1, maxDepth, count, cancel)) {
      going = false;
      break;
    }
  }
  closedir(d);
  return going;
}

bool SameInode(const struct stat& a, const struct stat& b) { return a.st_dev == b.st_dev && a.st_ino == b.st_ino; }

int WaitChild(pid_t pid) {
  int status = 0;
  while (waitpid(pid, &status, 0) < 0) {
    if (errno != EINTR) return -1;
  }
  return status;
}

}  // namespace

bool FsExists(base::Str path) {
  TempArenaScope scope;
  const char* p = Z(path);
  struct stat st;
  return p && lstat(p, &st) == 0;
}

bool FsIsDir(base::Str path) {
  TempArenaScope scope;
  const char* p = Z(path);
  struct stat st;
  return p && stat(p, &st) == 0 && S_ISDIR(st.st_mode);
}

bool FsPathIsLink(base::Str path) {
  TempArenaScope scope;
  const char* p = Z(path);
  struct stat st;
  return p && lstat(p, &st) == 0 && S_ISLNK(st.st_mode);
}

bool FsIsSpecialName(base::Str) { return false; }

bool FsCreateFile(base::Str path) {
  TempArenaScope scope;
  const char* p = Z(path);
  if (!p) return false;
  int fd = open(p, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
  if (fd < 0) return false;
  close(fd);
  return true;
}

bool FsCreateDir(base::Str path) {
  TempArenaScope scope;
  const char* p = Z(path);
  if (!p) return false;
  if (mkdir(p, 0777) == 0) return true;
  struct stat st;
  return errno == EEXIST && stat(p, &st) == 0 && S_ISDIR(st.st_mode);
}

bool FsDeleteFile(base::Str path) {
  TempArenaScope scope;
  const char* p = Z(path);
  return p && unlink(p) == 0;
}

bool FsRemoveDir(base::Str path) {
  TempArenaScope scope;
  const char* p = Z(path);
  return p && rmdir(p) == 0;
}

bool FsDeleteTree(base::Str path) { return FsDeleteTreeReporting(path, nullptr); }

bool FsCountTreeUnits(base::Str folder, int depth, int maxDepth, i64* count, volatile int* cancel) {
  TempArenaScope scope;
  const char* p = Z(folder);
  int fd = p ? open(p, O_RDONLY | O_DIRECTORY | O_CLOEXEC) : -1;
  if (fd < 0) return !(cancel && AtomicBoolGet(cancel));
  return CountUnitsIn(fd, depth, maxDepth, count, cancel);
}

bool FsDeleteTreeReporting(base::Str path, DeleteTreeReport* report) {
  TempArenaScope scope;
  const char* p = Z(path);
  struct stat st;
  if (!p || lstat(p, &st) != 0) {
    int e = p ? errno : ENOENT;
    return DeleteRefused(DeleteRoot{0, 0, report}, p ? CStrTemp(path::GetBaseNameTemp(path)) : "",
                         DeleteTreeStop::Failed, e);
  }
  DeleteRoot root{st.st_dev, MountIdAt(AT_FDCWD, p), report};
  return DeleteAt(AT_FDCWD, p, DT_UNKNOWN, root, 0);
}

bool FsDeleteTreeOn(base::Str path, u64 device, int depth) {
  TempArenaScope scope;
  const char* p = Z(path);
  if (!p) return false;
  DeleteRoot root{(dev_t)device, MountIdAt(AT_FDCWD, p), nullptr};
  return DeleteAt(AT_FDCWD, p, DT_UNKNOWN, root, depth);
}

bool FsCopyFile(base::Str source, base::Str destination, FsProgressFn progress, void* context) {
  TempArenaScope scope;
  const char* src = Z(source);
  if (!src || destination.len <= 0) return false;
  // Never waits in the open (a pipe without a writer); only a regular file's bytes are copied.
  int in = open(src, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (in < 0) return false;
  struct stat sst;
  NewFile out;
  // Created with the source's bits, so private bytes are never readable by others meanwhile.
  if (fstat(in, &sst) != 0 || !S_ISREG(sst.st_mode) ||
      !NewFileOpen(destination, (u32)(sst.st_mode & 0777), true, &out)) {
    close(in);
    return false;
  }
  file::KernelCopyRoute route = file::KernelCopyRouteOf((u64)(i64)sst.st_dev, destination);
  bool ok = file::CopyWhole(in, out.fd, S_ISREG(sst.st_mode) ? (u64)sst.st_size : 0, progress, context, &route);
  if (ok) {
    fchmod(out.fd, sst.st_mode & 07777);
    struct timespec times[2] = {sst.st_atim, sst.st_mtim};
    futimens(out.fd, times);
  }
  close(in);
  if (!ok) {
    NewFileDrop(&out);
    return false;
  }
  // A new name needs no look at what is there (most copies). An existing file is replaced,
  // unless it is the source itself (the same path, or a hard or symbolic link to it), whose
  // bytes would be lost with its name.
  if (NewFileCommit(&out, destination)) return true;
  if (errno != EEXIST) return false;
  struct stat existing;
  if (stat(CStrTemp(destination), &existing) == 0 && SameInode(sst, existing)) {
    NewFileDrop(&out);
    return false;
  }
  return NewFileReplace(&out, destination);
}

bool FsHasTrash(base::Str path) { return !RemoteIsPath(path); }

bool FsSameInode(base::Str a, base::Str b) {
  TempArenaScope scope;
  const char* pa = Z(a);
  const char* pb = Z(b);
  struct stat sa, sb;
  return pa && pb && lstat(pa, &sa) == 0 && lstat(pb, &sb) == 0 && SameInode(sa, sb);
}

bool FsSameEntry(base::Str a, base::Str b) {
  TempArenaScope scope;
  const char* pa = Z(a);
  const char* pb = Z(b);
  struct stat sa, sb;
  if (!pa || !pb || lstat(pa, &sa) != 0 || lstat(pb, &sb) != 0 || !SameInode(sa, sb)) return false;
  // A folder has one entry, and so has a file without hard links. A file with several is one
  // entry only when both paths reach it through the same folder under the same name.
  if (S_ISDIR(sa.st_mode) || sa.st_nlink <= 1) return true;
  struct stat da, db;
  return str::Eq(path::GetBaseNameTemp(a), path::GetBaseNameTemp(b)) && stat(CStrTemp(path::GetDirTemp(a)), &da) == 0 &&
         stat(CStrTemp(path::GetDirTemp(b)), &db) == 0 && SameInode(da, db);
}

bool FsFileIdOf(base::Str path, FsFileId* out) {
  TempArenaScope scope;
  const char* p = Z(path);
  struct stat st;
  if (!p || !out || stat(p, &st) != 0) return false;
  out->device = (u64)(i64)st.st_dev;
  out->second = 0;
  out->inode = (u64)st.st_ino;
  out->links = (u32)st.st_nlink;
  return true;
}

bool FsMakeHardLink(base::Str existing, base::Str newPath) {
  TempArenaScope scope;
  const char* a = Z(existing);
  const char* b = Z(newPath);
  return a && b && link(a, b) == 0;
}

u64 FsFileModTime(base::Str path) {
  TempArenaScope scope;
  const char* p = Z(path);
  struct stat st;
  if (!p || stat(p, &st) != 0) return 0;
  return (u64)((i64)st.st_mtim.tv_sec * (i64)kFileTimeTicksPerSecond + (i64)kFileTimeUnixEpoch);
}

u64 FsFileModTimeExact(base::Str path) {
  TempArenaScope scope;
  const char* p = Z(path);
  struct stat st;
  if (!p || stat(p, &st) != 0) return 0;
  i64 seconds = (i64)st.st_mtim.tv_sec * (i64)kFileTimeTicksPerSecond + (i64)kFileTimeUnixEpoch;
  return (u64)(seconds + (i64)st.st_mtim.tv_nsec / 100);
}

u64 FsFileSize(base::Str path) {
  TempArenaScope scope;
  const char* p = Z(path);
  struct stat st;
  return p && stat(p, &st) == 0 ? (u64)st.st_size : 0;
}

base::Str FsTempDirTemp() {
  const char* t = getenv("TMPDIR");
  return base::StrDupTemp(t && t[0] ? t : "/tmp");
}

bool FsMove(base::Str source, base::Str destination) { return RenameNoReplace(source, destination); }

bool FsSpawnDetached(base::Str workingDir, const char* const* argv) {
  TempArenaScope scope;
  if (!argv || !argv[0]) return false;
  const char* wd = Z(workingDir);
  pid_t pid = fork();
  if (pid < 0) return false;
  if (pid == 0) {
    // The intermediate child ends at once, so the program is adopted by the system and never
    // becomes a zombie of the caller.
    if (fork() != 0) _exit(0);
    if (wd && chdir(wd) != 0) {
      // A folder that cannot be entered leaves the program where the caller was.
    }
    execvp(argv[0], (char* const*)argv);
    _exit(127);
  }
  WaitChild(pid);
  return true;
}

// The names are read first and the entries then looked at as a folder listing does: several
// threads share the look-ups of a large folder, which otherwise make a walk of many small files
// (a copy's planning) wait on one system call after another.
bool FsForEachDirSized(base::Str folder, FsDirSizedFn fn, void* context, volatile int* cancel) {
  int error = 0;
  FolderNames* names = folder.len > 0 ? FolderNamesRead(folder, &error) : nullptr;
  if (!names) return false;
  FolderLookUp(names, cancel);
  bool ok = names->lookedUp;
  for (int i = 0; ok && i < names->count; i++) {
    const ScanEntry& rec = names->records.els[i + 1];
    bool isLink = (rec.flags & kScanFlagLink) != 0;
    bool isDir = ScanIsDir(rec.kind);
    if (names->gone.els[i]) {
      // Removed since the names were read: the folder's own record of the kind is all there is.
      isLink = names->types.els[i] == DT_LNK;
      isDir = names->types.els[i] == DT_DIR;
    }
    u64 size = isDir || names->gone.els[i] ? 0 : rec.size;
    if (fn && !fn(base::Str(names->Name(i)), isDir, isLink, size, context)) break;
  }
  FolderNamesFree(names);
  return ok;
}

namespace {

struct ForEachDirPlain {
  FsDirFn fn;
  void* context;
};

bool ForEachDirDropSize(base::Str name, bool isDir, bool isLink, u64, void* context) {
  auto* plain = (ForEachDirPlain*)context;
  return !plain->fn || plain->fn(name, isDir, isLink, plain->context);
}

}  // namespace

bool FsForEachDir(base::Str folder, FsDirFn fn, void* context) {
  ForEachDirPlain plain{fn, context};
  return FsForEachDirSized(folder, ForEachDirDropSize, &plain);
}
