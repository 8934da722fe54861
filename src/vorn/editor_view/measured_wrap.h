#pragma once
// Soft-wrap rows of one line when only the width of whole strings can be measured: a search over
// the line's break opportunities by galloping and bisection, with the range of wrap widths over
// which every decision it took comes out the same, and the row starts of a line under a
// continuation-indent setting.

#include "vorn/base/str.h"
#include "vorn/base/types.h"
#include "vorn/base/vec.h"
#include "vorn/editor_view/line_wrapper.h"

namespace vorn {

// The wrap widths x with lo <= x < hi for which a line's rows stay the same. Both bounds only
// move inwards; the full range is the whole finite float line.
struct WidthRange {
  float lo = -3.4028235e38f;
  float hi = 3.4028235e38f;

  // measured <= available, narrowing the range at measured + offset (the width this decision
  // turns on). A NaN bound is never stored.
  bool Fits(float measured, float available, float offset);
  bool Contains(float x) const { return lo <= x && x < hi; }
};

// 1: rows after the first are indented by the line's leading spaces; any other value: not.
using WrappingIndent = u8;
constexpr WrappingIndent kWrappingIndentNone = 0, kWrappingIndentSame = 1;

// Cluster ends and break candidates, lent by a caller that wraps many lines.
struct MeasuredWrapScratch {
  base::Vec<int> cluster_ends;
  base::Vec<int> breaks;
};

using WrapMeasureFn = float (*)(void* ctx, base::Str text);
using WrapCharWidthFn = float (*)(void* ctx, unsigned codepoint);
using TextWrapFn = void (*)(void* ctx, base::Str text, int base, base::Vec<WrapBoundary>* out);

// Fills the cluster ends (by grapheme clusters, or code points when asked) and the break
// candidates that are also cluster ends; returns the count of leading spaces (indent 1 only).
int WrapLineScan(base::Str line, WrappingIndent indent, base::Vec<int>* cluster_ends, base::Vec<int>* breaks,
                 bool codepoints);

// How many of the candidate ends fit, measuring line[row_start .. end]; -1 when a probe lies
// beyond limit (with use_limit).
int FittingCount(const int* ends, int n, base::Str line, int row_start, int limit, bool use_limit, WidthRange* range,
                 float available, float offset, WrapMeasureFn measure, void* ctx);

// Appends the line's boundaries; range (optional) is reset and returns the widths the result
// holds for; scratch is optional.
void MeasuredWrap(base::Str line, float width, WrappingIndent indent, WrapMeasureFn measure, void* ctx,
                  base::Vec<WrapBoundary>* out, WidthRange* range, MeasuredWrapScratch* scratch, bool codepoints);

// The estimating variant: per-character widths guess each row, whole-string measurements correct it.
void MeasuredWrapBoundaries(base::Str line, float width, WrappingIndent indent, WrapMeasureFn measure, void* ctx,
                            base::Vec<WrapBoundary>* out, WrapCharWidthFn char_width, void* ctx2);

// The row starts of a line (the first 0, none at or past the end) and the continuation indent.
void TextWrapperWrapItem(base::Str line, bool wrap, WrappingIndent indent, TextWrapFn wrap_fn, void* ctx,
                         base::Vec<int>* row_starts, int* continuation_indent, base::Vec<WrapBoundary>* scratch);

}  // namespace vorn
