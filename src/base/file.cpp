// Paths, files and folders. Path arithmetic is pure; the file and folder functions are thin
// wrappers of POSIX calls that copy their paths into the temp arena as C strings and open every
// descriptor close-on-exec. Temp memory used internally is released before returning unless
// the result lives there.
#include "base/file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "base/temp_arena_scope.h"
#include "vorn/base/log.h"
#include "vorn/base/platform.h"
#include "vorn/base/whole_file.h"

namespace {

constexpr int64 kMaxReadFile = 2147483644;  // 2 GiB less 4: the size plus three zero bytes fits an int

// A NUL-terminated temp copy for system calls; null for an empty path.
const char* CPathTemp(base::Str p) {
  if (!p.s || p.len <= 0) return nullptr;
  return base::StrDupTemp(p).s;
}

base::Str CopyTemp(const char* s, int n) { return base::StrDupTemp(base::Str(s, n)); }

// stat follows links, so a link whose target is gone counts as missing. The path copy is released
// on return; the answer survives in the caller's st, which holds values only after true.
bool StatPath(base::Str p, struct stat* st) {
  TempArenaScope scope;
  const char* c = CPathTemp(p);
  return c && stat(c, st) == 0;
}

// Joins with the separator text into a buffer from the arena (heap when null), after dropping
// one leading separator of name; see path::JoinTemp.
base::Str JoinInto(base::Arena* arena, base::Str dir, base::Str name, base::Str separator = base::Str("/", 1)) {
  // An absolute name therefore turns relative when dir is empty: "" and "/b" give "b". Only one
  // separator goes, so "a" and "//b" give "a//b".
  if (name.s && name.len > 0 && path::IsSep(name.s[0])) name = base::Str(name.s + 1, name.len - 1);
  int d = dir.s && dir.len > 0 ? dir.len : 0, n = name.s && name.len > 0 ? name.len : 0;
  // An empty name still gets the separator: "a" and "" give "a/", while "a/" and "" stay "a/".
  int sep = d > 0 && !path::IsSep(dir.s[d - 1]) && separator.s && separator.len > 0 ? separator.len : 0;
  int total = d + sep + n;
  // The extra byte holds the terminator, which the returned length leaves out. It also keeps the
  // request above zero, so two empty parts give a non-null Str of length 0.
  char* out = (char*)base::Alloc(arena, total + 1);
  if (!out) return base::Str();
  if (d) memcpy(out, dir.s, size_t(d));
  if (sep) memcpy(out + d, separator.s, size_t(sep));
  if (n) memcpy(out + d + sep, name.s, size_t(n));
  out[total] = 0;
  return base::Str(out, total);
}

// The working folder in a buffer that doubles from 256 bytes up to 2 MiB; "" when unreadable.
std::string WorkingFolder() {
  for (size_t size = 256; size <= 2 * 1024 * 1024; size *= 2) {
    std::string buf(size, '\0');
    // Going through c_str() cuts the result at the terminator; returning buf itself would carry
    // the unused zero bytes along.
    if (getcwd(buf.data(), size)) return std::string(buf.c_str());
    // ERANGE alone means the buffer was too small. With another error a larger buffer would not
    // help.
    if (errno != ERANGE) break;
  }
  return std::string();
}

// Rebuilds an absolute path segment by segment: runs of '/' count as one, "." is dropped, ".."
// removes the last segment written (never the root); trailing separators disappear.
std::string NormalizeLexically(const std::string& abs) {
  std::string out = "/";
  size_t i = 0;
  while (i < abs.size()) {
    while (i < abs.size() && abs[i] == '/') i++;
    size_t j = i;
    while (j < abs.size() && abs[j] != '/') j++;
    std::string seg = abs.substr(i, j - i);
    i = j;
    if (seg.empty() || seg == ".") continue;
    if (seg == "..") {
      size_t cut = out.rfind('/');
      // "/a/b" has its last '/' at 2 and shrinks to "/a". For "/a" and for "/" the position is 0,
      // and one character is kept so that the root stays.
      out.resize(cut == 0 ? 1 : cut);
      continue;
    }
    // The root already ends in '/', so the first segment follows it directly: "/" becomes "/a",
    // then "/a/b".
    if (out.size() > 1) out += '/';
    out += seg;
  }
  return out;
}

}  // namespace

