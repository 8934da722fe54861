// Widths from a reference text. Offsets come from the text backend's cluster widths turned into
// running sums, else from glyph boxes (entries without a box stay -1; a decreasing x gives up).
// An element whose range cannot be read from the offsets takes its own text's measured width.

#include "vorn/layout_pass/width_from_text.h"

#include <cstdlib>

#include "vorn/base/vec.h"
#include "vorn/elements/element.h"
#include "vorn/elements/fonts.h"
#include "vorn/text/text_measure.h"

namespace vorn {

namespace {

// Fills text.len + 1 entries, where out[i + 1] is the x position after byte i: widths 5, 0, 7 give
// 0, 5, 5, 12. On failure out is left unwritten.
bool RunningSums(TextLayout* l, base::Str text, f32* out) {
  int n = text.len;
  f32* widths = static_cast<f32*>(std::calloc(size_t(n) + 1, sizeof(f32)));
  if (!widths) return false;
  bool ok = TextLayoutClusterWidths(l, text, widths) || TextLayoutRangeClusterWidths(l, text, widths);
  if (ok) {
    out[0] = 0;
    for (int i = 0; i < n; i++) out[i + 1] = out[i] + widths[i];
  }
  std::free(widths);
  return ok;
}

bool FromGlyphBoxes(TextLayout* l, base::Str text, f32* out) {
  int n = text.len;
  for (int i = 0; i <= n; i++) out[i] = -1;
  out[0] = 0;
  base::Vec<TextGlyphBox> boxes;
  int count = TextGlyphBoxes(l, text, &boxes);
  float last = 0;
  bool ok = true;
  for (int i = 0; i < count && ok; i++) {
    const TextGlyphBox& b = boxes[i];
    // Equal positions pass, but boxes at 0, 8, 5 stop at the third and the whole result is
    // refused.
    if (b.x0 < last) ok = false;
    else if (b.start >= 0 && b.start <= n) out[b.start] = last = b.x0;
  }
  boxes.Free();
  // The end of the text has the layout's full width, so a range reaching it can be read without a
  // box there.
  out[n] = TextLayoutSize(l).w;
  return ok;
}

void Compute(PaintCtx* pc, El* el, WidthFromTextRef* ref) {
  // Set before the early returns, so a reference that yields no offsets is not laid out again for
  // every element sharing it.
  ref->computed = true;
  if (!ref->text.s || ref->text.len <= 0) return;
  TextFontRanges ranges{ref->fontRanges, ref->fontRangeCount};
  // The first element's font size, weight and line height decide the offsets that later elements
  // reuse.
  TextLayout* l = TextMeasLayout(pc, ref->text, el->fontSizeResolved, 0, false, ElTextWeight(el), el->style.lineHeight,
                                 nullptr, nullptr, kTextAlignLeft, ranges);
  if (!l) return;
  f32* offsets = static_cast<f32*>(std::malloc((size_t(ref->text.len) + 1) * sizeof(f32)));
  if (offsets && (RunningSums(l, ref->text, offsets) || FromGlyphBoxes(l, ref->text, offsets))) {
    ref->offsets = offsets;
  } else {
    std::free(offsets);
  }
  TextLayoutRelease(l);
}

// Needs el->ext to be non-null, which LayoutWidthFromText has checked; 0 means no width could be
// measured.
float OwnTextWidth(PaintCtx* pc, El* el) {
  if (!el->text.s || el->text.len <= 0) return 0;
  TextFontRanges ranges;
  if (el->ext->fontRanges) ranges = TextFontRanges{el->ext->fontRanges, el->ext->fontRangeCount};
  base::SizeF size{};
  TextLayout* l = TextMeasLayout(pc, el->text, el->fontSizeResolved, 0, false, ElTextWeight(el), el->style.lineHeight,
                                 &size, nullptr, kTextAlignLeft, ranges);
  if (!l) return 0;
  TextLayoutRelease(l);
  return size.w;
}

}  // namespace

void WidthFromTextRefFree(WidthFromTextRef* ref) {
  if (!ref) return;
  // Only the offsets are owned here; the text and font ranges stay with the record.
  std::free(ref->offsets);
  ref->offsets = nullptr;
  ref->computed = false;
}

void LayoutWidthFromText(PaintCtx* pc, El* el) {
  const WidthFromText* w = el->ext ? el->ext->widthFromText : nullptr;
  if (!w || !w->ref || (el->style.flags & (StyleTruncate | StyleWrap))) return;
  WidthFromTextRef* ref = w->ref;
  if (!ref->computed) Compute(pc, el, ref);
  const f32* o = ref->offsets;
  int n = ref->text.len;
  bool inRange = o && w->start >= 0 && w->end <= n && w->start <= w->end;
  // An end of -1 fails the second test because the start is at least 0. With offsets 0, 5, 5, 12,
  // range 1 to 3 gives 7, while 1 to 2 has no width and falls through.
  if (inRange && o[w->start] >= 0 && o[w->end] > o[w->start]) {
    el->style.w = o[w->end] - o[w->start];
    return;
  }
  float own = OwnTextWidth(pc, el);
  // Without a measured width the element keeps the style width it had.
  if (own > 0) el->style.w = own;
}

}  // namespace vorn
