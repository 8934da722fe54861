#pragma once
// Where a soft-wrapped row may end and where it ends: every break opportunity of a line in order,
// and the greedy word wrapper that adds character advances and cuts a row when the width is
// exceeded, preferring the start of a word. Offsets are bytes into the line.

#include "vorn/base/str.h"
#include "vorn/base/types.h"
#include "vorn/base/vec.h"

namespace vorn {

// One soft-wrap cut: the byte offset where a new row starts and the count of space widths the
// row is indented by (0 to 256).
struct WrapBoundary {
  int offset = 0;
  int indent = 0;
};

// A piece of a line: text, or an atomic inline element (null text and element_len >= 1) that
// stands for element_len bytes and is element_width points wide.
struct LineFragment {
  base::Str text;
  float element_width = 0;
  int element_len = 0;
};

using LineWrapCharWidthFn = float (*)(void* ctx, unsigned codepoint);

// Appends the position of every break opportunity, allowed and mandatory, in increasing order
// (out is not cleared); a non-empty text ends with its length.
void LineBreakOpportunities(base::Str text, base::Vec<int>* out);

// 1 when the character belongs to a word for the word wrapper: letters and digits of the scripts
// it knows, and the punctuation that stays with the word before it (closing brackets, quotes).
int LineWrapperIsWordChar(unsigned codepoint);

// Appends the boundaries of the fragments taken as one line (out is not cleared). Offsets count
// bytes across all fragments, an element counting element_len bytes.
void LineWrapperWrapLine(const LineFragment* fragments, int count, float wrap_width, LineWrapCharWidthFn char_width,
                         void* ctx, base::Vec<WrapBoundary>* out);

}  // namespace vorn