// --- Paths ---

namespace path {

bool IsSep(char c) { return c == '/' || c == '\\'; }

bool IsDriveRoot(base::Str p) {
  if (!p.s || p.len <= 0) return false;
  if (p.len == 1) return p.s[0] == '/';
  // The length test comes first, so at least one character after the colon is left for the loop to
  // check. "C:" is refused here, "C:/x" in the loop.
  if (p.len < 3 || !isalpha((unsigned char)p.s[0]) || p.s[1] != ':') return false;
  for (int i = 2; i < p.len; i++)
    if (!IsSep(p.s[i])) return false;
  return true;
}

// Narrower than IsSep: "\a" and "C:/a" are both relative here.
bool IsAbsolute(base::Str p) { return p.s && p.len > 0 && p.s[0] == '/'; }

// A trailing separator gives an empty name: "a/b/" yields length 0. The view lives only as long as
// p's text and ends in a NUL only if p does.
base::Str GetBaseNameTemp(base::Str p) {
  if (!p.s || p.len <= 0) return p;
  for (int i = p.len - 1; i >= 0; i--)
    if (IsSep(p.s[i])) return base::Str(p.s + i + 1, p.len - i - 1);
  return p;
}

base::Str GetDirTemp(base::Str p) {
  int k = 0;  // just after the last separator
  for (int i = p.s ? p.len - 1 : -1; i >= 0; i--)
    if (IsSep(p.s[i])) {
      k = i + 1;
      break;
    }
  if (k == 0) return CopyTemp(".", 1);
  if (k == 1) return CopyTemp(p.s, 1);
  // With k at 3 the separator is the third character. "C:/a" keeps it, because "C:" alone is no
  // root, while "ab/c" gives "ab".
  if (k == 3) return CopyTemp(p.s, p.s[1] == ':' ? 3 : 2);
  // Here the last separator is the second of a leading pair, as in "//server", and the whole path
  // comes back. "a/b" also has k at 2 but falls through to "a".
  if (k == 2 && p.len > 1 && IsSep(p.s[0]) && IsSep(p.s[1])) return CopyTemp(p.s, p.len);
  return CopyTemp(p.s, k - 1);
}

base::Str JoinTemp(base::Str dir, base::Str name, base::Str name2) {
  base::Str r = JoinInto(base::GetTempArena(), dir, name);
  // Joining an empty name2 would add a trailing '/', so it is skipped. The first result stays in
  // the temp arena as the source of the second join.
  if (name2.s && name2.len > 0) r = JoinInto(base::GetTempArena(), r, name2);
  return r;
}

base::Str Join(base::Arena* arena, base::Str dir, base::Str name) { return JoinInto(arena, dir, name); }

base::Str NormalizeTemp(base::Str p) {
  if (!p.s || p.len <= 0) return base::Str();
  std::string given(p.s, size_t(p.len));
  char resolved[PATH_MAX];
  if (base::PlatCanonicalPath(given.c_str(), resolved, PATH_MAX)) {
    return CopyTemp(resolved, int(strlen(resolved)));
  }
  if (given[0] != '/') {
    std::string cwd = WorkingFolder();
    given = cwd.empty() ? given : cwd + "/" + given;
  }
  // Works on text alone, without looking at links: from "/home/u", an unresolved "x/../y" becomes
  // "/home/u/y" whether or not x exists.
  std::string out = NormalizeLexically(given);
  return CopyTemp(out.data(), int(out.size()));
}

int GetType(base::Str p) {
  struct stat st;
  if (!StatPath(p, &st)) return 0;
  return S_ISDIR(st.st_mode) ? 2 : 1;
}

void ForgetCachedAttributes(base::Str) {}

}  // namespace path

// --- Whole files ---

