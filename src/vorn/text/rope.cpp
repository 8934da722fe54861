// Line arithmetic of the flat editor text: line-feed counting (the hot loop of every line count,
// done 64 bytes at a time in vector lanes), line starts and ends, points, UTF-16 offsets,
// character clipping and the edit descriptor. Characters follow the kit's lenient UTF-8 rule
// (base::Utf8At): a broken sequence is one character per byte. Every offset is clamped.

#include "vorn/text/rope.h"

#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "vorn/text/text_layout.h"
#include "vorn/text/text_word.h"

namespace vorn {

namespace {

int RopeClampLen(base::Str t) { return t.s && t.len > 0 ? t.len : 0; }

// Counts line feeds eight bytes at a time: a byte equal to 0x0A becomes 0x80 in its lane.
int CountLineFeedsWords(const char* p, int n, int* done) {
  const u64 ones = 0x0101010101010101ull, highs = 0x8080808080808080ull, lf = ones * '\n';
  int count = 0, i = 0;
  for (; i + 8 <= n; i += 8) {
    u64 w;
    std::memcpy(&w, p + i, 8);
    u64 x = w ^ lf;  // zero bytes where the line feeds were
    u64 zero = ~(((x & ~highs) + ~highs) | x) & highs;
    count += __builtin_popcountll(zero);
  }
  *done = i;
  return count;
}

#if defined(__SSE2__)
// 64 bytes per step: each compare gives -1 per line feed, subtracted into byte lanes; four
// compares a step add at most 4 to a lane, so the lanes are summed every 63 steps, before 255.
int CountLineFeedsBlocks(const char* p, int n, int* done) {
  const __m128i lf = _mm_set1_epi8('\n');
  const __m128i zero = _mm_setzero_si128();
  i64 total = 0;
  int i = 0;
  while (i + 64 <= n) {
    __m128i acc = zero;
    int steps = 0;
    for (; i + 64 <= n && steps < 63; i += 64, steps++) {
      const __m128i* q = reinterpret_cast<const __m128i*>(p + i);
      acc = _mm_sub_epi8(acc, _mm_cmpeq_epi8(_mm_loadu_si128(q), lf));
      acc = _mm_sub_epi8(acc, _mm_cmpeq_epi8(_mm_loadu_si128(q + 1), lf));
      acc = _mm_sub_epi8(acc, _mm_cmpeq_epi8(_mm_loadu_si128(q + 2), lf));
      acc = _mm_sub_epi8(acc, _mm_cmpeq_epi8(_mm_loadu_si128(q + 3), lf));
    }
    __m128i s = _mm_sad_epu8(acc, zero);
    total += _mm_cvtsi128_si64(s) + _mm_cvtsi128_si64(_mm_unpackhi_epi64(s, s));
  }
  *done = i;
  return int(total);
}
#endif

}  // namespace

int RopeCountLineFeeds(const char* p, int n) {
  if (!p || n <= 0) return 0;
  int count = 0, done = 0;
#if defined(__SSE2__)
  count += CountLineFeedsBlocks(p, n, &done);
#endif
  int words = 0;
  count += CountLineFeedsWords(p + done, n - done, &words);
  for (int i = done + words; i < n; i++) count += p[i] == '\n';
  return count;
}

void RopeEachLineStart(const char* p, int n, void (*found)(void* context, int start), void* context) {
  int i = 0;
#if defined(__SSE2__)
  const __m128i lf = _mm_set1_epi8('\n');
  for (; i + 16 <= n; i += 16) {
    unsigned mask =
        unsigned(_mm_movemask_epi8(_mm_cmpeq_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i)), lf)));
    while (mask) {
      found(context, i + __builtin_ctz(mask) + 1);
      mask &= mask - 1;
    }
  }
#endif
  for (; i < n; i++) {
    if (p[i] == '\n') found(context, i + 1);
  }
}

int RopeLinesLen(base::Str text) { return 1 + RopeCountLineFeeds(text.s, RopeClampLen(text)); }

int RopeLineStartOffset(base::Str text, int row) {
  int len = RopeClampLen(text);
  if (row <= 0) return 0;
  const char* p = text.s;
  int at = 0;
  for (int seen = 0; seen < row; seen++) {
    const void* lf = at < len ? std::memchr(p + at, '\n', size_t(len - at)) : nullptr;
    if (!lf) return len;
    at = int(static_cast<const char*>(lf) - p) + 1;
  }
  return at;
}

