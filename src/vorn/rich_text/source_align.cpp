// Rendered-to-source alignment. One walk over the rendered text with a source position that only
// moves forward; every mapping is appended as a segment whose rendered and source ranges both
// lie inside their texts and follow the previous segment. A segment is linear only when its two
// ranges hold the same bytes, so a consumer may map offsets inside it one to one.
#include "vorn/rich_text/source_align.h"

#include <cstdlib>
#include <cstring>

#include "vorn/markdown/char_ref.h"

namespace vorn {

namespace {

// Longer runs cannot be a reference (the longest entity name has 31 bytes), and capping the scan
// keeps a run of ampersands before a long word linear.
constexpr int kMaxAlignEntityName = 32;

u32 SourceCharKey(const char* p, int n) {
  u32 key = 0;
  for (int i = 0; i < n; i++) key = key << 8 | (u8)p[i];
  return key;
}

int SourceCharLenAt(base::Str s, int i) {
  int n = base::Utf8CharLen((u8)s.s[i]);
  return n < s.len - i ? n : s.len - i;
}

u32 IndexPairKey(u64 pair) { return (u32)pair; }
u32 IndexPairPos(u64 pair) { return (u32)(pair >> 32); }

int SourceIndexSearch(const SourceCharIndex* index, u32 key, int from) {
  int lo = 0, hi = index->pairs.len;
  while (lo < hi) {
    int mid = lo + (hi - lo) / 2;
    u64 p = index->pairs[mid];
    bool before = IndexPairKey(p) < key || (IndexPairKey(p) == key && (int)IndexPairPos(p) < from);
    if (before) {
      lo = mid + 1;
    } else {
      hi = mid;
    }
  }
  if (lo < index->pairs.len && IndexPairKey(index->pairs[lo]) == key) return (int)IndexPairPos(index->pairs[lo]);
  return -1;
}

void SourceIndexBuild(base::Str source, int from, SourceCharIndex* index) {
  index->pairs.Clear();
  for (int i = from; i < source.len;) {
    int n = SourceCharLenAt(source, i);
    index->pairs.Append((u64)(u32)i << 32 | SourceCharKey(source.s + i, n));
    i += n;
  }
  if (index->pairs.len > 1) std::qsort(index->pairs.els, (size_t)index->pairs.len, sizeof(u64), CompareSourceCharPos);
  index->built = true;
}

int SourceByteSearch(base::Str source, int from, const char* c, int n) {
  for (int i = from; i + n <= source.len; i++) {
    if (source.s[i] == c[0] && std::memcmp(source.s + i, c, (size_t)n) == 0) return i;
  }
  return -1;
}

}  // namespace

int CompareSourceCharPos(const void* a, const void* b) {
  u64 x = *(const u64*)a, y = *(const u64*)b;
  if (IndexPairKey(x) != IndexPairKey(y)) return IndexPairKey(x) < IndexPairKey(y) ? -1 : 1;
  if (IndexPairPos(x) != IndexPairPos(y)) return IndexPairPos(x) < IndexPairPos(y) ? -1 : 1;
  return 0;
}

int SourceCharOffset(base::Str source, int from, const char* character, int length, SourceCharIndex* index) {
  if (!character || length <= 0 || length > 4 || from < 0 || from >= source.len) return -1;
  u32 key = SourceCharKey(character, length);
  if (index && index->built) return SourceIndexSearch(index, key, from);
  int found = SourceByteSearch(source, from, character, length);
  if (found < 0 && index) SourceIndexBuild(source, from, index);
  return found;
}

// --- Alignment ---

namespace {

struct SourceAligner {
  base::Arena* arena;
  base::Str src;
  base::Str out_text;  // the rendered text
  int base;
  base::Vec<SourceSegment>* out;
  SourceCharIndex index;
  int last_line_start = -1;  // start of the source's last line when it ends with a line feed
  int entity_tried = -1;     // the source position whose entity was already tried
  int r = 0;                 // rendered position
  int e = 0;                 // source position
  bool escapes = false;      // a backslash before a rendered character maps with it
};

void AlignEmit(SourceAligner* a, int r0, int r1, int s0, int s1) {
  bool linear = r1 - r0 == s1 - s0 && std::memcmp(a->out_text.s + r0, a->src.s + s0, (size_t)(r1 - r0)) == 0;
  base::Vec<SourceSegment>& out = *a->out;
  if (linear && out.len > 0) {
    SourceSegment& prev = out.Last();
    if (prev.linear && prev.text_end == r0 && prev.src_end == a->base + s0) {
      prev.text_end = r1;
      prev.src_end = a->base + s1;
      return;
    }
  }
  out.Append(SourceSegment{r0, r1, a->base + s0, a->base + s1, (u8)(linear ? 1 : 0)});
}

bool AlignRefHex(char c) { return (c >= '0' && c <= '9') || ((c | 0x20) >= 'a' && (c | 0x20) <= 'f'); }
bool AlignRefDigit(char c) { return c >= '0' && c <= '9'; }
bool AlignRefNameByte(char c) { return AlignRefDigit(c) || ((c | 0x20) >= 'a' && (c | 0x20) <= 'z') || c == '#'; }

// The code point of a numeric name ("#65", "#x41"), or -1 when the name is not numeric.
i64 AlignNumericValue(base::Str name) {
  if (name.len < 2 || name.s[0] != '#') return -1;
  bool hex = (name.s[1] | 0x20) == 'x';
  int from = hex ? 2 : 1;
  if (from >= name.len) return -1;
  i64 v = 0;
  for (int i = from; i < name.len; i++) {
    char c = name.s[i];
    if (hex ? !AlignRefHex(c) : !AlignRefDigit(c)) return -1;
    int d = AlignRefDigit(c) ? c - '0' : (c | 0x20) - 'a' + 10;
    v = v * (hex ? 16 : 10) + d;
    if (v > 0x10FFFF) v = 0x110000;  // saturates: any larger value is refused alike
  }
  return v;
}

// The length of "&name;" at e, or 0 when the bytes there are not shaped as a reference.
int AlignEntityLength(base::Str src, int e) {
  int i = e + 1;
  while (i < src.len && i - e - 1 < kMaxAlignEntityName && AlignRefNameByte(src.s[i])) i++;
  if (i == e + 1 || i >= src.len || src.s[i] != ';') return 0;
  return i + 1 - e;
}

bool AlignMatchesRendered(SourceAligner* a, base::Str decoded) {
  return decoded.s && decoded.len > 0 && decoded.len <= a->out_text.len - a->r &&
         std::memcmp(a->out_text.s + a->r, decoded.s, (size_t)decoded.len) == 0;
}

bool AlignTryEntity(SourceAligner* a) {
  int len = AlignEntityLength(a->src, a->e);
  if (!len) return false;
  base::Str name(a->src.s + a->e + 1, len - 2);
  i64 cp = AlignNumericValue(name);
  char buf[4];
  base::Str decoded;
  base::Str named;
  if (cp >= 0) {
    if (cp >= 0x110000 || (cp >= 0xD800 && cp <= 0xDFFF)) return false;
    decoded = base::Str(buf, base::Utf8Encode(buf, (u32)cp));
  } else {
    named = markdown::DecodeNamed(a->arena, name);
    decoded = named;
  }
  bool match = AlignMatchesRendered(a, decoded);
  if (match) {
    AlignEmit(a, a->r, a->r + decoded.len, a->e, a->e + len);
    a->r += decoded.len;
    a->e += len;
  }
  if (!a->arena && named.s) std::free(named.s);
  return match;
}

// Spaces and tabs at e followed by a line break: the break's start and length, else false.
bool AlignLineBreak(base::Str src, int e, int* at, int* len) {
  int i = e;
  while (i < src.len && (src.s[i] == ' ' || src.s[i] == '\t')) i++;
  if (i >= src.len || (src.s[i] != '\n' && src.s[i] != '\r')) return false;
  *at = i;
  *len = src.s[i] == '\r' && i + 1 < src.len && src.s[i + 1] == '\n' ? 2 : 1;
  return true;
}

void AlignMap(SourceAligner* a, int n, int s0, int s1) {
  AlignEmit(a, a->r, a->r + n, s0, s1);
  a->r += n;
  a->e = s1;
}

void AlignChar(SourceAligner* a) {
  base::Str src = a->src;
  const char* c = a->out_text.s + a->r;
  int n = SourceCharLenAt(a->out_text, a->r);
  int at = 0, brk = 0;
  if (n == 1 && *c == ' ' && AlignLineBreak(src, a->e, &at, &brk)) return AlignMap(a, 1, at, at + brk);
  if (n == 1 && *c == '\n' && a->last_line_start >= 0 && a->e < src.len && a->e >= a->last_line_start) {
    return AlignMap(a, 1, a->e, src.len);
  }
  bool escaped = a->e + 1 + n <= src.len && src.s[a->e] == '\\' && std::memcmp(src.s + a->e + 1, c, (size_t)n) == 0;
  if (a->escapes && escaped) return AlignMap(a, n, a->e, a->e + 1 + n);
  if (a->e + n <= src.len && std::memcmp(src.s + a->e, c, (size_t)n) == 0) return AlignMap(a, n, a->e, a->e + n);
  int found = SourceCharOffset(src, a->e, c, n, &a->index);
  if (found >= 0) return AlignMap(a, n, found, found + n);
  a->r += n;  // no source for this character
}

int AlignLastLineStart(base::Str src) {
  if (src.len <= 0 || src.s[src.len - 1] != '\n') return -1;
  for (int i = src.len - 2; i >= 0; i--) {
    if (src.s[i] == '\n') return i + 1;
  }
  return 0;
}

}  // namespace

void AlignedSourceSegments(base::Arena* arena, base::Str source, base::Str rendered, int base, bool decodeEntities,
                           bool escapes, base::Vec<SourceSegment>& out) {
  if (!source.s || source.len < 0) source = base::Str();
  if (!rendered.s || rendered.len <= 0) return;
  SourceAligner a{arena, source, rendered, base, &out};
  a.escapes = escapes;
  a.last_line_start = AlignLastLineStart(source);
  while (a.r < rendered.len) {
    if (decodeEntities && a.e < source.len && source.s[a.e] == '&' && a.e != a.entity_tried) {
      a.entity_tried = a.e;
      if (AlignTryEntity(&a)) continue;
    }
    AlignChar(&a);
  }
}

}  // namespace vorn
