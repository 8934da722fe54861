// Geometric questions on a shaped layout: caret points, the point of an offset, range
// rectangles and the offset under a point. Left-to-right lines answer from x offsets of
// string indices; lines with right-to-left runs answer from the line's visual ranges, so a
// range across a direction change gives one rectangle per visual run.

#include <algorithm>
#include <cmath>

#include "vorn/text/grapheme.h"
#include "vorn/text/text_layout.h"
#include "vorn/text/text_layout_pango.h"

namespace vorn {

namespace {

int PrevCharStart(const char* s, int at) {
  int i = at - 1;
  while (i > 0 && base::Utf8IsCont(s[i]) && at - i < 4) i--;
  return i < 0 ? 0 : i;
}

int LineIndexOf(const TextLayout* l, int offset) {
  for (int i = 0; i < l->lineCount; i++) {
    const TextLine& line = l->lines[i];
    if (offset >= line.start && offset < line.start + line.len) return i;
  }
  return -1;
}

struct Interval {
  f32 lo, hi;
};

// The visual x intervals of a paragraph index range on one line, merged where they touch and
// sorted by x; relative to the line's left edge.
int LineRanges(const TextLine* line, int lo, int hi, Interval* out, int cap) {
  int* ranges = nullptr;
  int n = 0;
  pango_layout_line_get_x_ranges(TextLinePango(line), lo, hi, &ranges, &n);
  int count = 0;
  for (int i = 0; i < n; i++) {
    f32 a = f32(ranges[2 * i]) / PANGO_SCALE - line->platX;
    f32 b = f32(ranges[2 * i + 1]) / PANGO_SCALE - line->platX;
    Interval v{std::min(a, b), std::max(a, b)};
    if (count > 0 && v.lo <= out[count - 1].hi) {
      out[count - 1].hi = std::max(out[count - 1].hi, v.hi);
      out[count - 1].lo = std::min(out[count - 1].lo, v.lo);
    } else if (count < cap) {
      out[count++] = v;
    }
  }
  g_free(ranges);
  return count;
}

bool NoRoom(int count, int capacity) { return count >= capacity; }

// An offset inside a grapheme cluster moves to the cluster's end, so the range of a cluster's
// first character covers the whole cluster and the marks after it cover nothing.
int ClusterEndAtOrAfter(base::Str text, int offset) {
  while (offset < text.len && !GraphemeBreakAt(text, offset)) offset++;
  return offset;
}

}  // namespace

f32 TextLineIndexX(const TextLine* line, int paraIndex, bool trailing) {
  PangoLayoutLine* pl = TextLinePango(line);
  if (line->shapedLen <= 0) return 0;
  int end = line->shapedStart + line->shapedLen;
  if (paraIndex <= line->shapedStart && !trailing) paraIndex = line->shapedStart;
  if (paraIndex >= end) {
    if (!line->rtl) return line->width;
    paraIndex = PrevCharStart(pango_layout_get_text(pl->layout), end);
    trailing = true;
  }
  int x = 0;
  pango_layout_line_index_to_x(pl, paraIndex, trailing ? 1 : 0, &x);
  return f32(x) / PANGO_SCALE;
}

bool TextLayoutCaretPoint(TextLayout* layout, base::Str text, int offset, bool upstream, f32* x, f32* y, f32* h) {
  if (!layout) return false;
  int len = int(layout->textLen);
  offset = std::clamp(offset, 0, len);
  if (offset == 0) upstream = false;
  if (upstream && text.s && text.len >= offset) offset = PrevCharStart(text.s, offset);
  else if (upstream) offset--;
  int i = LineIndexOf(layout, offset);
  if (i < 0 || !layout->lines[i].rtl) return false;
  const TextLine& line = layout->lines[i];
  f32 edge = TextLineIndexX(&line, TextLineParaIndex(layout, &line, offset), upstream);
  if (x) *x = line.x + edge;
  if (y) *y = f32(i) * layout->lineHeight;
  if (h) *h = layout->lineHeight;
  return true;
}

bool TextLayoutPointAt(TextLayout* layout, base::Str text, bool wrap, int offset, f32* x, f32* y, f32* h,
                       bool upstream) {
  if (!layout) return false;
  int len = int(layout->textLen);
  offset = std::clamp(offset, 0, len);
  if (offset >= len) upstream = true;
  if (TextLayoutCaretPoint(layout, text, offset, upstream, x, y, h)) return true;
  Bounds r[64];
  if (offset == 0 || !upstream) {
    if (TextLayoutRangeRects(layout, text, offset, len, r, 1) < 1) return false;
    if (x) *x = r[0].x;
    if (y) *y = r[0].y;
    if (h) *h = r[0].h;
    return true;
  }
  int prev = text.s && text.len >= offset ? PrevCharStart(text.s, offset) : offset - 1;
  int n = TextLayoutRangeRects(layout, text, wrap ? prev : 0, offset, r, 64);
  if (n < 1 && wrap) n = TextLayoutRangeRects(layout, text, 0, offset, r, 64);
  if (n < 1) return false;
  if (x) *x = r[n - 1].x + r[n - 1].w;
  if (y) *y = r[n - 1].y;
  if (h) *h = r[n - 1].h;
  return true;
}

int TextLayoutRangeRects(TextLayout* layout, base::Str text, int start, int end, Bounds* out, int capacity) {
  if (!layout || !out || capacity < 1) return 0;
  int len = int(layout->textLen);
  start = std::clamp(start, 0, len), end = std::clamp(end, 0, len);
  if (start >= end) return 0;
  if (text.s && text.len == len) start = ClusterEndAtOrAfter(text, start), end = ClusterEndAtOrAfter(text, end);
  if (start >= end) return 0;
  int count = 0;
  for (int i = 0; i < layout->lineCount && !NoRoom(count, capacity); i++) {
    const TextLine& line = layout->lines[i];
    int lo = std::max(start, line.start), hi = std::min(end, line.start + line.len);
    if (lo >= hi) continue;
    int plo = TextLineParaIndex(layout, &line, lo), phi = TextLineParaIndex(layout, &line, hi);
    f32 top = f32(i) * layout->lineHeight;
    if (!line.rtl) {
      f32 x0 = TextLineIndexX(&line, plo, false), x1 = TextLineIndexX(&line, phi, false);
      out[count++] = Bounds{line.x + std::min(x0, x1), top, std::fabs(x1 - x0), layout->lineHeight};
      continue;
    }
    Interval spans[64];
    int n = LineRanges(&line, plo, phi, spans, 64);
    for (int k = 0; k < n && !NoRoom(count, capacity); k++) {
      out[count++] = Bounds{line.x + spans[k].lo, top, spans[k].hi - spans[k].lo, layout->lineHeight};
    }
  }
  return count;
}

int TextLayoutHitPoint(TextLayout* layout, base::Str text, f32 x, f32 y) {
  if (!layout || layout->lineCount <= 0) return 0;
  int i = 0;
  if (layout->lineHeight > 0 && std::isfinite(y)) {
    f32 row = std::floor(y / layout->lineHeight);
    i = row < 0 ? 0 : (row >= f32(layout->lineCount) ? layout->lineCount - 1 : int(row));
  }
  const TextLine& line = layout->lines[i];
  f32 lx = std::isfinite(x) ? x - line.x : 0;
  if (!line.rtl && lx <= 0) return line.start;
  if (!line.rtl && lx >= line.width) return line.start + line.len;
  // Within Pango's int range: a line is never wider than the clamped wrap or font limits allow.
  lx = std::clamp(lx, -1e6f, 1e6f);
  int index = 0, trailing = 0;
  PangoLayoutLine* pl = TextLinePango(&line);
  pango_layout_line_x_to_index(pl, int(lx * PANGO_SCALE), &index, &trailing);
  const char* ptext = pango_layout_get_text(pl->layout);
  int at = int(g_utf8_offset_to_pointer(ptext + index, trailing) - ptext);
  at = std::clamp(at, line.shapedStart, line.shapedStart + line.shapedLen);
  return TextLineOrigOffset(layout, &line, at);
}

}  // namespace vorn
