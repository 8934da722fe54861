#pragma once
// How one buffer line is cut for the wrap map: lines with inline token chips go to the word
// wrapper over character widths, every other line to the measured wrap search over shaped widths.

#include "vorn/base/str.h"
#include "vorn/base/types.h"
#include "vorn/base/vec.h"
#include "vorn/editor_view/line_wrapper.h"
#include "vorn/editor_view/measured_wrap.h"

namespace vorn {

struct InlineTokenSpan;
struct WrapMeasure;

// One line's wrap context, made by WrapOneLine.
struct WrapLineContext {
  WrapMeasure* measure = nullptr;
  f32 width = 0;
  u8 indent = 1;
  int line_start = 0;
  const InlineTokenSpan* spans = nullptr;  // overlapping the line; null when chips do not apply
  const f32* widths = nullptr;             // one per span, or null
  int span_count = 0;
  WidthRange* range = nullptr;
};

// The wrap function WrapOneLine gives TextWrapperWrapItem: text is the line or its remainder from
// base; appends boundaries relative to text and narrows the context's range.
void WrapLineFragments(void* ctx, base::Str text, int base, base::Vec<WrapBoundary>* out);

}  // namespace vorn
