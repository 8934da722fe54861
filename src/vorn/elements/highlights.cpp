// Text highlights of an element: the kept highlights (in order, not overlapping, on UTF-8
// character boundaries) and the font ranges derived from their weights and italics, both
// stored in the element's extension record for measurement, shaping and painting.

#include <climits>

#include "vorn/elements/element.h"
#include "vorn/elements/fonts.h"

namespace vorn {

namespace {

bool IsCharBoundary(base::Str text, int i) { return i <= 0 || i >= text.len || !base::Utf8IsCont(text.s[i]); }

void ClearHighlights(El* el) {
  if (!el->ext) return;
  ElSideFree(el, el->ext->highlights);
  ElSideFree(el, el->ext->fontRanges);
  el->ext->highlights = nullptr;
  el->ext->fontRanges = nullptr;
  el->ext->highlightCount = 0;
  el->ext->fontRangeCount = 0;
}

// Appends a font range for a kept highlight, extending the previous one when it continues
// it with the same weight class and italic byte.
void AddFontRange(const TextHighlight& h, TextFontRange* ranges, int* count) {
  u8 weightClass = FontWeightBits(h.weight, 0);
  if (weightClass == 0 && !h.italic) return;
  if (*count > 0) {
    TextFontRange& last = ranges[*count - 1];
    if (last.end == h.start && last.style == weightClass && last.italic == h.italic) {
      last.end = h.end;
      return;
    }
  }
  ranges[(*count)++] = TextFontRange{h.start, h.end, weightClass, h.italic, 0};
}

}  // namespace

El* El::Highlights(const TextHighlight* list, int n) {
  if (!list || n < 1 || text.len <= 0) {
    ClearHighlights(this);
    return this;
  }
  if (n > INT_MAX / int(sizeof(TextHighlight))) return this;
  if (n > text.len) n = text.len;
  if (!EnsureExt()) return this;
  auto* kept = static_cast<TextHighlight*>(ElSideAlloc(this, n * int(sizeof(TextHighlight))));
  auto* ranges = static_cast<TextFontRange*>(ElSideAlloc(this, n * int(sizeof(TextFontRange))));
  if (!kept || !ranges) {
    ElSideFree(this, kept);
    ElSideFree(this, ranges);
    return this;
  }
  int keptCount = 0, rangeCount = 0, lastEnd = 0;
  for (int i = 0; i < n; i++) {
    const TextHighlight& h = list[i];
    if (h.start < lastEnd || h.start < 0 || h.start >= h.end || h.end > text.len) continue;
    if (!IsCharBoundary(text, h.start) || !IsCharBoundary(text, h.end)) continue;
    kept[keptCount++] = h;
    lastEnd = h.end;
    AddFontRange(h, ranges, &rangeCount);
  }
  ClearHighlights(this);
  ext->highlights = kept;
  ext->highlightCount = keptCount;
  ext->fontRanges = ranges;
  ext->fontRangeCount = rangeCount;
  return this;
}

}  // namespace vorn
