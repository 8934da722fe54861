// Filter tests, count and size texts, UTF-8 byte tests and ';' path lists. Words match names
// ignoring ASCII case; bounds compare as signed 64-bit values and only when the caller asks.
// A ';' list reads a part in double quotes up to the quote that ends it (one followed only by
// blanks before the next ';' or the end), so paths holding ';' survive a round trip; a path
// holding a quote followed by blanks and ';' is the one text this form cannot carry.
#include "file_list/file_filter.h"

#include <cstring>

#include "base/str_util.h"
#include "fs/file_system.h"
#include "vorn/base/arena.h"

// --- Filters ---

bool FileFilterEmpty(const FileFilter* f) {
  if (!f) return true;
  return f->wordCount <= 0 && f->minSize < 0 && f->maxSize < 0 && f->maxModTime < 0 && f->minModTime < 0 &&
         f->typeOnly == 0;
}

bool FileFilterTypeMatches(const FileFilter* f, bool isDir) {
  if (!f || f->typeOnly == 0) return true;
  return f->typeOnly == 1 ? isDir : !isDir;
}

namespace {

bool WordsMatch(const FileFilter* f, base::Str name) {
  int n = f->wordCount < 0 ? 0 : (f->wordCount > 32 ? 32 : f->wordCount);
  for (int i = 0; i < n; i++) {
    const FilterWord& w = f->words[i];
    int len = (int)strnlen(w.text, sizeof w.text);
    if (len == 0) {
      if (w.excluded) return false;
      continue;
    }
    bool found = str::ContainsI(name, base::Str(w.text, len));
    if (found == (w.excluded != 0)) return false;
  }
  return true;
}

}  // namespace

bool FileFilterMatches(const FileFilter* f, base::Str name, bool applyBounds, i64 size, i64 modTime) {
  if (!f) return true;
  if (!WordsMatch(f, name)) return false;
  if (!applyBounds) return true;
  if (f->minSize >= 0 && size < f->minSize) return false;
  if (f->maxSize >= 0 && size > f->maxSize) return false;
  if (f->maxModTime >= 0 && modTime > f->maxModTime) return false;
  if (f->minModTime >= 0 && modTime < f->minModTime) return false;
  return true;
}

// --- Count and size texts ---

base::Str FormatCountTemp(i64 n) {
  u64 mag = n < 0 ? (u64)0 - (u64)n : (u64)n;
  char digits[20];
  int nd = 0;
  do {
    digits[nd++] = (char)('0' + mag % 10);
    mag /= 10;
  } while (mag);
  int len = nd + (nd - 1) / 3 + (n < 0 ? 1 : 0);
  base::Str out = base::AllocStrTemp(len);
  if (!out.s) return base::Str();
  int at = len;
  for (int i = 0; i < nd; i++) {
    if (i > 0 && i % 3 == 0) out.s[--at] = ',';
    out.s[--at] = digits[i];
  }
  if (n < 0) out.s[0] = '-';
  return out;
}

int FileListFormatSize(u64 size, char* buf, int bufLen) {
  if (!buf || bufLen <= 0) return 0;
  base::Arena* temp = base::GetTempArena();
  u64 mark = base::ArenaUsed(temp);
  base::Str text = size >= 1024 ? FormatFileSizeTemp(size) : str::JoinTemp(FormatCountTemp((i64)size), " B", "");
  int n = str::BufSet(base::Str(buf, bufLen), text);
  temp->PopTo(mark);
  return n;
}

// --- UTF-8 ---

int Utf8CharBytes(base::Str s, int pos) {
  if (!s.s || pos < 0 || pos >= s.len) return 0;
  int n = base::Utf8CharLen((u8)s.s[pos]);
  return pos + n <= s.len ? n : 0;
}

// --- Semicolon path lists ---

