#pragma once
// Drawing shaped text through the canvas: recorded into the retained scene while it records (the
// scene keeps its own reference to the layout), drawn at once through the paint backend
// otherwise. Painters call this rather than the backend, so their text lands in paint order.

#include "vorn/base/types.h"
#include "vorn/elements/color.h"

namespace vorn {

struct PaintCtx;
struct TextLayout;

// The layout at (x, y); the clip flag keeps its glyphs to the clip width.
void TextLayoutDraw(PaintCtx* ctx, TextLayout* layout, f32 x, f32 y, Rgba color, bool clip, f32 clipWidth);

}  // namespace vorn
