#pragma once
// Widths taken from a reference text: an element that shows part of a longer text (a column of
// a table row, a slice of a line) can be sized as wide as that byte range of the reference text
// laid out in one line. The reference record is shared by every element that points at it; its
// running offsets are computed once, by the first element prepared with it.

#include "vorn/base/str.h"
#include "vorn/base/types.h"
#include "vorn/elements/el_records.h"

namespace vorn {

struct El;
struct PaintCtx;

struct WidthFromTextRef {
  base::Str text;  // borrowed; must outlive the record
  const TextFontRange* fontRanges = nullptr;
  int fontRangeCount = 0;
  f32* offsets = nullptr;  // text.len + 1 running x positions (heap), or null
  bool computed = false;
};

struct WidthFromText {
  WidthFromTextRef* ref = nullptr;
  i32 start = 0, end = 0;  // byte range of the reference text
};

// Frees the record's offsets; the record can be computed again afterwards.
void WidthFromTextRefFree(WidthFromTextRef* ref);

// Sets the element's width from its width-from-text record (preparation of the layout pass).
void LayoutWidthFromText(PaintCtx* pc, El* el);

}  // namespace vorn
