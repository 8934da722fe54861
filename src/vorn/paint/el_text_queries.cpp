// Geometry of one text element as the paint pass lays out its text: the layout itself (through
// the frame's measurement cache, with the element's size, wrap, weight, line height, alignment
// and font ranges), range rectangles and caret points in window coordinates, the content box of
// an inline code chip, the width of a space and the per-row boxes a chip's background is painted
// as. The text lies in the element's paint box (bounds less padding and borders).

#include "vorn/elements/element.h"
#include "vorn/elements/fonts.h"
#include "vorn/elements/paint_ctx.h"
#include "vorn/paint/text_el_paint.h"
#include "vorn/paint/text_hit.h"
#include "vorn/text/text_layout.h"
#include "vorn/text/text_measure.h"

namespace vorn {

namespace {

constexpr int kRangeBoundsMax = 8;  // the first rectangle is all a caller of ElTextRangeBounds wants

bool InlineCode(const El* el) { return el->ext && el->ext->inlineCode; }

f32 WrapWidthOf(const El* el) { return el->textWidth > 0 ? el->textWidth : el->bounds.w; }

TextFontRanges RangesOf(const El* el) {
  if (!el->ext || !el->ext->fontRanges || el->ext->fontRangeCount <= 0) return {};
  return TextFontRanges{el->ext->fontRanges, el->ext->fontRangeCount};
}

TextLayout* LayoutAt(PaintCtx* pc, const El* el, f32 size) {
  if (!pc || !el || el->kind != ElText || el->text.len <= 0) return nullptr;
  bool wrap = el->style.flags & StyleWrap;
  return TextMeasLayout(pc, el->text, size, WrapWidthOf(el), wrap, ElTextWeight(el), el->style.lineHeight, nullptr,
                        nullptr, ElTextAlign(el), RangesOf(el));
}

f32 NonNegative(f32 v) { return v > 0 ? v : 0; }

}  // namespace

f32 ElTextFontSize(const El* el) {
  if (el->fontSizeResolved > 0) return el->fontSizeResolved;
  return el->style.fontSize > 0 ? el->style.fontSize : kTextHitDefaultFontSize;
}

TextAlign ElTextAlign(const El* el) {
  int align = ((el->style.textBits >> 3) & 3) - 1;
  return TextAlign(align < 0 ? 0 : align);
}

TextLayout* ElTextLayout(PaintCtx* pc, const El* el) { return el ? LayoutAt(pc, el, ElTextFontSize(el)) : nullptr; }

int ElTextRangeRects(PaintCtx* pc, const El* el, int start, int end, Bounds* out, int capacity) {
  TextLayout* layout = ElTextLayout(pc, el);
  if (!layout || !out || capacity <= 0) {
    TextLayoutRelease(layout);
    return 0;
  }
  int n = TextLayoutRangeRects(layout, el->text, start, end, out, capacity);
  TextLayoutRelease(layout);
  if (n > capacity) n = capacity;
  Bounds origin = ElTextPaintBox(el);
  for (int i = 0; i < n; i++) out[i].x += origin.x, out[i].y += origin.y;
  return n;
}

Bounds ElTextRangeBounds(PaintCtx* pc, const El* el, int start, int end) {
  Bounds rects[kRangeBoundsMax];
  return ElTextRangeRects(pc, el, start, end, rects, kRangeBoundsMax) > 0 ? rects[0] : Bounds{};
}

Bounds ElTextContentBounds(const El* el) {
  if (!el) return Bounds{};
  if (!InlineCode(el)) return el->bounds;
  Bounds b = ElTextPaintBox(el);
  b.w = NonNegative(b.w), b.h = NonNegative(b.h);
  return b;
}

f32 ElTextSpaceWidth(PaintCtx* pc, const El* el) {
  if (!pc || !el) return 0;
  return MeasureText(pc, base::Str(" ", 1), ElTextFontSize(el), 0, false, ElTextWeight(el), el->style.lineHeight).w;
}

Bounds ElTextCaretPoint(PaintCtx* pc, const El* el, int offset, bool upstream) {
  return el ? MeasureCaretPlace(pc, el, ElTextFontSize(el), offset, upstream) : Bounds{};
}

Bounds MeasureCaretPlace(PaintCtx* pc, const El* el, f32 fontSize, int offset, bool upstream) {
  if (!el) return Bounds{};
  Bounds origin = ElTextPaintBox(el);
  TextLayout* layout = LayoutAt(pc, el, fontSize);
  if (!layout) return Bounds{el->bounds.x, el->bounds.y, 0, el->bounds.h};
  int len = el->text.len;
  int at = offset < 0 ? 0 : offset > len ? len : offset;
  f32 x = 0, y = 0, h = 0;
  bool wrap = el->style.flags & StyleWrap;
  bool ok = TextLayoutPointAt(layout, el->text, wrap, at, &x, &y, &h, at < len ? upstream : true);
  TextLayoutRelease(layout);
  if (!ok) return Bounds{el->bounds.x, el->bounds.y, 0, el->bounds.h};
  return Bounds{origin.x + x, origin.y + y, 0, h};
}

// --- Inline code chips ---

namespace {

// Merges rectangles of equal y into one per row (their span, the larger height), in place.
int MergeRows(Bounds* rects, int count) {
  int rows = 0;
  for (int i = 0; i < count; i++) {
    int r = 0;
    while (r < rows && rects[r].y != rects[i].y) r++;
    if (r == rows) {
      rects[rows++] = rects[i];
      continue;
    }
    f32 left = rects[r].x < rects[i].x ? rects[r].x : rects[i].x;
    f32 right = rects[r].x + rects[r].w > rects[i].x + rects[i].w ? rects[r].x + rects[r].w : rects[i].x + rects[i].w;
    rects[r].x = left, rects[r].w = right - left;
    if (rects[i].h > rects[r].h) rects[r].h = rects[i].h;
  }
  return rows;
}

int CountRows(const Bounds* rects, int count) {
  int rows = 0;
  for (int i = 0; i < count; i++) {
    bool seen = false;
    for (int j = 0; j < i && !seen; j++) seen = rects[j].y == rects[i].y;
    rows += seen ? 0 : 1;
  }
  return rows;
}

}  // namespace

int InlineCodeLineBoxes(Bounds* rects, int count, Bounds chip, Bounds text) {
  if (!rects || count <= 0 || CountRows(rects, count) <= 1) return 0;
  int rows = MergeRows(rects, count);
  f32 chipRight = chip.x + chip.w;
  for (int i = 0; i < rows; i++) {
    Bounds& r = rects[i];
    f32 left = r.x - (text.x - chip.x), right = r.x + r.w + (chipRight - (text.x + text.w));
    if (left < chip.x) left = chip.x;
    if (right > chipRight) right = chipRight;
    r.x = left, r.w = NonNegative(right - left);
  }
  Bounds& first = rects[0];
  first.h += first.y - chip.y, first.y = chip.y;
  Bounds& last = rects[rows - 1];
  if (last.y + last.h < chip.y + chip.h) last.h = chip.y + chip.h - last.y;
  return rows;
}

}  // namespace vorn
