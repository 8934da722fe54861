// Decoding a dropped URI list into local paths, and encoding paths as file URIs. The output is written into one buffer
// as long as the list (+1 for the NUL): every taken line yields at most its own length and one separator, so nothing
// can overflow. A path that would decode a line feed or NUL is dropped whole rather than split, since the list's
// consumers split it at line feeds.

#include "vorn/runtime/drop_paths.h"

#include <cstdint>
#include <cstring>

namespace vorn {

namespace {

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

base::Str Trim(base::Str s) {
  while (s.len > 0 && (s.s[0] == ' ' || s.s[0] == '\t')) {
    s.s++;
    s.len--;
  }
  while (s.len > 0 && (s.s[s.len - 1] == ' ' || s.s[s.len - 1] == '\t')) s.len--;
  return s;
}

bool StartsWith(base::Str s, const char* prefix) {
  int i = 0;
  for (; prefix[i]; i++) {
    if (i >= s.len || s.s[i] != prefix[i]) return false;
  }
  return true;
}

bool IsLocalAuthority(base::Str a) { return a.len == 0 || (a.len == 9 && base::StrEqI(a, "localhost")); }

// The path part of one trimmed line, or the null string when the line names no local path.
base::Str PathOfLine(base::Str line) {
  if (line.len == 0 || line.s[0] == '#') return base::Str();
  if (StartsWith(line, "file:")) {
    base::Str rest{line.s + 5, line.len - 5};
    if (StartsWith(rest, "//")) {
      int end = 2;
      while (end < rest.len && rest.s[end] != '/') end++;
      if (!IsLocalAuthority(base::Str(rest.s + 2, end - 2))) return base::Str();
      rest = base::Str(rest.s + end, rest.len - end);
    }
    line = rest;
  }
  if (line.len == 0 || line.s[0] != '/') return base::Str();
  return line;
}

// Percent-decodes the path into out; -1 when it would hold a line feed or NUL.
int Decode(base::Str path, char* out) {
  int n = 0;
  for (int i = 0; i < path.len; i++) {
    char c = path.s[i];
    if (c == '%') {
      int hi = i + 1 < path.len ? HexValue(path.s[i + 1]) : -1;
      int lo = i + 2 < path.len ? HexValue(path.s[i + 2]) : -1;
      if (hi >= 0 && lo >= 0) {
        c = (char)(hi * 16 + lo);
        i += 2;
      }
    }
    if (c == '\n' || c == '\0') return -1;
    out[n++] = c;
  }
  return n;
}

}  // namespace

base::Str FileUriListToPaths(base::Arena* arena, base::Str list) {
  if (!list.s || list.len <= 0) return base::Str();
  char* buf = static_cast<char*>(base::Alloc(arena, list.len + 1));
  if (!buf) return base::Str();
  int len = 0;
  int start = 0;
  while (start < list.len) {
    int end = start;
    while (end < list.len && list.s[end] != '\n' && list.s[end] != '\r') end++;
    base::Str path = PathOfLine(Trim(base::Str(list.s + start, end - start)));
    int sep = len > 0 ? 1 : 0;
    int n = path.len > 0 ? Decode(path, buf + len + sep) : -1;
    if (n > 0) {
      if (sep) buf[len] = '\n';
      len += sep + n;
    }
    start = end + 1;
  }
  if (len == 0) {
    base::Free(arena, buf);
    return base::Str();
  }
  buf[len] = '\0';
  return base::Str(buf, len);
}

namespace {

bool Unreserved(unsigned char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '.' ||
         c == '_' || c == '~' || c == '/';
}

}  // namespace

base::Str PathsToFileUriList(base::Arena* arena, base::Str paths, const char* eol, int* count) {
  if (count) *count = 0;
  if (!paths.s || paths.len <= 0) return base::Str();
  static const char kHex[] = "0123456789ABCDEF";
  int eolLen = (int)strlen(eol);
  // Every byte grows to at most three; every line adds "file://" and the end of line.
  i64 room = (i64)paths.len * 3 + ((i64)paths.len + 1) * (7 + eolLen) + 1;
  if (room > INT32_MAX) return base::Str();
  char* buf = static_cast<char*>(base::Alloc(arena, (int)room));
  if (!buf) return base::Str();
  int len = 0, n = 0;
  for (int start = 0; start < paths.len;) {
    int end = start;
    while (end < paths.len && paths.s[end] != '\n') end++;
    if (end > start && paths.s[start] == '/') {
      memcpy(buf + len, "file://", 7);
      len += 7;
      for (int i = start; i < end; i++) {
        unsigned char c = (unsigned char)paths.s[i];
        if (Unreserved(c)) {
          buf[len++] = (char)c;
        } else {
          buf[len++] = '%';
          buf[len++] = kHex[c >> 4];
          buf[len++] = kHex[c & 15];
        }
      }
      memcpy(buf + len, eol, (size_t)eolLen);
      len += eolLen;
      n++;
    }
    start = end + 1;
  }
  if (n == 0) {
    base::Free(arena, buf);
    return base::Str();
  }
  buf[len] = '\0';
  if (count) *count = n;
  return base::Str(buf, len);
}

}  // namespace vorn
