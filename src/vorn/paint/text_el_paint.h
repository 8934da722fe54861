#pragma once
// Painting of text elements as the paint pass calls it: the glyphs of the element's text in its
// content box, the text hit that window-wide selection reads, and the line spans a line-clamped
// element is cut by.

#include "vorn/base/geometry.h"
#include "vorn/base/types.h"
#include "vorn/base/vec.h"

namespace vorn {

struct PaintCtx;
struct El;
struct LineSpan;

// Where the painter lays an element's text: the bounds less padding and borders, never negative.
Bounds ElTextPaintBox(const El* el);
// The text element sequence: text hit, then the glyphs.
void PaintTextElement(PaintCtx* pc, El* el);
// Gathers the line spans of a line-clamped subtree; bottom starts at the element's bottom and
// becomes the lowest bottom edge of the in-flow descendants when that lies lower.
void LineClampCollect(El* el, base::Vec<LineSpan>* spans, f32* bottom);

}  // namespace vorn
