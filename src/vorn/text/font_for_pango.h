#pragma once
// The Pango side of `FontFor`: what a cached platform font holds, and the process-wide font
// map and per-application context that shaping and painting share. Only text and paint
// backends include this header.

#include <pango/pangocairo.h>

#include "vorn/text/font_for.h"

namespace vorn {

struct PlatFont {
  PangoFontDescription* desc = nullptr;  // family list, weight, style and absolute size
  bool tabular = false;                  // shaped with the OpenType feature "tnum"
  f32 size = 0;                          // the clamped size in points
  f32 ascent = 0, descent = 0;           // of the first font of the list, in points
  f32 underlineThickness = 1;            // 1 when the font gives none
};

// The shaping context of the application: one Pango context on the process's cairo font map,
// with hinted metrics off so widths are fractional and the same at every scale.
PangoContext* PaintAppPangoContext(PaintApp* app);

}  // namespace vorn
