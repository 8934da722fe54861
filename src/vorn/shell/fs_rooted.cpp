// The rooted file layer (see fs_rooted.h). Every descriptor is opened close-on-exec and closed on
// every path out. Components below the root are opened with O_NOFOLLOW | O_DIRECTORY, so a link
// anywhere below the root fails the walk instead of being followed, and a file read with more than
// one name must have all of them below the root (a hard link is a name too). A write never truncates the
// file it replaces: it fills a unique temporary beside it (created with O_EXCL through the same
// parent descriptor), syncs it and renames it over the target, so a full disk or a failed write
// leaves the old contents, and a name swapped for a link meanwhile is replaced, not written
// through.

#include "vorn/shell/fs_rooted.h"

#include <dirent.h>
#include <errno.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "vorn/base/error_out.h"
#include "vorn/base/fmt.h"
#include "vorn/base/platform.h"

namespace vorn::shell {

namespace {

constexpr int kFsReadChunk = 8192;
constexpr int kFsMaxComponentBytes = 256;
constexpr int kFsRemoveTreePathMax = 1023;

std::string FsText(base::Str s) { return std::string(s.s ? s.s : "", s.s && s.len > 0 ? (size_t)s.len : 0); }

void FsSetMessage(base::Str* error, const std::string& message) {
  ErrorOutSet(error, base::Str(message.data(), (int)message.size()));
}

void FsCloseFd(int fd) {
  if (fd >= 0) close(fd);
}

// The component as a NUL-terminated text for the system calls.
std::string FsComponentText(base::Str s) { return FsText(s); }

void FsSyscallErrorNumber(base::Str* error, const char* verb, base::Str root, base::Str relative, int number) {
  FsSetMessage(error,
               std::string("cannot ") + verb + " `" + FsText(root) + "/" + FsText(relative) + "`: " + strerror(number));
}

bool FsMakeAncestors(const std::string& path) {
  for (size_t at = 1; at <= path.size(); at++) {
    if (at != path.size() && path[at] != '/') continue;
    std::string prefix = path.substr(0, at);
    if (mkdir(prefix.c_str(), 0777) != 0 && errno != EEXIST) return false;
  }
  return true;
}

bool FsReadAll(int fd, i64 size, base::Str root, base::Str relative, FsResult* result, base::Str* error) {
  base::StrBuilder bytes;
  // One buffer of the size the file has now, so that a large read is not copied as it grows.
  if (size > 0) bytes.Reserve((int)size + 1);
  char chunk[kFsReadChunk];
  for (;;) {
    ssize_t n = read(fd, chunk, sizeof chunk);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      SyscallError(error, "read", root, relative);
      base::StrFree(bytes.TakeStr());
      return false;
    }
    if (n == 0) break;
    if (!FsReadAppend(&bytes, chunk, (int)n, root, relative, error)) {
      base::StrFree(bytes.TakeStr());
      return false;
    }
  }
  result->data = bytes.TakeStr();
  if (!result->data.s) result->data = base::StrDup(base::Str(""));
  return true;
}

// --- Hard links ---

// A walk that counts a file's names below the root stops after this many entries or this many
// levels (a descriptor each) and then counts as not having found them all.
constexpr int kFsLinkSearchEntries = 100000;
constexpr int kFsLinkSearchDepth = 64;

struct FsLinkSearch {
  dev_t device = 0;
  ino_t inode = 0;
  nlink_t found = 0;
  int entries_left = kFsLinkSearchEntries;
  bool complete = true;
};

// Counts the names of the searched file inside the directory (the descriptor is consumed), never
// following a link and never leaving the file's device, where no other name of it can be.
void FsCountNamesAt(int dir_fd, int depth, FsLinkSearch* search) {
  DIR* dir = fdopendir(dir_fd);
  if (!dir) {
    close(dir_fd);
    search->complete = false;
    return;
  }
  while (struct dirent* entry = readdir(dir)) {
    if (strcmp(entry->d_name, ".") == 0 || strcmp(entry->d_name, "..") == 0) continue;
    if (--search->entries_left < 0) {
      search->complete = false;
      break;
    }
    struct stat st;
    if (fstatat(dirfd(dir), entry->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0) continue;
    if (st.st_dev != search->device) continue;
    if (S_ISREG(st.st_mode) && st.st_ino == search->inode) search->found++;
    if (!S_ISDIR(st.st_mode)) continue;
    int child = depth + 1 < kFsLinkSearchDepth
                    ? openat(dirfd(dir), entry->d_name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC)
                    : -1;
    if (child < 0) {
      search->complete = false;
      continue;
    }
    FsCountNamesAt(child, depth + 1, search);
  }
  closedir(dir);
}

// Whether every name of a file with more than one is below the root: a hard link made inside a
// granted root to a file outside it would otherwise read that file (a link planted by another
// program, or by a script with an older grant). A file also linked into another granted root is
// refused too: only this root is searched.
bool FsAllNamesInRoot(int root_fd, const struct stat& file) {
  if (!S_ISREG(file.st_mode) || file.st_nlink <= 1) return true;
  int walk = dup(root_fd);
  if (walk < 0) return false;
  FsLinkSearch search;
  search.device = file.st_dev;
  search.inode = file.st_ino;
  FsCountNamesAt(walk, 0, &search);
  return search.found >= file.st_nlink;
}

bool FsRunRead(int root_fd, int parent, base::Str last, base::Str root, base::Str relative, FsResult* result,
               base::Str* error) {
  std::string name = FsComponentText(last);
  int fd = openat(parent, name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) {
    SyscallError(error, "read", root, relative);
    return false;
  }
  struct stat st;
  bool ok = fstat(fd, &st) == 0;
  if (!ok) SyscallError(error, "read", root, relative);
  if (ok && S_ISDIR(st.st_mode)) {
    FsSyscallErrorNumber(error, "read", root, relative, EISDIR);
    ok = false;
  }
  if (ok && !FsAllNamesInRoot(root_fd, st)) {
    FsSetMessage(error, "cannot read `" + FsText(root) + "/" + FsText(relative) +
                            "`: the file has another name outside the granted root (a hard link)");
    ok = false;
  }
  if (ok && st.st_size > kFsReadLimit) {
    FsSetMessage(error, "`" + FsText(root) + "/" + FsText(relative) + "` is " + std::to_string((long long)st.st_size) +
                            " bytes, over the " + std::to_string(kFsReadLimit) + "-byte limit for fs.readFile");
    ok = false;
  }
  ok = ok && FsReadAll(fd, (i64)st.st_size, root, relative, result, error);
  close(fd);
  return ok;
}

std::atomic<u32> gFsTemporaryCounter{0};

// A unique temporary name beside the target, created exclusively through the parent descriptor.
int FsCreateTemporary(int parent, const std::string& last, mode_t mode, std::string* name) {
  for (int attempt = 0; attempt < 100; attempt++) {
    char suffix[64];
    snprintf(suffix, sizeof suffix, ".%d.%u.tmp", (int)getpid(), gFsTemporaryCounter.fetch_add(1));
    // The target's name stays recognisable but short enough for any file system.
    *name = "." + last.substr(0, 180) + suffix;
    int fd = openat(parent, name->c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
    if (fd >= 0 || errno != EEXIST) return fd;
  }
  errno = EEXIST;
  return -1;
}

bool FsRunWrite(int parent, base::Str last, base::Str root, base::Str relative, base::Str contents, base::Str* error) {
  std::string name = FsComponentText(last);
  struct stat st;
  bool existing = fstatat(parent, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0;
  if (existing && (S_ISLNK(st.st_mode) || S_ISDIR(st.st_mode))) {
    FsSyscallErrorNumber(error, "write", root, relative, S_ISLNK(st.st_mode) ? ELOOP : EISDIR);
    return false;
  }
  std::string temporary;
  int fd = FsCreateTemporary(parent, name, 0666, &temporary);
  if (fd < 0) {
    SyscallError(error, "write", root, relative);
    return false;
  }
  // The replacement keeps the mode of the file it replaces; a new file gets 0666 less the umask.
  bool ok = !existing || fchmod(fd, st.st_mode & 07777) == 0;
  ok = ok && base::PlatWriteAll(fd, contents.s, contents.len) && fsync(fd) == 0;
  int saved = errno;
  if (close(fd) != 0 && ok) {
    ok = false;
    saved = errno;
  }
  if (ok && renameat(parent, temporary.c_str(), parent, name.c_str()) != 0) {
    ok = false;
    saved = errno;
  }
  if (!ok) {
    unlinkat(parent, temporary.c_str(), 0);
    FsSyscallErrorNumber(error, "write", root, relative, saved);
    return false;
  }
  fsync(parent);
  return true;
}

bool FsListDirectory(int dir_fd, base::Str root, base::Str relative, FsResult* result, base::Str* error) {
  DIR* dir = fdopendir(dir_fd);
  if (!dir) {
    SyscallError(error, "list", root, relative);
    close(dir_fd);
    return false;
  }
  long long name_bytes = 0;
  bool ok = true;
  for (;;) {
    errno = 0;
    struct dirent* entry = readdir(dir);
    if (!entry) {
      if (errno != 0) {
        SyscallError(error, "list", root, relative);
        ok = false;
      }
      break;
    }
    const char* name = entry->d_name;
    if (strcmp(name, ".") == 0 || strcmp(name, "..") == 0) continue;
    int len = (int)strlen(name);
    name_bytes += len;
    if (result->entries.len >= kFsListEntries || name_bytes > kFsListNameBytes) {
      FsSetMessage(error, "directory exceeded the " + std::to_string(kFsListEntries) + "-entry or " +
                              std::to_string(kFsListNameBytes) + "-name-byte fs.readdir limit");
      ok = false;
      break;
    }
    struct stat st;
    bool is_dir = fstatat(dirfd(dir), name, &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISDIR(st.st_mode);
    FsEntry e;
    e.name = base::StrDup(base::Str(name, len));
    e.is_directory = is_dir;
    if ((len > 0 && !e.name.s) || !result->entries.Append(e)) {
      base::StrFree(e.name);
      FsSetMessage(error, "allocating an fs.readdir result failed");
      ok = false;
      break;
    }
  }
  closedir(dir);
  if (ok) {
    std::sort(result->entries.els, result->entries.els + result->entries.len,
              [](const FsEntry& a, const FsEntry& b) { return CompareEntry(a, b) < 0; });
  }
  return ok;
}

bool FsRunList(int root_fd, base::Str root, base::Str relative, FsResult* result, base::Str* error) {
  int dir_fd = -1;
  if (relative.len == 1 && relative.s[0] == '.') {
    dir_fd = openat(root_fd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  } else {
    int parent = -1;
    base::Str last;
    if (!OpenParent(root_fd, relative, &parent, &last, root, error)) return false;
    std::string name = FsComponentText(last);
    dir_fd = openat(parent, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    close(parent);
  }
  if (dir_fd < 0) {
    SyscallError(error, "open directory", root, relative);
    return false;
  }
  return FsListDirectory(dir_fd, root, relative, result, error);
}

bool FsRunCreateRecursive(int root_fd, base::Str root, base::Str relative, base::Str* error) {
  if (relative.len == 1 && relative.s[0] == '.') return true;
  int current = CheckComponentsAndDupRoot(root_fd, root, relative, error);
  if (current < 0) return false;
  int start = 0;
  for (int i = 0; i <= relative.len; i++) {
    if (i < relative.len && relative.s[i] != '/') continue;
    base::Str part(relative.s + start, i - start);
    start = i + 1;
    if (!CheckComponent(part, relative, error)) {
      close(current);
      return false;
    }
    std::string name = FsComponentText(part);
    if (mkdirat(current, name.c_str(), 0777) != 0 && errno != EEXIST) {
      SyscallError(error, "create", root, relative);
      close(current);
      return false;
    }
    if (!FsStepInto(&current, name.c_str(), root, relative, error)) return false;
  }
  close(current);
  return true;
}

bool FsRunOnParent(u8 op, int root_fd, int parent, base::Str last, base::Str root, base::Str relative,
                   base::Str contents, FsResult* result, base::Str* error) {
  std::string name = FsComponentText(last);
  switch (op) {
    case FsRead:
      return FsRunRead(root_fd, parent, last, root, relative, result, error);
    case FsWrite:
      return FsRunWrite(parent, last, root, relative, contents, error);
    case FsExists: {
      struct stat st;
      if (fstatat(parent, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0) {
        result->exists = true;
        return true;
      }
      if (errno == ENOENT || errno == ENOTDIR) {
        result->exists = false;
        return true;
      }
      SyscallError(error, "inspect", root, relative);
      return false;
    }
    case FsUnlink:
      if (unlinkat(parent, name.c_str(), 0) == 0) return true;
      SyscallError(error, "remove", root, relative);
      return false;
    case FsRemoveDirectory:
      if (unlinkat(parent, name.c_str(), AT_REMOVEDIR) == 0) return true;
      SyscallError(error, "remove", root, relative);
      return false;
    case FsCreateDirectory:
      if (mkdirat(parent, name.c_str(), 0777) == 0) return true;
      SyscallError(error, "create", root, relative);
      return false;
    case FsReadLink: {
      char* buffer = (char*)malloc(kFsLinkBuffer);
      if (!buffer) {
        FsSetMessage(error, "allocating a symlink target failed");
        return false;
      }
      ssize_t n = readlinkat(parent, name.c_str(), buffer, kFsLinkBuffer);
      bool ok = n >= 0 && n < kFsLinkBuffer;
      if (n < 0) {
        SyscallError(error, "read link", root, relative);
      } else if (!ok) {
        FsSetMessage(error, "cannot read link `" + FsText(root) + "/" + FsText(relative) + "`: target is too long");
      } else {
        ok = FsSetLinkTarget(result, base::Str(buffer, (int)n), error);
      }
      free(buffer);
      return ok;
    }
    default:
      FsSetMessage(error, "invalid filesystem operation");
      return false;
  }
}

// --- Removing a tree ---

int FsRemoveEntriesAt(int dir_fd, int path_len);

// Removes name inside dir_fd: a directory's entries first, then the directory; anything else as a
// file. The result of the last call.
int FsRemoveOneAt(int dir_fd, const char* name, int path_len) {
  struct stat st;
  if (fstatat(dir_fd, name, &st, AT_SYMLINK_NOFOLLOW) != 0) return -1;
  if (!S_ISDIR(st.st_mode)) return unlinkat(dir_fd, name, 0);
  int child = openat(dir_fd, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (child >= 0) FsRemoveEntriesAt(child, path_len);  // closes child
  return unlinkat(dir_fd, name, AT_REMOVEDIR);
}

// Removes every entry of the directory (the descriptor is consumed). path_len is the length of the
// directory's path as a plain path would spell it: deeper entries than a plain path could name are
// left, so the directory's own removal then fails as it would for a path-based walk.
int FsRemoveEntriesAt(int dir_fd, int path_len) {
  DIR* dir = fdopendir(dir_fd);
  if (!dir) {
    close(dir_fd);
    return -1;
  }
  // Names are gathered first: removing while reading may skip entries.
  base::Vec<base::Str> names;
  while (struct dirent* entry = readdir(dir)) {
    if (strcmp(entry->d_name, ".") == 0 || strcmp(entry->d_name, "..") == 0) continue;
    base::Str copy = base::StrDup(base::Str(entry->d_name));
    if (copy.s && !names.Append(copy)) base::StrFree(copy);
  }
  int result = 0;
  for (base::Str name : names) {
    if (path_len + 1 + name.len <= kFsRemoveTreePathMax)
      result = FsRemoveOneAt(dirfd(dir), name.s, path_len + 1 + name.len);
    base::StrFree(name);
  }
  names.Free();
  closedir(dir);
  return result;
}

}  // namespace

bool FsOperationWrites(u8 op) {
  return op == FsWrite || op == FsUnlink || op == FsRemoveDirectory || op == FsCreateDirectory;
}

void FsResult::Free() {
  base::StrFree(data);
  for (FsEntry& e : entries) base::StrFree(e.name);
  entries.Free();
  *this = FsResult{};
}

void SyscallError(base::Str* error, const char* verb, base::Str root, base::Str relative) {
  FsSyscallErrorNumber(error, verb, root, relative, errno);
}

bool CheckComponent(base::Str component, base::Str relative, base::Str* error) {
  bool bad = component.len <= 0 || component.len >= kFsMaxComponentBytes ||
             (component.len == 1 && component.s[0] == '.') ||
             (component.len == 2 && component.s[0] == '.' && component.s[1] == '.') ||
             memchr(component.s, '\\', (size_t)component.len) != nullptr ||
             memchr(component.s, '\0', (size_t)component.len) != nullptr;
  if (bad) FsSetMessage(error, "refusing invalid path component in `" + FsText(relative) + "`");
  return !bad;
}

bool FsStepInto(int* current, const char* name, base::Str root, base::Str relative, base::Str* error) {
  int next = openat(*current, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  close(*current);
  *current = next;
  if (next < 0) SyscallError(error, "open", root, relative);
  return next >= 0;
}

int CheckComponentsAndDupRoot(int root_fd, base::Str root, base::Str relative, base::Str* error) {
  // Every component is checked before anything is opened.
  for (int i = 0, start = 0; i <= relative.len; i++) {
    if (i < relative.len && relative.s[i] != '/') continue;
    if (!CheckComponent(base::Str(relative.s + start, i - start), relative, error)) return -1;
    start = i + 1;
  }
  int current = dup(root_fd);
  if (current < 0) SyscallError(error, "open", root, relative);
  return current;
}

int CompareEntry(const FsEntry& a, const FsEntry& b) {
  int common = a.name.len < b.name.len ? a.name.len : b.name.len;
  int c = common > 0 ? memcmp(a.name.s, b.name.s, (size_t)common) : 0;
  if (c != 0) return c;
  return a.name.len < b.name.len ? -1 : (a.name.len > b.name.len ? 1 : 0);
}

bool FsReadAppend(base::StrBuilder* builder, const char* bytes, int count, base::Str root, base::Str relative,
                  base::Str* error) {
  if ((i64)builder->len + count > kFsReadLimit) {
    FsSetMessage(error, "`" + FsText(root) + "/" + FsText(relative) + "` grew over the " +
                            std::to_string(kFsReadLimit) + "-byte limit for fs.readFile");
    return false;
  }
  if (!builder->Append(base::Str(bytes, count))) {
    FsSetMessage(error, "allocating a file read failed");
    return false;
  }
  return true;
}

bool FsSetLinkTarget(FsResult* result, base::Str target, base::Str* error) {
  base::Str copy = base::StrDup(target);
  if (!copy.s) {
    FsSetMessage(error, "allocating a symlink target failed");
    return false;
  }
  base::StrFree(result->data);
  result->data = copy;
  return true;
}

int OpenRoot(base::Str root, bool create, base::Str* error) {
  std::string path = FsText(root);
  if (path.empty() || path.find('\0') != std::string::npos) {
    FsSyscallErrorNumber(error, "open granted root", root, base::Str("."), ENOENT);
    return -1;
  }
  int fd = open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0 && errno == ENOENT && create) {
    if (FsMakeAncestors(path)) fd = open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  }
  if (fd < 0) SyscallError(error, "open granted root", root, base::Str("."));
  return fd;
}

bool OpenParent(int root_fd, base::Str relative, int* parent_fd, base::Str* last, base::Str root, base::Str* error) {
  *parent_fd = -1;
  *last = base::Str();
  if (relative.len == 1 && relative.s[0] == '.') {
    *parent_fd = dup(root_fd);
    *last = base::Str(".");
    if (*parent_fd < 0) SyscallError(error, "open", root, relative);
    return *parent_fd >= 0;
  }
  int current = CheckComponentsAndDupRoot(root_fd, root, relative, error);
  if (current < 0) return false;
  int start = 0;
  for (int i = 0; i <= relative.len; i++) {
    if (i < relative.len && relative.s[i] != '/') continue;
    base::Str part(relative.s + start, i - start);
    start = i + 1;
    if (i == relative.len) {
      *parent_fd = current;
      *last = part;
      return true;
    }
    std::string name = FsComponentText(part);
    if (!FsStepInto(&current, name.c_str(), root, relative, error)) return false;
  }
  close(current);
  return false;
}

bool StatAt(int root_fd, base::Str root, base::Str relative, bool refuse_links, FsResult* result, base::Str* error) {
  int parent = -1;
  base::Str last;
  if (!OpenParent(root_fd, relative, &parent, &last, root, error)) return false;
  std::string name = FsComponentText(last);
  struct stat st;
  int r = fstatat(parent, name.c_str(), &st, AT_SYMLINK_NOFOLLOW);
  int saved = errno;
  close(parent);
  if (r != 0) {
    FsSyscallErrorNumber(error, "stat", root, relative, saved);
    return false;
  }
  if (refuse_links && S_ISLNK(st.st_mode)) {
    FsSetMessage(error, "cannot stat `" + FsText(root) + "/" + FsText(relative) + "`: symbolic links are not followed");
    return false;
  }
  result->has_stat = true;
  result->is_file = S_ISREG(st.st_mode);
  result->is_directory = S_ISDIR(st.st_mode);
  result->is_symbolic_link = S_ISLNK(st.st_mode);
  result->size = (u64)st.st_size;
  result->mode = (u32)st.st_mode;
  i64 ns = (i64)st.st_mtim.tv_sec * 1000000000LL + (i64)st.st_mtim.tv_nsec;
  result->mtime_ms = (double)(ns / 1000000);
  result->atime_ms = 0;
  result->birthtime_ms = 0;
  return true;
}

bool FsRun(u8 op, base::Str root, base::Str relative, base::Str contents, bool recursive, FsResult* result,
           base::Str* error) {
  if (op > FsReadLink) {
    FsSetMessage(error, "invalid filesystem operation");
    return false;
  }
  int root_fd = OpenRoot(root, FsOperationWrites(op), error);
  if (root_fd < 0) return false;
  bool ok = false;
  if (op == FsList) {
    ok = FsRunList(root_fd, root, relative, result, error);
  } else if (op == FsStat || op == FsLinkStat) {
    ok = StatAt(root_fd, root, relative, op == FsStat, result, error);
  } else if (op == FsCreateDirectory && recursive) {
    ok = FsRunCreateRecursive(root_fd, root, relative, error);
  } else {
    int parent = -1;
    base::Str last;
    if (OpenParent(root_fd, relative, &parent, &last, root, error)) {
      ok = FsRunOnParent(op, root_fd, parent, last, root, relative, contents, result, error);
      close(parent);
    }
  }
  close(root_fd);
  return ok;
}

bool FsRenamePaths(base::Str from_root, base::Str from_relative, base::Str to_root, base::Str to_relative,
                   base::Str* error) {
  int from_fd = OpenRoot(from_root, true, error);
  if (from_fd < 0) return false;
  int to_fd = OpenRoot(to_root, true, error);
  int from_parent = -1, to_parent = -1;
  base::Str from_last, to_last;
  bool ok = to_fd >= 0 && OpenParent(from_fd, from_relative, &from_parent, &from_last, from_root, error) &&
            OpenParent(to_fd, to_relative, &to_parent, &to_last, to_root, error);
  if (ok) {
    std::string from_name = FsComponentText(from_last), to_name = FsComponentText(to_last);
    if (renameat(from_parent, from_name.c_str(), to_parent, to_name.c_str()) != 0) {
      SyscallError(error, "rename", from_root, from_relative);
      ok = false;
    }
  }
  FsCloseFd(from_parent);
  FsCloseFd(to_parent);
  FsCloseFd(to_fd);
  close(from_fd);
  return ok;
}

int RemoveTreeAt(base::Str path) {
  std::string p = FsText(path);
  struct stat st;
  int r = lstat(p.c_str(), &st);
  if (r != 0) return r;
  if (!S_ISDIR(st.st_mode)) return unlink(p.c_str());
  int fd = open(p.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (fd >= 0) FsRemoveEntriesAt(fd, (int)p.size());
  return rmdir(p.c_str());
}

int DependencyProcessId() { return (int)getpid(); }

}  // namespace vorn::shell
