#pragma once
// Covers for the square corners of content that scrolls inside a rounded frame: an element over
// the content that paints the area between each square corner and its rounded one in the
// backdrop colour, and the horizontal scroll area that puts such a cover over sideways-scrolling
// content (wide tables in rich text).
//
//   RoundedFrameCover::IntoEl ── absolute full-size element ── PaintRoundedFrameCover (pre-paint)
//       radii (target's corners or its own) ── box (+ frame border) ── one notch per corner
//   HorizontalScrollArea ── content (horizontal scroll bit) + cover following it

#include "vorn/base/str.h"
#include "vorn/elements/color.h"
#include "vorn/runtime/app.h"

namespace base {
struct Arena;
}

namespace vorn {

struct El;
struct PaintCtx;

// The notch of a corner at (x, y) whose edges run in the directions sx and sy (each +1 or -1):
// the covering square, the arc's centre and radius, its angles (radians) and its direction flag.
struct CornerNotch {
  f32 x = 0, y = 0, width = 0, height = 0;
  f32 center_x = 0, center_y = 0;
  f32 radius = 0;
  f32 start_angle = 0, end_angle = 0;
  bool arc_flag = false;
};

CornerNotch CornerNotchGeometry(f32 x, f32 y, f32 sx, f32 sy, f32 r);

struct RoundedFrameCover {
  base::Arena* arena = nullptr;
  El* target = nullptr;         // whose corners are followed; null: radii and the cover's own box
  f32 radii[4] = {0, 0, 0, 0};  // top-left, top-right, bottom-right, bottom-left
  Rgba backdrop = RgbaBlack();
  bool has_backdrop = false;  // without it the base theme's background colour
  f32 frame_border = 0;       // the covered box grows by it on every side

  // A cover in the frame arena with all four radii r; null without an arena.
  static RoundedFrameCover* Uniform(Ctx* ctx, f32 r);
  RoundedFrameCover* FrameBorder(f32 width);
  RoundedFrameCover* Backdrop(Rgba color);
  El* IntoEl();
};

// The cover element's pre-paint hook; data is the cover.
void PaintRoundedFrameCover(PaintCtx* pc, El* el, void* cover);

// Content that scrolls sideways, in a full-width column with a cover over its corners in the base
// theme's background. The id is not applied: the content keeps its own. A new empty element
// without content.
El* HorizontalScrollArea(Ctx* ctx, base::Str id, El* content);

}  // namespace vorn
