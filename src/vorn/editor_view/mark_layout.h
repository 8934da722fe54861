#pragma once
// Gutter marks and overview-ruler marks laid out as rectangles. The gutter lays out the marks of
// its visible rows (found through the interval index); the ruler lays out every mark of the
// document scaled to its height, from mapped rows it caches until the text, the marks, the folds,
// the wrapping or the row count change. Both return a count and fill up to a capacity, so callers
// ask once without an array and again to fill one.

#include "vorn/base/types.h"
#include "vorn/editor_view/decoration_marks.h"
#include "vorn/elements/color.h"

namespace vorn {

struct InputState;

struct GutterMark {
  f32 x = 0, y = 0, width = 0, height = 0;
  Rgba color{};
  bool boundary = false;  // a point drawn across a row boundary, its ends rounded
};

struct OverviewRulerMark {
  OverviewRulerLane lane = OverviewRulerLane::Left;
  Rgba color{};
  f32 x = 0, y = 0, width = 0, height = 0;
};

// top is the y of display row 0; a clip bottom below the clip top lays out every mark.
int InputLayoutGutterMarks(InputState* input, f32 x, f64 top, f32 rowHeight, f64 clipTop, f64 clipBottom,
                           GutterMark* out, int capacity);
// Display row r sits at content y = contentTop + rowHeight * r, scaled by height / contentHeight.
int InputLayoutOverviewRuler(InputState* input, f32 x, f32 y, f32 width, f32 height, f64 contentHeight, f32 contentTop,
                             f32 rowHeight, OverviewRulerMark* out, int capacity);
// The hash of the folded ranges in the ruler cache's key.
u64 OverviewFoldHash(const InputState* input);

}  // namespace vorn