namespace {

base::Str TrimBlanks(base::Str s) {
  while (s.len > 0 && str::IsBlank(s.s[0])) {
    s.s++;
    s.len--;
  }
  while (s.len > 0 && str::IsBlank(s.s[s.len - 1])) s.len--;
  return s;
}

// Moves the span to just after index k (a ';' or the end).
void Advance(PathSpan* span, int k) {
  if (k >= span->len) {
    *span = PathSpan();
    return;
  }
  span->s += k + 1;
  span->len -= k + 1;
}

// A part in quotes starting at i: its text, with *end at the ';' (or the end) after it.
bool QuotedPart(const char* p, int n, int i, base::Str* part, int* end) {
  for (int q = i + 1; q < n; q++) {
    if (p[q] != '"') continue;
    int k = q + 1;
    while (k < n && str::IsBlank(p[k])) k++;
    if (k == n || p[k] == ';') {
      *part = base::Str(p + i + 1, q - i - 1);
      *end = k;
      return true;
    }
  }
  return false;
}

bool NeedsQuotes(base::Str part) {
  if (part.len == 0) return false;
  return part.s[0] == '"' || str::IsBlank(part.s[0]) || str::IsBlank(part.s[part.len - 1]) ||
         std::memchr(part.s, ';', (size_t)part.len) != nullptr;
}

}  // namespace

base::Str PathNextSemicolonPart(PathSpan* span) {
  if (!span || !span->s || span->len <= 0) return base::Str();
  const char* p = span->s;
  int n = span->len;
  int i = 0;
  while (i < n && str::IsBlank(p[i])) i++;
  base::Str part;
  int end = 0;
  if (i < n && p[i] == '"' && QuotedPart(p, n, i, &part, &end)) {
    Advance(span, end);
    return part;
  }
  int semi = 0;
  while (semi < n && p[semi] != ';') semi++;
  part = TrimBlanks(base::Str(p, semi));
  if (part.len >= 2 && part.s[0] == '"' && part.s[part.len - 1] == '"') part = base::Str(part.s + 1, part.len - 2);
  if (part.len == 0) part = base::Str(p + semi, 0);  // an empty part, not the end
  Advance(span, semi);
  return part;
}

int PathAppendSemicolonPart(char* buf, int bufLen, int at, base::Str part) {
  bool quote = NeedsQuotes(part);
  int need = part.len + (quote ? 2 : 0) + (at > 0 ? 1 : 0);
  if (!buf || at < 0 || (i64)at + need + 1 > bufLen) return -1;
  if (at > 0) buf[at++] = ';';
  if (quote) buf[at++] = '"';
  if (part.len > 0) std::memcpy(buf + at, part.s, (size_t)part.len);
  at += part.len;
  if (quote) buf[at++] = '"';
  buf[at] = 0;
  return at;
}

int PathJoinSemicolonDrop(char* buf, int bufLen, PathSpan list, PathSpan drop, PathPartMatch match, bool* dropped) {
  if (dropped) *dropped = false;
  bool room = buf && bufLen > 0;
  if (room) buf[0] = 0;
  base::Str dropText(drop.s, drop.s ? drop.len : 0);
  int at = 0;
  while (list.s && list.len > 0) {
    base::Str part = PathNextSemicolonPart(&list);
    if (part.len <= 0) continue;
    bool gone = match ? match(part, dropText) : (dropText.len > 0 && FSPathTextEq(part, dropText));
    if (gone) {
      if (dropped) *dropped = true;
      continue;
    }
    if (!room) continue;
    int next = PathAppendSemicolonPart(buf, bufLen, at, part);
    if (next < 0) room = false;  // the join stops where the next part would not fit
    else at = next;
  }
  return buf && bufLen > 0 ? at : 0;
}

int PathJoinSemicolonWithout(char* buf, int bufLen, PathSpan list, PathSpan drop, bool* dropped) {
  return PathJoinSemicolonDrop(buf, bufLen, list, drop, nullptr, dropped);
}

int DriveLetterType(int, wchar_t* label) {
  if (label) label[0] = 0;
  return 1;
}