int RopeLineEndOffset(base::Str text, int row) {
  int len = RopeClampLen(text);
  if (row < 0) return 0;
  int start = RopeLineStartOffset(text, row);
  // Either the last (empty) line after a final line feed, or a row past the last: both end at
  // the text length.
  if (start >= len) return len;
  const void* lf = std::memchr(text.s + start, '\n', size_t(len - start));
  return lf ? int(static_cast<const char*>(lf) - text.s) : len;
}

int RopeLineLen(base::Str text, int row) {
  if (row < 0 || row >= RopeLinesLen(text)) return 0;
  return RopeLineEndOffset(text, row) - RopeLineStartOffset(text, row);
}

int RopeCharAt(base::Str text, int offset, u32* cp) {
  int len = RopeClampLen(text);
  if (offset < 0 || offset >= len) {
    if (cp) *cp = 0;
    return 0;
  }
  u32 c = 0;
  int n = base::Utf8At(base::Str(text.s, len), offset, &c);
  if (cp) *cp = c;
  return n;
}

int Utf8ClipLeft(base::Str text, int offset) {
  int len = RopeClampLen(text);
  if (offset <= 0) return 0;
  if (offset >= len) return len;
  while (offset > 0 && base::Utf8IsCont(text.s[offset])) offset--;
  return offset;
}

int Utf8ClipRight(base::Str text, int offset) {
  int len = RopeClampLen(text);
  if (offset <= 0) return 0;
  while (offset < len && base::Utf8IsCont(text.s[offset])) offset++;
  return offset < len ? offset : len;
}

int RopeClipOffset(base::Str text, int offset, Bias bias) {
  return bias == Bias::Right ? Utf8ClipRight(text, offset) : Utf8ClipLeft(text, offset);
}

RopePoint RopePointAdvance(RopePoint p, base::Str bytes) {
  int n = RopeClampLen(bytes);
  int feeds = RopeCountLineFeeds(bytes.s, n);
  if (feeds == 0) return RopePoint{p.row, p.column + n};
  int last = n - 1;
  while (bytes.s[last] != '\n') last--;
  return RopePoint{p.row + feeds, n - last - 1};
}

RopePoint RopeOffsetToPoint(base::Str text, int offset) {
  int at = Utf8ClipLeft(text, offset);
  if (at <= 0) return RopePoint{};
  int rows = RopeCountLineFeeds(text.s, at);
  const char* p = text.s;
  int lineStart = at;
  while (lineStart > 0 && p[lineStart - 1] != '\n') lineStart--;
  return RopePoint{rows, at - lineStart};
}

int RopePointToOffset(base::Str text, RopePoint point) {
  int len = RopeClampLen(text);
  if (point.row < 0 || point.row >= RopeLinesLen(text)) return len;
  return RopeLineStartOffset(text, point.row) + point.column;
}

namespace {
// UTF-16 units of the character at i, and its byte length.
int RopeUtf16Units(base::Str t, int i, int* bytes) {
  u32 cp = 0;
  *bytes = base::Utf8At(t, i, &cp);
  if (*bytes <= 0) *bytes = 1;
  return *bytes == 4 && cp >= 0x10000 ? 2 : 1;
}
}  // namespace

int RopeOffsetUtf16ToOffset(base::Str text, int utf16Offset) {
  base::Str t(text.s, RopeClampLen(text));
  int at = 0, units = 0;
  while (at < t.len && units < utf16Offset) {
    int bytes = 0;
    units += RopeUtf16Units(t, at, &bytes);
    at += bytes;
  }
  return at < t.len ? at : t.len;
}

int RopeOffsetToOffsetUtf16(base::Str text, int offset) {
  base::Str t(text.s, RopeClampLen(text));
  int stop = offset < t.len ? offset : t.len;
  int at = 0, units = 0;
  while (at < stop) {
    int bytes = 0;
    units += RopeUtf16Units(t, at, &bytes);
    at += bytes;
  }
  return units;
}

int RopeCharIndexToOffset(base::Str text, int index) {
  return CodepointOffsetToUtf8(base::Str(text.s, RopeClampLen(text)), index);
}

int RopeOffsetToCharIndex(base::Str text, int offset) {
  base::Str t(text.s, RopeClampLen(text));
  return Utf8OffsetToCodepoints(t, Utf8ClipRight(t, offset));
}

