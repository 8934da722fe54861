// Names, paths, "reg://" locations and file-list rows as paths and texts: the vocabulary every
// feature above the list model speaks. Invariants: a Temp result lives in the calling thread's
// temp arena and is NUL-terminated; a function whose result does not live there leaves the temp
// arena as it found it; the path views never copy.
#include "file_list/path_names.h"

#include <stdlib.h>
#include <string.h>

#include "base/str_util.h"
#include "file_list/file_filter.h"
#include "file_list/file_list.h"
#include "fs/archive/archive_path.h"
#include "vorn/base/arena.h"
#include "vorn/base/platform.h"

namespace {

// The longest digit run ParseAsciiDigits takes: any nine digits fit an int, ten may not.
constexpr int kParseDigitsMax = 9;
// Buffers of the platform calls, as the callers' paths have always been bounded.
constexpr int kPathBuffer = 1024;
constexpr int kSizeBuffer = 32;
constexpr base::Str kRegPrefix("reg://", 6);
bool StrUtilIsEmpty(base::Str s) { return !s.s || s.len <= 0; }

// A temp copy; the null Str for an empty text.
base::Str StrUtilTempCopy(const char* s, int n) {
  if (!s || n <= 0) return base::Str();
  return base::StrDupTemp(s, n);
}

// Index of the last separator ('/' or '\'), -1 when there is none.
int StrUtilLastSep(base::Str p) {
  for (int i = p.len - 1; i >= 0; i--) {
    if (PathIsSep(p.s[i])) return i;
  }
  return -1;
}

int StrUtilLastChar(base::Str p, char c) {
  for (int i = p.len - 1; i >= 0; i--) {
    if (p.s[i] == c) return i;
  }
  return -1;
}

}  // namespace

// --- Ownership ---

void StrSetOwned(base::Str* dst, base::Str value) {
  if (!dst) return;
  // Copy before freeing: value may be the very string *dst holds.
  base::Str copy = value.s && value.len > 0 ? base::StrDup(value) : base::Str();
  base::StrFree(*dst);
  *dst = copy;
}

// --- Names and comparison ---

char FoldAscii(char c) { return c >= 'A' && c <= 'Z' ? char(c + ('a' - 'A')) : c; }

bool WildcardMatch(base::Str pattern, base::Str name) {
  int p = 0, n = 0, starP = -1, starN = 0;
  while (n < name.len) {
    if (p < pattern.len && pattern.s[p] == '*') {
      starP = p++;
      starN = n;
    } else if (p < pattern.len && (pattern.s[p] == '?' || FoldAscii(pattern.s[p]) == FoldAscii(name.s[n]))) {
      p++;
      n++;
    } else if (starP >= 0) {
      p = starP + 1;
      n = ++starN;
    } else {
      return false;
    }
  }
  while (p < pattern.len && pattern.s[p] == '*') p++;
  return p == pattern.len;
}

bool AsciiIsSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\f' || c == '\r'; }

namespace {

// How many bytes at i the shown name must not hold as they are: a control byte, or the line and
// paragraph separators (U+2028, U+2029), which the text layout breaks a line at as it does at a
// line feed; 0 for any other byte.
int LineBreakingBytesAt(base::Str s, int i) {
  unsigned char c = (unsigned char)s.s[i];
  if (c < 0x20 || c == 0x7F) return 1;
  bool separator = c == 0xE2 && i + 2 < s.len && (unsigned char)s.s[i + 1] == 0x80 &&
                   ((unsigned char)s.s[i + 2] == 0xA8 || (unsigned char)s.s[i + 2] == 0xA9);
  return separator ? 3 : 0;
}

}  // namespace

base::Str OneLineNameTemp(base::Str name) {
  int first = 0;
  while (first < name.len && LineBreakingBytesAt(name, first) == 0) first++;
  if (first >= name.len) return name;
  base::Str out = StrUtilTempCopy(name.s, name.len);
  for (int i = first; i < out.len;) {
    int n = LineBreakingBytesAt(out, i);
    if (n == 0) {
      i++;
      continue;
    }
    for (int end = i + n; i < end; i++) out.s[i] = '?';
  }
  return out;
}

