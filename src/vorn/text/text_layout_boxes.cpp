// Per-character geometry of a layout: glyph boxes (one per character, zero-width marks joined
// to their base), the merged boxes of a range, and cluster widths, either summed from the
// range rectangles of each grapheme cluster or read from the glyph runs of a one-line layout.

#include <algorithm>
#include <cmath>
#include <cstring>

#include "vorn/text/grapheme.h"
#include "vorn/text/text_layout.h"
#include "vorn/text/text_layout_pango.h"

namespace vorn {

namespace {

int CharEnd(base::Str text, int at) { return at + base::Utf8At(text, at, nullptr); }

bool SameBox(const Bounds& a, const Bounds& b) { return a.x == b.x && a.y == b.y && a.w == b.w; }

}  // namespace

int TextGlyphBoxes(TextLayout* layout, base::Str text, base::Vec<TextGlyphBox>* out) {
  if (!layout || !out || !text.s) return 0;
  int first = out->Size(), len = std::min(text.len, int(layout->textLen));
  f32 rowHeight = 0;
  for (int at = 0; at < len;) {
    int end = CharEnd(text, at);
    Bounds r;
    bool any = TextLayoutRangeRects(layout, text, at, end, &r, 1) == 1;
    if (any && r.w > 0) {
      if (rowHeight <= 0 && r.h > 0) rowHeight = r.h;
      out->Append(TextGlyphBox{at, end, 0, r.x, r.x + r.w, r.y, r.h});
    } else if (out->Size() > first && text.s[at] != '\n' && text.s[at] != '\r') {
      out->Last().end = end;  // a zero-width mark joins its base
    }
    at = end;
  }
  for (int i = first; rowHeight > 0 && i < out->Size(); i++) {
    (*out)[i].row = int(std::floor((*out)[i].y / rowHeight + 0.5f));
  }
  return out->Size() - first;
}

int TextRangeBoxes(const TextGlyphBox* boxes, int count, int start, int end, base::Vec<TextGlyphBox>* out) {
  if (!boxes || !out) return 0;
  int first = out->Size();
  for (int i = 0; i < count; i++) {
    const TextGlyphBox& b = boxes[i];
    if (b.start >= end || b.end <= start) continue;
    out->Append(b);
    // Insertion sort by (row, x0).
    for (int j = out->Size() - 1; j > first; j--) {
      TextGlyphBox& a = (*out)[j - 1];
      TextGlyphBox& c = (*out)[j];
      if (a.row < c.row || (a.row == c.row && a.x0 <= c.x0)) break;
      std::swap(a, c);
    }
  }
  int merged = first;
  for (int i = first; i < out->Size(); i++) {
    TextGlyphBox b = (*out)[i];
    if (merged > first) {
      TextGlyphBox& m = (*out)[merged - 1];
      if (m.row == b.row && b.x0 <= m.x1) {
        m.x1 = std::max(m.x1, b.x1);
        m.start = std::min(m.start, b.start);
        m.end = std::max(m.end, b.end);
        continue;
      }
    }
    (*out)[merged++] = b;
  }
  out->Resize(merged);
  return merged - first;
}

bool TextLayoutRangeClusterWidths(TextLayout* layout, base::Str text, f32* out) {
  if (!layout || !out || !text.s) return false;
  int len = std::min(text.len, int(layout->textLen));
  std::memset(out, 0, sizeof(f32) * size_t(text.len > 0 ? text.len : 0));
  f32 total = 0;
  for (int at = 0; at < len;) {
    int end = at;
    do end = CharEnd(text, end);
    while (end < len && !GraphemeBreakAt(text, end));
    Bounds r[8];
    int n = TextLayoutRangeRects(layout, text, at, end, r, 8);
    if (n == 8) return false;
    f32 w = 0;
    for (int i = 0; i < n; i++) {
      if (r[i].w == 0 || (i > 0 && SameBox(r[i], r[i - 1]))) continue;
      w += r[i].w;
    }
    out[at] = w;
    total += w;
    at = end;
  }
  return std::fabs(total - layout->width) <= 1 || (total == 0 && layout->width == 0);
}

bool TextLayoutClusterWidths(TextLayout* layout, base::Str text, f32* out) {
  if (!layout || !out || layout->lineCount != 1 || !text.s) return false;
  const TextLine& line = layout->lines[0];
  int lineEnd = line.shapedStart + line.shapedLen;
  // Each character's first byte holds its glyphs' advances; characters drawn by the glyphs of
  // an earlier one (marks, ligatures) hold 0. Other bytes are left as they were.
  for (int at = line.start; at < std::min(line.start + line.len, text.len); at = CharEnd(text, at)) out[at] = 0;
  for (GSList* r = TextLinePango(&line)->runs; r; r = r->next) {
    PangoGlyphItem* run = static_cast<PangoGlyphItem*>(r->data);
    for (int g = 0; g < run->glyphs->num_glyphs; g++) {
      int index = run->item->offset + run->glyphs->log_clusters[g];
      if (index < line.shapedStart || index >= lineEnd) return false;
      int orig = TextLineOrigOffset(layout, &line, index);
      if (orig < 0 || orig >= text.len) return false;
      out[orig] += f32(run->glyphs->glyphs[g].geometry.width) / PANGO_SCALE;
    }
  }
  return true;
}

}  // namespace vorn