RopeLines RopeLines::New(base::Str text) {
  RopeLines it;
  it.text = text.s;
  it.len = RopeClampLen(text);
  it.count = RopeLinesLen(text);
  return it;
}

bool RopeLines::Next(base::Str* line) {
  if (next >= count) return false;
  const void* lf = at < len ? std::memchr(text + at, '\n', size_t(len - at)) : nullptr;
  int end = lf ? int(static_cast<const char*>(lf) - text) : len;
  if (line) *line = base::Str(text + at, end - at);
  at = end + 1;
  next++;
  return true;
}

base::Str RopeExt::SliceLine(int row) const {
  if (row < 0 || row >= LinesLen()) return base::Str(s, 0);
  int start = LineStartOffset(row);
  return base::Str(s + start, LineEndOffset(row) - start);
}

base::Str RopeExt::SliceLines(int firstRow, int endRow) const {
  int lines = LinesLen();
  firstRow = firstRow < 0 ? 0 : firstRow > lines ? lines : firstRow;
  endRow = endRow < 0 ? 0 : endRow > lines ? lines : endRow;
  if (firstRow >= endRow) return base::Str(s, 0);
  int start = LineStartOffset(firstRow);
  return base::Str(s + start, LineEndOffset(endRow - 1) - start);
}

bool RopeExt::WordRange(int offset, Selection* out) const {
  int start = 0, end = 0;
  if (!TextWordRangeAt(Text(), offset, &start, &end)) return false;
  if (out) *out = Selection{start, end};
  return true;
}

base::Str RopeExt::WordAt(int offset) const {
  Selection r;
  if (!WordRange(offset, &r)) return base::Str(s, 0);
  return base::Str(s + r.start, r.end - r.start);
}

InputEdit InputEdit::New(base::Str oldText, Selection range, base::Str newText) {
  InputEdit e;
  e.startByte = Utf8ClipLeft(oldText, range.start);
  e.oldEndByte = Utf8ClipRight(oldText, range.end);
  if (e.oldEndByte < e.startByte) e.oldEndByte = e.startByte;
  int inserted = newText.s && newText.len > 0 ? newText.len : 0;
  e.newEndByte = e.startByte + inserted;
  e.startPoint = RopeOffsetToPoint(oldText, e.startByte);
  e.oldEndPoint = RopeOffsetToPoint(oldText, e.oldEndByte);
  e.newEndPoint = RopePointAdvance(e.startPoint, base::Str(newText.s, inserted));
  return e;
}

namespace {
// Moves a position at or after `fromEnd` (with its point) to the text on the other side of an
// edit whose end there is `toEnd`.
void RopeShiftPast(i32 fromEnd, RopePoint fromPt, i32 toEnd, RopePoint toPt, i32* at, RopePoint* pt) {
  i32 delta = *at - fromEnd;
  RopePoint p = *pt;
  if (p.row == fromPt.row) p = RopePoint{toPt.row, toPt.column + (p.column - fromPt.column)};
  else p.row = toPt.row + (p.row - fromPt.row);
  *at = toEnd + delta;
  *pt = p;
}
}  // namespace

InputEdit InputEditCompose(const InputEdit& first, const InputEdit& second) {
  InputEdit out;
  bool firstStarts = first.startByte <= second.startByte;
  out.startByte = firstStarts ? first.startByte : second.startByte;
  out.startPoint = firstStarts ? first.startPoint : second.startPoint;
  // The union's end in the text between the two edits, then mapped back and forward.
  bool firstEnds = first.newEndByte >= second.oldEndByte;
  i32 mid = firstEnds ? first.newEndByte : second.oldEndByte;
  RopePoint midPt = firstEnds ? first.newEndPoint : second.oldEndPoint;
  out.oldEndByte = mid;
  out.oldEndPoint = midPt;
  RopeShiftPast(first.newEndByte, first.newEndPoint, first.oldEndByte, first.oldEndPoint, &out.oldEndByte,
                &out.oldEndPoint);
  out.newEndByte = mid;
  out.newEndPoint = midPt;
  RopeShiftPast(second.oldEndByte, second.oldEndPoint, second.newEndByte, second.newEndPoint, &out.newEndByte,
                &out.newEndPoint);
  return out;
}

}  // namespace vorn