base::Str AsciiLowerTemp(base::Str s) {
  base::Str out = StrUtilTempCopy(s.s, s.len);
  for (int i = 0; i < out.len; i++) out.s[i] = FoldAscii(out.s[i]);
  return out;
}

int StrCmpIOrder(base::Str a, base::Str b) { return str::CmpI(a, b); }

bool FsNamesCaseSensitive(base::Str path) {
  (void)path;
  return true;  // local file systems here are case-sensitive, and stores and archives always were
}

int FsNameCmp(base::Str a, base::Str b, bool caseSensitive) {
  return caseSensitive ? base::StrCmp(a, b) : StrCmpIOrder(a, b);
}

bool FsNameEq(base::Str a, base::Str b, bool caseSensitive) { return caseSensitive ? str::Eq(a, b) : str::EqI(a, b); }

bool ParseAsciiDigits(base::Str s, int* out) {
  if (!out || StrUtilIsEmpty(s) || s.len > kParseDigitsMax) return false;
  int value = 0;
  for (int i = 0; i < s.len; i++) {
    if (s.s[i] < '0' || s.s[i] > '9') return false;
    value = value * 10 + (s.s[i] - '0');
  }
  *out = value;
  return true;
}

// --- Paths ---

base::Str PathBaseName(base::Str path) {
  if (StrUtilIsEmpty(path)) return base::Str();
  int sep = StrUtilLastSep(path);
  base::Str name(path.s + sep + 1, path.len - sep - 1);
  if (name.len <= 0) return base::Str();
  if (name.len > 1 && name.s[name.len - 1] == '!' && ArchiveIsRoot(path)) name.len--;
  return name;
}

base::Str PathExt(base::Str path) {
  if (StrUtilIsEmpty(path)) return base::Str();
  int sep = StrUtilLastSep(path);
  base::Str name(path.s + sep + 1, path.len - sep - 1);
  int dot = StrUtilLastChar(name, '.');
  if (dot < 0) return base::Str();
  return base::Str(name.s + dot, name.len - dot);
}

bool IsImageExt(base::Str ext) {
  static const char* const kExts[] = {".png", ".jpg",  ".jpeg", ".jpe",  ".gif",  ".bmp",  ".webp",
                                      ".tif", ".tiff", ".ico",  ".heic", ".heif", ".avif", ".jxl"};
  for (const char* e : kExts) {
    if (base::StrEqI(ext, e)) return true;
  }
  return false;
}

base::Str PathDir(base::Str path) {
  if (StrUtilIsEmpty(path)) return base::Str();
  int sep = StrUtilLastSep(path);
  if (sep < 0) return base::Str();
  if (sep == 0) return base::Str(path.s, 1);
  if (sep == 2 && path.s[1] == ':') return base::Str(path.s, 3);
  return base::Str(path.s, sep);
}

bool PathIsDriveRoot(base::Str p) {
  if (StrUtilIsEmpty(p)) return false;
  if (p.len == 1) return PathIsSep(p.s[0]);
  char c = p.s[0];
  bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
  if (!letter || p.s[1] != ':') return false;
  return p.len == 2 || (p.len == 3 && PathIsSep(p.s[2]));
}

base::Str StripOuterQuotes(base::Str s) {
  if (s.s && s.len >= 2 && s.s[0] == '"' && s.s[s.len - 1] == '"') return base::Str(s.s + 1, s.len - 2);
  return s;
}

base::Str CanonicalPathTemp(base::Str path) {
  char resolved[kPathBuffer];
  bool made = false;
  {
    TempArenaScope scope;  // the C string of the argument is not part of the result
    base::Str c = StrUtilTempCopy(path.s, path.len);
    made = c.s && base::PlatCanonicalPath(c.s, resolved, kPathBuffer);
  }
  if (made) return StrUtilTempCopy(resolved, int(strlen(resolved)));
  return StrUtilTempCopy(path.s, path.len);
}

base::Str CwdTemp() {
  char buf[kPathBuffer];
  if (!base::PlatGetCwd(buf, kPathBuffer)) return base::Str();
  return StrUtilTempCopy(buf, int(strlen(buf)));
}

