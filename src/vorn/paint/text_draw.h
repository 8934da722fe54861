#pragma once
// Drawing shaped text through the canvas: recorded into the retained scene while it records (the
// scene keeps its own reference to the layout), drawn at once through the paint backend
// otherwise. Painters call this rather than the backend, so their text lands in paint order.

#include "vorn/base/str.h"
#include "vorn/base/types.h"
#include "vorn/elements/color.h"

namespace vorn {

struct PaintCtx;
struct TextLayout;

// The layout at (x, y); the clip flag keeps its glyphs to the clip width.
void TextLayoutDraw(PaintCtx* ctx, TextLayout* layout, f32 x, f32 y, Rgba color, bool clip, f32 clipWidth);
// One unwrapped line whose first baseline lies at y; style is the text style word.
void DrawTextBaseline(PaintCtx* ctx, base::Str text, f32 x, f32 y, f32 size, Rgba color, u16 style);

}  // namespace vorn
