// Lexical path rules behind the file grants: normalisation, the match of a script's path against
// the granted roots, and the joins and trims around them. Invariant of every success of
// ResolvePath: the joined path is the root or lies below it, with no ".." component and no NUL.

#include <climits>
#include <cstring>

#include "vorn/base/arena.h"
#include "vorn/shell/capabilities.h"

namespace vorn {

namespace {

bool IsSeparator(char c) { return c == '/' || c == '\\'; }

// A heap copy of text, or the null Str when text is empty.
base::Str HeapCopy(base::Str text) { return base::StrDup(text); }

bool Fail(CapabilityError* error, CapabilityErrorKind kind, CapabilityAccess access, base::Str subject) {
  if (error) {
    error->kind = kind;
    error->access = access;
    error->subject = kind == CapabilityErrorKind::OutsideRoots ? base::StrDup(subject) : base::Str();
  }
  return false;
}

// The part of an absolute normalised path below a normalised root, "." for the root itself;
// false when the path is not the root or below it. The root "/" holds every absolute path.
bool BelowRoot(base::Str path, base::Str root, base::Str* relative) {
  if (path.len == root.len && base::StrEqRest(path, root)) {
    *relative = base::Str(".");
    return true;
  }
  if (root.len == 1 && root.s[0] == '/') {
    if (path.len < 2 || path.s[0] != '/') return false;
    *relative = base::Str(path.s + 1, path.len - 1);
    return true;
  }
  if (path.len <= root.len + 1 || std::memcmp(path.s, root.s, (size_t)root.len) != 0) return false;
  if (path.s[root.len] != '/') return false;
  *relative = base::Str(path.s + root.len + 1, path.len - root.len - 1);
  return true;
}

}  // namespace

base::Str NormalizePath(base::Arena* arena, base::Str path, bool* escaped) {
  if (escaped) *escaped = false;
  if (path.len < 0 || path.len > INT_MAX - 8) return base::Str();
  char* out = (char*)base::Alloc(arena, path.len + 2);
  if (!out) return base::Str();
  bool absolute = path.len > 0 && IsSeparator(path.s[0]);
  int n = 0;
  int kept = 0;
  if (absolute) out[n++] = '/';
  int base = n;  // where components begin
  int i = 0;
  while (i < path.len) {
    while (i < path.len && IsSeparator(path.s[i])) i++;
    int start = i;
    while (i < path.len && !IsSeparator(path.s[i])) i++;
    int len = i - start;
    if (len == 0 || (len == 1 && path.s[start] == '.')) continue;
    if (len == 2 && path.s[start] == '.' && path.s[start + 1] == '.') {
      if (kept == 0) {
        if (escaped) *escaped = true;
        continue;
      }
      while (n > base && out[n - 1] != '/') n--;
      if (n > base) n--;  // the separator before the removed component
      kept--;
      continue;
    }
    if (kept > 0) out[n++] = '/';
    std::memcpy(out + n, path.s + start, (size_t)len);
    n += len;
    kept++;
  }
  if (n == 0) out[n++] = '.';
  out[n] = 0;
  return base::Str(out, n);
}

bool Capabilities::ResolvePath(base::Str path, CapabilityAccess access, CapabilityPath* out,
                               CapabilityError* error) const {
  if (out) out->Free();
  if (error) CapabilityErrorFree(error);
  const base::Vec<base::Str>& roots = access == CapabilityAccess::Write ? write_roots : read_roots;
  if (roots.len == 0) return Fail(error, CapabilityErrorKind::NotGranted, access, path);
  // A NUL would cut the path short at the system call that later opens it: a different file
  // than the one checked here.
  if (path.len > 0 && std::memchr(path.s, 0, (size_t)path.len)) {
    return Fail(error, CapabilityErrorKind::OutsideRoots, access, path);
  }
  base::Arena* temp = base::GetTempArena();
  u64 mark = base::ArenaUsed(temp);
  bool absolute = path.len > 0 && IsSeparator(path.s[0]);
  bool pathEscaped = false;
  base::Str normal = NormalizePath(temp, path, &pathEscaped);
  bool found = false;
  for (int r = 0; normal.s && r < roots.len && !found; r++) {
    bool rootEscaped = false;
    base::Str root = NormalizePath(temp, roots[r], &rootEscaped);
    if (!root.s || rootEscaped) continue;
    base::Str relative;
    if (absolute) {
      if (!BelowRoot(normal, root, &relative)) continue;
    } else {
      if (pathEscaped) break;
      relative = normal;
    }
    found = true;
    if (out) {
      out->root = HeapCopy(root);
      out->relative = HeapCopy(relative);
    }
  }
  if (temp) temp->PopTo(mark);
  if (!found) return Fail(error, CapabilityErrorKind::OutsideRoots, access, path);
  return true;
}

base::Str JoinGrantedPath(base::Arena* arena, const CapabilityPath& path) {
  bool rootOnly = path.relative.len == 0 || (path.relative.len == 1 && path.relative.s[0] == '.');
  if (rootOnly) return base::StrDup(arena, path.root);
  bool backslash = path.root.len > 0 && std::memchr(path.root.s, '\\', (size_t)path.root.len);
  // The root "/" already ends in its separator.
  bool sep = !(path.root.len > 0 && IsSeparator(path.root.s[path.root.len - 1]));
  int len = path.root.len + (sep ? 1 : 0) + path.relative.len;
  char* out = (char*)base::Alloc(arena, len + 1);
  if (!out) return base::Str();
  int n = 0;
  if (path.root.len > 0) std::memcpy(out, path.root.s, (size_t)path.root.len);
  n += path.root.len;
  if (sep) out[n++] = backslash ? '\\' : '/';
  std::memcpy(out + n, path.relative.s, (size_t)path.relative.len);
  n += path.relative.len;
  out[n] = 0;
  return base::Str(out, n);
}

namespace shell {

bool PathIsAbsolute(base::Str path) {
  if (path.len >= 1 && IsSeparator(path.s[0])) return true;
  if (path.len < 3) return false;
  char d = path.s[0];
  bool letter = (d >= 'A' && d <= 'Z') || (d >= 'a' && d <= 'z');
  return letter && path.s[1] == ':' && IsSeparator(path.s[2]);
}

base::Str PathJoin(base::Str first, base::Str second) {
  if (first.len <= 0) return base::StrDup(second);
  if (second.len <= 0) return base::StrDup(first);
  bool sep = !IsSeparator(first.s[first.len - 1]);
  int len = first.len + (sep ? 1 : 0) + second.len;
  char* out = (char*)base::Alloc(nullptr, len + 1);
  if (!out) return base::Str();
  std::memcpy(out, first.s, (size_t)first.len);
  int n = first.len;
  if (sep) out[n++] = '/';
  std::memcpy(out + n, second.s, (size_t)second.len);
  out[len] = 0;
  return base::Str(out, len);
}

base::Str TrimAscii(base::Str text) {
  if (!text.s || text.len <= 0) return text;
  int a = 0;
  int b = text.len;
  while (a < b && (unsigned char)text.s[a] <= 0x20) a++;
  while (b > a && (unsigned char)text.s[b - 1] <= 0x20) b--;
  return base::Str(text.s + a, b - a);
}

}  // namespace shell

}  // namespace vorn
