// Linux bodies of the file, folder and environment wrappers, and the loops that move every byte
// of a write or a positioned read. Every descriptor and stream made
// here is close-on-exec, so none leaks into child processes. Str paths are copied to the temp
// arena to get their NUL; results that live in the temp arena say so with Temp in the name.
#include <dirent.h>
#include <errno.h>
#include <fcntl.h>
#include <stddef.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

#include <atomic>

#include "vorn/base/arena.h"
#include "vorn/base/fmt.h"
#include "vorn/base/platform.h"

extern char** environ;

namespace base {

static bool StatPath(const char* path, struct stat* st) { return path && path[0] && stat(path, st) == 0; }

bool PlatFileExists(const char* path) {
  struct stat st;
  return StatPath(path, &st) && !S_ISDIR(st.st_mode);
}

bool PlatDirExists(const char* path) {
  struct stat st;
  return StatPath(path, &st) && S_ISDIR(st.st_mode);
}

bool PlatFileIsExecutable(const char* path) {
  struct stat st;
  return StatPath(path, &st) && (st.st_mode & (S_IXUSR | S_IXGRP | S_IXOTH)) != 0;
}

bool PlatMakeExecutable(const char* path) { return path && path[0] && chmod(path, 0755) == 0; }

i64 PlatStatModifiedNs(const struct stat* st) {
  return (i64)st->st_mtim.tv_sec * 1000000000 + (i64)st->st_mtim.tv_nsec;
}

// Rewinds the calling thread's temp arena, at the end of a scope, to where it stood when the
// scope began: helpers that only need temp copies of their paths leave nothing behind.
struct TempRewind {
  Arena* arena = GetTempArena();
  u64 pos = ArenaUsed(arena);
  TempRewind() = default;
  TempRewind(const TempRewind&) = delete;
  TempRewind& operator=(const TempRewind&) = delete;
  ~TempRewind() {
    if (arena && !keep) arena->PopTo(pos);
  }
  bool keep = false;  // set when the result itself lives in the temp arena
};

// A NUL-terminated temp copy of a path; null for an absent or empty one.
static const char* PathZTemp(Str path) {
  if (!path.s || path.len <= 0) return nullptr;
  return StrDupTemp(path).s;
}

FILE* PlatFileOpen(Str path, const char* mode) {
  TempRewind rewind;
  const char* z = PathZTemp(path);
  if (!z || !mode) return nullptr;
  // glibc's 'e' opens with O_CLOEXEC; modes are a few letters, anything longer is no mode.
  char m[16];
  size_t n = strlen(mode);
  if (n + 2 > sizeof m) return nullptr;
  memcpy(m, mode, n);
  m[n] = 0;
  if (!strchr(m, 'e')) {
    m[n] = 'e';
    m[n + 1] = 0;
  }
  return fopen(z, m);
}

bool PlatFileRename(Str from, Str to) {
  TempRewind rewind;
  const char* a = PathZTemp(from);
  const char* b = PathZTemp(to);
  return a && b && rename(a, b) == 0;
}

bool PlatFileRemove(Str path) {
  TempRewind rewind;
  const char* z = PathZTemp(path);
  return z && remove(z) == 0;
}

bool PlatCanonicalPath(const char* path, char* dst, int size) {
  if (!dst || size <= 0) return false;
  dst[0] = 0;
  if (!path || !path[0]) return false;
  char* resolved = realpath(path, nullptr);
  if (!resolved) return false;
  size_t n = strlen(resolved);
  bool fits = n < (size_t)size;  // room for the NUL as well
  if (fits) memcpy(dst, resolved, n + 1);
  free(resolved);
  return fits;
}

bool PlatStatAt(int dirFd, const char* name, DirEntry* e) {
  struct stat st;
  if (!name || fstatat(dirFd, name, &st, AT_SYMLINK_NOFOLLOW) != 0) return false;
  memset(e, 0, sizeof *e);
  size_t n = strlen(name);
  if (n > sizeof e->name - 1) n = sizeof e->name - 1;
  memcpy(e->name, name, n);
  e->isDir = S_ISDIR(st.st_mode);
  e->isFile = S_ISREG(st.st_mode);
  e->isLink = S_ISLNK(st.st_mode);
  e->size = e->isFile ? (i64)st.st_size : 0;
  e->mtimeNs = PlatStatModifiedNs(&st);
  return true;
}

static void FileStampFrom(const struct stat& st, FileStamp* out) {
  out->device = (u64)st.st_dev;
  out->inode = (u64)st.st_ino;
  out->mtimeNs = PlatStatModifiedNs(&st);
  out->ctimeNs = (i64)st.st_ctim.tv_sec * 1000000000 + (i64)st.st_ctim.tv_nsec;
  out->isDir = S_ISDIR(st.st_mode);
  out->isFile = S_ISREG(st.st_mode);
  out->isLink = S_ISLNK(st.st_mode);
  out->size = out->isFile ? (i64)st.st_size : 0;
}

bool PlatStatStampAt(int dirFd, const char* path, bool follow, FileStamp* out) {
  struct stat st;
  if (!path || !path[0] || !out) return false;
  if (fstatat(dirFd < 0 ? AT_FDCWD : dirFd, path, &st, follow ? 0 : AT_SYMLINK_NOFOLLOW) != 0) return false;
  FileStampFrom(st, out);
  return true;
}

bool PlatStatStampFd(int fd, FileStamp* out) {
  struct stat st;
  if (fd < 0 || !out || fstat(fd, &st) != 0) return false;
  FileStampFrom(st, out);
  return true;
}

i64 PlatRealtimeNs() {
  struct timespec t;
  if (clock_gettime(CLOCK_REALTIME, &t) != 0) return 0;
  return (i64)t.tv_sec * 1000000000 + (i64)t.tv_nsec;
}

// Fills one entry from the lstat of dir/name; false when the entry is to be left out.
static bool FillDirEntry(int dirFd, const char* dir, const char* name, DirEntry* e) {
  // Entries whose joined path would not fit the 1024-byte path buffers of callers are
  // left out, as callers cannot open them by path anyway.
  if (strlen(dir) + 1 + strlen(name) > 1023) return false;
  return PlatStatAt(dirFd, name, e);
}

int PlatListDir(const char* dir, DirEntry* out, int max) {
  if (!dir || !out || max <= 0) return 0;
  // opendir opens close-on-exec and refuses what is not a directory by itself; going through
  // open and fdopendir cost three more calls a folder (a status and two descriptor flags).
  DIR* d = opendir(dir);
  if (!d) return 0;
  int fd = dirfd(d);
  int count = 0;
  while (count < max) {
    struct dirent* ent = readdir(d);
    if (!ent) break;
    const char* name = ent->d_name;
    if (!strcmp(name, ".") || !strcmp(name, "..")) continue;
    if (FillDirEntry(fd, dir, name, &out[count])) count++;
  }
  closedir(d);
  return count;
}

// O_DIRECTORY refuses anything else before it is opened, so a fifo never blocks the open.
int PlatOpenDir(const char* path) {
  if (!path || !path[0]) return -1;
  return open(path, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
}

int PlatOpenDirAt(int parentFd, const char* name) {
  if (parentFd < 0 || !name || !name[0]) return -1;
  return openat(parentFd, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
}

int PlatOpenDirNoFollow(const char* path) {
  if (!path || !path[0]) return -1;
  return open(path, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
}

void PlatCloseDir(int fd) {
  if (fd >= 0) close(fd);
}

static std::atomic<bool> gDirNamesUntyped{false};

void PlatDirNamesUntypedForTests(bool untyped) { gDirNamesUntyped.store(untyped, std::memory_order_relaxed); }

static DirNameType DirNameTypeOf(unsigned char t) {
  if (gDirNamesUntyped.load(std::memory_order_relaxed)) return DirNameType::Unknown;
  switch (t) {
    case DT_REG:
      return DirNameType::File;
    case DT_DIR:
      return DirNameType::Dir;
    case DT_LNK:
      return DirNameType::Link;
    case DT_UNKNOWN:
      return DirNameType::Unknown;
    default:
      return DirNameType::Other;
  }
}

bool PlatReadDirName(DirNameReader* r, DirName* out) {
  for (;;) {
    if (r->ended) return false;
    if (r->pos >= r->end) {
      ssize_t got = r->fd >= 0 && r->buf && r->cap > 0 ? getdents64(r->fd, r->buf, (size_t)r->cap) : 0;
      if (got < 0 && errno == EINTR) continue;
      // A read error ends the listing where it stands, as readdir's does.
      r->pos = 0;
      r->end = got > 0 ? (int)got : 0;
      r->ended = got <= 0;
      r->failed = got < 0;
      continue;
    }
    const struct dirent64* d = reinterpret_cast<const struct dirent64*>(r->buf + r->pos);
    // A record that overruns what was read is no record: the listing ends there.
    if (r->end - r->pos < (int)offsetof(struct dirent64, d_name) + 1 || d->d_reclen == 0 ||
        d->d_reclen > r->end - r->pos) {
      r->ended = true;
      r->failed = true;
      return false;
    }
    r->pos += d->d_reclen;
    const char* name = d->d_name;
    if (name[0] == '.' && (!name[1] || (name[1] == '.' && !name[2]))) continue;
    out->name = name;
    out->len = (int)strlen(name);
    out->type = DirNameTypeOf(d->d_type);
    return true;
  }
}

// Reads the open descriptor into b until the end, failing once more than maxBytes arrive.
static bool ReadAllBounded(int fd, StrBuilder& b, int maxBytes) {
  // One byte past the limit is enough to know that the file is too long.
  i64 limit = (i64)maxBytes + 1;
  for (;;) {
    int room = b.Capacity() - b.len;
    if (room == 0) {
      i64 grown = (i64)b.Capacity() * 2;
      if (!b.Reserve((int)(grown < limit ? grown : limit))) return false;
      room = b.Capacity() - b.len;
    }
    ssize_t n = read(fd, b.els + b.len, (size_t)room);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return false;
    if (n == 0) return true;
    b.len += (int)n;
    if (b.len > maxBytes) return false;
  }
}

Str ReadBoundedFileTemp(Str path, int maxBytes) {
  TempRewind rewind;  // a failed read leaves nothing in the temp arena
  const char* z = PathZTemp(path);
  if (!z || maxBytes <= 0) return {};
  // Without blocking: opening a named pipe would otherwise wait for a writer, and reading a
  // pipe or a device for its next bytes; only a regular file is read.
  int fd = open(z, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return {};
  struct stat st;
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    close(fd);
    return {};
  }
  // Size the buffer from the file's own size (files in /proc report 0), capped at the limit.
  i64 limit = (i64)maxBytes + 1;
  i64 first = 4096;
  if (st.st_size > 0) first = st.st_size + 1;
  if (first > limit) first = limit;
  StrBuilder b = {};
  b.arena = GetTempArena();
  bool ok = b.arena && b.Reserve((int)first) && ReadAllBounded(fd, b, maxBytes);
  close(fd);
  if (!ok) return {};
  b.els[b.len] = 0;
  rewind.keep = true;
  return Str{b.els, b.len};
}

// --- Whole transfers ---

bool PlatWriteAll(int fd, const void* data, i64 n) {
  const char* p = static_cast<const char*>(data);
  for (i64 done = 0; done < n;) {
    ssize_t put = write(fd, p + done, size_t(n - done));
    if (put < 0 && errno == EINTR) continue;
    if (put <= 0) {
      if (put == 0) errno = ENOSPC;  // no progress: the device takes no more, as a full disk
      return false;
    }
    done += put;
  }
  return true;
}

bool PlatReadAt(int fd, i64 offset, void* buf, i64 n) {
  char* p = static_cast<char*>(buf);
  for (i64 done = 0; done < n;) {
    ssize_t got = pread(fd, p + done, size_t(n - done), off_t(offset + done));
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) return false;
    done += got;
  }
  return true;
}

// --- Environment ---
bool PlatVisitEnv(void (*fn)(Str name, Str value, void* ctx), void* ctx) {
  if (!fn) return false;
  for (char** e = environ; e && *e; e++) {
    const char* entry = *e;
    const char* eq = strchr(entry, '=');
    // An entry needs a name of at least one byte before its first '='.
    if (!eq || eq == entry) continue;
    Str name{(char*)entry, (int)(eq - entry)};
    Str value{(char*)eq + 1, (int)strlen(eq + 1)};
    fn(name, value, ctx);
  }
  return true;
}

}  // namespace base