base::Str EnvVarTemp(base::Str name) {
  if (StrUtilIsEmpty(name)) return base::Str();
  const char* value = nullptr;
  {
    TempArenaScope scope;
    base::Str c = StrUtilTempCopy(name.s, name.len);
    value = c.s ? getenv(c.s) : nullptr;
  }
  return value ? StrUtilTempCopy(value, int(strlen(value))) : base::Str();
}

base::Str PercentDecodeTemp(base::Str s) {
  if (StrUtilIsEmpty(s)) return base::Str();
  base::Str out = base::AllocStrTemp(s.len);
  if (!out.s) return base::Str();
  int n = base::PercentDecode(s, out.s);
  out.s[n] = 0;
  return base::Str(out.s, n);
}

void SplitCommandQuery(base::Str text, base::Str* program, base::Str* rest) {
  base::Str prog, after;
  if (!StrUtilIsEmpty(text)) {
    int end = 0;
    if (text.s[0] == '"') {
      if (text.len == 1) {
        end = 1;
        prog = text;
      } else {
        end = text.len;
        for (int i = 1; i < text.len; i++) {
          if (text.s[i] == '"') {
            end = i + 1;
            break;
          }
        }
        bool closed = end >= 2 && text.s[end - 1] == '"';
        prog = closed ? base::Str(text.s + 1, end - 2) : base::Str(text.s, end);
      }
    } else {
      while (end < text.len && !AsciiIsSpace(text.s[end])) end++;
      prog = base::Str(text.s, end);
    }
    if (end < text.len) after = base::Str(text.s + end, text.len - end);
  }
  if (program) *program = prog;
  if (rest) *rest = after;
}

// --- "reg://" locations ---

base::Str RegPathRest(base::Str path) {
  if (!RegIsPath(path)) return base::Str();
  base::Str rest(path.s + kRegPrefix.len, path.len - kRegPrefix.len);
  while (rest.len > 0 && rest.s[rest.len - 1] == '\\') rest.len--;
  return rest.len > 0 ? rest : base::Str();
}

base::Str RegChildTemp(base::Str keyPath, base::Str name) {
  base::Str rest = RegPathRest(keyPath);
  if (rest.len > 0) return str::Join(base::GetTempArena(), kRegPrefix, rest, base::Str("\\", 1), name, base::Str());
  return str::JoinTemp(kRegPrefix, name, base::Str());
}

base::Str RegParentTemp(base::Str path) {
  base::Str rest = RegPathRest(path);
  if (rest.len <= 0) return base::Str();
  int slash = StrUtilLastChar(rest, '\\');
  return str::JoinTemp(kRegPrefix, slash < 0 ? base::Str() : base::Str(rest.s, slash), base::Str());
}

base::Str RegLeafName(base::Str path) {
  base::Str rest = RegPathRest(path);
  if (rest.len <= 0) return base::Str();
  int slash = StrUtilLastChar(rest, '\\');
  return slash < 0 ? rest : base::Str(rest.s + slash + 1, rest.len - slash - 1);
}

// --- File lists ---

base::Str FileRowPathTemp(const FileList* list, int row) {
  base::Str buf = base::AllocStrTemp(kPathBuffer - 1);
  if (!buf.s) return base::Str();
  int n = FileListRowPath(list, row, buf.s, kPathBuffer);
  if (n >= kPathBuffer) {
    buf = base::AllocStrTemp(n);
    if (!buf.s) return base::Str();
    n = FileListRowPath(list, row, buf.s, n + 1);
  }
  if (n <= 0) return base::Str();
  return base::Str(buf.s, n);
}

base::Str FileSizeTemp(u64 bytes) {
  base::Str buf = base::AllocStrTemp(kSizeBuffer - 1);
  if (!buf.s) return base::Str();
  int n = FileListFormatSize(bytes, buf.s, kSizeBuffer);
  return n > 0 ? base::Str(buf.s, n) : base::Str();
}

bool FileListLoadPathSelect(FileList* list, base::Str path, base::Str* selectName) {
  char name[kPathBuffer];
  if (!FileListLoadPath(list, path, name, kPathBuffer)) return false;
  if (selectName) *selectName = StrUtilTempCopy(name, int(strlen(name)));
  return true;
}