namespace file {

base::Str ReadFile(base::Str p) {
  TempArenaScope scope;
  const char* c = CPathTemp(p);
  int fd = c ? open(c, O_RDONLY | O_CLOEXEC) : -1;
  if (fd < 0) return base::Str();
  struct stat st;
  char* buf = nullptr;
  // The order matters: the size is known to be in range before it reaches malloc, and buf stays
  // null if an earlier test fails, so the free below is harmless. The three added bytes also make
  // the request for an empty file non-zero.
  bool ok = fstat(fd, &st) == 0 && st.st_size >= 0 && st.st_size <= kMaxReadFile &&
            (buf = (char*)malloc(size_t(st.st_size) + 3)) != nullptr && base::PlatReadAt(fd, 0, buf, st.st_size);
  close(fd);
  if (!ok) {
    free(buf);
    return base::Str();
  }
  memset(buf + st.st_size, 0, 3);
  return base::Str(buf, int(st.st_size));
}

bool WriteFile(base::Str p, base::Str data) {
  TempArenaScope scope;
  const char* c = CPathTemp(p);
  if (!c) return false;
  bool opened = false;
  // Null or empty data is a valid request and writes an empty file.
  int64 n = data.s && data.len > 0 ? data.len : 0;
  if (vorn::shell::WriteFileAtomic(c, data.s, n, &opened)) return true;
  // Only an open failure is logged; a later failure shows in the return value alone.
  if (!opened) {
    char line[1200];
    snprintf(line, sizeof line, "file::WriteFile: open failed for '%s' errno=%d\n", c, errno);
    base::log(base::Str(line));
  }
  return false;
}

bool Exists(base::Str p) {
  struct stat st;
  return StatPath(p, &st) && !S_ISDIR(st.st_mode);
}

int64 GetSize(base::Str p) {
  struct stat st;
  if (!StatPath(p, &st) || S_ISDIR(st.st_mode)) return -1;
  return st.st_size;
}

bool Delete(base::Str p) {
  TempArenaScope scope;
  const char* c = CPathTemp(p);
  if (!c) return false;
  // A missing file counts as success, so deleting twice is no error. unlink removes a link itself,
  // not its target.
  return unlink(c) == 0 || errno == ENOENT;
}

bool RenameReplace(base::Str dst, base::Str src) {
  TempArenaScope scope;
  const char* d = CPathTemp(dst);
  const char* s = CPathTemp(src);
  // rename takes the source first, the reverse of this function's parameters. It fails when the
  // two paths are on different file systems.
  return d && s && rename(s, d) == 0;
}

base::Str LastErrorTemp() {
  // Read before anything else, since later calls may change errno.
  int e = errno;
  if (e == 0) return CopyTemp("no error", 8);
  char buf[256];
  // This form of strerror_r may return a fixed string and leave buf untouched, so only text is
  // used. The copy is needed because buf ends with the call.
  const char* text = strerror_r(e, buf, sizeof buf);
  if (!text || !*text) return CopyTemp("unknown error", 13);
  return CopyTemp(text, int(strlen(text)));
}

// --- Descriptors ---

int OpenReadWrite(base::Str p, bool create, int mode) {
  TempArenaScope scope;
  const char* c = CPathTemp(p);
  if (!c) return -1;
  // open looks at mode only when O_CREAT is set; without create, a missing file gives -1.
  return open(c, O_RDWR | O_CLOEXEC | (create ? O_CREAT : 0), mode);
}

int Close(int fd) { return fd == -1 ? 0 : close(fd); }

int64 SeekEnd(int fd) { return lseek(fd, 0, SEEK_END); }

bool WriteAll(int fd, base::Str data) {
  if (!data.s || data.len <= 0) return true;
  return base::PlatWriteAll(fd, data.s, data.len);
}

bool ReadAt(int fd, int64 offset, void* buf, int n) {
  if (n <= 0) return true;
  return base::PlatReadAt(fd, offset, buf, n);
}

bool WriteAt(int fd, int64 offset, base::Str data) {
  int64 done = 0;
  while (done < data.len) {
    // pwrite leaves the descriptor's position alone and may write less than asked. With 100 bytes
    // at offset 4096, a first write of 60 is followed by 40 at 4156.
    ssize_t n = pwrite(fd, data.s + done, size_t(data.len - done), off_t(offset + done));
    if (n < 0 && errno == EINTR) continue;
    // A result of 0 counts as failure; going on would loop forever without progress.
    if (n <= 0) return false;
    done += n;
  }
  return true;
}

bool Truncate(int fd, int64 length) {
  for (;;) {
    if (ftruncate(fd, off_t(length)) == 0) return true;
    if (errno != EINTR) return false;
  }
}

namespace {
// One pointer for all threads, without a lock. It is never null, because FlushSetCall puts fsync
// in place of null, so the callers don't check it.
FlushCall gFlushCall = fsync;
}  // namespace

FlushCall FlushSetCall(FlushCall fn) {
  FlushCall before = gFlushCall;
  gFlushCall = fn ? fn : fsync;
  return before;
}

bool Flush(int fd) { return gFlushCall(fd) == 0; }

bool FlushDirOf(base::Str p) {
  TempArenaScope scope;
  const char* d = CPathTemp(path::GetDirTemp(p));
  int fd = d ? open(d, O_RDONLY | O_DIRECTORY | O_CLOEXEC) : -1;
  if (fd < 0) return false;
  bool ok = gFlushCall(fd) == 0;
  // close may overwrite errno, so the flush's own error is kept for the caller.
  int e = errno;
  close(fd);
  errno = e;
  return ok;
}

base::Str WriteTargetTemp(base::Str p) {
  constexpr int kMaxLinks = 40;  // the system's own limit on links followed in one lookup
  base::Str at = p;
  for (int hop = 0; hop < kMaxLinks; hop++) {
    const char* c = CPathTemp(at);
    struct stat st;
    // lstat looks at the link itself where stat would follow it. A path that is missing or is no
    // link ends the chain.
    if (!c || lstat(c, &st) != 0 || !S_ISLNK(st.st_mode)) return at;
    char target[PATH_MAX];
    ssize_t n = readlink(c, target, sizeof target - 1);
    if (n <= 0) return at;
    base::Str t(target, int(n));
    // target is overwritten on the next hop, so even an absolute one is copied. A relative one is
    // joined but not normalized: "/a/link" naming "../b" gives "/a/../b".
    at = target[0] == '/' ? CopyTemp(target, int(n)) : path::JoinTemp(path::GetDirTemp(at), t);
  }
  return p;
}

}  // namespace file

