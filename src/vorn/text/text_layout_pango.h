#pragma once
// The Pango side of `TextLayout`: each line-feed paragraph is one PangoLayout and each visual
// line one of its PangoLayoutLines. Painting draws a line with
// pango_cairo_show_layout_line at (left + line.x, top + i × lineHeight + baseline).

#include <pango/pangocairo.h>

#include "vorn/text/text_layout.h"

namespace vorn {

inline PangoLayoutLine* TextLinePango(const TextLine* line) { return static_cast<PangoLayoutLine*>(line->plat); }
inline PangoLayout* TextParagraphPango(const TextParagraph* para) { return static_cast<PangoLayout*>(para->plat); }

// Offset conversions between the original text and the shaped text (identity for valid UTF-8).
inline int TextLayoutShapedOffset(const TextLayout* l, int orig) {
  if (orig < 0) orig = 0;
  if (orig > int(l->textLen)) orig = int(l->textLen);
  return l->origToShaped ? l->origToShaped[orig] : orig;
}
inline int TextLayoutOrigOffset(const TextLayout* l, int shaped) {
  if (shaped < 0) shaped = 0;
  if (shaped > l->shapedLen) shaped = l->shapedLen;
  return l->shapedToOrig ? l->shapedToOrig[shaped] : shaped;
}

// A byte offset of the original text as an index into the line's paragraph layout.
inline int TextLineParaIndex(const TextLayout* l, const TextLine* line, int orig) {
  return TextLayoutShapedOffset(l, orig) - l->paras[line->para].shapedStart;
}
inline int TextLineOrigOffset(const TextLayout* l, const TextLine* line, int paraIndex) {
  return TextLayoutOrigOffset(l, paraIndex + l->paras[line->para].shapedStart);
}

// The x of a byte index of the line's paragraph, relative to the line's own left edge.
f32 TextLineIndexX(const TextLine* line, int paraIndex, bool trailing);

}  // namespace vorn
