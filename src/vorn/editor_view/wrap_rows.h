#pragma once
// One soft-wrapped row of an input line: its fragments (text and token chips), the advance of a
// piece of it, and the x of a byte offset within it: read back from the last frame when that frame
// drew the row in several pieces or fonts, else measured afresh. Positions along a line are in
// double precision: a line can be tens of millions of points wide.

#include "vorn/base/str.h"
#include "vorn/base/types.h"

namespace vorn {

struct InputState;
struct PaintCtx;

struct WrapRowSpan {
  i32 start = 0;       // within the line
  i32 end = 0;         // exclusive
  f64 x = 0;           // where the row's text starts, relative to the text origin
  i32 line_start = 0;  // of the line within the text
};

struct WrapFragment {
  i32 start = 0, end = 0;  // within the line
  u8 is_chip = 0;
  f32 width = 0;  // a chip's measured width
};

constexpr int kWrapFragmentsMax = 64;

int WrapRowFragments(const InputState* state, base::Str line, WrapRowSpan span, WrapFragment* out, int capacity);
f64 WrapTextAdvance(PaintCtx* pc, const InputState* state, base::Str text);
f64 WrapRowX(PaintCtx* pc, const InputState* state, base::Str line, WrapRowSpan span, int offset);

}  // namespace vorn