// --- Folders ---

namespace dir {

bool Exists(base::Str p) {
  struct stat st;
  return StatPath(p, &st) && S_ISDIR(st.st_mode);
}

bool CreateAll(base::Str p, int* err) {
  if (err) *err = 0;
  if (!p.s || p.len <= 0) return false;
  if (Exists(p)) return true;
  TempArenaScope scope;
  char* c = (char*)CPathTemp(p);
  // Starting at 1 keeps a leading '/' from being cut to an empty path. "/a/b" is cut at 2 and at
  // its end, 4, so mkdir sees "/a", then "/a/b".
  for (int i = 1; i <= p.len; i++) {
    if (i < p.len && c[i] != '/') continue;
    char saved = c[i];
    c[i] = 0;
    int r = mkdir(c, 0777);
    c[i] = saved;
    // EEXIST is passed over because a parent may be there already or another process may have just
    // made it. It also comes for a plain file, which the final Exists catches.
    if (r != 0 && errno != EEXIST) {
      if (err) *err = errno;
      return false;
    }
  }
  if (Exists(p)) return true;
  if (err) *err = EEXIST;  // something that is not a folder holds the name
  return false;
}

bool CreateForFile(base::Str filePath, int* err) {
  // Keeps the parent path alive until CreateAll is done. A bare file name has the parent ".".
  TempArenaScope scope;
  return CreateAll(path::GetDirTemp(filePath), err);
}

}  // namespace dir

// Unlike path::JoinTemp, this strips the whole run of leading separators: "a" and "//b" give
// "a/b".
base::Str PathJoinTemp(base::Str folder, base::Str name, base::Str separator) {
  while (name.s && name.len > 0 && path::IsSep(name.s[0])) name = base::Str(name.s + 1, name.len - 1);
  base::Str r = JoinInto(base::GetTempArena(), folder, name, separator);
  return r.len > 0 ? r : base::Str();  // an empty join is the null Str, as formatting gives
}

base::Str PathJoinTemp(base::Str folder, base::Str name) { return PathJoinTemp(folder, name, base::Str("/", 1)); }
